// ModCom: the library's progress state shared by the combination generation and the
// progress window's timer.
#include "calc/generation.h"

namespace qzcalc {

// One copy per thread: two hosts' threads generating at once never see each other's
// progress.
int32_t& ProValue() {
  thread_local int32_t value = 0;
  return value;
}

int32_t& ProNext() {
  thread_local int32_t value = 0;
  return value;
}

}  // namespace qzcalc
