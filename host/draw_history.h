// Draw histories as qz analyze reads them: a CSV text of period, date, main-zone
// numbers and optional second-zone numbers, checked against the game's pools.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qzhost {

// The game a history belongs to: the main-zone pool and how many numbers a draw takes
// from it, and the second zone's pool and count when the draws carry one.
struct Game {
  int32_t smallest = 1, largest = 33;
  int32_t take = 6;
  std::optional<int32_t> secondTake;  // fixed by --second; otherwise by the first row
  int32_t secondSmallest = 1, secondLargest = 16;
};

struct DrawRecord {
  std::string period, date;
  std::vector<int32_t> main, second;
  int line = 0;  // of the source text, 1-based
};

struct History {
  std::vector<DrawRecord> draws;  // oldest first
  bool reversed = false;          // the source listed the newest draw first
  bool headerSkipped = false;
};

// Reads a history. Each line: period, date, then game.take main-zone numbers; the
// second-zone numbers follow a "+" field, or are the last game.secondTake fields.
// Fields are separated by commas (or tabs or semicolons; on lines without any of
// those, by spaces), trimmed, and may be double-quoted. Empty lines and everything
// from "#" on are ignored, and so is a first line that holds no number in its number
// columns (a header). When every period is a whole number and each is smaller than
// the one before, the draws are turned round into time order.
// Throws InputError (host/input.h) "error: line N: ... (in <name>)" for a field that is not a
// number, a number outside its pool or a wrong count, and "error: <name> holds no draws".
History readHistory(std::string_view text, const std::string& name, Game& game);

}  // namespace qzhost
