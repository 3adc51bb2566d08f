// Statistics of one draw: sums and means, remainders, prime, odd/even and big/small
// counts, tails, extremes, span, spacing and the AC value.
#include <algorithm>
#include <cmath>
#include <vector>

#include "calc/clsjbjs.h"
#include "calc/draw_numbers.h"
#include "calc/primes.h"
#include "platform/automation/vbmath.h"

namespace qzcalc {

using qz::addL;
using qz::modL;
using qz::mulL;
using qz::subL;

// The difference goes through subL before absL takes its size, so both steps use the qz Long
// helpers rather than plain int arithmetic.
int32_t absDiff(int32_t a, int32_t b) {
  return qz::absL(subL(a, b));
}

namespace {

// The number nearest the mean; the first of equally near ones.
int32_t middleOf(const DrawNumbers& x) {
  // An empty draw raises a subscript error here, before x(1) is read below.
  if (x.empty()) qz::raise(qz::err::kSubscript);
  // The mean is a double, so it is not truncated. For 1, 2, 4 it is 7/3 ≈ 2.33, and the distances
  // are 1.33, 0.33 and 1.67, so 2 is returned.
  double mean = static_cast<double>(stats::sum(x.view())) / x.count();
  int32_t best = x(1);
  double bestDistance = std::fabs(best - mean);
  for (int32_t i = 2; i <= x.count(); ++i) {
    double d = std::fabs(x(i) - mean);
    // Strict less-than keeps the earlier of two equally near numbers: for 1, 3 the mean is 2 and 1
    // wins.
    if (d < bestDistance) {
      best = x(i);
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

int32_t clsJBJS::GetQhz(Draw& myCol) {
  return stats::sum(DrawNumbers(myCol).view());
}
int32_t clsJBJS::HeZhi(Draw& myCol) {
  return stats::sumTail(DrawNumbers(myCol).view());
}
int32_t clsJBJS::GetYS(Draw& myCol) {
  return modL(GetQhz(myCol), 3);
}

int32_t clsJBJS::GetPinJin(Draw& myCol) {
  DrawNumbers x(myCol);
  // The sum is divided as a double, and only the quotient is converted to an integer.
  return qz::toLong(qz::divD(stats::sum(x.view()), x.count()));
}

int32_t clsJBJS::GetWJH(Draw& myCol) {
  DrawNumbers x(myCol);
  int32_t s = 0;
  // Weights run 1..n in order: for 3, 5, 7 the sum is 3·1 + 5·2 + 7·3 = 34.
  for (int32_t i = 1; i <= x.count(); ++i) s = addL(s, mulL(x(i), i));
  return s;
}

int32_t clsJBJS::GetFWJH(Draw& myCol) {
  DrawNumbers x(myCol);
  int32_t n = x.count(), s = 0;
  // Weights run n..1: for 3, 5, 7 the sum is 3·3 + 5·2 + 7·1 = 26.
  for (int32_t i = 1; i <= n; ++i) s = addL(s, mulL(x(i), n - i + 1));
  return s;
}

int32_t clsJBJS::GetPJWJH(Draw& myCol) {
  int32_t forward = GetWJH(myCol);
  int32_t backward = GetFWJH(myCol);
  // Dividing by 2.0 keeps any half until toLong converts it: 34 and 26 give 30.
  return qz::toLong(addL(forward, backward) / 2.0);
}

int32_t clsJBJS::GetJWH(Draw& myCol) {
  DrawNumbers x(myCol);
  int32_t s = 0;
  for (int32_t i = 1; i <= x.count(); ++i)
    for (int32_t j = i + 1; j <= x.count(); ++j) s = addL(s, modL(mulL(x(i), x(j)), 10));
  return s;
}

int32_t clsJBJS::GetYuShuHe(Draw& myCol, int32_t& myNum) {
  DrawNumbers x(myCol);
  int32_t s = 0;
  for (int32_t v : x) s = addL(s, modL(v, myNum));
  return s;
}

int32_t clsJBJS::GetYu_0(Draw& myCol) {
  return stats::remainderCount(DrawNumbers(myCol).view(), 0);
}
int32_t clsJBJS::GetYu_1(Draw& myCol) {
  return stats::remainderCount(DrawNumbers(myCol).view(), 1);
}
int32_t clsJBJS::GetYu_2(Draw& myCol) {
  return stats::remainderCount(DrawNumbers(myCol).view(), 2);
}

int32_t clsJBJS::ZhiShu(Draw& myCol) {
  return stats::primeCount(DrawNumbers(myCol).view());
}

int32_t clsJBJS::ZhiHe(Draw& myCol) {
  DrawNumbers x(myCol);
  int32_t s = 0;
  for (int32_t v : x)
    if (isPrimeByTrialDivision(v)) s = addL(s, v);
  return s;
}

Variant clsJBJS::QiOuHe(Draw& myCol, int32_t& QH, int32_t& OH) {
  DrawNumbers x(myCol);
  for (int32_t v : x) {
    // QH and OH are added to and never reset, so whatever the caller passes in carries over into
    // the sums.
    if (modL(v, 2) == 1)
      QH = addL(QH, v);
    else
      OH = addL(OH, v);
  }
  return Variant();
}

void clsJBJS::DXHao(Draw& myCol, int32_t& myLimit, int32_t& DaHe, int32_t& XiaoHe, int32_t& DaNum,
                    int32_t& XiaoNum, int32_t& DaOu, int32_t& XiaoOu) {
  DrawNumbers x(myCol);
  for (int32_t v : x) {
    // A number equal to myLimit counts as small. All the Da and Xiao totals accumulate onto the
    // caller's values.
    if (v > myLimit) {
      DaHe = addL(DaHe, v);
      DaNum = addL(DaNum, 1);
      if (modL(v, 2) == 0) DaOu = addL(DaOu, 1);
    } else {
      XiaoHe = addL(XiaoHe, v);
      if (modL(v, 2) == 0) XiaoOu = addL(XiaoOu, 1);
    }
  }
  // XiaoNum is assigned, not added to: the count minus DaNum as it stands after the loop,
  // including DaNum's starting value.
  XiaoNum = subL(x.count(), DaNum);
}

int32_t clsJBJS::GetWSH(Draw& myCol, int32_t& WZS) {
  // A null or empty draw returns 0 before DrawNumbers is built, leaving WZS as the caller passed
  // it.
  if (!myCol || myCol->count() == 0) return 0;
  DrawNumbers x(myCol);
  std::vector<int32_t> tails;
  tails.reserve(static_cast<size_t>(x.count()));
  int32_t s = 0;
  for (int32_t v : x) {
    // Below 10 the number is its own tail, negative numbers included; above, the last
    // digit of its decimal text.
    int32_t tail = v < 10 ? v : v % 10;
    s = addL(s, tail);
    tails.push_back(tail);
  }
  std::sort(tails.begin(), tails.end());
  // WZS is the count of distinct tails: 12, 22, 5 give tails 2, 2, 5, so WZS is 2 and the sum is
  // 9.
  WZS = static_cast<int32_t>(std::unique(tails.begin(), tails.end()) - tails.begin());
  return s;
}

int32_t clsJBJS::GetJHH(Draw& myCol) {
  DrawNumbers x(myCol);
  // The first and last elements are read by position, as DrawNumbers orders them.
  return addL(x(x.count()), x(1));
}

int32_t clsJBJS::GetJHC(Draw& myCol) {
  DrawNumbers x(myCol);
  return subL(x(x.count()), x(1));
}

int32_t clsJBJS::GetZX(Draw& myCol) {
  return stats::smallest(DrawNumbers(myCol).view());
}
int32_t clsJBJS::GetZD(Draw& myCol) {
  return stats::largest(DrawNumbers(myCol).view());
}
int32_t clsJBJS::GetZJ(Draw& myCol) {
  return middleOf(DrawNumbers(myCol));
}

int32_t clsJBJS::GuaDu(Draw& myCol, int32_t& myZhong, int32_t& myXiao, int32_t& DXHe,
                       int32_t& DaZhe, int32_t& ZXHe) {
  DrawNumbers x(myCol);
  // For 1, 2, 4 the middle is 2, so myZhong = 2, myXiao = 1, DXHe = 5, DaZhe = 6 and ZXHe = 3.
  int32_t a = middleOf(x);
  int32_t lo = stats::smallest(x.view()), hi = stats::largest(x.view());
  int32_t span = stats::span(x.view());
  myZhong = absDiff(hi, a);
  myXiao = absDiff(lo, a);
  DXHe = addL(lo, hi);
  DaZhe = addL(a, hi);
  ZXHe = addL(a, lo);
  return span;
}

int32_t clsJBJS::GetZXMJ(Draw& myCol) {
  int32_t largest = GetZD(myCol);
  int32_t smallest = GetZX(myCol);
  int32_t middle = GetZJ(myCol);
  // For 1, 2, 4 the middle is 2, and 2·(4 + 1) / 2.0 gives 5.
  return qz::toLong(mulL(middle, addL(largest, smallest)) / 2.0);
}

Text clsJBJS::GetSXP(Draw& myCol) {
  int32_t mean = GetPinJin(myCol);
  DrawNumbers x(myCol);
  Text out;
  out.reserve(static_cast<size_t>(x.count()));
  // One character per number, compared with the mean after GetPinJin has converted it to an
  // integer.
  for (int32_t v : x) out += v > mean ? u'上' : v == mean ? u'平' : u'下';
  return out;
}

void clsJBJS::GetJianJu(Draw& myCol, int32_t& Baishi, int32_t& Shige, int32_t& Gebai) {
  DrawNumbers x(myCol);
  // Only positions 1 to 3 are read. Adding 9 moves a difference in -9..9 to 0..18, and Gebai wraps
  // round from the third number back to the first.
  Baishi = addL(subL(x(2), x(1)), 9);
  Shige = addL(subL(x(3), x(2)), 9);
  Gebai = addL(subL(x(1), x(3)), 9);
}

int32_t clsJBJS::GetAC(Draw& myCol, int32_t& myACLarge) {
  DrawNumbers x(myCol);
  if (x.empty()) return 0;
  // The out-parameter is reset before the pairs and lowered by n - 1 after them; it
  // carries no count of its own, so the caller receives 1 - n.
  myACLarge = 0;
  const int32_t value = stats::ac(x.view());
  myACLarge = subL(myACLarge, x.count() - 1);
  return value;
}

Variant clsJBJS::AC_3D(Draw& myCol) {
  DrawNumbers x(myCol);
  return Variant(stats::distinctDifferences(x.view()));
}

int32_t clsJBJS::GetSD(Draw& myCol) {
  DrawNumbers x(myCol);
  // Each number needs another to measure against.
  if (x.count() < 2) qz::raise(qz::err::kSubscript);
  // Starting at 0 is enough because absDiff never returns a negative value. For 1, 2, 4 the
  // nearest distances are 1, 1 and 2, so 2 is returned.
  int32_t largest = 0;
  for (int32_t i = 1; i <= x.count(); ++i) {
    int32_t nearest = INT32_MAX;
    for (int32_t j = 1; j <= x.count(); ++j)
      if (j != i) nearest = std::min(nearest, absDiff(x(i), x(j)));
    largest = std::max(largest, nearest);
  }
  return largest;
}

int32_t clsJBJS::GetLWR(Draw&, int32_t&) {
  return 0;
}

}  // namespace qzcalc
