// The parser's arena and the parse with its limits.
#include "platform/web/parsed_tree.h"

#include <csetjmp>
#include <cstdint>
#include <cstdlib>

#include "platform/automation/error.h"

namespace qz::web {

// Every block the parser asks for, on one list, so that the tree is freed without
// walking it. Counts the bytes in use against the limit and looks at the clock every
// few hundred allocations (the parser allocates for every token, so a slow parse is
// seen within one token's work). Past a limit it leaves the parser through the escape
// set by runParser: the parser is C and holds nothing that needs unwinding, and the
// arena releases all it had.
class ParseArena {
 public:
  ParseArena(size_t limit, std::chrono::milliseconds maxTime)
      : limit_(limit), deadline_(std::chrono::steady_clock::now() + maxTime) {
    head_.prev = head_.next = &head_;
  }
  ~ParseArena() {
    for (Block* b = head_.next; b != &head_;) {
      Block* next = b->next;
      std::free(b);
      b = next;
    }
  }
  ParseArena(const ParseArena&) = delete;
  ParseArena& operator=(const ParseArena&) = delete;

  static void* allocate(void* self, size_t size) {
    auto* a = static_cast<ParseArena*>(self);
    if (size > a->limit_ - a->used_) a->fail(err::kOutOfMemory);
    if ((++a->calls_ & 255) == 0 && std::chrono::steady_clock::now() > a->deadline_)
      a->fail(err::kRequestTimedOut);
    auto* b = static_cast<Block*>(std::malloc(sizeof(Block) + size));
    if (!b) a->fail(err::kOutOfMemory);
    b->size = size;
    b->next = a->head_.next;
    b->prev = &a->head_;
    a->head_.next->prev = b;
    a->head_.next = b;
    a->used_ += size;
    return b + 1;
  }

  static void deallocate(void* self, void* p) {
    if (!p) return;
    auto* a = static_cast<ParseArena*>(self);
    Block* b = static_cast<Block*>(p) - 1;
    b->prev->next = b->next;
    b->next->prev = b->prev;
    a->used_ -= b->size;
    std::free(b);
  }

  std::jmp_buf escape;
  int failure = 0;

 private:
  struct alignas(16) Block {
    Block* prev;
    Block* next;
    size_t size;
  };
  [[noreturn]] void fail(int error) {
    failure = error;
    std::longjmp(escape, 1);
  }

  Block head_{};
  size_t limit_;
  size_t used_ = 0;
  uint32_t calls_ = 0;
  std::chrono::steady_clock::time_point deadline_;
};

namespace {

// Runs the parser with the arena's escape set. Nothing in this frame needs destroying,
// so leaving it through the escape is safe.
GumboOutput* runParser(const GumboOptions* options, const std::string* source, ParseArena* arena) {
  if (setjmp(arena->escape) != 0) return nullptr;
  return gumbo_parse_with_options(options, source->data(), source->size());
}

}  // namespace

ParsedTree::ParsedTree(std::string utf8, const ParseLimits& limits)
    : source_(std::move(utf8)),
      arena_(std::make_unique<ParseArena>(limits.maxTreeBytes, limits.maxTime)) {
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = &ParseArena::allocate;
  options.deallocator = &ParseArena::deallocate;
  options.userdata = arena_.get();
  options.max_errors = 0;  // the parser copies its whole element stack into each error
  output_ = runParser(&options, &source_, arena_.get());
  if (!output_) raise(arena_->failure ? arena_->failure : err::kOutOfMemory);
}

ParsedTree::~ParsedTree() = default;

const GumboVector& childrenOf(const GumboNode* node) {
  static const GumboVector kNone{nullptr, 0, 0};
  switch (node->type) {
    case GUMBO_NODE_DOCUMENT:
      return node->v.document.children;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
      return node->v.element.children;
    default:
      return kNone;
  }
}

}  // namespace qz::web
