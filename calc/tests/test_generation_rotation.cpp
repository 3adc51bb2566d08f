// The rotation matrix: which lines it keeps, the errors of its number table and mark
// table and when they strike, its progress, and the index-based pass held against the
// pass that compares every line with every kept line.
#include <random>

#include "calc/tests/generation_fixture.h"
#include "calc/tests/literal_generators.h"
#include "platform/testing/expect_error.h"

namespace qzcalc {
namespace {

using qz::expectError;
using testing::GenerationTest;
using testing::shown;
using testing::texts;

Ref<qzdata::CaiPiao> lottery(int32_t poolSize) {
  auto cp = std::make_shared<qzdata::CaiPiao>();
  auto numbers = qzdata::makePool(1, poolSize);
  cp->setColPD(numbers);
  return cp;
}

class Rotation : public GenerationTest {
 protected:
  std::vector<std::string> keep(std::vector<Text> lines, int32_t numGet, int32_t limit,
                                int32_t poolSize = 33) {
    auto input = texts(std::move(lines));
    SafeArray<Text> out;
    auto cp = lottery(poolSize);
    EXPECT_EQ(GetJZzh_1(input, numGet, limit, out, cp), u"");
    return shown(out);
  }
};

TEST_F(Rotation, KeepsLinesNotCoveredByAnEarlierKeptLine) {
  const std::vector<Text> lines = {u" 1 2 3", u" 1 2 4", u" 1 5 6", u" 2 5 6"};
  EXPECT_EQ(keep(lines, 3, 2, 6), (std::vector<std::string>{"(0..2)", "", " 1 2 3", " 1 5 6"}));
  EXPECT_EQ(keep(lines, 3, 3, 6),
            (std::vector<std::string>{"(0..4)", "", " 1 2 3", " 1 2 4", " 1 5 6", " 2 5 6"}));
  EXPECT_EQ(keep(lines, 3, 1, 6), (std::vector<std::string>{"(0..1)", "", " 1 2 3"}));
  // A threshold of 0 or less still needs one shared number; one above the line's count
  // is never reached.
  EXPECT_EQ(keep(lines, 3, 0, 6), (std::vector<std::string>{"(0..1)", "", " 1 2 3"}));
  EXPECT_EQ(keep({u" 1 2 3", u" 4 5 6"}, 3, -5, 6),
            (std::vector<std::string>{"(0..2)", "", " 1 2 3", " 4 5 6"}));
  EXPECT_EQ(keep(lines, 3, 4, 6),
            (std::vector<std::string>{"(0..4)", "", " 1 2 3", " 1 2 4", " 1 5 6", " 2 5 6"}));
  // Only the first numGet numbers take part; with none, nothing is ever covered.
  EXPECT_EQ(keep(lines, 1, 1, 6), (std::vector<std::string>{"(0..2)", "", " 1 2 3", " 2 5 6"}));
  EXPECT_EQ(keep(lines, 0, 1, 6),
            (std::vector<std::string>{"(0..4)", "", " 1 2 3", " 1 2 4", " 1 5 6", " 2 5 6"}));
}

TEST_F(Rotation, SmallInputs) {
  EXPECT_EQ(keep({u" 04 09"}, 2, 2), (std::vector<std::string>{"(0..1)", "", " 04 09"}));
  EXPECT_EQ(keep({}, 2, 2), (std::vector<std::string>{"(0..0)", ""}));
  // A repeated number counts at each occurrence; the padding 0 of a short line is a
  // number like any other.
  EXPECT_EQ(keep({u" 1 5 6", u" 1 1 2"}, 3, 2), (std::vector<std::string>{"(0..1)", "", " 1 5 6"}));
  EXPECT_EQ(keep({u" 1 2 0", u" 3 4", u" 0 3 9"}, 3, 2),
            (std::vector<std::string>{"(0..2)", "", " 1 2 0", " 3 4"}));
}

TEST_F(Rotation, ErrorsOfTheTables) {
  SafeArray<Text> out = texts({u"old"});
  int32_t numGet = 2, limit = 1;
  auto cp = lottery(10);
  Ref<qzdata::CaiPiao> nothing;
  auto input = texts({u" 1 2"});
  expectError(91, [&] { return GetJZzh_1(input, numGet, limit, out, nothing); });
  SafeArray<Text> never;
  expectError(9, [&] { return GetJZzh_1(never, numGet, limit, out, cp); });
  SafeArray<Text> empty(0, -1);
  expectError(9, [&] { return GetJZzh_1(empty, numGet, limit, out, cp); });

  struct Case {
    std::vector<Text> lines;
    int32_t numGet, limit;
    int error;
  } cases[] = {
      {{u" 1 2", u" 1 2 3"}, 2, 1, 9},  // a line longer than line 1
      {{u" 1 2", u" 1 b"}, 2, 1, 13},   // not a number
      {{u" 1 2"}, 3, 1, 9},             // numGet beyond line 1
      {{u" 1 11"}, 2, 1, 9},            // beyond ColPD.Count
      {{u" 1 2", u" 3 -1"}, 2, 1, 9},   // below 0
      {{u" 1 2", u" 2 11"}, 2, 2, 9},   // kept line 1 shares one: not covered before 11
  };
  for (auto& c : cases) {
    auto lines = texts(c.lines);
    out = texts({u"old"});
    expectError(c.error, [&] { return GetJZzh_1(lines, c.numGet, c.limit, out, cp); });
    EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..1)", "", "old"}));
  }
  // Covered by kept line 1 before the comparison reaches the number outside the table.
  EXPECT_EQ(keep({u" 1 2", u" 2 11"}, 2, 1, 10), (std::vector<std::string>{"(0..1)", "", " 1 2"}));
  // ColPD is created on first read: an empty pool allows the number 0 alone.
  auto bare = std::make_shared<qzdata::CaiPiao>();
  auto zeros = texts({u" 0 0", u" 0 0"});
  numGet = 2;
  limit = 2;
  GetJZzh_1(zeros, numGet, limit, out, bare);
  EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..1)", "", " 0 0"}));
}

TEST_F(Rotation, ResultMayReplaceItsInput) {
  auto lines = texts({u" 1 2 3", u" 1 2 4", u" 1 5 6", u" 2 5 6"});
  int32_t numGet = 3, limit = 2;
  auto cp = lottery(6);
  GetJZzh_1(lines, numGet, limit, lines, cp);
  EXPECT_EQ(shown(lines), (std::vector<std::string>{"(0..2)", "", " 1 2 3", " 1 5 6"}));
}

TEST_F(Rotation, ProgressEveryFiveHundredLinesWithoutEvents) {
  std::vector<Text> lines(1200, u" 1 2");
  auto input = texts(lines);
  SafeArray<Text> out;
  int32_t numGet = 2, limit = 2;
  auto cp = lottery(3);
  GetJZzh_1(input, numGet, limit, out, cp);
  EXPECT_EQ(out.ubound(), 1);
  EXPECT_EQ(platform.events(),
            (std::vector<std::string>{
                "window.create", "window.move 4485 5527.5", "window.persistent 1",
                "window.drawText 200 250 旋转矩阵运算进度", "window.show", "window.min 1",
                "window.max 1201", "startTimer 100", "window.value 500", "window.label 42%",
                "window.refresh", "throttle 50", "window.value 1000", "window.label 83%",
                "window.refresh", "throttle 50", "stopTimer", "window.close"}));
}

// The usual input: every combination of a pool, reduced at each threshold.
TEST_F(Rotation, CombinationListsEqualTheMarkTablePass) {
  std::vector<int32_t> numbers;
  for (int32_t i = 1; i <= 14; ++i) numbers.push_back(i);
  auto numberPool = testing::pool(numbers);
  SafeArray<Text> lines;
  int32_t take = 5, total = 2002;
  GetZuhe(numberPool, take, lines, total);
  auto cp = lottery(14);
  for (int32_t limit = 1; limit <= 5; ++limit) {
    SafeArray<Text> expected, actual;
    literal::GetJZzh_1(lines, take, limit, expected, cp);
    int32_t numGet = take, threshold = limit;
    GetJZzh_1(lines, numGet, threshold, actual, cp);
    EXPECT_EQ(shown(actual), shown(expected)) << "limit " << limit;
  }
}

// Lines as the combination generator writes them and lines it never would: short and
// long, repeated, zero and out-of-range numbers, bad thresholds and counts, over small
// pools and over a pool of 2000 (subsets indexed by packed numbers, or beyond any
// index). Kept lines, errors and every platform call must equal those of the mark-table
// pass.
TEST_F(Rotation, EqualsTheMarkTablePass) {
  std::mt19937 rng(5);
  for (int round = 0; round < 4000; ++round) {
    const bool large = round % 4 == 3;
    const int32_t poolSize = large ? 2000 : 3 + static_cast<int32_t>(rng() % 10);
    // Numbers drawn from 1..range: few enough, in the large pool, for lines to overlap.
    const int32_t range = large ? (rng() % 2 ? 12 : 40) : poolSize;
    const int maxWidth = large && round % 3 == 0 ? 16 : 6;
    const int width = 1 + static_cast<int>(rng() % std::min(maxWidth, range));
    const int count = static_cast<int>(rng() % (round % 50 == 0 ? 1300 : 40));
    const bool wild = rng() % 3 == 0;
    std::vector<Text> lines;
    for (int i = 0; i < count; ++i) {
      std::vector<int32_t> numbers;
      int w = wild && i > 0 ? 1 + static_cast<int>(rng() % width) : width;
      while (static_cast<int>(numbers.size()) < w) {
        int32_t v = 1 + static_cast<int32_t>(rng() % range);
        if (wild && rng() % 12 == 0) v = static_cast<int32_t>(rng() % (poolSize + 3)) - 1;
        if (!wild && std::find(numbers.begin(), numbers.end(), v) != numbers.end()) continue;
        numbers.push_back(v);
      }
      if (!wild) std::sort(numbers.begin(), numbers.end());
      Text line;
      for (int32_t v : numbers) line += u" " + qz::longToText(v);
      lines.push_back(line);
    }
    int32_t numGet = static_cast<int32_t>(rng() % (width + 2)) - (rng() % 10 == 0 ? 1 : 0);
    int32_t limit = static_cast<int32_t>(rng() % (width + 2)) - (rng() % 10 == 0 ? 2 : 0);
    auto cp = lottery(poolSize);

    struct Outcome {
      std::vector<std::string> out, events;
      int error = 0;
    };
    auto run = [&](bool fast) {
      auto input = texts(lines);
      SafeArray<Text> out = texts({u"old"});
      Outcome o;
      platform.clear();
      try {
        if (fast)
          GetJZzh_1(input, numGet, limit, out, cp);
        else
          literal::GetJZzh_1(input, numGet, limit, out, cp);
      } catch (const qz::Error& e) {
        o.error = e.number();
      }
      o.out = shown(out);
      o.events = platform.events();
      return o;
    };
    Outcome expected = run(false), actual = run(true);
    ASSERT_EQ(actual.error, expected.error) << "round " << round;
    ASSERT_EQ(actual.out, expected.out) << "round " << round;
    ASSERT_EQ(actual.events, expected.events) << "round " << round;
  }
}

}  // namespace
}  // namespace qzcalc
