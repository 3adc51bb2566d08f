// The handle table: one set of live numbers for the process, handed out upwards from a
// base and wrapping around, so that a handle just released is not given again at once.
#include "platform/ui/handles.h"

#include <mutex>
#include <unordered_set>

#include "platform/automation/error.h"

namespace qz::ui {

namespace {
constexpr int32_t kFirst = 0x10000;  // leaves small numbers, which look like flags, unused
constexpr int32_t kLast = INT32_MAX;

struct Table {
  std::mutex mu;
  std::unordered_set<int32_t> live;
  int32_t next = kFirst;
};
Table& table() {
  static Table* t = new Table();  // lives until exit: windows may close after statics die
  return *t;
}
}  // namespace

int32_t allocateHandle() {
  Table& t = table();
  std::lock_guard lock(t.mu);
  if (t.live.size() >= static_cast<size_t>(kLast - kFirst) + 1) raise(err::kOutOfMemory);
  for (;;) {
    int32_t h = t.next;
    t.next = h == kLast ? kFirst : h + 1;
    if (t.live.insert(h).second) return h;
  }
}

void releaseHandle(int32_t handle) {
  if (handle == 0) return;
  Table& t = table();
  std::lock_guard lock(t.mu);
  t.live.erase(handle);
}

bool handleInUse(int32_t handle) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  return t.live.count(handle) != 0;
}

}  // namespace qz::ui
