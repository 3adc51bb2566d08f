// The per-number table: a history worked out by hand, and a long random history against
// a literal walk over every number's gaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "tools/omission.h"

namespace qztools {
namespace {

// Reads the text as f.csv with the given game and the encoding left to detection.
History read(const std::string& text, const Game& game) {
  return readHistory(text, "f.csv", ReadOptions{game, ""});
}

TEST(Omission, HandWorkedHistory) {
  Game g;
  // Main pool 1..6, two a draw; second pool 1..3, whose take of one a draw is learnt from the
  // rows.
  g.smallest = 1, g.largest = 6, g.take = 2;
  g.secondSmallest = 1, g.secondLargest = 3;
  // Six numbers, two a draw; 6 never comes out.
  History h = read("1,01,02,+,1\n2,02,03,+,1\n3,01,04,+,2\n4,02,05,+,1\n5,03,04,+,3\n", g);
  // Window 10 is longer than the five draws, so every number's hits10 equals its total hits.
  const int32_t windows[] = {3, 10};
  OmissionTable t = computeOmission(h, windows);
  EXPECT_EQ(t.draws, 5);
  // Six main-zone rows, then three second-zone rows, each zone in ascending number order, which
  // the order of want follows.
  ASSERT_EQ(t.rows.size(), 9u);
  struct Want {
    bool second;
    int32_t number, hits, hits3, hits10, current, max;
    double average, expected;
    Tier tier;
  };
  // Gaps of 1: 0 before draw 1, 1 (draw 2), 2 after draw 3 -> current 2, max 2, 3/3.
  // Window 3 for 6 of 2 a draw: e = 1; hot from 2 hits, cold at 0.
  const Want want[] = {
      {false, 1, 2, 1, 2, 2, 2, 1.0, 2.0, Tier::kWarm},
      {false, 2, 3, 1, 3, 1, 1, 0.5, 2.0, Tier::kWarm},
      {false, 3, 2, 1, 2, 0, 2, 1.0, 2.0, Tier::kWarm},
      {false, 4, 2, 2, 2, 0, 2, 1.0, 2.0, Tier::kHot},
      {false, 5, 1, 1, 1, 1, 3, 2.0, 2.0, Tier::kWarm},
      {false, 6, 0, 0, 0, 5, 5, 5.0, 2.0, Tier::kCold},
      {true, 1, 3, 1, 3, 1, 1, 0.5, 2.0, Tier::kWarm},
      {true, 2, 1, 1, 1, 2, 2, 2.0, 2.0, Tier::kWarm},
      {true, 3, 1, 1, 1, 0, 4, 2.0, 2.0, Tier::kWarm},
  };
  // Expected omission is pool over take minus one: 6 / 2 - 1 = 2 for the main zone and 3 / 1 - 1 =
  // 2 for the second; number 2 hits draws 1, 2 and 4, giving gaps 0, 0, 1 and a current 1, so its
  // average is 2 / 4 = 0.5.
  for (size_t i = 0; i < std::size(want); ++i) {
    const OmissionRow& r = t.rows[i];
    const Want& w = want[i];
    SCOPED_TRACE((w.second ? "second " : "main ") + std::to_string(w.number));
    EXPECT_EQ(r.second, w.second);
    // Position is 0 in a game that is not positional.
    EXPECT_EQ(r.position, 0);
    EXPECT_EQ(r.number, w.number);
    EXPECT_EQ(r.hits, w.hits);
    EXPECT_EQ(r.windowHits, (std::vector<int32_t>{w.hits3, w.hits10}));
    // Frequency is hits over the five draws.
    EXPECT_DOUBLE_EQ(r.frequency, w.hits / 5.0);
    EXPECT_EQ(r.currentOmission, w.current);
    EXPECT_EQ(r.maxOmission, w.max);
    EXPECT_DOUBLE_EQ(r.averageOmission, w.average);
    EXPECT_DOUBLE_EQ(r.expectedOmission, w.expected);
    EXPECT_EQ(r.tier, w.tier);
  }
}

// 3d rows come per position, ten digits each, so digit d of position p sits at index (p - 1) * 10
// + d; row(2, 0) is index 10.
TEST(Omission, DigitGamesCountEachPosition) {
  History h = read("1,1,2,3\n2,3,2,1\n3,1,1,1\n", *findGame("3d"));
  const int32_t windows[] = {30};
  OmissionTable t = computeOmission(h, windows);
  ASSERT_EQ(t.rows.size(), 30u);
  auto row = [&](int32_t position, int32_t digit) {
    return t.rows[static_cast<size_t>((position - 1) * 10 + digit)];
  };
  EXPECT_EQ(row(1, 1).hits, 2);  // hundreds 1, 3, 1
  EXPECT_EQ(row(1, 1).currentOmission, 0);
  EXPECT_EQ(row(1, 3).currentOmission, 1);
  EXPECT_EQ(row(3, 3).hits, 1);  // units 3, 1, 1: 3 only in the first
  EXPECT_EQ(row(3, 3).currentOmission, 2);
  EXPECT_EQ(row(2, 1).position, 2);
  // 0 never appears in the tens, so its one gap covers all three draws; its expected omission is
  // 10 / 1 - 1 = 9.
  EXPECT_EQ(row(2, 0).maxOmission, 3);
  EXPECT_DOUBLE_EQ(row(2, 0).expectedOmission, 9.0);
  // Window 30 capped at 3 draws: e = 0.3 per position; 1 hit is hot.
  EXPECT_EQ(row(3, 3).tier, Tier::kHot);
  // Digit 9 never comes out in the units, and 0 hits is under half of 0.3, so it is cold.
  EXPECT_EQ(row(3, 9).tier, Tier::kCold);
}

// The figures by their definitions: each number's gaps, one by one.
TEST(Omission, AgreesWithALiteralWalkOverTheGaps) {
  Game g = *findGame("ssq");
  std::string text;
  // A fixed seed and a fixed linear congruential step make the 700 draws the same on every run;
  // the state's top bits, taken modulo n, give a value in [0, n).
  uint64_t s = 7;
  auto next = [&](uint32_t n) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int32_t>((s >> 33) % n);
  };
  // Periods 1000 to 1699 ascend, so the reader keeps them in file order.
  for (int i = 0; i < 700; ++i) {
    std::vector<int32_t> pool(33);
    std::iota(pool.begin(), pool.end(), 1);
    text += std::to_string(1000 + i);
    for (int k = 0; k < 6; ++k) {
      // A partial Fisher-Yates shuffle: slot k swaps with one of the 33 - k slots from k onward,
      // so the six numbers are distinct.
      std::swap(pool[static_cast<size_t>(k)], pool[static_cast<size_t>(k + next(33 - k))]);
      text += "," + std::to_string(pool[static_cast<size_t>(k)]);
    }
    text += ",+," + std::to_string(1 + next(16)) + "\n";
  }
  History h = read(text, g);
  // Window 1000 exceeds the 700 draws and is capped to them below.
  const int32_t windows[] = {30, 50, 100, 1000};
  OmissionTable t = computeOmission(h, windows);
  const int32_t n = static_cast<int32_t>(h.draws.size());
  ASSERT_EQ(t.rows.size(), 33u + 16u);
  for (const OmissionRow& r : t.rows) {
    // gaps collects the run before the first hit, each run between hits and the run after the
    // last, hits + 1 entries in all; the trailing run is the current omission.
    std::vector<int32_t> gaps;
    int32_t run = 0, hits = 0;
    std::vector<bool> in(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      const auto& zone =
          r.second ? h.draws[static_cast<size_t>(i)].second : h.draws[static_cast<size_t>(i)].main;
      in[static_cast<size_t>(i)] = std::find(zone.begin(), zone.end(), r.number) != zone.end();
      if (in[static_cast<size_t>(i)]) {
        gaps.push_back(run);
        run = 0;
        ++hits;
      } else {
        ++run;
      }
    }
    gaps.push_back(run);
    SCOPED_TRACE(std::to_string(r.number));
    EXPECT_EQ(r.hits, hits);
    EXPECT_EQ(r.currentOmission, run);
    EXPECT_EQ(r.maxOmission, *std::max_element(gaps.begin(), gaps.end()));
    EXPECT_DOUBLE_EQ(r.averageOmission, std::accumulate(gaps.begin(), gaps.end(), 0.0) /
                                            static_cast<double>(gaps.size()));
    for (size_t k = 0; k < std::size(windows); ++k) {
      int32_t w = std::min(windows[k], n);
      // Window hits count the hit flags of the last w draws.
      EXPECT_EQ(r.windowHits[k], std::count(in.end() - w, in.end(), true));
    }
    double take = r.second ? 1 : 6, pool = r.second ? 16 : 33;
    EXPECT_DOUBLE_EQ(r.expectedOmission, pool / take - 1);
    // Tiers compare the first window's hits with its expected count e = 30 × take / pool: for the
    // main zone e = 180 / 33 ≈ 5.45, so hot from 9 hits (≥ 8.18) and cold at 2 or fewer (≤ 2.73).
    double e = 30 * take / pool;
    Tier tier = r.windowHits[0] >= 1.5 * e   ? Tier::kHot
                : r.windowHits[0] <= 0.5 * e ? Tier::kCold
                                             : Tier::kWarm;
    EXPECT_EQ(r.tier, tier);
  }
}

}  // namespace
}  // namespace qztools
