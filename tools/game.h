// The games a history can belong to: the preset table of the common Chinese games
// (`--game ssq` ...) and the description of any other game by its pools.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qztools {

// Which numbers the columns of a game count as prime. The published prime test
// (clsJBJS.IsZS) finds no divisor from 2 to x - 1 and so counts 0, 1 and 2; analysts
// of these games count 1 and the true primes, and never 0.
enum class PrimeRule {
  kComponent,  // IsZS as published: 0, 1, 2, 3, 5, 7, 11, ...
  kLottery,    // 1 and the primes: 1, 2, 3, 5, 7, 11, ...; 0 is not prime
};

struct Game {
  std::string name;   // preset name ("ssq"); empty for a game given by its pools
  std::string title;  // one line for output headers
  int32_t smallest = 1, largest = 33, take = 6;
  // The second zone: how many numbers each draw takes from it. Unset: learnt from the
  // first draw of a history (0 when it has no zone separator).
  std::optional<int32_t> secondTake;
  int32_t secondSmallest = 1, secondLargest = 16;
  // Digit games: each position is drawn on its own from 0-9, so a digit may repeat and
  // the position is part of the draw (the hundreds digit of 3D is not its tens digit).
  bool positional = false;
  // The second-zone number is drawn from what the main zone left in the same pool, so
  // it can never equal a main-zone number (qlc's special number).
  bool secondFromMainPool = false;
  PrimeRule primes = PrimeRule::kComponent;
  // Names of the zones and positions in headers: English, Chinese.
  std::string mainName = "main", mainNameZh = "前区";
  std::string secondName = "second", secondNameZh = "后区";
  // One name per position for positional games ("hundreds", "百位", ...).
  std::span<const char*const> positionNames, positionNamesZh;

  bool hasSecond() const { return secondTake.value_or(0) > 0; }
};

// The preset games in the order `--help` lists them.
std::span<const Game> gamePresets();

// The preset named `name` (case-insensitive), or nullptr.
const Game* findGame(std::string_view name);

// "ssq, dlt, 3d, pl3, pl5, qlc, kl8": for messages and help.
std::string gameNames();

// Is x prime under the rule? kComponent agrees with clsJBJS.IsZS for every x.
bool isPrime(int32_t x, PrimeRule rule);

}  // namespace qztools
