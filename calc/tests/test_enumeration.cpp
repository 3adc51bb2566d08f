// The enumerations as a stream: exact counts, byte-identical lines to the generators'
// arrays whatever the block sizes a caller takes them in, and errors where the
// generators raise them.
#include <random>

#include "calc/enumeration.h"
#include "calc/tests/generation_fixture.h"
#include "platform/testing/expect_error.h"

namespace qzcalc {
namespace {

using testing::GenerationTest;
using testing::pool;
using testing::texts;

// The result is an optional 64-bit count. It is empty when the value exceeds 64 bits, 0 when k > n
// or k < 0, and 1 when k is 0, 0 taken 0 included.
TEST(CombinationCount, ExactInSixtyFourBits) {
  EXPECT_EQ(combinationCount(49, 6), 13983816u);
  EXPECT_EQ(combinationCount(30, 7), 2035800u);
  // 171 taken 2 is 171 × 170 / 2 = 14535.
  EXPECT_EQ(combinationCount(171, 2), 14535u);  // past 170! the factorials overflow
  EXPECT_EQ(combinationCount(80, 20), 3535316142212174320u);
  EXPECT_EQ(combinationCount(67, 33), 14226520737620288370u);  // 2^63 < C < 2^64
  EXPECT_EQ(combinationCount(68, 34), std::nullopt);           // 2^64 < C
  EXPECT_EQ(combinationCount(1000, 999), 1000u);
  EXPECT_EQ(combinationCount(5, 0), 1u);
  EXPECT_EQ(combinationCount(0, 0), 1u);
  EXPECT_EQ(combinationCount(5, 6), 0u);
  EXPECT_EQ(combinationCount(5, -1), 0u);
}

// Runs an enumeration to its end in blocks of random sizes; each line ends with "\n".
template <class Lines>
std::string streamed(Lines& lines, std::mt19937& rng, uint64_t* calls = nullptr) {
  std::string out;
  while (!lines.done()) {
    // rng() is drawn twice here: once to pick size 1 with one chance in four, and otherwise again
    // for a size of 0..49. A block of 0 is therefore requested at times, and the loop simply asks
    // again.
    const uint64_t block = rng() % 4 == 0 ? 1 : rng() % 50;
    const uint64_t n = lines.emit(
        [&](std::string_view line) {
          out.append(line);
          out.push_back('\n');
        },
        block);
    // emit returns how many lines it wrote, which must never exceed the block asked for.
    EXPECT_LE(n, block);
    // calls, when given, counts emit calls, not lines.
    if (calls) ++*calls;
  }
  return out;
}

// Index 0 of a generator's array is left out, because the lines start at index 1 (index 0 stays
// empty in GetZuhe's output).
std::string joined(const qz::SafeArray<qz::Text>& lines) {
  std::string out;
  for (int32_t i = 1; i <= lines.ubound(); ++i) out += qz::toUtf8(lines(i)) + "\n";
  return out;
}

class Streams : public GenerationTest {};

TEST_F(Streams, CombinationsEqualGetZuhe) {
  std::mt19937 rng(3);
  struct Case {
    std::vector<int32_t> numbers;
    int32_t take;
  };
  // The fixed rows cover 0 taken, all taken, an empty pool, duplicates, negatives and both int32
  // extremes. Random rows follow.
  std::vector<Case> cases = {
      {{3, 7, 12, 25}, 2},
      {{3, 7, 12}, 3},
      {{3, 7, 12}, 0},
      {{123, -5, 0, 9, 9}, 2},
      {{}, 0},
      {{1, 2, 3, 4, 5, 6}, 6},
      {{-2147483647 - 1, 2147483647, 100000}, 2},
  };
  // 200 random pools of up to 13 numbers in -100..199, each with a take of 0..size.
  for (int round = 0; round < 200; ++round) {
    std::vector<int32_t> numbers;
    for (int i = static_cast<int>(rng() % 14); i > 0; --i)
      numbers.push_back(static_cast<int32_t>(rng() % 300) - 100);
    cases.push_back({numbers, static_cast<int32_t>(rng() % (numbers.size() + 1))});
  }
  for (const Case& c : cases) {
    auto input = pool(c.numbers);
    qz::SafeArray<qz::Text> array;
    int32_t take = c.take, total = 0;
    GetZuhe(input, take, array, total);
    // The stream reads the raw number vector directly. The array generator reads it through the
    // pool built from the same numbers.
    auto lines = poolCombinations<char>(c.numbers.data(), c.numbers.size(), c.take);
    // ASSERT stops the test at the first pool whose streamed lines differ from GetZuhe's.
    ASSERT_EQ(streamed(lines, rng), joined(array)) << c.numbers.size() << " taken " << c.take;
  }
}

TEST_F(Streams, CombinationsPastTheComponentsLimits) {
  // 171 numbers taken 2: the count no longer goes through factorials; 40000 numbers:
  // positions beyond 16 bits.
  std::vector<int32_t> numbers;
  for (int32_t v = 1; v <= 40000; ++v) numbers.push_back(v);
  // Only the first 171 numbers are used: 14535 lines, the last being the final pair.
  auto few = poolCombinations<char>(numbers.data(), 171, 2);
  uint64_t n = 0;
  std::string last;
  while (!few.done())
    few.emit(
        [&](std::string_view line) {
          ++n;
          last = line;
        },
        1000);
  EXPECT_EQ(n, 14535u);
  EXPECT_EQ(last, " 170 171");
  auto wide = poolCombinations<char>(numbers.data(), numbers.size(), 1);
  // 39999 lines are discarded. The next request asks for 5 but can only get the last line, after
  // which the stream is done.
  wide.emit([](std::string_view) {}, 39999);
  wide.emit([&](std::string_view line) { last = line; }, 5);
  EXPECT_EQ(last, " 40000");
  EXPECT_TRUE(wide.done());
}

TEST_F(Streams, OnlyKeptCombinationsAreWritten) {
  const std::vector<int32_t> numbers = {1, 2, 3, 4, 5, 6, 7};
  auto all = poolCombinations<char>(numbers.data(), numbers.size(), 3);
  auto some = poolCombinations<char>(numbers.data(), numbers.size(), 3);
  std::string expected, actual;
  // A single block of 1000 covers all C(7,3) = 35 lines. values() read inside the callback gives
  // the combination that line shows.
  all.emit(
      [&](std::string_view line) {
        const int32_t* v = all.values();
        if ((v[0] + v[1] + v[2]) % 4 == 0) expected += std::string(line) + "\n";
      },
      1000);
  uint64_t visited = 0;
  while (!some.done())
    visited += some.emitIf([](const int32_t* v) { return (v[0] + v[1] + v[2]) % 4 == 0; },
                           [&](std::string_view line) { actual += std::string(line) + "\n"; }, 4);
  EXPECT_EQ(visited, 35u);
  EXPECT_EQ(actual, expected);
  // 1 + 4 + 7 = 12 is divisible by 4, and each number is written as a space and two digits.
  EXPECT_NE(actual.find(" 01 04 07\n"), std::string::npos);
}

// PaiLieNew's tickets (and PaiLie's, one space apart and from 3 numbers on) against the
// streamed ones over random pools, exclusion lists, lengths and separators, errors
// included: the same lines before the same error.
TEST_F(Streams, TicketsEqualPaiLieNewAndPaiLie) {
  std::mt19937 rng(5);
  const std::vector<qz::Text> pieces = {u"0", u"1", u"2", u"3", u"-1", u"7", u"2.5", u"x", u""};
  for (int round = 0; round < 1500; ++round) {
    // Each round uses a length of 2..5 positions, 0..5 numbers in -2..9, and one exclusion list
    // per position.
    int32_t length = 2 + static_cast<int32_t>(rng() % 4);
    std::vector<int32_t> numbers;
    for (int i = static_cast<int>(rng() % 6); i > 0; --i)
      numbers.push_back(static_cast<int32_t>(rng() % 12) - 2);
    std::vector<qz::Text> lists;
    for (int32_t p = 0; p < length; ++p) {
      qz::Text t = rng() % 3 == 0 ? u" " : u"";
      for (int k = static_cast<int>(rng() % 4); k > 0; --k)
        t += (t.empty() ? u"" : u" ") + pieces[rng() % (rng() % 8 == 0 ? pieces.size() : 6)];
      lists.push_back(t);
    }
    const qz::Text sep = std::vector<qz::Text>{u" ", u",", u"", u"、"}[rng() % 4];

    auto input = pool(numbers);
    auto limits = texts(lists);
    qz::SafeArray<qz::Text> array;
    int32_t len = length, max = 0, step = 1000;
    qz::Text sp = sep;
    int expectedError = 0;
    try {
      PaiLieNew(input, len, limits, array, max, sp, step);
    } catch (const qz::Error& e) {
      expectedError = e.number();
    }

    // Each generator is given its own array built from lists.
    auto fresh = texts(lists);
    TicketPlan plan(input, length, fresh);
    std::string out;
    int actualError = 0;
    try {
      auto lines = plan.lines<char>(qz::toUtf8(sep));
      out = streamed(lines, rng);
    } catch (const qz::Error& e) {
      actualError = e.number();
    }
    // The error number must match, 0 meaning no error, and so must the text collected.
    ASSERT_EQ(actualError, expectedError) << "round " << round;
    ASSERT_EQ(out, joined(array)) << "round " << round;
    // PaiLie is compared only with a space separator and from 3 positions on.
    if (sep == u" " && length >= 3) {
      auto plainLimits = texts(lists);
      qz::SafeArray<qz::Text> plain;
      int32_t plainLength = length, plainError = 0;
      try {
        PaiLie(input, plainLength, plainLimits, plain);
      } catch (const qz::Error& e) {
        plainError = e.number();
      }
      ASSERT_EQ(plainError, expectedError) << "round " << round;
      ASSERT_EQ(joined(plain), out) << "round " << round;
    }
    if (!expectedError) {
      auto lines = plan.lines<char>(qz::toUtf8(sep));
      // The plan's count must equal the number of lines PaiLieNew wrote, which start at index 1.
      ASSERT_EQ(lines.count(), static_cast<uint64_t>(array.ubound())) << "round " << round;
    }
  }
}

TEST_F(Streams, TicketCountsPastSixtyFourBits) {
  std::vector<TicketPosition> positions(10);
  for (auto& p : positions)
    for (int32_t i = 0; i < 100; ++i) p.candidates.push_back(i);
  // Ten positions of 100 candidates give 100^10 = 10^20, beyond 2^64, so there is no count. Nine
  // positions give 10^18, which fits.
  EXPECT_EQ(ticketCount(positions), std::nullopt);  // 10^20
  positions.resize(9);
  EXPECT_EQ(ticketCount(positions), 1000000000000000000u);
  positions[4].candidates.clear();
  // One position without candidates makes the product 0.
  EXPECT_EQ(ticketCount(positions), 0u);
}

}  // namespace
}  // namespace qzcalc
