// Combination generation: counts, the position enumeration, the combination lines, and
// the progress and yields they show on the way.
#include <random>
#include <thread>

#include "calc/tests/generation_fixture.h"
#include "calc/tests/literal_generators.h"
#include "platform/automation/vbmath.h"
#include "platform/testing/expect_error.h"

namespace qzcalc {
namespace {

using qz::expectError;
using testing::GenerationTest;
using testing::pool;
using testing::shown;
using testing::texts;

// GetZuHeNum returns a Variant. The tests below check which type it holds as well as its value.
Variant count(int32_t n, int32_t k) {
  return GetZuHeNum(n, k);
}

// An empty Variant comes back for k > n, for k = 0 and for 0 taken 0 or -1, unlike
// combinationCount, which gives 0 or 1 for these. n = k gives an int16_t 1, and every other count
// is a double.
TEST(CombinationCount, EmptyOneOrAFloat) {
  for (auto [n, k] : {std::pair{5, 6}, {0, 0}, {5, 0}, {0, -1}})
    EXPECT_TRUE(count(n, k).isEmpty()) << n << " taken " << k;
  ASSERT_NE(count(6, 6).getIf<int16_t>(), nullptr);
  EXPECT_EQ(*count(6, 6).getIf<int16_t>(), 1);
  ASSERT_NE(count(5, 2).getIf<double>(), nullptr);
  EXPECT_EQ(*count(5, 2).getIf<double>(), 10.0);
  // A negative size is no error: 5! / ((-1)! * 6!), with (-1)! = 1.
  EXPECT_EQ(*count(5, -1).getIf<double>(), 120.0 / 720.0);
}

// The count goes through factorials in double arithmetic, so 30 taken 7 lands one step below
// 2035800, and only toLong rounds it to the exact value. Pinning the inexact double makes any
// change in how the count is computed show up here.
TEST(CombinationCount, KeepsTheFactorialsRounding) {
  const double thirtyTakenSeven = *count(30, 7).getIf<double>();
  EXPECT_EQ(thirtyTakenSeven, 2035799.9999999998);
  EXPECT_NE(thirtyTakenSeven, 2035800.0);
  EXPECT_EQ(qz::toLong(thirtyTakenSeven), 2035800);
  EXPECT_EQ(*count(49, 6).getIf<double>(), 13983816.0);
  EXPECT_EQ(*count(33, 6).getIf<double>(), 1107568.0);
}

TEST(CombinationCount, OverflowsPastTheDoubleRange) {
  // 170! is the largest factorial a double can hold. From 171 on, the factorial overflows and
  // raises 6.
  EXPECT_GT(*count(170, 169).getIf<double>(), 169.9);  // 170! still fits
  expectError(6, [] { return count(171, 1); });
  expectError(6, [] { return count(2147483647, 5); });   // fails at 171!, not after 2^31 steps
  expectError(6, [] { return count(2147483647, -1); });  // n - k leaves the Long range
}

class Combinations : public GenerationTest {};

// C(4,2) = 6 lines fill indices 1..6, and index 0 stays empty. Each number is written as a space
// and two digits.
TEST_F(Combinations, LinesOfTheExample) {
  auto numbers = pool({3, 7, 12, 25});
  SafeArray<Text> out;
  int32_t limit = 2, total = 6;
  EXPECT_TRUE(GetZuhe(numbers, limit, out, total).isEmpty());
  EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..6)", "", " 03 07", " 03 12", " 03 25",
                                                  " 07 12", " 07 25", " 12 25"}));
}

// Each row starts from an array holding "old", which is always replaced. Limit 0 gives one empty
// line, and limit -1 leaves only index 0.
TEST_F(Combinations, ShapesOfTheResult) {
  struct Case {
    std::vector<int32_t> numbers;
    int32_t limit;
    std::vector<std::string> expected;
  } cases[] = {
      {{3, 7, 12}, 3, {"(0..1)", "", " 03 07 12"}},
      {{3, 7, 12}, 0, {"(0..1)", "", ""}},
      {{3, 7, 12}, -1, {"(0..0)", ""}},
      {{123, -5, 0}, 2, {"(0..3)", "", " 123 -05", " 123 00", " -05 00"}},
      {{9, 9}, 1, {"(0..2)", "", " 09", " 09"}},  // no duplicate check
  };
  for (auto& c : cases) {
    auto numbers = pool(c.numbers);
    SafeArray<Text> out = texts({u"old"});
    int32_t total = 0;
    GetZuhe(numbers, c.limit, out, total);
    EXPECT_EQ(shown(out), c.expected) << "limit " << c.limit;
  }
}

TEST_F(Combinations, LimitBeyondThePoolLeavesEverythingAlone) {
  auto numbers = pool({1, 2});
  SafeArray<Text> out = texts({u"kept"});
  int32_t limit = 3, total = 0;
  // ProNext is set to a non-default value to show that even this early return puts it back to 500.
  ProNext() = 7;
  GetZuhe(numbers, limit, out, total);
  EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..1)", "", "kept"}));
  EXPECT_TRUE(platform.events().empty());  // no window
  EXPECT_EQ(ProNext(), 500);
}

TEST_F(Combinations, PoolsThatCannotBeRead) {
  SafeArray<int32_t> never;
  SafeArray<Text> out = texts({u"kept"});
  int32_t limit = 1, total = 0;
  // A pool that was never created fails with 9, and out keeps its old contents.
  expectError(9, [&] { return GetZuhe(never, limit, out, total); });
  EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..1)", "", "kept"}));

  // A pool without position 1 fails on the first number of line 1, once that line has
  // been begun.
  auto fromTwo = SafeArray<int32_t>::fromVector({4, 5, 6}, 2);
  expectError(9, [&] { return GetZuhe(fromTwo, limit, out, total); });
  // This time out has already been reset to one empty line when the failure comes.
  EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..1)", "", ""}));
  SafeArray<int32_t> table;
  // A two-dimensional pool also fails with 9 on the first number.
  table.redim(0, 3, 0, 0);
  out = texts({u"kept"});
  expectError(9, [&] { return GetZuhe(table, limit, out, total); });
  EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..1)", "", ""}));
}

// GetZuhe against the position list it is defined by: lines, progress state and every
// platform call, over many pools.
TEST_F(Combinations, EqualsTheLiteralGeneration) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    const int size = static_cast<int>(rng() % 11);
    std::vector<int32_t> numbers;
    for (int i = 0; i < size; ++i) numbers.push_back(static_cast<int32_t>(rng() % 300) - 100);
    // Limits run from -1 to size + 1, so negative limits and limits beyond the pool are covered.
    // total is 0 one time in three.
    int32_t limit = static_cast<int32_t>(rng() % (size + 3)) - 1;
    int32_t total = static_cast<int32_t>(rng() % 3 == 0 ? 0 : rng() % 500);
    int32_t startNext = static_cast<int32_t>(rng() % 1000);

    auto input = pool(numbers);
    SafeArray<Text> expected = texts({u"x"}), actual = expected;
    // Both runs start from the same ProNext and an empty event log. Every recorded platform call,
    // ProValue and ProNext must then match the literal generation.
    ProNext() = startNext;
    platform.clear();
    literal::GetZuhe(input, limit, expected, total);
    const auto literalEvents = platform.events();
    const int32_t literalValue = ProValue(), literalNext = ProNext();

    ProNext() = startNext;
    platform.clear();
    GetZuhe(input, limit, actual, total);
    ASSERT_EQ(shown(actual), shown(expected)) << "round " << round;
    ASSERT_EQ(platform.events(), literalEvents) << "round " << round;
    ASSERT_EQ(ProValue(), literalValue);
    ASSERT_EQ(ProNext(), literalNext);
  }
}

TEST_F(Combinations, YieldsEveryFiveHundredLinesInEachHalf) {
  std::vector<int32_t> numbers;
  for (int32_t i = 1; i <= 1200; ++i) numbers.push_back(i);
  auto input = pool(numbers);
  SafeArray<Text> out;
  // 1200 numbers taken 1 give 1200 lines, with myTotalNum also 1200.
  int32_t limit = 1, total = 1200;
  GetZuhe(input, limit, out, total);

  ASSERT_EQ(out.ubound(), 1200);
  EXPECT_EQ(qz::toUtf8(out(1200)), " 1200");
  const std::vector<std::string> opening{
      "window.create",       "window.move 4485 5527.5",
      "window.persistent 1", "window.drawText 200 250 生成组合号码...",
      "window.show",         "window.min 1",
      "window.max 2401",     "startTimer 100"};
  ASSERT_GE(platform.events().size(), opening.size());
  EXPECT_EQ(std::vector<std::string>(platform.events().begin(),
                                     platform.events().begin() + opening.size()),
            opening);
  // The timer shows ProValue at each yield: the enumeration's count, then the formatting's
  // count after myTotalNum.
  EXPECT_EQ(platform.eventsStartingWith("window.value"),
            (std::vector<std::string>{"window.value 500", "window.value 1000", "window.value 1700",
                                      "window.value 2200"}));
  EXPECT_EQ(platform.eventsStartingWith("window.label"),
            (std::vector<std::string>{"window.label 21%", "window.label 42%", "window.label 71%",
                                      "window.label 92%"}));
  // Each of the four yields throttles once. doEvents runs once more, after the window closes.
  EXPECT_EQ(platform.count("throttle 50"), 4u);
  EXPECT_EQ(platform.count("doEvents"), 5u);
  const auto& e = platform.events();
  EXPECT_EQ(std::vector<std::string>(e.end() - 3, e.end()),
            (std::vector<std::string>{"stopTimer", "window.close", "doEvents"}));
  EXPECT_EQ(ProValue(), 2400);
  EXPECT_EQ(ProNext(), 1500);
}

// Without myTotalNum the bar runs from 1 to 1: every value shows as that one value.
TEST_F(Combinations, WithoutATotalTheBarHoldsStill) {
  // 600 equal numbers taken 1: each half reaches 500 once, hence two yields.
  std::vector<int32_t> numbers(600, 1);
  auto input = pool(numbers);
  SafeArray<Text> out;
  int32_t limit = 1, total = 0;
  GetZuhe(input, limit, out, total);
  EXPECT_EQ(out.ubound(), 600);
  EXPECT_EQ(platform.eventsStartingWith("window.label"),
            (std::vector<std::string>{"window.label 100%", "window.label 100%"}));
  EXPECT_EQ(platform.eventsStartingWith("window.value"),
            (std::vector<std::string>{"window.value 1", "window.value 1"}));
}

// Positions are 16-bit: 32767 fails when the enumeration reaches it, one more fails at
// once, and the output is untouched either way.
TEST_F(Combinations, SixteenBitPositions) {
  for (int32_t size : {32766, 32767, 32768}) {
    for (int32_t limit : {1, 2, 3}) {
      if (size == 32766 && limit > 1) continue;  // hundreds of millions of lines
      // Every pool is filled with the same number, 4; only its size matters here.
      auto input = pool(std::vector<int32_t>(static_cast<size_t>(size), 4));
      SafeArray<Text> expected = texts({u"kept"}), actual = expected;
      int32_t total = 0;
      int expectedError = 0, actualError = 0;
      platform.clear();
      try {
        literal::GetZuhe(input, limit, expected, total);
      } catch (const qz::Error& e) {
        expectedError = e.number();
      }
      const auto literalEvents = platform.events();
      const int32_t literalValue = ProValue();
      platform.clear();
      try {
        GetZuhe(input, limit, actual, total);
      } catch (const qz::Error& e) {
        actualError = e.number();
      }
      // Only the 32766-number pool succeeds. Every other size and limit must fail with 6, exactly
      // as the literal generation does, with the same output, events and ProValue.
      EXPECT_EQ(actualError, size == 32766 ? 0 : 6) << size << " taken " << limit;
      EXPECT_EQ(actualError, expectedError) << size << " taken " << limit;
      EXPECT_EQ(shown(actual), shown(expected)) << size << " taken " << limit;
      EXPECT_EQ(platform.events(), literalEvents) << size << " taken " << limit;
      EXPECT_EQ(ProValue(), literalValue) << size << " taken " << limit;
    }
  }
}

TEST_F(Combinations, RefusesLinesThatCannotFitInMemory) {
  // The platform reports 1 GiB of memory. 40 taken 20 is 137846528820 lines, so the call fails
  // with 7 before any window is opened, and out is left as it was.
  platform.memory = uint64_t{1} << 30;
  std::vector<int32_t> numbers;
  for (int32_t i = 1; i <= 40; ++i) numbers.push_back(i);
  auto input = pool(numbers);
  SafeArray<Text> out = texts({u"kept"});
  int32_t limit = 20, total = 0;
  expectError(7, [&] { return GetZuhe(input, limit, out, total); });
  EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..1)", "", "kept"}));
  EXPECT_TRUE(platform.eventsStartingWith("window").empty());
}

class PositionEnumeration : public GenerationTest {};

TEST_F(PositionEnumeration, AppendsInLexicographicOrder) {
  SafeArray<Text> list = texts({u"before"});
  int16_t end = 4;
  int32_t num = 2;
  Text prefix;
  // NFormM appends after whatever the list already holds. These lines have no leading space,
  // unlike GetZuhe's.
  NFormM(1, end, num, list, prefix);
  EXPECT_EQ(shown(list), (std::vector<std::string>{"(0..7)", "", "before", "1 2", "1 3", "1 4",
                                                   "2 3", "2 4", "3 4"}));
  // ProValue ends equal to the index of the last line appended.
  EXPECT_EQ(ProValue(), 7);

  // The prefix leads every line, trimmed as the whole line is.
  Text spaced = u"  9 ";
  num = 1;
  NFormM(3, end, num, list, spaced);
  EXPECT_EQ(shown(list).back(), "9  4");
  EXPECT_EQ(shown(list)[shown(list).size() - 2], "9  3");
  // num 0 appends one line holding only the prefix.
  num = 0;
  NFormM(1, end, num, list, spaced);
  EXPECT_EQ(shown(list).back(), "9");
  num = -2;
  NFormM(1, end, num, list, spaced);
  // A negative num appends nothing, so the bound stays at 7 + 2 + 1 = 10.
  EXPECT_EQ(list.ubound(), 10);
}

TEST_F(PositionEnumeration, NeedsAListFromZero) {
  int16_t end = 3;
  int32_t num = 1;
  Text prefix;
  SafeArray<Text> never;
  // The list must be created with lower bound 0. A list never created, or one starting at 1, fails
  // with 9 once a line is appended.
  expectError(9, [&] { return NFormM(1, end, num, never, prefix); });
  SafeArray<Text> fromOne(1, 1);
  expectError(9, [&] { return NFormM(1, end, num, fromOne, prefix); });
  SafeArray<Text> empty(0, -1);  // created, nothing in it yet
  // Appending starts at ubound + 1, so in a list dimensioned (0, -1) the first line goes to index
  // 0.
  NFormM(1, end, num, empty, prefix);
  EXPECT_EQ(shown(empty), (std::vector<std::string>{"(0..2)", "1", "2", "3"}));
  num = 5;  // no complete line: nothing is appended, so nothing fails
  NFormM(1, end, num, never, prefix);
  EXPECT_FALSE(never.created());
}

// A direct call continues from the ProNext a generation left: behind the list's count,
// every line yields until it has caught up.
TEST_F(PositionEnumeration, ContinuesFromTheLastYieldCount) {
  SafeArray<Text> list(0, 0);
  // Starting from 0, the first line is behind the count and yields once, moving ProNext to 500.
  ProNext() = 0;
  int16_t end = 3;
  int32_t num = 1;
  Text prefix;
  NFormM(1, end, num, list, prefix);
  EXPECT_EQ(platform.count("doEvents"), 1u);
  EXPECT_EQ(ProNext(), 500);
  // The list now ends at 1200, so the three new lines go to 1201..1203.
  list = SafeArray<Text>(0, 1200);
  ProNext() = 500;
  platform.clear();
  NFormM(1, end, num, list, prefix);
  EXPECT_EQ(platform.count("doEvents"), 2u);  // at 1201 (next 1000), at 1202 (next 1500)
  EXPECT_EQ(ProNext(), 1500);
  EXPECT_EQ(ProValue(), 1203);
}

TEST_F(PositionEnumeration, LastSixteenBitPositionFailsAfterTheFirstDescent) {
  // Each start and num runs up to end 32767. Every run with num above 0 must raise 6, matching the
  // literal generation's error and lines.
  for (auto [start, num] : {std::pair{32700, 1}, {32700, 3}, {32765, 3}, {32767, 1}, {1, 0}}) {
    int16_t end = 32767;
    SafeArray<Text> expected(0, 0), actual(0, 0);
    ProNext() = 500;
    int expectedError = 0, actualError = 0;
    try {
      literal::NFormM(static_cast<int16_t>(start), end, num, expected, u"");
    } catch (const qz::Error& e) {
      expectedError = e.number();
    }
    ProNext() = 500;
    Text prefix;
    try {
      NFormM(static_cast<int16_t>(start), end, num, actual, prefix);
    } catch (const qz::Error& e) {
      actualError = e.number();
    }
    EXPECT_EQ(actualError, num == 0 ? 0 : 6) << start << " " << num;
    EXPECT_EQ(actualError, expectedError) << start << " " << num;
    EXPECT_EQ(shown(actual), shown(expected)) << start << " " << num;
  }
  // More positions to choose than exist: no line, and still the failure at 32767.
  SafeArray<Text> list(0, 0);
  int16_t last = 100, limitEnd = 32767;
  int32_t many = INT32_MAX;
  Text prefix;
  // Up to 100 there is no complete line, so nothing is appended and nothing fails.
  NFormM(1, last, many, list, prefix);
  // With end 32767 the same num still raises 6, while the list stays at its single empty line.
  expectError(6, [&] { return NFormM(1, limitEnd, many, list, prefix); });
  EXPECT_EQ(shown(list), (std::vector<std::string>{"(0..0)", ""}));
}

TEST(ProgressState, OneCopyPerThread) {
  ProValue() = 12;
  ProNext() = 34;
  int32_t seenValue = -1, seenNext = -1;
  // A new thread sees both progress values as 0, and its write to ProValue does not reach the main
  // thread's copy.
  std::thread([&] {
    seenValue = ProValue();
    seenNext = ProNext();
    ProValue() = 99;
  }).join();
  EXPECT_EQ(seenValue, 0);
  EXPECT_EQ(seenNext, 0);
  EXPECT_EQ(ProValue(), 12);
  EXPECT_EQ(ProNext(), 34);
}

}  // namespace
}  // namespace qzcalc
