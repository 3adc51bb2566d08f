// The statistics of a draw on its plain numbers: what clsJBJS's members compute once
// they have read a draw's numbers, and what qz analyze and the condition filter compute
// on numbers they hold themselves. One definition for all three.
//
// Numbers are x1..xn in position order (for most statistics the order does not matter;
// where it does, it is said). Arithmetic is 32-bit and checked: a sum or difference
// that leaves the range raises 6. x Mod m keeps the sign of x.
#pragma once

#include <cstdint>
#include <span>

namespace qzcalc::stats {

using Numbers = std::span<const int32_t>;

int32_t sum(Numbers x);      // GetQhz; 0 when empty
int32_t sumTail(Numbers x);  // HeZhi: sum Mod 10
// GetAC: distinct |xi - xj| over the pairs i < j minus (n - 1); 0 when empty.
int32_t ac(Numbers x);
// Distinct |xi - xj| over the pairs i < j (AC_3D), nothing subtracted.
int32_t distinctDifferences(Numbers x);
int32_t smallest(Numbers x);  // raises 9 when empty
int32_t largest(Numbers x);   // raises 9 when empty
int32_t span(Numbers x);      // GuaDu: largest - smallest; raises 9 when empty

int32_t oddCount(Numbers x);                 // x Mod 2 = 1 (QiOuHe's odd numbers)
int32_t evenCount(Numbers x);                // x Mod 2 = 0 (DXHao's DaOu + XiaoOu)
int32_t bigCount(Numbers x, int32_t limit);  // x > limit (DXHao's DaNum)
// x Mod 3 = r (GetYu_0, GetYu_1, GetYu_2).
int32_t remainderCount(Numbers x, int32_t r);
int32_t primeCount(Numbers x);  // ZhiShu, by IsZS: 0, 1 and 2 count

// LianNum: pairs of positions i < j whose numbers differ by exactly 1.
int32_t neighbourPairs(Numbers x);
// Runs of x(k+1) = x(k) + 1 over adjacent positions (order matters): the longest
// (SLianHao; 1 for an empty draw) and how many have length 2 or more (LianZS).
struct Runs {
  int32_t longest = 0;
  int32_t atLeastTwo = 0;
};
Runs consecutiveRuns(Numbers x);

// LastSameNum: current numbers that occur among the previous draw's.
int32_t repeats(Numbers previous, Numbers current);
// LastXL: (current, previous) pairs 1 apart.
int32_t neighbours(Numbers previous, Numbers current);

}  // namespace qzcalc::stats
