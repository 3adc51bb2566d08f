// clsJBJS, the number-analysis class: attributes of one number, statistics of a draw,
// consecutive runs, comparisons with the previous draw, the pool and the history, the
// shared utilities, and the generators. Typed calls are the fast path; the same
// members are published for late-bound callers as qzcalc.clsJBJS.
//
// The nine utilities and six generators keep no object state and are shared with the
// rest of the library, so they are free functions, declared once with their contracts
// in calc/utilities.h and calc/generation.h; clsJBJS publishes those functions
// themselves (clsjbjs.cpp), and typed callers call them directly.
#pragma once

#include <cstdint>

#include "data/qzdata.h"
#include "platform/automation/object.h"
#include "platform/automation/variant.h"

namespace qzcalc {

using qz::Ref;
using qz::SafeArray;
using qz::Text;
using qz::Variant;
using Draw = Ref<qzdata::ColPGet>;
using Lottery = Ref<qzdata::CaiPiao>;

// Conventions of every member: a draw is read by position (Count, then mValue of each
// member); an absent draw or lottery raises 91 unless the member says otherwise; 32-bit
// sums, products and differences raise 6 when they leave the range; x Mod m keeps the
// sign of x. Out-parameters are the caller's variables: "set" overwrites, "added to"
// accumulates into what the caller passed. Nothing is kept between calls.
class clsJBJS : public qz::Object {
  QZ_OBJECT(clsJBJS)
 public:
  // --- Attributes of one number (pure remainders and two fixed tables) ---
  int32_t GetColor(int32_t& myInput);      // myInput Mod 3
  int32_t GetHColor(int32_t& myInput);     // myInput Mod 6
  int32_t GetShengXiao(int32_t& myInput);  // (myInput Mod 12) + 1
  int32_t GetWeiShu(int32_t& myInput);     // myInput Mod 10
  int32_t GetTouShu(int32_t& myInput);     // myInput Mod 5
  int32_t GetHTouShu(int32_t& myInput);    // myInput Mod 10
  int32_t GetHeShu(int32_t& myInput);      // myInput Mod 13
  int32_t GetWuHang(int32_t& myInput);     // five-element code 1..5 for 1..49, else 0
  int32_t GetDuanShu(int32_t& myInput);    // segments of seven: 0..6 -> 1, 7..13 -> 2, ...
  int32_t GetYinYang(int32_t myNum);       // 0, 3, 4, 6, 7 -> 1; anything else -> 2
  int32_t DaZhXi(int32_t& myNum);          // 3..6 -> 2; 7..9 -> 3; anything else -> 1
  int32_t Get012(int32_t& myNum);          // myNum Mod 3
  // No divisor from 2 to x - 1: so 0, 1, 2 and every negative value are prime.
  bool IsZS(int32_t& myInput);

  // --- Statistics of one draw ---
  int32_t GetQhz(Draw& myCol);                      // sum; 0 when empty
  int32_t HeZhi(Draw& myCol);                       // sum Mod 10
  int32_t GetYS(Draw& myCol);                       // sum Mod 3
  int32_t GetPinJin(Draw& myCol);                   // mean rounded half to even; empty: 6
  int32_t GetWJH(Draw& myCol);                      // sum of x(i) * i
  int32_t GetFWJH(Draw& myCol);                     // sum of x(i) * (n - i + 1)
  int32_t GetPJWJH(Draw& myCol);                    // (GetWJH + GetFWJH) / 2, rounded
  int32_t GetJWH(Draw& myCol);                      // sum over pairs of (x(i) * x(j)) Mod 10
  int32_t GetYuShuHe(Draw& myCol, int32_t& myNum);  // sum of x(i) Mod myNum; 0: 11
  int32_t GetYu_0(Draw& myCol);                     // count of x Mod 3 = 0
  int32_t GetYu_1(Draw& myCol);
  int32_t GetYu_2(Draw& myCol);
  int32_t ZhiShu(Draw& myCol);  // count of primes (IsZS)
  int32_t ZhiHe(Draw& myCol);   // sum of primes
  // Adds each odd number (x Mod 2 = 1) to QH and every other one to OH; Empty result.
  Variant QiOuHe(Draw& myCol, int32_t& QH, int32_t& OH);
  // Numbers above myLimit are big: added to DaHe, counted in DaNum and, when even, in
  // DaOu; the rest are small: added to XiaoHe and, when even, counted in XiaoOu. Those
  // five are added to; XiaoNum is set to Count - DaNum afterwards.
  void DXHao(Draw& myCol, int32_t& myLimit, int32_t& DaHe, int32_t& XiaoHe, int32_t& DaNum,
             int32_t& XiaoNum, int32_t& DaOu, int32_t& XiaoOu);
  // Sum of tail digits; WZS is set to the number of distinct tails. An absent or empty
  // draw gives 0 and leaves WZS alone.
  int32_t GetWSH(Draw& myCol, int32_t& WZS);
  int32_t GetJHH(Draw& myCol);  // x(n) + x(1), by position, not by value; empty: 9
  int32_t GetJHC(Draw& myCol);  // x(n) - x(1); empty: 9
  int32_t GetZX(Draw& myCol);   // smallest; empty: 9
  int32_t GetZD(Draw& myCol);   // largest; empty: 9
  // The number nearest the mean; a tie goes to the lower position. Empty: 9.
  int32_t GetZJ(Draw& myCol);
  // Span hi - lo; sets myZhong = |hi - a|, myXiao = |lo - a|, DXHe = lo + hi,
  // DaZhe = a + hi, ZXHe = a + lo with a = GetZJ. Empty: 9.
  int32_t GuaDu(Draw& myCol, int32_t& myZhong, int32_t& myXiao, int32_t& DXHe, int32_t& DaZhe,
                int32_t& ZXHe);
  int32_t GetZXMJ(Draw& myCol);  // GetZJ * (GetZD + GetZX) / 2, rounded half to even
  // One character per number against the rounded mean: 上 above, 平 equal, 下 below.
  Text GetSXP(Draw& myCol);
  // Sets Baishi = x2 - x1 + 9, Shige = x3 - x2 + 9, Gebai = x1 - x3 + 9 (9 below three).
  void GetJianJu(Draw& myCol, int32_t& Baishi, int32_t& Shige, int32_t& Gebai);
  // AC value: distinct pairwise differences minus (n - 1); 0 when empty. myACLarge is
  // set to 1 - n for a non-empty draw and left alone for an empty one.
  int32_t GetAC(Draw& myCol, int32_t& myACLarge);
  Variant AC_3D(Draw& myCol);  // Long: distinct pairwise differences, nothing subtracted
  int32_t GetSD(Draw& myCol);  // largest nearest-neighbour distance; fewer than 2: 9
  int32_t GetLWR(Draw& myCol, int32_t& myNum);  // published without a computation: 0

  // --- Consecutive runs ---
  int32_t LianNum(Draw& myCol);    // pairs i < j with |x(i) - x(j)| = 1
  int32_t SLianHao(Draw& myCol);   // longest run of x(k+1) = x(k) + 1; empty: 1
  int32_t LianZS(Draw& myCol);     // runs of length 2 or more
  int32_t ZLianNum(Draw& myCol);   // longest run of primes; absent or empty: 0
  int32_t OuLianNum(Draw& myCol);  // longest run of even numbers
  int32_t QiLianNum(Draw& myCol);  // longest run of odd numbers

  // --- Against the previous draw, the pool, the history ---
  int32_t LastWei(Draw& myLCol, Draw& myTCol);      // current numbers whose tail repeats
  int32_t LastSameNum(Draw& myLCol, Draw& myTCol);  // current numbers in the previous draw
  int32_t LastXL(Draw& myLCol, Draw& myTCol);       // (current, previous) pairs 1 apart
  int32_t GetPD(Draw& myLCol, Draw& myCol);         // largest distance to the nearest previous
  int32_t GetHKD(Draw& myLCol, Draw& myCol);        // |HeZhi(current) - HeZhi(previous)|
  // Per position of the current draw: 升 when the previous number was smaller, 平 equal,
  // 降 larger.
  Text GetSPJ(Draw& myLCol, Draw& myCol);
  int32_t LargestLJ(Lottery& myBD, Draw& myCol);  // largest gap, pool ends included
  int32_t GetMJ(Lottery& myBD, Draw& myCol);      // most missing numbers in one gap
  // Total omission over the history table myDraw (rows of texts, numbers in columns 3
  // to P_Get + 2): of the numbers of row myQiNum looking back from the row before it,
  // or, when myQiNum lies beyond the last row, of myCol looking back from the last row.
  int32_t GetYLZH(SafeArray<Text>& myDraw, Lottery& myCaiPiao, int32_t& myQiNum, Draw& myCol);
};

}  // namespace qzcalc
