// Placeholders for the generators until their implementation lands: each raises 5.
#include "calc/generation.h"

#include "platform/automation/error.h"

namespace qzcalc {

// Returns a reference to a thread-local counter that starts at 0 and keeps its value between
// calls, so callers on one thread write and read the same value.
int32_t& ProValue() {
  thread_local int32_t value = 0;
  return value;
}
// The same per-thread rule as ProValue.
int32_t& ProNext() {
  thread_local int32_t value = 0;
  return value;
}

// Each generator ignores its arguments and raises error 5 at once.
Variant GetZuhe(SafeArray<int32_t>&, int32_t&, SafeArray<Text>&, int32_t&) { qz::raise(5); }
Variant GetZuHeNum(int32_t&, int32_t&) { qz::raise(5); }
Variant NFormM(int16_t, int16_t&, int32_t&, SafeArray<Text>&, Text&) { qz::raise(5); }
void PaiLie(SafeArray<int32_t>&, int32_t&, SafeArray<Text>&, SafeArray<Text>&) { qz::raise(5); }
void PaiLieNew(SafeArray<int32_t>&, int32_t&, SafeArray<Text>&, SafeArray<Text>&, int32_t&, Text&,
               int32_t&) {
  qz::raise(5);
}
Text GetJZzh_1(SafeArray<Text>&, int32_t&, int32_t&, SafeArray<Text>&, Ref<qzdata::CaiPiao>&) {
  qz::raise(5);
}

}  // namespace qzcalc
