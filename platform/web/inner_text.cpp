// innerText: the text of an element as a browser renders it, computed the way the HTML
// standard's "rendered text collection steps" describe, with the default display of
// each element taken from the standard's rendering rules (no style sheets are applied;
// only the hidden attribute and an inline display:none hide an element).
//
// The walk keeps its own stack, so a page nested without end costs memory, not the
// call stack.
#include <algorithm>
#include <cstring>

#include "platform/automation/error.h"
#include "platform/web/html.h"
#include "platform/web/parsed_tree.h"

namespace qz::web {

namespace {

// How an element takes part in the rendering.
enum class Box : uint8_t {
  None,       // not rendered, nor anything inside it
  Inline,     // its content flows in the line
  Block,      // block-level: a line break before and after
  Paragraph,  // <p>: a blank line before and after
  Pre,        // block-level, white space kept
  Table,
  RowGroup,
  Row,
  Cell,
  Columns,  // col, colgroup: no content
  Atomic,   // replaced or opaque inline (img, input, iframe...): content of its own, no text
  Br,
  Select,    // inline; only its option and optgroup children are rendered
  OptGroup,  // block-level; only its option children are rendered
  Option,    // block-level
};

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view trimSpaces(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool equalsLower(std::string_view s, std::string_view lower) {
  if (s.size() != lower.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] + 32) : s[i];
    if (c != lower[i]) return false;
  }
  return true;
}

// Whether an inline style attribute ends up with display:none (the declaration that
// wins: an !important one over the others, else the last).
bool styleHidden(std::string_view style) {
  std::string text(style);
  for (size_t open; (open = text.find("/*")) != std::string::npos;) {
    size_t close = text.find("*/", open + 2);
    text.erase(open, close == std::string::npos ? std::string::npos : close + 2 - open);
  }
  bool none = false, important = false;
  std::string_view rest(text);
  while (!rest.empty()) {
    size_t semi = rest.find(';');
    std::string_view decl = rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    size_t colon = decl.find(':');
    if (colon == std::string_view::npos) continue;
    if (!equalsLower(trimSpaces(decl.substr(0, colon)), "display")) continue;
    std::string_view value = trimSpaces(decl.substr(colon + 1));
    bool isImportant = false;
    if (size_t bang = value.rfind('!');
        bang != std::string_view::npos &&
        equalsLower(trimSpaces(value.substr(bang + 1)), "important")) {
      isImportant = true;
      value = trimSpaces(value.substr(0, bang));
    }
    if (important && !isImportant) continue;
    important = important || isImportant;
    none = equalsLower(value, "none");
  }
  return none;
}

const char* attribute(const GumboNode* n, const char* name) {
  const GumboAttribute* a = gumbo_get_attribute(&n->v.element.attributes, name);
  return a ? a->value : nullptr;
}

// Whether an element the parser does not know has this (lower-case) name.
bool unknownTagIs(const GumboNode* n, std::string_view name) {
  GumboStringPiece piece = n->v.element.original_tag;
  if (!piece.data || piece.length < 2) return false;
  gumbo_tag_from_original_text(&piece);
  return equalsLower(std::string_view(piece.data, piece.length), name);
}

Box boxOf(const GumboNode* n) {
  if (n->type == GUMBO_NODE_TEMPLATE) return Box::None;
  const GumboElement& e = n->v.element;
  if (attribute(n, "hidden")) return Box::None;
  if (const char* style = attribute(n, "style"); style && styleHidden(style)) return Box::None;
  if (e.tag_namespace == GUMBO_NAMESPACE_SVG) return Box::Atomic;
  if (e.tag_namespace != GUMBO_NAMESPACE_HTML) return Box::Inline;
  switch (e.tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_META:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BASEFONT:
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_DATALIST:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_RP:
    case GUMBO_TAG_NOSCRIPT:  // a browser runs scripts, so it hides these
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
      return Box::None;
    case GUMBO_TAG_INPUT: {
      const char* type = attribute(n, "type");
      return type && equalsLower(trimSpaces(type), "hidden") ? Box::None : Box::Atomic;
    }
    case GUMBO_TAG_UNKNOWN:
      // Elements newer than the parser's tag list.
      if (unknownTagIs(n, "dialog")) return attribute(n, "open") ? Box::Block : Box::None;
      return unknownTagIs(n, "search") ? Box::Block : Box::Inline;
    case GUMBO_TAG_FORM: {
      // The forms a parser leaves inside table structure are not displayed.
      const GumboNode* p = n->parent;
      if (p && p->type == GUMBO_NODE_ELEMENT &&
          p->v.element.tag_namespace == GUMBO_NAMESPACE_HTML) {
        switch (p->v.element.tag) {
          case GUMBO_TAG_TABLE:
          case GUMBO_TAG_THEAD:
          case GUMBO_TAG_TBODY:
          case GUMBO_TAG_TFOOT:
          case GUMBO_TAG_TR:
            return Box::None;
          default:
            break;
        }
      }
      return Box::Block;
    }
    case GUMBO_TAG_BR:
      return Box::Br;
    case GUMBO_TAG_P:
      return Box::Paragraph;
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_LISTING:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_PLAINTEXT:
      return Box::Pre;
    case GUMBO_TAG_TABLE:
      return Box::Table;
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_TFOOT:
      return Box::RowGroup;
    case GUMBO_TAG_TR:
      return Box::Row;
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
      return Box::Cell;
    case GUMBO_TAG_COL:
    case GUMBO_TAG_COLGROUP:
      return Box::Columns;
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_IMAGE:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_VIDEO:
    case GUMBO_TAG_AUDIO:
    case GUMBO_TAG_CANVAS:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_APPLET:
    case GUMBO_TAG_METER:
    case GUMBO_TAG_PROGRESS:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_FRAMESET:
      return Box::Atomic;
    case GUMBO_TAG_SELECT:
      return Box::Select;
    case GUMBO_TAG_OPTGROUP:
      return Box::OptGroup;
    case GUMBO_TAG_OPTION:
      return Box::Option;
    case GUMBO_TAG_HTML:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DIR:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_UL:
      return Box::Block;
    default:
      return Box::Inline;
  }
}

// The last child with one of two boxes, searching down into row groups when asked.
const GumboNode* lastRendered(const GumboNode* parent, Box wanted, bool intoRowGroups) {
  const GumboVector& c = childrenOf(parent);
  for (unsigned i = c.length; i-- > 0;) {
    auto* child = static_cast<const GumboNode*>(c.data[i]);
    if (child->type != GUMBO_NODE_ELEMENT) continue;
    Box box = boxOf(child);
    if (box == wanted) return child;
    if (intoRowGroups && box == Box::RowGroup) {
      if (const GumboNode* row = lastRendered(child, wanted, false)) return row;
    }
  }
  return nullptr;
}

class Renderer {
 public:
  // The text of root's content (root's own separators are not part of it).
  std::string render(const GumboNode* root) {
    Box box = boxOf(root);
    if (box == Box::Pre) ++pre_;
    stack_.push_back(frameFor(root, box));
    while (!stack_.empty()) {
      Frame& top = stack_.back();
      const GumboVector& children = childrenOf(top.node);
      if (top.box == Box::Atomic || top.box == Box::Columns || top.next >= children.length) {
        Frame done = top;
        stack_.pop_back();
        if (!stack_.empty()) leave(done);
        continue;
      }
      auto* child = static_cast<const GumboNode*>(children.data[top.next++]);
      enter(child, top.box);
    }
    return std::move(out_);
  }

 private:
  struct Frame {
    const GumboNode* node;
    Box box;
    unsigned next = 0;
    const GumboNode* last = nullptr;  // last rendered row of a table, cell of a row
  };

  Frame frameFor(const GumboNode* n, Box box) {
    Frame f{n, box};
    if (box == Box::Table) f.last = lastRendered(n, Box::Row, true);
    if (box == Box::Row) f.last = lastRendered(n, Box::Cell, false);
    return f;
  }

  void enter(const GumboNode* n, Box parentBox) {
    switch (n->type) {
      case GUMBO_NODE_WHITESPACE:
        // White space between the parts of a table or a list box is no content.
        if (parentBox == Box::Table || parentBox == Box::RowGroup || parentBox == Box::Row ||
            parentBox == Box::Select || parentBox == Box::OptGroup)
          return;
        [[fallthrough]];
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_CDATA:
        if (parentBox == Box::Select || parentBox == Box::OptGroup) return;
        text(n->v.text.text);
        return;
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE:
        break;
      default:
        return;
    }
    Box box = boxOf(n);
    if (box == Box::None) return;
    if (parentBox == Box::Select && box != Box::Option && box != Box::OptGroup) return;
    if (parentBox == Box::OptGroup && box != Box::Option) return;
    switch (box) {
      case Box::Br:
        endLine();
        emit("\n");
        return;
      case Box::Atomic:
        inlineContent();
        return;
      case Box::Columns:
        return;
      case Box::Block:
      case Box::Table:
      case Box::OptGroup:
      case Box::Option:
        endLine();
        requireBreaks(1);
        break;
      case Box::Pre:
        endLine();
        requireBreaks(1);
        ++pre_;
        break;
      case Box::Paragraph:
        endLine();
        requireBreaks(2);
        break;
      case Box::RowGroup:
      case Box::Row:
      case Box::Cell:
        endLine();
        break;
      default:
        break;
    }
    stack_.push_back(frameFor(n, box));
  }

  void leave(const Frame& f) {
    switch (f.box) {
      case Box::Block:
      case Box::Table:
      case Box::OptGroup:
      case Box::Option:
        endLine();
        requireBreaks(1);
        break;
      case Box::Pre:
        --pre_;
        endLine();
        requireBreaks(1);
        break;
      case Box::Paragraph:
        endLine();
        requireBreaks(2);
        break;
      case Box::Row:
        endLine();
        if (f.node != lastOfEnclosing(Box::Table, true)) emit("\n");
        break;
      case Box::Cell:
        endLine();
        if (f.node != lastOfEnclosing(Box::Row, false)) emit("\t");
        break;
      case Box::RowGroup:
        endLine();
        break;
      default:
        break;
    }
  }

  // The last rendered row (cell) of the table (row) the element just left sits in: the
  // frame on top of the stack, or for a row one row group further down. A row or cell
  // outside that structure counts as the last.
  const GumboNode* lastOfEnclosing(Box owner, bool throughRowGroup) const {
    size_t i = stack_.size();
    if (i == 0) return nullptr;
    const Frame* f = &stack_[i - 1];
    if (throughRowGroup && f->box == Box::RowGroup && i >= 2) f = &stack_[i - 2];
    return f->box == owner ? f->last : nullptr;
  }

  // Text with white space collapsed: runs become one space, dropped at the start and
  // the end of a line.
  void text(const char* s) {
    size_t n = std::strlen(s);
    if (pre_ > 0) {
      if (n == 0) return;
      emit(std::string_view(s, n));
      lineStart_ = s[n - 1] == '\n';
      space_ = false;
      return;
    }
    chunk_.clear();
    for (size_t i = 0; i < n;) {
      if (isSpace(s[i])) {
        if (!lineStart_) space_ = true;
        ++i;
        continue;
      }
      size_t j = i;
      while (j < n && !isSpace(s[j])) ++j;
      if (space_) chunk_.push_back(' ');
      chunk_.append(s + i, j - i);
      space_ = false;
      lineStart_ = false;
      i = j;
    }
    emit(chunk_);
  }

  void inlineContent() {
    if (space_) emit(" ");
    space_ = false;
    lineStart_ = false;
  }

  void endLine() {
    space_ = false;
    lineStart_ = true;
  }

  void requireBreaks(int n) { breaks_ = std::max(breaks_, n); }

  // Appends a piece; line breaks required before it are written first, except at the
  // very start (and those still pending at the end are never written).
  void emit(std::string_view s) {
    if (s.empty()) return;
    if (breaks_ > 0 && !out_.empty()) out_.append(static_cast<size_t>(breaks_), '\n');
    breaks_ = 0;
    out_.append(s);
  }

  std::vector<Frame> stack_;
  std::string out_, chunk_;
  int breaks_ = 0;
  int pre_ = 0;
  bool lineStart_ = true;
  bool space_ = false;
};

// Whether a browser renders the element: neither it nor an ancestor is hidden, and no
// ancestor is an opaque element whose content is not shown.
bool rendered(const GumboNode* element) {
  for (const GumboNode* n = element; n && n->type != GUMBO_NODE_DOCUMENT; n = n->parent) {
    if (n->type != GUMBO_NODE_ELEMENT) continue;
    Box box = boxOf(n);
    if (box == Box::None) return false;
    if (n != element && (box == Box::Atomic || box == Box::Columns)) return false;
  }
  return true;
}

// The text of every text node below root, in document order (template contents are
// not part of the document).
std::string descendantText(const GumboNode* root) {
  std::string out;
  std::vector<std::pair<const GumboNode*, unsigned>> stack{{root, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    const GumboVector& c = childrenOf(node);
    if (next >= c.length) {
      stack.pop_back();
      continue;
    }
    auto* child = static_cast<const GumboNode*>(c.data[next++]);
    switch (child->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
      case GUMBO_NODE_CDATA:
        out += child->v.text.text;
        break;
      case GUMBO_NODE_ELEMENT:
        stack.emplace_back(child, 0);
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace

std::string HtmlElement::innerTextUtf8() const {
  return guardMemory([&] {
    auto* n = static_cast<const GumboNode*>(node_);
    if (!rendered(n)) return descendantText(n);
    return Renderer().render(n);
  });
}

Text HtmlElement::innerText() const {
  std::string utf8 = innerTextUtf8();
  return guardMemory([&] { return fromUtf8(utf8); });
}

}  // namespace qz::web
