// A parsed HTML page: the tree an HTML5 parser builds from the page, its elements by tag
// name in document order, and the text of an element as a browser renders it
// (innerText). Nothing here recurses over the tree: a page may nest without end.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/text.h"

struct GumboInternalNode;

namespace qz::web {

// What one parse may use. A hostile page can make an HTML5 tree builder slow (elements
// nested many thousands deep) and its tree is many times its size: the parse stops at
// these limits instead of taking the host down.
struct ParseLimits {
  size_t maxTreeBytes = size_t{1} << 30;
  std::chrono::milliseconds maxTime{60000};
};

class ParsedTree;

// An element of a parsed page. Keeps its page alive.
class HtmlElement {
 public:
  HtmlElement(std::shared_ptr<const ParsedTree> tree, const GumboInternalNode* node)
      : tree_(std::move(tree)), node_(node) {}

  // The element's text as a browser renders it (the HTML standard's innerText): block
  // boundaries and <br> as line breaks, whitespace collapsed as CSS collapses it, the
  // cells of a table row separated by one tab and the rows by one line break, hidden
  // elements (script, style, the hidden attribute, an inline display:none) left out.
  // An element that is not rendered at all gives its descendants' text unchanged.
  Text innerText() const;
  std::string innerTextUtf8() const;

 private:
  std::shared_ptr<const ParsedTree> tree_;
  const GumboInternalNode* node_;
};

class HtmlDocument {
 public:
  // Parses UTF-8 markup. Raises 7 when the tree needs more than limits.maxTreeBytes and
  // 35761 when the parse takes longer than limits.maxTime.
  static HtmlDocument parse(std::string utf8, const ParseLimits& limits);

  // Parses a page's bytes in the encoding that sniffEncoding chooses. When that choice
  // was only a guess and the parsed page declares another encoding in a <meta> element
  // further down than the pre-scan looks, the page is decoded and parsed again in it,
  // as browsers do.
  static HtmlDocument parsePage(std::string_view bytes, std::string_view contentType,
                                const ParseLimits& limits);

  // The elements of a tag name ("TABLE" and "table" alike for HTML elements; "*" for
  // all) in document order: an outer element before the elements inside it. Contents of
  // <template> elements are not part of the document.
  std::vector<HtmlElement> getElementsByTagName(std::string_view name) const;

  // The encoding the page was decoded from ("UTF-8", "gb18030", ...).
  std::string_view encoding() const { return encoding_; }

 private:
  HtmlDocument(std::shared_ptr<const ParsedTree> tree, std::string_view encoding)
      : tree_(std::move(tree)), encoding_(encoding) {}
  std::shared_ptr<const ParsedTree> tree_;
  std::string_view encoding_;
};

}  // namespace qz::web
