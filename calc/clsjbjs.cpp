// The published interface of clsJBJS: its 73 methods in their fixed order, the shared
// utilities and the generators published as the free functions they are.
#include "calc/clsjbjs.h"

#include "calc/generation.h"
#include "calc/utilities.h"
#include "platform/automation/binder.h"
#include "platform/automation/registry.h"

namespace qzcalc {

// Builds the late-bound description of clsJBJS on the first call and returns that same description
// on every call after. Typed member functions (&C::...) and the shared free functions of qzcalc
// (&qzcalc::...) are listed side by side, so late-bound callers see one class even though the
// utilities and generators keep no object state. The brace list after each name gives that
// member's parameter names in the order the function takes them.
const qz::ClassInfo& clsJBJS::staticClassInfo() {
  using C = clsJBJS;
  using qz::Param;
  // A function-local static is initialised once, and C++ makes that initialisation thread-safe, so
  // concurrent first calls still build only one description. The builder receives the library
  // name, the class name and two identifier strings, then the members in the order of the calls
  // below, which is the order in which they are published. Param(name, Variant(...)) gives a
  // parameter a default for callers that leave it out: mySplit defaults to a single space,
  // myNextNumNum to 1000, myTotalNum to 0, and Str to an empty Text. The notes are keyed by member
  // name, one short line each, and build() ends the chain.
  static const qz::ClassInfo info =
      qz::ClassBuilder<C>("qzcalc", "clsJBJS", "{A022CCCD-97B4-41ED-BB48-7313396F2F97}",
                          "{AB522E6C-AF5A-4BBF-B815-6CEDB1739A8D}")
          .method<&C::GetQhz>("GetQhz", {"myCol"})
          .method<&C::GetAC>("GetAC", {"myCol", "myACLarge"})
          .method<&C::GetYLZH>("GetYLZH", {"myDraw", "myCaiPiao", "myQiNum", "myCol"})
          .method<&C::GetJHH>("GetJHH", {"myCol"})
          .method<&C::GetJHC>("GetJHC", {"myCol"})
          .method<&C::GetWSH>("GetWSH", {"myCol", "WZS"})
          .method<&C::DXHao>(
              "DXHao", {"myCol", "myLimit", "DaHe", "XiaoHe", "DaNum", "XiaoNum", "DaOu", "XiaoOu"})
          .method<&C::LianNum>("LianNum", {"myCol"})
          .method<&C::IsZS>("IsZS", {"myInput"})
          .method<&C::LargestLJ>("LargestLJ", {"myBD", "myCol"})
          .method<&C::SLianHao>("SLianHao", {"myCol"})
          .method<&C::LianZS>("LianZS", {"myCol"})
          .method<&C::ZLianNum>("ZLianNum", {"myCol"})
          .method<&C::OuLianNum>("OuLianNum", {"myCol"})
          .method<&C::QiOuHe>("QiOuHe", {"myCol", "QH", "OH"})
          .method<&C::QiLianNum>("QiLianNum", {"myCol"})
          .method<&C::LastWei>("LastWei", {"myLCol", "myTCol"})
          .method<&C::LastSameNum>("LastSameNum", {"myLCol", "myTCol"})
          .method<&C::LastXL>("LastXL", {"myLCol", "myTCol"})
          .method<&C::GetColor>("GetColor", {"myInput"})
          .method<&C::GetHColor>("GetHColor", {"myInput"})
          .method<&C::GetShengXiao>("GetShengXiao", {"myInput"})
          .method<&C::GetWeiShu>("GetWeiShu", {"myInput"})
          .method<&C::GetTouShu>("GetTouShu", {"myInput"})
          .method<&C::GetHTouShu>("GetHTouShu", {"myInput"})
          .method<&C::GetHeShu>("GetHeShu", {"myInput"})
          .method<&C::GetWuHang>("GetWuHang", {"myInput"})
          .method<&C::GetDuanShu>("GetDuanShu", {"myInput"})
          .method<&C::GetYu_0>("GetYu_0", {"myCol"})
          .method<&C::GetYu_1>("GetYu_1", {"myCol"})
          .method<&C::GetYu_2>("GetYu_2", {"myCol"})
          .method<&C::GetPD>("GetPD", {"myLCol", "myCol"})
          .method<&C::GetSD>("GetSD", {"myCol"})
          .method<&qzcalc::GetSmall>("GetSmall", {"myAr"})
          .method<&qzcalc::GetLarge>("GetLarge", {"myAr"})
          .method<&qzcalc::GetJZzh_1>("GetJZzh_1",
                                      {"myInput", "myNumGet", "myLimit", "myOutPut", "myCP"})
          .method<&qzcalc::PaiLieNew>("PaiLieNew", {"Iput", "GetNum", "myLimit", "OPut", "myMax",
                                                    Param("mySplit", Variant(Text(u" "))),
                                                    Param("myNextNumNum", Variant(int32_t{1000}))})
          .method<&qzcalc::GetZuhe>(
              "GetZuhe", {"myInput", "Limit", "myOutPut", Param("myTotalNum", Variant(int32_t{0}))})
          .method<&qzcalc::GetZuHeNum>("GetZuHeNum", {"myNum", "myGet"})
          .method<&qzcalc::GetPaiLNum>("GetPaiLNum", {"myGetAr"})
          .method<&qzcalc::NFormM>("NFormM",
                                   {"iStart", "iEnd", "Num", "myCr", Param("Str", Variant(Text()))})
          .method<&qzcalc::GetNumber>("GetNumber", {"myStr", "mylngNum"})
          .method<&qzcalc::GetNumber_1>("GetNumber_1", {"myStr", "mylngNum"})
          .method<&qzcalc::PaiXuNum>("PaiXuNum", {"myInput"})
          .method<&C::ZhiHe>("ZhiHe", {"myCol"})
          .method<&C::ZhiShu>("ZhiShu", {"myCol"})
          .method<&qzcalc::TranToStr>("TranToStr", {"myAr"})
          .method<&C::GuaDu>("GuaDu", {"myCol", "myZhong", "myXiao", "DXHe", "DaZhe", "ZXHe"})
          .method<&C::GetYinYang>("GetYinYang", {"myNum"})
          .method<&C::GetPinJin>("GetPinJin", {"myCol"})
          .method<&C::GetYS>("GetYS", {"myCol"})
          .method<&C::HeZhi>("HeZhi", {"myCol"})
          .method<&C::AC_3D>("AC_3D", {"myCol"})
          .method<&C::GetMJ>("GetMJ", {"myBD", "myCol"})
          .method<&C::GetZX>("GetZX", {"myCol"})
          .method<&C::GetZD>("GetZD", {"myCol"})
          .method<&qzcalc::GetSmall_1>("GetSmall_1", {"myAr"})
          .method<&C::GetZJ>("GetZJ", {"myCol"})
          .method<&C::GetJWH>("GetJWH", {"myCol"})
          .method<&C::GetWJH>("GetWJH", {"myCol"})
          .method<&C::GetFWJH>("GetFWJH", {"myCol"})
          .method<&C::GetPJWJH>("GetPJWJH", {"myCol"})
          .method<&C::GetYuShuHe>("GetYuShuHe", {"myCol", "myNum"})
          .method<&C::DaZhXi>("DaZhXi", {"myNum"})
          .method<&C::Get012>("Get012", {"myNum"})
          .method<&C::GetHKD>("GetHKD", {"myLCol", "myCol"})
          .method<&C::GetLWR>("GetLWR", {"myCol", "myNum"})
          .method<&C::GetZXMJ>("GetZXMJ", {"myCol"})
          .method<&C::GetSXP>("GetSXP", {"myCol"})
          .method<&C::GetSPJ>("GetSPJ", {"myLCol", "myCol"})
          .method<&C::GetJianJu>("GetJianJu", {"myCol", "Baishi", "Shige", "Gebai"})
          .method<&qzcalc::PaiLie>("PaiLie", {"Iput", "GetNum", "myLimit", "OPut"})
          .method<&qzcalc::isExcit>("isExcit", {"myInput", "myNumber"})
          // What each member does, in a line, for people browsing the class.
          .notes({
              {"GetQhz", "The sum of the draw's numbers; 0 for an empty draw."},
              {"GetAC",
               "The AC value: distinct pairwise differences minus (n - 1); sets myACLarge to 1 - "
               "n."},
              {"GetYLZH",
               "Total omission of a draw's numbers, looking back through the history table "
               "myDraw."},
              {"GetJHH", "Last number plus first number, by position; 9 for an empty draw."},
              {"GetJHC", "Last number minus first number, by position; 9 for an empty draw."},
              {"GetWSH", "The sum of the tail digits; sets WZS to the number of distinct tails."},
              {"DXHao",
               "Big and small numbers against myLimit: adds their sums, counts and even counts to "
               "the out-parameters."},
              {"LianNum", "The number of pairs of numbers that differ by exactly 1."},
              {"IsZS",
               "Whether no number from 2 to x - 1 divides myInput (so 0, 1, 2 and negatives count "
               "as prime)."},
              {"LargestLJ",
               "The largest gap between neighbouring numbers of the draw, the pool's ends "
               "included."},
              {"SLianHao",
               "The length of the longest run of consecutive numbers; 1 for an empty draw."},
              {"LianZS", "The number of runs of two or more consecutive numbers."},
              {"ZLianNum", "The length of the longest run of primes."},
              {"OuLianNum", "The length of the longest run of even numbers."},
              {"QiOuHe", "Adds the odd numbers to QH and the even ones to OH."},
              {"QiLianNum", "The length of the longest run of odd numbers."},
              {"LastWei", "How many current numbers have a tail digit that the previous draw has."},
              {"LastSameNum", "How many current numbers were drawn in the previous draw too."},
              {"LastXL", "How many (current, previous) pairs of numbers differ by exactly 1."},
              {"GetColor", "Colour code: myInput Mod 3."},
              {"GetHColor", "Colour code of six: myInput Mod 6."},
              {"GetShengXiao", "Zodiac code: (myInput Mod 12) + 1."},
              {"GetWeiShu", "Tail digit: myInput Mod 10."},
              {"GetTouShu", "Head code: myInput Mod 5."},
              {"GetHTouShu", "Head code of ten: myInput Mod 10."},
              {"GetHeShu", "Sum-class code: myInput Mod 13."},
              {"GetWuHang", "Five-element code 1 to 5 for the numbers 1 to 49, 0 otherwise."},
              {"GetDuanShu",
               "Segment code in segments of seven: 0 to 6 give 1, 7 to 13 give 2, and so on."},
              {"GetYu_0", "How many numbers leave the remainder 0 modulo 3."},
              {"GetYu_1", "How many numbers leave the remainder 1 modulo 3."},
              {"GetYu_2", "How many numbers leave the remainder 2 modulo 3."},
              {"GetPD",
               "The largest distance from a current number to its nearest number of the previous "
               "draw."},
              {"GetSD",
               "The largest distance from a number to its nearest neighbour; 9 below two numbers."},
              {"GetSmall", "The smallest of elements 1 to UBound; written into element 1 too."},
              {"GetLarge", "The largest of elements 1 to UBound; written into element 1 too."},
              {"GetJZzh_1",
               "Rotation matrix: keeps the lines that share fewer than myLimit numbers with every "
               "line kept before."},
              {"PaiLieNew",
               "Filtered permutations of 2 to 10 numbers, joined by mySplit, with a progress "
               "window."},
              {"GetZuhe",
               "Every combination of Limit pool numbers, as lines of two-digit numbers, with a "
               "progress window."},
              {"GetZuHeNum",
               "The number of combinations of myGet taken from myNum, as a Double (1 as an "
               "Integer, Empty when none)."},
              {"GetPaiLNum",
               "The product of elements 1 to UBound: the ticket count of a permutation."},
              {"NFormM",
               "Appends every combination of Num positions from iStart to iEnd to myCr, as "
               "position lines."},
              {"GetNumber",
               "Parses number lines into a two-dimensional table of Longs, re-created."},
              {"GetNumber_1",
               "Parses number lines into a two-dimensional table of Longs, as GetNumber does."},
              {"PaiXuNum", "Sorts elements 1 to UBound ascending in place; returns False."},
              {"ZhiHe", "The sum of the primes among the numbers."},
              {"ZhiShu", "How many of the numbers are prime."},
              {"TranToStr", "Downloaded UTF-8 bytes as text."},
              {"GuaDu",
               "The span, largest minus smallest; sets the distances and sums around the middle "
               "number."},
              {"GetYinYang", "Yin-yang code: 0, 3, 4, 6, 7 give 1, anything else 2."},
              {"GetPinJin", "The mean of the numbers, rounded half to even; 6 for an empty draw."},
              {"GetYS", "The sum Mod 3."},
              {"HeZhi", "The sum Mod 10."},
              {"AC_3D",
               "The number of distinct pairwise differences, nothing subtracted (a Long)."},
              {"GetMJ",
               "The largest count of missing numbers in one gap, the pool's ends included."},
              {"GetZX", "The smallest number; 9 for an empty draw."},
              {"GetZD", "The largest number; 9 for an empty draw."},
              {"GetSmall_1",
               "The position of the first smallest of elements 1 to UBound; element 1 ends holding "
               "it."},
              {"GetZJ",
               "The number nearest the mean; a tie goes to the lower position; 9 for an empty "
               "draw."},
              {"GetJWH", "The sum over all pairs of (x(i) * x(j)) Mod 10."},
              {"GetWJH", "The position-weighted sum: x(i) * i."},
              {"GetFWJH", "The reverse position-weighted sum: x(i) * (n - i + 1)."},
              {"GetPJWJH", "The mean of the two weighted sums, rounded half to even."},
              {"GetYuShuHe", "The sum of the remainders x Mod myNum."},
              {"DaZhXi", "Big-middle-small code: 3 to 6 give 2, 7 to 9 give 3, anything else 1."},
              {"Get012", "The remainder myNum Mod 3."},
              {"GetHKD", "The absolute difference of the two draws' sums Mod 10."},
              {"GetLWR", "Published without a computation: always 0."},
              {"GetZXMJ",
               "The middle number times (largest + smallest) / 2, rounded half to even."},
              {"GetSXP",
               "One character per number against the rounded mean: 上 above, 平 equal, 下 below."},
              {"GetSPJ",
               "One character per position against the previous draw: 升 up, 平 equal, 降 down."},
              {"GetJianJu", "Sets the spacings of the first three numbers, each plus 9."},
              {"PaiLie",
               "Filtered permutations of 3 to 10 numbers, one ticket a line, positions excluding "
               "listed numbers."},
              {"isExcit",
               "Whether myNumber is in the space-separated list myInput (trimmed in place)."},
          })
          .build();
  // The reference points at the static above, so it stays valid for the rest of the program, and
  // callers may keep it.
  return info;
}

}  // namespace qzcalc

// Hands clsJBJS to the registration macro from platform/automation/registry.h. The line sits
// outside namespace qzcalc, so the class is named with its namespace.
QZ_REGISTER_CLASSES(qzcalc::clsJBJS)
