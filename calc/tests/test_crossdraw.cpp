// A draw against the previous draw, the lottery's pool and the history table.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "calc/clsjbjs.h"
#include "platform/testing/expect_error.h"

namespace qzcalc {
namespace {

using qz::expectError;

using Numbers = std::vector<int32_t>;
const Numbers kAbsent = {INT32_MIN, INT32_MIN, INT32_MIN};  // stands for Nothing

// Only a vector equal to kAbsent becomes a null Draw. Any other vector, the empty one included,
// becomes an existing draw, which is why the tables can tell error 91 (absent) from error 9
// (empty) apart.
Draw draw(const Numbers& v) {
  return v == kAbsent ? nullptr : qzdata::makeDraw(v);
}

// Turns a qz::Error into the text "error N", so an expected failure and an expected value compare
// as one string. Any other exception type passes through and fails the test.
std::string outcome(const std::function<std::string()>& f) {
  try {
    return f();
  } catch (const qz::Error& e) {
    return "error " + std::to_string(e.number());
  }
}

using Pair = std::function<std::string(clsJBJS&, Draw&, Draw&)>;
// The name-to-callable table is built once, as a function-local static, and holds six entries.
// Integer results go through std::to_string and Text results through qz::toUtf8, so every
// statistic is checked against a plain string. AbsentAndEmptyDraws asserts that each of its cases
// lists exactly this many names.
const std::map<std::string, Pair>& pairStats() {
  // The member pointer is captured by value, so the returned callable does not depend on this
  // helper's frame.
  auto n = [](int32_t (clsJBJS::*m)(Draw&, Draw&)) -> Pair {
    return [m](clsJBJS& j, Draw& a, Draw& b) { return std::to_string((j.*m)(a, b)); };
  };
  auto t = [](Text (clsJBJS::*m)(Draw&, Draw&)) -> Pair {
    return [m](clsJBJS& j, Draw& a, Draw& b) { return qz::toUtf8((j.*m)(a, b)); };
  };
  static const std::map<std::string, Pair> stats = {
      {"LastWei", n(&clsJBJS::LastWei)}, {"LastSameNum", n(&clsJBJS::LastSameNum)},
      {"LastXL", n(&clsJBJS::LastXL)},   {"GetPD", n(&clsJBJS::GetPD)},
      {"GetHKD", n(&clsJBJS::GetHKD)},   {"GetSPJ", t(&clsJBJS::GetSPJ)},
  };
  return stats;
}

// Each row gives the statistic, the previous draw, the current draw and the expected text. For
// example, LastSameNum of {1, 5, 9} against {2, 5, 9} is 2, because 5 and 9 are both in the
// previous draw. LastWei of {11, 25, 9} against {1, 35, 8} compares the tails 1, 5, 9 with 1, 5,
// 8, giving 2.
TEST(CrossDraw, PreviousAgainstCurrent) {
  clsJBJS j;
  struct {
    const char* stat;
    Numbers previous, current;
    std::string want;
  } cases[] = {
      {"LastSameNum", {1, 5, 9}, {2, 5, 9}, "2"},
      {"LastSameNum", {5}, {5, 5, 6}, "2"},  // equal current numbers each count
      {"GetSPJ", {1, 5, 9}, {2, 5, 7}, "升平降"},
      {"GetSPJ", {1, 5, 9, 20}, {2, 5}, "升平"},  // only the current draw's positions
      {"GetSPJ", {1, 5}, {2, 5, 7}, "error 9"},
      {"GetSPJ", {1, 5}, {}, ""},
      {"LastWei", {11, 25, 9}, {1, 35, 8}, "2"},
      {"LastWei", {-17}, {7, 27}, "2"},  // the tail is the last character of the text
      {"LastWei", {1, 11, 21}, {31}, "1"},
      {"LastXL", {4, 6}, {5, 20}, "2"},
      {"LastXL", {5}, {4, 6, 5}, "2"},
      {"GetPD", {1, 5, 9}, {2, 6, 7}, "2"},
      {"GetPD", {10}, {1, 30}, "20"},
      {"GetHKD", {3, 7, 12, 18, 25, 31}, {1, 2, 3, 4, 5, 6}, "5"},
      {"LastXL", {INT32_MAX}, {-1}, "error 6"},
      {"GetPD", {INT32_MAX}, {-1}, "error 6"},
  };
  // Both draws are built once per row. The lambda captures them by reference, so they stay alive
  // for the call, and a failure prints the statistic and both number lists.
  for (const auto& c : cases) {
    Draw previous = draw(c.previous), current = draw(c.current);
    // pairStats().at throws std::out_of_range for a misspelt statistic, and outcome does not turn
    // that into a string.
    EXPECT_EQ(outcome([&] { return pairStats().at(c.stat)(j, previous, current); }), c.want)
        << c.stat << " " << testing::PrintToString(c.previous) << " "
        << testing::PrintToString(c.current);
  }
}

// Every pair statistic with an absent or empty draw on either side.
TEST(CrossDraw, AbsentAndEmptyDraws) {
  // The four rows put an absent draw, then an empty draw, on each side. An absent draw gives 0 for
  // LastWei and LastXL but error 91 for the other four. An empty draw gives error 9 for GetPD,
  // while GetSPJ fails only when the previous draw is the empty one.
  clsJBJS j;
  const Numbers some = {3, 8};
  struct {
    Numbers previous, current;
    std::map<std::string, std::string> want;
  } cases[] = {
      {kAbsent,
       some,
       {{"LastWei", "0"},
        {"LastSameNum", "error 91"},
        {"LastXL", "0"},
        {"GetPD", "error 91"},
        {"GetHKD", "error 91"},
        {"GetSPJ", "error 91"}}},
      {some,
       kAbsent,
       {{"LastWei", "0"},
        {"LastSameNum", "error 91"},
        {"LastXL", "0"},
        {"GetPD", "error 91"},
        {"GetHKD", "error 91"},
        {"GetSPJ", "error 91"}}},
      {{},
       some,
       {{"LastWei", "0"},
        {"LastSameNum", "0"},
        {"LastXL", "0"},
        {"GetPD", "error 9"},
        {"GetHKD", "1"},
        {"GetSPJ", "error 9"}}},
      {some,
       {},
       {{"LastWei", "0"},
        {"LastSameNum", "0"},
        {"LastXL", "0"},
        {"GetPD", "error 9"},
        {"GetHKD", "1"},
        {"GetSPJ", ""}}},
  };
  for (const auto& c : cases) {
    // If a statistic is added to pairStats without being added to every row, this stops the test
    // instead of silently leaving it unchecked.
    ASSERT_EQ(c.want.size(), pairStats().size());
    Draw previous = draw(c.previous), current = draw(c.current);
    for (const auto& [name, stat] : pairStats())
      EXPECT_EQ(outcome([&] { return stat(j, previous, current); }), c.want.at(name))
          << name << " " << testing::PrintToString(c.previous) << " "
          << testing::PrintToString(c.current);
  }
}

// The pool is attached only when smallest <= largest. So lottery(1, 0) is an existing lottery
// without a pool, which the tests expect to fail with 9, while a default Lottery is null and fails
// with 91.
Lottery lottery(int32_t smallest, int32_t largest, int32_t pGet = 0) {
  auto cp = std::make_shared<qzdata::CaiPiao>();
  if (smallest <= largest) {
    qz::Ref<qzdata::ColPD> pool = qzdata::makePool(smallest, largest);
    cp->setColPD(pool);
  }
  cp->P_Get = pGet;
  return cp;
}

TEST(Pool, GapsIncludingThePoolEnds) {
  clsJBJS j;
  // The pool holds 1..33; the same lottery and one clsJBJS serve every row.
  Lottery pool = lottery(1, 33);
  struct {
    Numbers numbers;
    std::string largest, missing;
  } cases[] = {
      {{3, 7, 12, 18, 25, 31}, "28", "27"},
      {{10, 12, 14}, "28", "26"},
      {{5}, "32", "30"},
      {{1, 33}, "32", "31"},  // both ends drawn: the end gaps count -2
      {{}, "error 9", "error 9"},
      {kAbsent, "error 91", "error 91"},
  };
  for (const auto& c : cases) {
    Draw d = draw(c.numbers);
    EXPECT_EQ(outcome([&] { return std::to_string(j.LargestLJ(pool, d)); }), c.largest)
        << testing::PrintToString(c.numbers);
    EXPECT_EQ(outcome([&] { return std::to_string(j.GetMJ(pool, d)); }), c.missing)
        << testing::PrintToString(c.numbers);
  }
  // A valid two-number draw, so the four failures below come only from the lottery.
  Draw d = draw({3, 7});
  Lottery unfilled = lottery(1, 0), none;
  // A lottery without a pool fails with 9, and a null lottery fails with 91, for both statistics.
  expectError(9, [&] { return j.LargestLJ(unfilled, d); });
  expectError(9, [&] { return j.GetMJ(unfilled, d); });
  expectError(91, [&] { return j.LargestLJ(none, d); });
  expectError(91, [&] { return j.GetMJ(none, d); });
}

// A history table: rows first..first + rows.size() - 1, columns 1..width; each row
// lists its cells from column 1.
SafeArray<Text> history(std::vector<std::vector<Text>> rows, int32_t width, int32_t first = 1) {
  SafeArray<Text> h;
  // The rows run first..first + size - 1. With no rows the upper bound is first - 1. Cells a row
  // does not list keep a default Text.
  h.redim(first, first + static_cast<int32_t>(rows.size()) - 1, 1, width);
  // Input row r is stored at table row first + r, and its cell c at column c + 1.
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      h(first + static_cast<int32_t>(r), static_cast<int32_t>(c) + 1) = rows[r][c];
  return h;
}

// Four rows numbered 1..4 with five columns each. Columns 1 and 2 hold a period and a marker, and
// columns 3 to 5 hold the three numbers of that draw.
SafeArray<Text> fourDraws() {
  return history({{u"2024001", u"d", u"01", u"02", u"03"},
                  {u"2024002", u"d", u"04", u"05", u"06"},
                  {u"2024003", u"d", u"01", u"05", u"09"},
                  {u"2024004", u"d", u"02", u"06", u"07"}},
                 5);
}

TEST(TotalOmission, HistoryTable) {
  clsJBJS j;
  // The pool is 1..33 and P_Get is 3, matching the three number columns 3 to 5 of fourDraws.
  Lottery cp = lottery(1, 33, 3);
  auto h = fourDraws();
  struct {
    int32_t qiNum;
    Numbers numbers;
    int32_t want;
  } cases[] = {
      {4, kAbsent, 6},  // 2 absent for 2 rows, 6 for 1, 7 for 3; the draw is not read
      {5, {1, 7, 8}, 5}, {1, {}, 0}, {2, {}, 3}, {9, {1, 7, 8}, 5}, {5, {}, 0},
  };
  for (const auto& c : cases) {
    Draw d = draw(c.numbers);
    // GetYLZH receives a local copy of the row number, not the case's own field.
    int32_t qi = c.qiNum;
    EXPECT_EQ(j.GetYLZH(h, cp, qi, d), c.want) << c.qiNum;
  }
  // The same table read with P_Get 0 and a row number past the last row.
  Lottery none0 = lottery(1, 33, 0);
  Draw three = draw({1, 2, 3});
  int32_t beyond = 5;
  EXPECT_EQ(j.GetYLZH(h, none0, beyond, three), 12);  // 3 numbers x 4 rows
}

TEST(TotalOmission, CellsAreConvertedOnlyWhenRead) {
  clsJBJS j;
  // This table starts at row 0, so rows 0..4 exist.
  Lottery cp = lottery(1, 33, 3);
  // Junk in columns 1 and 2, in row 0 (below the rows ever read) and in a cell that
  // the walk passes by: nothing is raised.
  auto h = history({{u"x", u"x", u"x", u"x", u"x"},
                    {u"x", u"", u"01", u"02", u"junk"},
                    {u"x", u"", u"04", u"05", u" 6.5"},  // 6.5 rounds to 6
                    {u"x", u"", u"01", u"05", u"09"},
                    {u"x", u"", u"02", u"10", u"07"}},
                   5, 0);
  int32_t qi = 5;
  Draw reached = draw({1, 7, 6});
  EXPECT_EQ(j.GetYLZH(h, cp, qi, reached), 3);  // 1, 0 and 2 rows
  // 8 is in no row, so the walk goes through every row and reaches row 1's "junk" cell, which
  // raises 13.
  Draw deep = draw({8});
  expectError(13, [&] { return j.GetYLZH(h, cp, qi, deep); });
  // Row 4 is read before row 1. A number too large for 32 bits there therefore raises 6 before the
  // junk cell is reached.
  h(4, 4) = u"99999999999";
  expectError(6, [&] { return j.GetYLZH(h, cp, qi, deep); });
}

TEST(TotalOmission, Failures) {
  clsJBJS j;
  // The errors are checked one argument at a time; every other argument stays valid.
  Lottery cp = lottery(1, 33, 3), none;
  auto h = fourDraws();
  Draw d = draw({1, 7, 8});
  Draw absent;
  // These are named variables because GetYLZH is given lvalues for the row number in every call
  // here.
  int32_t qi = 5, zero = 0, negative = -3;
  expectError(91, [&] { return j.GetYLZH(h, none, qi, d); });
  expectError(91, [&] { return j.GetYLZH(h, cp, qi, absent); });
  expectError(9, [&] { return j.GetYLZH(h, cp, zero, d); });  // row 0 does not exist
  expectError(9, [&] { return j.GetYLZH(h, cp, negative, d); });
  SafeArray<Text> never;
  // A table that was never dimensioned fails with 9, like a row number outside it.
  expectError(9, [&] { return j.GetYLZH(never, cp, qi, d); });
  Lottery wide = lottery(1, 33, 4);  // rows have 5 columns, P_Get 4 needs 6
  expectError(9, [&] { return j.GetYLZH(h, wide, qi, d); });
  auto fromTwo = history({{u"", u"", u"03", u"04", u"05"}, {u"", u"", u"01", u"02", u"06"}}, 5, 2);
  int32_t three = 3;
  Draw nine = draw({9});
  expectError(9, [&] { return j.GetYLZH(fromTwo, cp, three, nine); });  // row 1 is read
}

}  // namespace
}  // namespace qzcalc
