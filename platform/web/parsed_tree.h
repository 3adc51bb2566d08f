// The tree of one parsed page and the memory that holds it (internal to platform/web).
// The parser allocates from an arena owned by the tree: the whole tree is released in
// one sweep, never by walking it (a walk over a tree nested without end would recurse
// too deep), and a parse that passes its limits is abandoned with all it allocated.
#pragma once

#include <gumbo.h>

#include <memory>
#include <string>

#include "platform/web/html.h"

namespace qz::web {

class ParseArena;

class ParsedTree {
 public:
  // Parses utf8; raises 7 (memory limit or no memory) or 35761 (time limit).
  ParsedTree(std::string utf8, const ParseLimits& limits);
  ~ParsedTree();
  ParsedTree(const ParsedTree&) = delete;
  ParsedTree& operator=(const ParsedTree&) = delete;

  const GumboNode* document() const { return output_->document; }

 private:
  std::string source_;  // the tree points into it
  std::unique_ptr<ParseArena> arena_;
  GumboOutput* output_ = nullptr;
};

// The children of a document or element node (an empty vector for other nodes).
const GumboVector& childrenOf(const GumboNode* node);

// True for an HTML element with this tag.
inline bool isHtml(const GumboNode* n, GumboTag tag) {
  return n->type == GUMBO_NODE_ELEMENT && n->v.element.tag == tag &&
         n->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

}  // namespace qz::web
