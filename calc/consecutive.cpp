// Runs in one draw: neighbouring values, stretches of consecutive numbers, and the
// longest stretches of primes, even and odd numbers.
#include <algorithm>

#include "calc/clsjbjs.h"
#include "calc/draw_numbers.h"
#include "calc/primes.h"
#include "platform/automation/vbmath.h"

namespace qzcalc {

namespace {

// Longest stretch of adjacent positions whose numbers all belong to a class; an absent
// or empty draw has none.
template <class InClass>
int32_t longestClassRun(Draw& col, InClass inClass) {
  if (!col || col->count() == 0) return 0;
  DrawNumbers x(col);
  int32_t longest = 0, current = 0;
  for (int32_t v : x) {
    current = inClass(v) ? current + 1 : 0;
    longest = std::max(longest, current);
  }
  return longest;
}

}  // namespace

int32_t clsJBJS::LianNum(Draw& myCol) {
  return stats::neighbourPairs(DrawNumbers(myCol).view());
}

int32_t clsJBJS::SLianHao(Draw& myCol) {
  return stats::consecutiveRuns(DrawNumbers(myCol).view()).longest;
}
int32_t clsJBJS::LianZS(Draw& myCol) {
  return stats::consecutiveRuns(DrawNumbers(myCol).view()).atLeastTwo;
}

int32_t clsJBJS::ZLianNum(Draw& myCol) {
  return longestClassRun(myCol, [](int32_t v) { return isPrimeByTrialDivision(v); });
}
int32_t clsJBJS::OuLianNum(Draw& myCol) {
  return longestClassRun(myCol, [](int32_t v) { return qz::modL(v, 2) == 0; });
}
int32_t clsJBJS::QiLianNum(Draw& myCol) {
  return longestClassRun(myCol, [](int32_t v) { return qz::modL(v, 2) == 1; });
}

}  // namespace qzcalc
