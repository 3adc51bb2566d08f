// Attributes of one number and the statistics of one draw: every method against the
// worked draw, the empty draw and the absent draw, plus the special cases that matter.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "calc/clsjbjs.h"
#include "platform/testing/expect_error.h"

namespace qzcalc {
namespace {

using qz::expectError;

// Builds a Draw from a vector literal through qzdata::makeDraw, so every table below can name its
// numbers inline.
Draw draw(std::vector<int32_t> v) {
  return qzdata::makeDraw(v);
}

// Integer results become text so that they share one column type with the "error N" strings from
// outcome.
std::string str(int32_t v) {
  return std::to_string(v);
}

// Runs f and gives its result text, or "error N" for a run-time error.
std::string outcome(const std::function<std::string()>& f) {
  // Only qz::Error is caught and turned into "error N", so a returned value and a raised error
  // compare as text in the same table. Any other exception escapes and fails the test outright.
  try {
    return f();
  } catch (const qz::Error& e) {
    return "error " + std::to_string(e.number());
  }
}

// Every one-draw statistic as text: the result first, then the out-parameters by name.
// Out-parameters start at `start`, which shows whether a method set them, added to
// them or left them alone.
using Stat = std::function<std::string(clsJBJS&, Draw&, int32_t start)>;

// Built once, on the first call, as a function-local static and shared by every test. Its keys are
// the row names the tables use. Because std::map orders them by key, checkAll runs the statistics
// in name order on one object and one draw.
const std::map<std::string, Stat>& oneDrawStats() {
  static const std::map<std::string, Stat> stats = {
      {"GetQhz", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetQhz(d)); }},
      {"HeZhi", [](clsJBJS& j, Draw& d, int32_t) { return str(j.HeZhi(d)); }},
      {"GetYS", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetYS(d)); }},
      {"GetPinJin", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetPinJin(d)); }},
      {"GetWJH", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetWJH(d)); }},
      {"GetFWJH", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetFWJH(d)); }},
      {"GetPJWJH", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetPJWJH(d)); }},
      {"GetJWH", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetJWH(d)); }},
      {"GetYuShuHe 5",
       [](clsJBJS& j, Draw& d, int32_t) {
         int32_t m = 5;
         return str(j.GetYuShuHe(d, m));
       }},
      {"GetYu_0", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetYu_0(d)); }},
      {"GetYu_1", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetYu_1(d)); }},
      {"GetYu_2", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetYu_2(d)); }},
      {"ZhiShu", [](clsJBJS& j, Draw& d, int32_t) { return str(j.ZhiShu(d)); }},
      {"ZhiHe", [](clsJBJS& j, Draw& d, int32_t) { return str(j.ZhiHe(d)); }},
      {"QiOuHe",
       [](clsJBJS& j, Draw& d, int32_t s) {
         // Both out-parameters start at `start`. A result of start plus k shows that QiOuHe added
         // k rather than setting the value. The Variant result is reported only as empty or not.
         int32_t qh = s, oh = s;
         qz::Variant r = j.QiOuHe(d, qh, oh);
         return std::string(r.isEmpty() ? "empty" : "?") + " QH=" + str(qh) + " OH=" + str(oh);
       }},
      {"DXHao 16",
       [](clsJBJS& j, Draw& d, int32_t s) {
         // The limit is fixed at 16 in this row. SpecialCases calls DXHao directly with limit 18
         // to show where a number equal to the limit falls.
         int32_t limit = 16, daHe = s, xiaoHe = s, daNum = s, xiaoNum = s, daOu = s, xiaoOu = s;
         j.DXHao(d, limit, daHe, xiaoHe, daNum, xiaoNum, daOu, xiaoOu);
         return "DaHe=" + str(daHe) + " XiaoHe=" + str(xiaoHe) + " DaNum=" + str(daNum) +
                " XiaoNum=" + str(xiaoNum) + " DaOu=" + str(daOu) + " XiaoOu=" + str(xiaoOu);
       }},
      {"GetWSH",
       [](clsJBJS& j, Draw& d, int32_t s) {
         // WZS starts at `start`. Across the tables it reads 6 both from start 0 and from start
         // 100, so GetWSH sets it rather than adding to it.
         int32_t wzs = s;
         int32_t r = j.GetWSH(d, wzs);
         return str(r) + " WZS=" + str(wzs);
       }},
      {"GetJHH", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetJHH(d)); }},
      {"GetJHC", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetJHC(d)); }},
      {"GetZX", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetZX(d)); }},
      {"GetZD", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetZD(d)); }},
      {"GetZJ", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetZJ(d)); }},
      {"GuaDu",
       [](clsJBJS& j, Draw& d, int32_t s) {
         int32_t zhong = s, xiao = s, dxhe = s, dazhe = s, zxhe = s;
         int32_t r = j.GuaDu(d, zhong, xiao, dxhe, dazhe, zxhe);
         return str(r) + " myZhong=" + str(zhong) + " myXiao=" + str(xiao) + " DXHe=" + str(dxhe) +
                " DaZhe=" + str(dazhe) + " ZXHe=" + str(zxhe);
       }},
      {"GetZXMJ", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetZXMJ(d)); }},
      {"GetSXP", [](clsJBJS& j, Draw& d, int32_t) { return qz::toUtf8(j.GetSXP(d)); }},
      {"GetJianJu",
       [](clsJBJS& j, Draw& d, int32_t s) {
         int32_t b = s, sg = s, g = s;
         j.GetJianJu(d, b, sg, g);
         return "Baishi=" + str(b) + " Shige=" + str(sg) + " Gebai=" + str(g);
       }},
      {"GetAC",
       [](clsJBJS& j, Draw& d, int32_t s) {
         int32_t large = s;
         int32_t r = j.GetAC(d, large);
         return str(r) + " myACLarge=" + str(large);
       }},
      {"AC_3D",
       [](clsJBJS& j, Draw& d, int32_t) {
         // The Variant's type is checked as well as its value, so a correct number held as another
         // type still fails the row, showing as "? N".
         qz::Variant r = j.AC_3D(d);
         return (r.type() == qz::VType::Long ? "Long " : "? ") + str(r.toLong());
       }},
      {"GetSD", [](clsJBJS& j, Draw& d, int32_t) { return str(j.GetSD(d)); }},
      {"GetLWR",
       [](clsJBJS& j, Draw& d, int32_t) {
         int32_t n = 7;
         return str(j.GetLWR(d, n));
       }},
      {"LianNum", [](clsJBJS& j, Draw& d, int32_t) { return str(j.LianNum(d)); }},
      {"SLianHao", [](clsJBJS& j, Draw& d, int32_t) { return str(j.SLianHao(d)); }},
      {"LianZS", [](clsJBJS& j, Draw& d, int32_t) { return str(j.LianZS(d)); }},
      {"ZLianNum", [](clsJBJS& j, Draw& d, int32_t) { return str(j.ZLianNum(d)); }},
      {"OuLianNum", [](clsJBJS& j, Draw& d, int32_t) { return str(j.OuLianNum(d)); }},
      {"QiLianNum", [](clsJBJS& j, Draw& d, int32_t) { return str(j.QiLianNum(d)); }},
  };
  return stats;
}

using Table = std::map<std::string, std::string>;

// Checks a table that must name every one-draw statistic.
void checkAll(Draw d, int32_t start, const Table& want) {
  // One object serves every row, so any state it keeps between calls carries over from one
  // statistic to the next.
  clsJBJS j;
  for (const auto& [name, stat] : oneDrawStats()) {
    auto it = want.find(name);
    // A name missing from the table is reported and skipped rather than aborting, so one run lists
    // every missing row.
    if (it == want.end()) {
      ADD_FAILURE() << "no row for " << name;
      continue;
    }
    EXPECT_EQ(outcome([&] { return stat(j, d, start); }), it->second) << name;
  }
  // The lookup above catches absent rows, and this size check catches extra ones. A table that
  // passes both names exactly the statistics in the map.
  EXPECT_EQ(want.size(), oneDrawStats().size());
}

// The statistics of 3 7 12 18 25 31, out-parameters starting at 0.
const Table& workedDraw() {
  // Used as-is by WorkedDraw and, through a copy, by OutParametersSetOrAddedTo, which overrides
  // only the rows whose out-parameters accumulate.
  static const Table rows = {
      {"GetQhz", "96"},
      {"HeZhi", "6"},
      {"GetYS", "0"},
      {"GetPinJin", "16"},
      {"GetWJH", "436"},
      {"GetFWJH", "236"},
      {"GetPJWJH", "336"},
      {"GetJWH", "62"},
      {"GetYuShuHe 5", "11"},
      {"GetYu_0", "3"},
      {"GetYu_1", "3"},
      {"GetYu_2", "0"},
      {"ZhiShu", "3"},
      {"ZhiHe", "41"},
      {"QiOuHe", "empty QH=66 OH=30"},
      {"DXHao 16", "DaHe=74 XiaoHe=22 DaNum=3 XiaoNum=3 DaOu=1 XiaoOu=1"},
      {"GetWSH", "26 WZS=6"},
      {"GetJHH", "34"},
      {"GetJHC", "28"},
      {"GetZX", "3"},
      {"GetZD", "31"},
      {"GetZJ", "18"},
      {"GuaDu", "28 myZhong=13 myXiao=15 DXHe=34 DaZhe=49 ZXHe=21"},
      {"GetZXMJ", "306"},
      {"GetSXP", "下下下上上上"},
      {"GetJianJu", "Baishi=13 Shige=14 Gebai=0"},
      {"GetAC", "8 myACLarge=-5"},
      {"AC_3D", "Long 13"},
      {"GetSD", "6"},
      {"GetLWR", "0"},
      {"LianNum", "0"},
      {"SLianHao", "1"},
      {"LianZS", "0"},
      {"ZLianNum", "2"},
      {"OuLianNum", "2"},
      {"QiLianNum", "2"},
  };
  return rows;
}

TEST(DrawStatistics, WorkedDraw) {
  checkAll(draw({3, 7, 12, 18, 25, 31}), 0, workedDraw());
}

// Out-parameters starting at 100: the added-to ones grow, the set ones are replaced;
// every other row is the worked draw's.
TEST(DrawStatistics, OutParametersSetOrAddedTo) {
  // Starting from the worked rows means every row not overridden asserts that its out-parameters
  // are replaced. For example, GuaDu still expects myZhong=13, not 113, and GetAC still expects
  // myACLarge=-5.
  Table want = workedDraw();
  // QH and OH are the worked 66 and 30 plus the starting 100.
  want["QiOuHe"] = "empty QH=166 OH=130";
  // XiaoNum is Count minus what DaNum holds after the additions.
  want["DXHao 16"] = "DaHe=174 XiaoHe=122 DaNum=103 XiaoNum=-97 DaOu=101 XiaoOu=101";
  checkAll(draw({3, 7, 12, 18, 25, 31}), 100, want);
}

TEST(DrawStatistics, EmptyDraw) {
  // Start is 100, so the rows show which out-parameters an empty draw leaves alone: QiOuHe, DXHao,
  // GetWSH's WZS and GetAC's myACLarge all keep 100. The rows expecting error 9 or 6 raise instead
  // of returning.
  checkAll(draw({}), 100,
           {
               {"GetQhz", "0"},
               {"HeZhi", "0"},
               {"GetYS", "0"},
               {"GetPinJin", "error 6"},
               {"GetWJH", "0"},
               {"GetFWJH", "0"},
               {"GetPJWJH", "0"},
               {"GetJWH", "0"},
               {"GetYuShuHe 5", "0"},
               {"GetYu_0", "0"},
               {"GetYu_1", "0"},
               {"GetYu_2", "0"},
               {"ZhiShu", "0"},
               {"ZhiHe", "0"},
               {"QiOuHe", "empty QH=100 OH=100"},
               {"DXHao 16", "DaHe=100 XiaoHe=100 DaNum=100 XiaoNum=-100 DaOu=100 XiaoOu=100"},
               {"GetWSH", "0 WZS=100"},
               {"GetJHH", "error 9"},
               {"GetJHC", "error 9"},
               {"GetZX", "error 9"},
               {"GetZD", "error 9"},
               {"GetZJ", "error 9"},
               {"GuaDu", "error 9"},
               {"GetZXMJ", "error 9"},
               {"GetSXP", "error 6"},
               {"GetJianJu", "error 9"},
               {"GetAC", "0 myACLarge=100"},
               {"AC_3D", "Long 0"},
               {"GetSD", "error 9"},
               {"GetLWR", "0"},
               {"LianNum", "0"},
               {"SLianHao", "1"},
               {"LianZS", "0"},
               {"ZLianNum", "0"},
               {"OuLianNum", "0"},
               {"QiLianNum", "0"},
           });
}

TEST(DrawStatistics, AbsentDraw) {
  Table want;
  // Every statistic is expected to raise error 91 on an absent draw unless overridden below. The
  // overrides are the ones that return without raising; GetWSH also leaves WZS at its start of
  // 100.
  for (const auto& entry : oneDrawStats()) want[entry.first] = "error 91";
  want["GetWSH"] = "0 WZS=100";
  want["GetLWR"] = "0";
  want["ZLianNum"] = want["OuLianNum"] = want["QiLianNum"] = "0";
  // nullptr converts to Draw here. This gives the absent draw, as opposed to the empty one built
  // by draw({}).
  checkAll(nullptr, 100, want);
}

TEST(DrawStatistics, SpecialCases) {
  // One object runs every case, and each case builds a fresh draw.
  clsJBJS j;
  // Each case names one row of oneDrawStats and runs it with start 0, so its expected text has the
  // same format as the tables. Among the cases, {3, 8, 1} and {3, 8} show that GetJianJu succeeds
  // with three numbers and raises error 9 with two. The two GetZJ rows hold the same numbers in
  // swapped order and give different results. The INT32_MAX and 46341 rows expect error 6 rather
  // than a wrapped value; for instance, 46341 squared is 2147488281, above INT32_MAX.
  struct {
    std::vector<int32_t> numbers;
    std::string stat, want;
  } cases[] = {
      {{14, 16, 18}, "GetSXP", "下平上"},
      {{3, 8, 1}, "GetJianJu", "Baishi=14 Shige=2 Gebai=11"},
      {{3, 8}, "GetJianJu", "error 9"},
      {{10, 20}, "GetZJ", "10"},
      {{20, 10}, "GetZJ", "20"},
      {{1, 2}, "GetPinJin", "2"},
      {{2, 3}, "GetPinJin", "2"},
      {{1, 2}, "GetPJWJH", "4"},  // (5 + 4) / 2 = 4.5 rounds to even
      {{1, 4}, "GetZXMJ", "2"},   // 1 * 5 / 2 = 2.5
      {{1, 4, 9}, "ZhiShu", "1"},
      {{7}, "GetAC", "0 myACLarge=0"},
      {{5, 5, 5}, "GetAC", "-1 myACLarge=-2"},
      {{1, 5, 5}, "AC_3D", "Long 2"},
      {{7}, "GetSD", "error 9"},
      {{31, 3}, "GetJHC", "-28"},  // by position, not by value
      {{31, 3}, "GetJHH", "34"},
      {{5, 1, 9}, "GuaDu", "8 myZhong=4 myXiao=4 DXHe=10 DaZhe=14 ZXHe=6"},
      {{-3, -2, 4}, "QiOuHe", "empty QH=0 OH=-1"},  // -3 Mod 2 is -1: not odd
      {{-2, -1, 2}, "GetYu_1", "0"},
      {{-2, -1, 2}, "GetYu_2", "1"},
      {{-5, 15, 25}, "GetWSH", "5 WZS=2"},  // -5 is its own tail
      {{INT32_MAX, 1}, "GetQhz", "error 6"},
      {{INT32_MAX, 1}, "GetJHH", "error 6"},
      {{INT32_MAX, -1}, "GetSD", "error 6"},
      {{INT32_MAX, -1}, "GetAC", "error 6"},
      {{1073741824, 1}, "GetFWJH", "error 6"},
      {{46341, 46341}, "GetJWH", "error 6"},
      {{INT32_MAX, INT32_MAX}, "GetPinJin", "error 6"},
  };
  // The stat is looked up with at(), so a misspelled name in a case throws out of the test instead
  // of silently passing.
  for (const auto& c : cases) {
    Draw d = draw(c.numbers);
    EXPECT_EQ(outcome([&] { return oneDrawStats().at(c.stat)(j, d, 0); }), c.want) << c.stat;
  }
  Draw d = draw({3, 7});
  int32_t zero = 0;
  // A modulus of 0 raises error 11 on a draw with numbers.
  expectError(11, [&] { return j.GetYuShuHe(d, zero); });
  Draw none = draw({});
  // The same zero modulus on an empty draw returns 0 without raising.
  EXPECT_EQ(j.GetYuShuHe(none, zero), 0);
  // All out-parameters start at 0, so the values checked below are exactly what DXHao produced.
  int32_t limit = 18, daHe = 0, xiaoHe = 0, daNum = 0, xiaoNum = 0, daOu = 0, xiaoOu = 0;
  Draw worked = draw({3, 7, 12, 18, 25, 31});
  j.DXHao(worked, limit, daHe, xiaoHe, daNum, xiaoNum, daOu, xiaoOu);
  EXPECT_EQ(xiaoHe, 40);  // 18 is small at limit 18
  EXPECT_EQ(xiaoOu, 2);
  // Of the worked numbers, 25 and 31 lie above 18, leaving four at or below it, whose sum is the
  // 40 checked above.
  EXPECT_EQ(daNum, 2);
  EXPECT_EQ(xiaoNum, 4);
}

TEST(Consecutive, RunsTable) {
  clsJBJS j;
  // Each row gives the expected LianNum, SLianHao, LianZS, ZLianNum, OuLianNum and QiLianNum for
  // one draw. Rows include an unsorted draw, a single number, the empty draw and negatives.
  struct {
    std::vector<int32_t> numbers;
    int32_t lian, sLian, lianZS, zLian, ouLian, qiLian;
  } cases[] = {
      {{1, 2, 3, 5, 7}, 2, 3, 1, 5, 1, 3},
      {{4, 5, 9, 10, 11, 20}, 3, 3, 2, 1, 1, 2},
      {{5, 1, 4, 2}, 2, 1, 0, 2, 2, 2},
      {{2, 4, 6, 7, 9, 11, 13}, 1, 2, 1, 2, 3, 4},
      {{3, 2, 1}, 2, 1, 0, 3, 1, 1},
      {{1, 2, 3, 4}, 3, 4, 1, 3, 1, 1},
      {{8}, 0, 1, 0, 0, 1, 0},
      {{}, 0, 1, 0, 0, 0, 0},
      {{4, 6, 8, 11}, 0, 1, 0, 1, 3, 1},
      {{-3, -2, -1}, 2, 3, 1, 3, 1, 0},
  };
  for (const auto& c : cases) {
    Draw d = draw(c.numbers);
    // The six EXPECT_EQ calls below do not name the case, so this labels any failure with the
    // draw's numbers.
    SCOPED_TRACE(testing::PrintToString(c.numbers));
    EXPECT_EQ(j.LianNum(d), c.lian);
    EXPECT_EQ(j.SLianHao(d), c.sLian);
    EXPECT_EQ(j.LianZS(d), c.lianZS);
    EXPECT_EQ(j.ZLianNum(d), c.zLian);
    EXPECT_EQ(j.OuLianNum(d), c.ouLian);
    EXPECT_EQ(j.QiLianNum(d), c.qiLian);
  }
  Draw top = draw({INT32_MAX, 5});
  // SLianHao is expected to raise error 6 on a draw holding INT32_MAX.
  expectError(6, [&] { return j.SLianHao(top); });
}

TEST(Attributes, CodesOfOneNumber) {
  clsJBJS j;
  using M = int32_t (clsJBJS::*)(int32_t&);
  // M takes its argument as int32_t&, so one table can hold every single-number method. The
  // GetDuanShu rows, down to INT32_MIN giving -306783377, fit truncating division by 7 plus 1:
  // INT32_MIN / 7 truncates to -306783378.
  struct {
    const char* name;
    M method;
    int32_t input, want;
  } cases[] = {
      {"GetWuHang", &clsJBJS::GetWuHang, 0, 0},
      {"GetWuHang", &clsJBJS::GetWuHang, 50, 0},
      {"GetWuHang", &clsJBJS::GetWuHang, -8, 0},
      {"GetWuHang", &clsJBJS::GetWuHang, 1, 4},
      {"GetWuHang", &clsJBJS::GetWuHang, 49, 5},
      {"GetWuHang", &clsJBJS::GetWuHang, 8, 1},
      {"GetWuHang", &clsJBJS::GetWuHang, 37, 2},
      {"GetWuHang", &clsJBJS::GetWuHang, 43, 3},
      {"GetWuHang", &clsJBJS::GetWuHang, 31, 4},
      {"GetWuHang", &clsJBJS::GetWuHang, 33, 5},
      {"GetDuanShu", &clsJBJS::GetDuanShu, 0, 1},
      {"GetDuanShu", &clsJBJS::GetDuanShu, 6, 1},
      {"GetDuanShu", &clsJBJS::GetDuanShu, 7, 2},
      {"GetDuanShu", &clsJBJS::GetDuanShu, 48, 7},
      {"GetDuanShu", &clsJBJS::GetDuanShu, 49, 8},
      {"GetDuanShu", &clsJBJS::GetDuanShu, -1, 1},
      {"GetDuanShu", &clsJBJS::GetDuanShu, -7, 0},
      {"GetDuanShu", &clsJBJS::GetDuanShu, INT32_MIN, -306783377},
      {"GetShengXiao", &clsJBJS::GetShengXiao, 12, 1},
      {"GetShengXiao", &clsJBJS::GetShengXiao, 11, 12},
      {"GetShengXiao", &clsJBJS::GetShengXiao, 1, 2},
      {"GetShengXiao", &clsJBJS::GetShengXiao, -1, 0},
      {"GetColor", &clsJBJS::GetColor, 33, 0},
      {"GetHColor", &clsJBJS::GetHColor, 33, 3},
      {"GetHeShu", &clsJBJS::GetHeShu, 26, 0},
      {"GetTouShu", &clsJBJS::GetTouShu, 12, 2},
      {"GetWeiShu", &clsJBJS::GetWeiShu, -7, -7},
      {"GetHTouShu", &clsJBJS::GetHTouShu, 47, 7},
      {"DaZhXi", &clsJBJS::DaZhXi, 2, 1},
      {"DaZhXi", &clsJBJS::DaZhXi, 3, 2},
      {"DaZhXi", &clsJBJS::DaZhXi, 6, 2},
      {"DaZhXi", &clsJBJS::DaZhXi, 7, 3},
      {"DaZhXi", &clsJBJS::DaZhXi, 9, 3},
      {"DaZhXi", &clsJBJS::DaZhXi, 10, 1},
      {"DaZhXi", &clsJBJS::DaZhXi, -4, 1},
      {"Get012", &clsJBJS::Get012, 14, 2},
      {"Get012", &clsJBJS::Get012, -4, -1},
  };
  // The loop binds `c` as non-const because each method takes c.input by non-const reference.
  for (auto& c : cases) EXPECT_EQ((j.*c.method)(c.input), c.want) << c.name << " " << c.input;
  // GetYinYang is checked separately, directly on each digit, including -3 and 10, which lie
  // outside 0 to 9.
  struct {
    int32_t digit, want;
  } yinYang[] = {{0, 1}, {1, 2}, {2, 2}, {3, 1}, {4, 1},  {5, 2},
                 {6, 1}, {7, 1}, {8, 2}, {9, 2}, {-3, 2}, {10, 2}};
  for (auto& c : yinYang) EXPECT_EQ(j.GetYinYang(c.digit), c.want) << c.digit;
}

// The prime test as the library defines it: no divisor from 2 to x - 1.
bool literalPrime(int32_t x) {
  // For x of 2 or less the loop never runs, so every such value, including negatives, 0 and 1,
  // counts as prime. That is why the fixed list below expects IsZS to be true exactly when v < 4.
  for (int32_t d = 2; d <= x - 1; ++d)
    if (x % d == 0) return false;
  return true;
}

// An independent primality oracle for large values: Miller-Rabin with the bases 2, 3,
// 5 and 7 is exact below 3,215,031,751.
bool millerRabin(int64_t n) {
  if (n < 2) return false;
  // A number divisible by one of the bases is prime only when it equals that base. Removing these
  // cases also keeps each base below n for the rounds.
  for (int64_t p : {2, 3, 5, 7})
    if (n % p == 0) return n == p;
  // Writes n - 1 as d times 2 to the power s, with d odd.
  int64_t d = n - 1;
  int s = 0;
  while (d % 2 == 0) d /= 2, ++s;
  // Modular power by squaring. Every n passed here is below 2 to the 31st, so each product of two
  // residues stays under 2 to the 62nd and fits in int64_t.
  auto power = [&](int64_t b, int64_t e) {
    int64_t r = 1;
    b %= n;
    for (; e; e >>= 1, b = b * b % n)
      if (e & 1) r = r * b % n;
    return r;
  };
  for (int64_t a : {2, 3, 5, 7}) {
    int64_t x = power(a, d);
    if (x == 1 || x == n - 1) continue;
    bool composite = true;
    // Squares up to s - 1 more times. Reaching n - 1 shows that base a is not a witness.
    for (int r = 1; r < s && composite; ++r) {
      x = x * x % n;
      if (x == n - 1) composite = false;
    }
    if (composite) return false;
  }
  return true;
}

TEST(Attributes, PrimeTestMatchesTheLiteralDefinition) {
  clsJBJS j;
  // ASSERT_EQ stops at the first mismatch instead of logging thousands of them across the 22001
  // values.
  for (int32_t x = -2000; x <= 20000; ++x) {
    int32_t v = x;
    ASSERT_EQ(j.IsZS(v), literalPrime(x)) << x;
  }
  for (int32_t v : {INT32_MIN, -1, 0, 1, 2, 3, 4, 9, 49}) {
    int32_t x = v;
    EXPECT_EQ(j.IsZS(x), v < 4) << v;
  }
  // Beyond the literal test's reach: the oracle, on random values, on the largest Long,
  // and on squares and near-squares of primes around the square-root boundary.
  std::mt19937 rng(2024);
  // The extra values are INT32_MAX and its neighbour, then 46340 squared, 46337 squared and 46339
  // squared. 46340 squared is 2147395600, the largest square in range, since 46341 squared exceeds
  // INT32_MAX.
  std::vector<int32_t> big = {INT32_MAX, INT32_MAX - 1, 2147395600, 2147117569, 2147302921};
  // Shifting right by one keeps every value between 0 and INT32_MAX, so the cast never makes it
  // negative.
  for (int i = 0; i < 200000; ++i) big.push_back(static_cast<int32_t>(rng() >> 1));
  // For p up to 46340, all three products are at most 46340 squared, so each cast keeps the exact
  // value.
  for (int64_t p = 46000; p <= 46340; ++p)
    if (millerRabin(p)) {
      big.push_back(static_cast<int32_t>(p * p));
      big.push_back(static_cast<int32_t>(p * (p - 2)));
      big.push_back(static_cast<int32_t>(p * p - 2));
    }
  for (int32_t v : big) {
    int32_t x = v;
    // Values below 4 take the literal definition's answer; all others take the oracle's.
    ASSERT_EQ(j.IsZS(x), v < 4 || millerRabin(v)) << v;
  }
}

}  // namespace
}  // namespace qzcalc
