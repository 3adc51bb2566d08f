// The preset games: one row per game, pools, takes and conventions in one place.
#include "tools/game.h"

#include <algorithm>
#include <array>
#include <vector>

#include "calc/primes.h"

namespace qztools {

namespace {

// Position names from the highest place to the units, used by digits() for three- and five-digit
// games.
constexpr const char* kThreePositions[] = {"hundreds", "tens", "units"};
constexpr const char* kThreePositionsZh[] = {"百位", "十位", "个位"};
constexpr const char* kFivePositions[] = {"ten-thousands", "thousands", "hundreds", "tens",
                                          "units"};
constexpr const char* kFivePositionsZh[] = {"万位", "千位", "百位", "十位", "个位"};

// Both zones start at 1, and the prime rule is the lottery one.
Game twoZone(const char* name, const char* title, int32_t largest, int32_t take,
             int32_t secondLargest, int32_t secondTake) {
  Game g;
  g.name = name;
  g.title = title;
  g.smallest = 1;
  g.largest = largest;
  g.take = take;
  g.secondTake = secondTake;
  g.secondSmallest = 1;
  g.secondLargest = secondLargest;
  g.primes = PrimeRule::kLottery;
  return g;
}

// Any count but 3 gets the five-position names, which only pl5 uses in this table.
Game digits(const char* name, const char* title, int32_t positions) {
  Game g;
  g.name = name;
  g.title = title;
  g.smallest = 0;
  g.largest = 9;
  g.take = positions;
  g.secondTake = 0;
  g.positional = true;
  g.primes = PrimeRule::kLottery;
  g.mainName = "digits";
  g.mainNameZh = "号码";
  if (positions == 3) {
    g.positionNames = kThreePositions;
    g.positionNamesZh = kThreePositionsZh;
  } else {
    g.positionNames = kFivePositions;
    g.positionNamesZh = kFivePositionsZh;
  }
  return g;
}

std::vector<Game> build() {
  std::vector<Game> t;
  Game ssq = twoZone("ssq", "双色球 ssq: 6 of 01-33 + 1 of 01-16", 33, 6, 16, 1);
  ssq.mainName = "red", ssq.mainNameZh = "红球";
  ssq.secondName = "blue", ssq.secondNameZh = "蓝球";
  t.push_back(ssq);
  Game dlt = twoZone("dlt", "大乐透 dlt: 5 of 01-35 + 2 of 01-12", 35, 5, 12, 2);
  dlt.mainName = "front", dlt.mainNameZh = "前区";
  dlt.secondName = "back", dlt.secondNameZh = "后区";
  t.push_back(dlt);
  t.push_back(digits("3d", "福彩3D 3d: 3 digits 0-9, each position drawn on its own", 3));
  t.push_back(digits("pl3", "排列3 pl3: 3 digits 0-9, each position drawn on its own", 3));
  t.push_back(digits("pl5", "排列5 pl5: 5 digits 0-9, each position drawn on its own", 5));
  Game qlc =
      twoZone("qlc", "七乐彩 qlc: 7 of 01-30 + a special number from the same pool", 30, 7, 30, 1);
  qlc.secondFromMainPool = true;
  qlc.mainName = "basic", qlc.mainNameZh = "基本号";
  qlc.secondName = "special", qlc.secondNameZh = "特别号";
  t.push_back(qlc);
  // secondTake 0 gives kl8 no second draw, even though secondLargest is set.
  Game kl8 = twoZone("kl8", "快乐8 kl8: 20 of 01-80", 80, 20, 16, 0);
  kl8.mainName = "numbers", kl8.mainNameZh = "号码";
  t.push_back(kl8);
  return t;
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::span<const Game> gamePresets() {
  // The table is built once, on the first call. Because it is a function-local static, the span
  // and the pointers returned by findGame stay valid for the rest of the program.
  static const std::vector<Game> table = build();
  return table;
}

const Game* findGame(std::string_view name) {
  // Only the given name is lower-cased, so "SSQ" matches the preset "ssq". The four-iterator
  // std::equal also requires the lengths to match, so "ss" does not match "ssq".
  for (const Game& g : gamePresets())
    if (std::equal(g.name.begin(), g.name.end(), name.begin(), name.end(),
                   [](char a, char b) { return a == lower(b); }))
      return &g;
  return nullptr;
}

std::string gameNames() {
  std::string s;
  // Names follow the table's order, separated by ", ": ssq, dlt, 3d, pl3, pl5, qlc, kl8.
  for (const Game& g : gamePresets()) s += (s.empty() ? "" : ", ") + g.name;
  return s;
}

bool isPrime(int32_t x, PrimeRule rule) {
  // Under the lottery rule, numbers below 1 are refused before trial division. Any other rule
  // leaves every value to the trial division.
  if (rule == PrimeRule::kLottery && x < 1) return false;
  return qzcalc::isPrimeByTrialDivision(x);
}

}  // namespace qztools
