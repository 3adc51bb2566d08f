// Filtered permutations: tickets, their order and separators, the exclusion texts'
// trimming, errors and what they leave behind, the progress of the second form, and
// the refusal of results that cannot fit in memory.
#include <random>

#include "calc/tests/generation_fixture.h"
#include "calc/tests/literal_generators.h"
#include "platform/testing/expect_error.h"

namespace qzcalc {
namespace {

using qz::expectError;
using testing::GenerationTest;
using testing::pool;
using testing::shown;
using testing::texts;

// The ten digits in ascending order; as a pool of length 3 they give 10^3 = 1000 tickets before
// any exclusion.
std::vector<int32_t> digits() {
  return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
}

// Exposes PaiLie through a helper that takes the pool by value, so tests can pass a temporary from
// pool(). The exclusion lists and the result stay references because the call trims the lists and
// rebuilds the result where the assertions read them.
class Permutations : public GenerationTest {
 protected:
  void paiLie(SafeArray<int32_t> numbers, int32_t length, SafeArray<Text>& limits,
              SafeArray<Text>& out) {
    PaiLie(numbers, length, limits, out);
  }
};

TEST_F(Permutations, EveryTicketInPoolOrder) {
  auto limits = texts({u"", u"", u""});
  SafeArray<Text> out;
  paiLie(pool(digits()), 3, limits, out);
  // The result keeps an empty text at index 0 and tickets from index 1, so ubound equals the
  // ticket count.
  ASSERT_EQ(out.ubound(), 1000);
  EXPECT_EQ(out(0), u"");
  EXPECT_EQ(out(1), u"0 0 0");
  EXPECT_EQ(out(2), u"0 0 1");
  // The last position varies fastest: ticket 11 is count 10 in base 10, written with spaces as 0 1
  // 0.
  EXPECT_EQ(out(11), u"0 1 0");
  EXPECT_EQ(out(1000), u"9 9 9");

  // Excluding 0 to 8 at position 2 leaves only 9 there, so 10 × 1 × 10 = 100 tickets. Character 2
  // of a text such as "4 9 1" is that middle digit.
  limits(2) = u"0 1 2 3 4 5 6 7 8";
  paiLie(pool(digits()), 3, limits, out);
  ASSERT_EQ(out.ubound(), 100);
  for (int32_t i = 1; i <= 100; ++i) EXPECT_EQ(out(i)[2], u'9') << qz::toUtf8(out(i));

  // Repetition across positions and duplicate pool entries both stay.
  auto none = texts({u"", u"", u""});
  paiLie(pool({1, 2}), 3, none, out);
  EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..8)", "", "1 1 1", "1 1 2", "1 2 1", "1 2 2",
                                                  "2 1 1", "2 1 2", "2 2 1", "2 2 2"}));
  // Duplicate pool entries are enumerated separately: two copies of -4 over three positions still
  // give 2^3 = 8 identical tickets.
  paiLie(pool({-4, -4}), 3, none, out);
  EXPECT_EQ(out.ubound(), 8);
  EXPECT_EQ(out(8), u"-4 -4 -4");
}

TEST_F(Permutations, NothingToEnumerate) {
  auto limits = texts({u"", u"0 1 2 3 4 5 6 7 8 9", u""});
  SafeArray<Text> out = texts({u"old"});
  // Every digit is excluded at position 2, so nothing survives. The result is still re-created
  // with only its empty slot, and "old" is gone.
  paiLie(pool(digits()), 3, limits, out);
  EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..0)", ""}));
  out = texts({u"old"});
  auto empty = texts({u"", u"", u""});
  // An empty pool leaves the same empty result.
  paiLie(pool({}), 3, empty, out);
  EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..0)", ""}));
}

TEST_F(Permutations, InvalidLengthsOnlyShowAMessage) {
  // The first form accepts lengths 3 to 10 only; 2 is valid for the second form but not here.
  for (int32_t length : {2, 11, 0, -1}) {
    auto limits = texts({u" 1 ", u"", u""});
    SafeArray<Text> out = texts({u"old"});
    platform.clear();
    paiLie(pool(digits()), length, limits, out);
    EXPECT_EQ(platform.events(),
              (std::vector<std::string>{"messageBox 提示|排列数应在范围[3,10]！|64"}));
    // An invalid length shows one message and returns at once. The result keeps "old" and the list
    // keeps its spaces, so the check comes before both re-creation and trimming.
    EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..1)", "", "old"}));
    EXPECT_EQ(limits(1), u" 1 ");
  }
  // The second form accepts 2 to 10, so 1 is its low case here.
  for (int32_t length : {1, 11, 0, -1}) {
    auto numbers = pool(digits());
    auto limits = texts({u"", u""});
    SafeArray<Text> out = texts({u"old"});
    int32_t max = 100, step = 10;
    Text sep = u" ";
    platform.clear();
    PaiLieNew(numbers, length, limits, out, max, sep, step);
    EXPECT_EQ(platform.events(),
              (std::vector<std::string>{"messageBox 提示|排列数应在范围[2,10]！|64"}));
    EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..1)", "", "old"}));
  }
}

TEST_F(Permutations, ExclusionTextsAreTrimmedWhenFirstTested) {
  auto limits = texts({u"  3 ", u" 5 x", u"  7  "});
  SafeArray<Text> out;
  // Position 2 tests 0 first: "5" does not match, "x" is no number.
  expectError(13, [&] { paiLie(pool(digits()), 3, limits, out); });
  // Each list is trimmed only when its position is first tested, and the trimmed text stays in the
  // caller's array even when the run fails.
  EXPECT_EQ(limits(1), u"3");
  EXPECT_EQ(limits(2), u"5 x");
  EXPECT_EQ(limits(3), u"  7  ");  // never reached
  // The result was re-created before enumeration began, so the failure leaves it empty with no
  // partial tickets.
  EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..0)", ""}));

  // "5 x" excludes 5 without reaching the bad piece, and fails for 6.
  limits = texts({u"0 1 2 3 4 6 7 8 9", u"5 x", u""});
  // Position 1 admits only 5; position 2 then tests candidate 0, which passes "5" and reaches "x".
  expectError(13, [&] { paiLie(pool(digits()), 3, limits, out); });
  limits = texts({u"0 1 2 3 4 6 7 8 9", u"0 1 2 3 4 6 7 8 9", u"5 x"});
  // Only 5 passes positions 1 and 2. At position 3, candidate 5 stops at the matching "5", but 6
  // reaches "x".
  expectError(13, [&] { paiLie(pool({5, 6}), 3, limits, out); });
  limits(3) = u"5 x";
  // With 5 as the sole candidate every test stops at a match before "x", so no error is raised and
  // no ticket survives.
  paiLie(pool({5}), 3, limits, out);
  EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..0)", ""}));
}

TEST_F(Permutations, ArraysThatCannotBeRead) {
  SafeArray<Text> out = texts({u"old"});
  auto limits = texts({u"", u"", u""});
  SafeArray<int32_t> never;
  expectError(9, [&] { paiLie(never, 3, limits, out); });
  EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..0)", ""}));  // re-created first

  auto twoLists = texts({u" 1 ", u" 2 "});
  // Two lists for three positions: both are trimmed while their positions are tested, then the
  // missing third raises error 9, and the trims stay in place.
  expectError(9, [&] { paiLie(pool({1, 2}), 3, twoLists, out); });
  EXPECT_EQ(twoLists(1), u"1");
  EXPECT_EQ(twoLists(2), u"2");

  SafeArray<Text> noLists;
  expectError(9, [&] { paiLie(pool({1}), 3, noLists, out); });
  paiLie(pool({}), 3, noLists, out);  // nothing tested, nothing read

  // One array as both the lists and the result: re-creating the result empties the lists.
  auto both = texts({u"", u"", u""});
  expectError(9, [&] { paiLie(pool({1}), 3, both, both); });
  EXPECT_EQ(shown(both), (std::vector<std::string>{"(0..0)", ""}));
}

TEST_F(Permutations, SeparatorsAndTheirLeadingCopy) {
  struct Case {
    Text sep;
    std::vector<std::string> lines;
  } cases[] = {
      {u" ", {"(0..6)", "", "2 1", "2 2", "2 3", "3 1", "3 2", "3 3"}},
      {u"-", {"(0..6)", "", "2-1", "2-2", "2-3", "3-1", "3-2", "3-3"}},
      // Exactly the leading separator goes: none lost with an empty one, all of a long one.
      {u"", {"(0..6)", "", "21", "22", "23", "31", "32", "33"}},
      {u"::", {"(0..6)", "", "2::1", "2::2", "2::3", "3::1", "3::2", "3::3"}},
  };
  // Position 1 excludes 1, leaving 2 × 3 = 6 tickets, exactly max; with a step of 1000 no progress
  // update falls inside the run.
  for (auto& c : cases) {
    auto numbers = pool({1, 2, 3});
    auto limits = texts({u"1", u""});
    SafeArray<Text> out;
    int32_t length = 2, max = 6, step = 1000;
    PaiLieNew(numbers, length, limits, out, max, c.sep, step);
    EXPECT_EQ(shown(out), c.lines) << qz::toUtf8(c.sep);
  }
}

TEST_F(Permutations, SecondFormMovesTheBarEveryStep) {
  auto numbers = pool(digits());
  auto limits = texts({u"", u"", u"0 1 2 3 4", u"5 6 7 8 9"});
  SafeArray<Text> out;
  // Positions 3 and 4 keep 5 to 9 and 0 to 4, so 10 × 10 × 5 × 5 = 2500 tickets, exactly max. The
  // bar moves at 1000 and 2000 (40% and 80% of 2500) and not at the last ticket.
  int32_t length = 4, max = 2500, step = 1000;
  Text sep = u" ";
  PaiLieNew(numbers, length, limits, out, max, sep, step);
  EXPECT_EQ(out.ubound(), 2500);
  EXPECT_EQ(
      platform.events(),
      (std::vector<std::string>{
          "window.create", "window.move 4485 5527.5", "window.persistent 1",
          "window.drawText 200 250 生成排列号码", "window.show", "window.min 1", "window.max 2500",
          "startTimer 100", "window.value 1000", "window.label 40%", "window.refresh",
          "window.value 2000", "window.label 80%", "window.refresh", "stopTimer", "window.close"}));

  // A step of 0 steps the bar by its minimum after every ticket.
  auto three = pool({1, 2, 3});
  auto none = texts({u"1 2", u""});
  length = 2;
  step = 0;
  platform.clear();
  // Position 1 keeps only 3, so there are three tickets. The bar starts at its minimum 1 and each
  // ticket adds 1, giving 2, 3 and 4.
  PaiLieNew(three, length, none, out, max, sep, step);
  EXPECT_EQ(platform.eventsStartingWith("window.value"),
            (std::vector<std::string>{"window.value 2", "window.value 3", "window.value 4"}));
}

TEST_F(Permutations, ThresholdLeavingTheLongRangeFailsAfterItsTicket) {
  auto numbers = pool(digits());
  auto limits = texts({u"", u""});
  SafeArray<Text> out;
  int32_t length = 2, max = 100, step = -(1 << 30);
  Text sep = u",";
  // Error 6 strikes after the second ticket is stored: two steps of -2^30 reach -2^31, the lowest
  // 32-bit value, and a third would leave that range.
  expectError(6, [&] { PaiLieNew(numbers, length, limits, out, max, sep, step); });
  EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..2)", "", "0,0", "0,1"}));
  EXPECT_EQ(platform.eventsStartingWith("stopTimer").size(), 1u);  // the window is closed
  EXPECT_EQ(platform.events().back(), "window.close");
}

TEST_F(Permutations, RefusesTicketsThatCannotFitInMemory) {
  // With 2 GiB of memory, ten positions over ten digits mean billions of tickets, more than can be
  // held, so both forms raise error 7.
  platform.memory = uint64_t{2} << 30;
  auto limits = texts({u" 1 ", u"", u"", u"", u"", u"", u"", u"", u"", u""});
  SafeArray<Text> out = texts({u"old"});
  expectError(7, [&] { paiLie(pool(digits()), 10, limits, out); });
  // The refusal comes before the result is re-created and before any list is trimmed.
  EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..1)", "", "old"}));
  EXPECT_EQ(limits(1), u" 1 ");

  auto numbers = pool(digits());
  int32_t length = 10, max = 0, step = 1000;
  Text sep = u" ";
  expectError(7, [&] { PaiLieNew(numbers, length, limits, out, max, sep, step); });
  EXPECT_EQ(shown(out), (std::vector<std::string>{"(0..1)", "", "old"}));
  EXPECT_EQ(limits(1), u" 1 ");
  // No progress window was opened, so the size check comes before that as well.
  EXPECT_TRUE(platform.events().empty());
}

// Random pools, lists, lengths, separators and steps: tickets, the lists afterwards,
// errors and every platform call equal those of the test-per-candidate enumeration.
TEST_F(Permutations, EqualTheLiteralEnumeration) {
  // A fixed seed makes every round reproducible, and each assertion prints the round that failed.
  std::mt19937 rng(11);
  const std::vector<Text> pieces = {u"0",   u"1", u"2", u"3",           u"-1",  u"7",
                                    u"2.5", u"x", u"",  u"99999999999", u"1e1", u" "};
  // Builds a list of zero to three pieces, sometimes with a leading double space or a trailing
  // space so that trimming is exercised.
  auto randomList = [&] {
    Text t;
    int n = static_cast<int>(rng() % 4);
    if (rng() % 4 == 0) t += u"  ";
    for (int k = 0; k < n; ++k) {
      if (k) t += u" ";
      // Mostly numbers: a bad piece ends most runs at once.
      t += rng() % 6 == 0 ? pieces[rng() % pieces.size()] : pieces[rng() % 7];
    }
    if (rng() % 4 == 0) t += u" ";
    return t;
  };
  for (int round = 0; round < 3000; ++round) {
    const bool second = round % 2 == 1;
    // Lengths 0 to 5 reach the invalid range of both forms as well as valid lengths.
    int32_t length = static_cast<int32_t>(rng() % 6);
    std::vector<int32_t> numbers;
    for (int i = static_cast<int>(rng() % 5); i > 0; --i)
      numbers.push_back(static_cast<int32_t>(rng() % 12) - 2);
    SafeArray<int32_t> input = pool(numbers);
    if (rng() % 20 == 0) input = SafeArray<int32_t>::fromVector(numbers, 2);
    // Rare undimensioned pools, and below undimensioned lists, reach the error-9 paths.
    if (rng() % 40 == 0) input = SafeArray<int32_t>();
    std::vector<Text> lists;
    // One round in eight has one list fewer than positions, so a run may reach the missing list.
    int listCount = static_cast<int>(length) - (rng() % 8 == 0 ? 1 : 0);
    for (int p = 0; p < listCount; ++p) lists.push_back(randomList());
    SafeArray<Text> limits = texts(lists);
    if (rng() % 40 == 0) limits = SafeArray<Text>();
    const Text sep = std::vector<Text>{u" ", u",", u"", u"ab"}[rng() % 4];
    // Steps include 0, negatives and -2^30, the value that drives the progress threshold out of
    // range.
    int32_t step = std::vector<int32_t>{1, 2, 3, 0, -1, -(1 << 30)}[rng() % 6];
    int32_t max = static_cast<int32_t>(rng() % 50);

    struct Outcome {
      std::vector<std::string> out, limits, events;
      int error = 0;
    };
    auto run = [&](bool fast) {
      SafeArray<int32_t> pool = input;
      SafeArray<Text> lim = limits, out = texts({u"old"});
      Outcome o;
      platform.clear();
      try {
        if (!second) {
          int32_t len = length;
          // The reference run shows the length message itself and passes only valid lengths to the
          // literal enumeration, so both sides log the same events.
          if (!fast && (len < 3 || len > 10))
            platform.messageBox(u"排列数应在范围[3,10]！", u"提示", 64);
          else if (fast)
            PaiLie(pool, len, lim, out);
          else
            literal::PaiLie(pool, len, lim, out);
        } else {
          int32_t len = length, m = max, s = step;
          Text sp = sep;
          if (!fast && (len < 2 || len > 10))
            platform.messageBox(u"排列数应在范围[2,10]！", u"提示", 64);
          else if (fast)
            PaiLieNew(pool, len, lim, out, m, sp, s);
          else
            literal::PaiLieNew(pool, len, lim, out, m, sp, s);
        }
      } catch (const qz::Error& e) {
        // An error is recorded by number, and the result, lists and events are still compared
        // afterwards, so a failure must leave the same state on both sides.
        o.error = e.number();
      }
      o.out = shown(out);
      o.limits = shown(lim);
      o.events = platform.events();
      return o;
    };
    // run draws nothing from rng, so both calls see identical inputs.
    Outcome expected = run(false), actual = run(true);
    ASSERT_EQ(actual.error, expected.error) << "round " << round;
    ASSERT_EQ(actual.out, expected.out) << "round " << round;
    ASSERT_EQ(actual.limits, expected.limits) << "round " << round;
    ASSERT_EQ(actual.events, expected.events) << "round " << round;
  }
}

}  // namespace
}  // namespace qzcalc
