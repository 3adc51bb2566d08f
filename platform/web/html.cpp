// Parsing pages and finding their elements.
#include "platform/web/html.h"

#include <cstring>

#include "platform/automation/error.h"
#include "platform/automation/text.h"
#include "platform/web/charset.h"
#include "platform/web/parsed_tree.h"

namespace qz::web {

namespace {

// Calls visit for every element in document order without recursing. Template contents
// are visited only when withTemplates is set.
template <class F>
void forEachElement(const GumboNode* root, bool withTemplates, F&& visit) {
  std::vector<const GumboNode*> pending;
  auto pushChildren = [&](const GumboNode* n) {
    const GumboVector& c = childrenOf(n);
    // Children are pushed last to first, so the first child sits on top of the stack and elements
    // come out in document order, each parent before its descendants.
    for (unsigned i = c.length; i-- > 0;)
      pending.push_back(static_cast<const GumboNode*>(c.data[i]));
  };
  // The root itself is never visited, only the nodes below it.
  pushChildren(root);
  while (!pending.empty()) {
    const GumboNode* n = pending.back();
    pending.pop_back();
    if (n->type == GUMBO_NODE_ELEMENT) {
      visit(n);
      pushChildren(n);
    } else if (n->type == GUMBO_NODE_TEMPLATE) {
      // A template element is visited even when withTemplates is off; only its contents are
      // skipped.
      visit(n);
      if (withTemplates) pushChildren(n);
    }
  }
}

// The local name of an element: lower case for HTML, as written (SVG's camel case
// restored) for foreign elements.
std::string localName(const GumboNode* n) {
  const GumboElement& e = n->v.element;
  if (e.tag != GUMBO_TAG_UNKNOWN && e.tag_namespace == GUMBO_NAMESPACE_HTML)
    return gumbo_normalized_tagname(e.tag);
  GumboStringPiece piece = e.original_tag;
  // Without at least two bytes of original tag text there is no written name to read, so the name
  // falls back to the tag's normalized name, or empty for an unknown tag.
  if (!piece.data || piece.length < 2)
    return e.tag == GUMBO_TAG_UNKNOWN ? "" : gumbo_normalized_tagname(e.tag);
  // Narrows piece from the whole original tag text to just the tag name.
  gumbo_tag_from_original_text(&piece);
  if (e.tag_namespace == GUMBO_NAMESPACE_SVG) {
    if (const char* adjusted = gumbo_normalize_svg_tagname(&piece)) return adjusted;
  }
  return lowerAscii(std::string_view(piece.data, piece.length));
}

// The encoding that the first <meta> of the tree declaring one names (empty if none).
std::string_view declaredEncoding(const GumboNode* document) {
  std::string_view found;
  bool done = false;
  // Templates are searched too. Because visit cannot stop the walk, done makes every element after
  // the first declaration return at once.
  forEachElement(document, true, [&](const GumboNode* n) {
    if (done || !isHtml(n, GUMBO_TAG_META)) return;
    const GumboVector* attrs = &n->v.element.attributes;
    // A charset attribute that names no known encoding falls through to the http-equiv check on
    // the same element.
    if (const GumboAttribute* cs = gumbo_get_attribute(attrs, "charset")) {
      if (auto e = encodingForLabel(cs->value); !e.empty()) {
        found = e;
        done = true;
        return;
      }
    }
    const GumboAttribute* equiv = gumbo_get_attribute(attrs, "http-equiv");
    const GumboAttribute* content = gumbo_get_attribute(attrs, "content");
    if (equiv && content && equalsIgnoreAsciiCase(equiv->value, "content-type")) {
      if (auto e = encodingFromMetaContent(content->value); !e.empty()) {
        found = e;
        done = true;
      }
    }
  });
  // Maps these the same way as the pre-scan does, since a page that parsed this far is not UTF-16.
  if (found == "UTF-16BE" || found == "UTF-16LE") return "UTF-8";
  if (found == "x-user-defined") return "windows-1252";
  return found;
}

}  // namespace

HtmlDocument HtmlDocument::parse(std::string utf8, const ParseLimits& limits) {
  auto tree =
      guardMemory([&] { return std::make_shared<const ParsedTree>(std::move(utf8), limits); });
  return HtmlDocument(std::move(tree), "UTF-8");
}

HtmlDocument HtmlDocument::parsePage(std::string_view bytes, std::string_view contentType,
                                     const ParseLimits& limits) {
  const auto start = std::chrono::steady_clock::now();
  Sniffed sniffed = sniffEncoding(bytes, contentType);
  // The BOM is dropped once here, so both the first decode and any second decode start after it.
  bytes.remove_prefix(sniffed.bomLength);
  HtmlDocument doc = parse(decodeToUtf8(bytes, sniffed.encoding), limits);
  doc.encoding_ = sniffed.encoding;
  // A BOM or the HTTP header decided the encoding, so a <meta> cannot change it.
  if (sniffed.certain) return doc;
  std::string_view declared = declaredEncoding(doc.tree_->document());
  if (declared.empty() || declared == sniffed.encoding) return doc;
  ParseLimits rest = limits;
  // The second parse gets only the time left over. For example, with maxTime at 60000 ms and 45000
  // ms already spent, it gets 15000 ms. With nothing left, the timeout is raised before decoding
  // again.
  rest.maxTime -= std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  if (rest.maxTime.count() <= 0) raise(err::kRequestTimedOut);
  doc.tree_.reset();  // free the first tree before building the second
  // Decodes the original bytes again, not the first decoded text.
  HtmlDocument again = parse(decodeToUtf8(bytes, declared), rest);
  again.encoding_ = declared;
  return again;
}

std::vector<HtmlElement> HtmlDocument::getElementsByTagName(std::string_view name) const {
  std::vector<HtmlElement> out;
  const std::string lower = lowerAscii(name);
  const bool all = name == "*";
  const GumboTag wanted = gumbo_tag_enum(lower.c_str());
  guardMemory([&] {
    forEachElement(tree_->document(), false, [&](const GumboNode* n) {
      bool match = all;
      if (!match) {
        // A known HTML tag is matched by its number; only other elements need a name.
        const GumboElement& e = n->v.element;
        // Known HTML tags are compared by number, so the letter case of name does not matter.
        // Unknown HTML elements are compared in lower case, and foreign elements by the exact name
        // given, so "foreignObject" matches only in that case.
        if (e.tag_namespace == GUMBO_NAMESPACE_HTML && e.tag != GUMBO_TAG_UNKNOWN) {
          match = wanted == e.tag;
        } else {
          std::string local = localName(n);
          match = e.tag_namespace == GUMBO_NAMESPACE_HTML ? local == lower : local == name;
        }
      }
      if (match) out.emplace_back(tree_, n);
    });
  });
  return out;
}

}  // namespace qz::web
