// Runs in one draw: neighbouring values, stretches of consecutive numbers, and the
// longest stretches of primes, even and odd numbers.
#include <algorithm>

#include "calc/clsjbjs.h"
#include "calc/draw_numbers.h"
#include "calc/primes.h"
#include "platform/automation/vbmath.h"

namespace qzcalc {

namespace {

struct Runs {
  int32_t longest = 0;
  int32_t atLeastTwo = 0;
};

// Walks the positions keeping the current stretch of x(k+1) = x(k) + 1; the stretch
// starts at length 1 before the walk, so even an empty draw records one run of 1.
Runs consecutiveRuns(const DrawNumbers& x) {
  Runs r;
  int32_t current = 1;
  auto record = [&](int32_t length) {
    r.longest = std::max(r.longest, length);
    if (length >= 2) ++r.atLeastTwo;
  };
  for (int32_t k = 1; k < x.count(); ++k) {
    if (x(k + 1) == qz::addL(x(k), 1)) {
      ++current;
    } else {
      record(current);
      current = 1;
    }
  }
  record(current);
  return r;
}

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
  DrawNumbers x(myCol);
  int32_t pairs = 0;
  for (int32_t i = 1; i <= x.count(); ++i)
    for (int32_t j = i + 1; j <= x.count(); ++j)
      if (absDiff(x(i), x(j)) == 1) ++pairs;
  return pairs;
}

int32_t clsJBJS::SLianHao(Draw& myCol) {
  return consecutiveRuns(DrawNumbers(myCol)).longest;
}
int32_t clsJBJS::LianZS(Draw& myCol) {
  return consecutiveRuns(DrawNumbers(myCol)).atLeastTwo;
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
