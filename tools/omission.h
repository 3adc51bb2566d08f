// The per-number table of a history (冷热/遗漏): for each number of each zone, how often
// it came out, how long it has been absent, its longest and average absence, what
// chance alone would give, and a hot/warm/cold tier.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/history.h"

namespace qztools {

enum class Tier { kHot, kWarm, kCold };

// "hot", "warm", "cold".
const char* tierName(Tier t);

// Counting starts at the first draw of the history: the draws before a number's first
// hit are a gap like any other, and so are the draws after its last hit. With D draws
// and H hits a number has H + 1 gaps holding D - H misses in all.
struct OmissionRow {
  bool second = false;   // zone: main or second
  int32_t position = 0;  // 1.. for a positional game (each position on its own), else 0
  int32_t number = 0;
  int32_t hits = 0;                 // draws holding the number (at the position)
  std::vector<int32_t> windowHits;  // hits among the last N draws, N of OmissionTable::windows
  double frequency = 0;             // hits / D
  int32_t currentOmission = 0;      // draws after its last hit: 0 when in the latest, D if never
  int32_t maxOmission = 0;          // the longest gap, the first and the current included
  double averageOmission = 0;       // (D - H) / (H + 1): the mean of all H + 1 gaps
  // The mean gap if chance alone decided: pool / take - 1 for a zone drawn without
  // repeats (1 / p - 1 with p = take / pool the chance of a hit), pool - 1 (9) for
  // each position of a digit game.
  double expectedOmission = 0;
  // Against the first window W (at most D draws), with e = W * take / pool the hits
  // chance alone would give there: hot when hits >= 1.5 e, cold when hits <= 0.5 e,
  // warm between.
  Tier tier = Tier::kWarm;
};

struct OmissionTable {
  int32_t draws = 0;
  std::vector<int32_t> windows;  // as asked, in the order asked
  // Main zone first (by position, then number), then the second zone, by number.
  std::vector<OmissionRow> rows;
};

// The table of every number of every zone of the history's game. windows: at least one,
// each at least 1 (std::invalid_argument otherwise); a window longer than the history
// covers the whole history.
OmissionTable computeOmission(const History& history, std::span<const int32_t> windows);

}  // namespace qztools
