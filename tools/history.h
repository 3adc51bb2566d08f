// Draw histories from real files: the one reader behind qz analyze, omission, trend and
// filter --history, and the Python module's read_history.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/game.h"
#include "tools/history_error.h"

namespace qztools {

struct DrawRecord {
  std::string period;
  std::string date;                   // yyyy-mm-dd; empty when the row has none
  std::vector<int32_t> main, second;  // ascending: what every statistic reads
  // As the row wrote them: the order the balls came out, or the digits by position
  // for a positional game.
  std::vector<int32_t> mainDrawn, secondDrawn;
  int line = 0;  // of the file, 1-based

  // Written in another order than ascending.
  bool drawnDiffers() const { return main != mainDrawn || second != secondDrawn; }
};

// How the time order of the draws was established.
enum class Order {
  kPeriods,  // every period is a whole number: compared as numbers
  kDates,    // some period is not, and every draw has a date
  kFile,     // neither: the file's order, oldest first (with a warning)
};

struct History {
  Game game;                      // as read: secondTake fixed
  std::vector<DrawRecord> draws;  // oldest first, never empty
  Order order = Order::kPeriods;
  bool reversed = false;              // the file listed the newest draw first
  std::string encoding;               // as decoded: "UTF-8", "GB18030", ...
  int headerLine = 0;                 // the header row skipped, 0 when none
  std::vector<std::string> warnings;  // "warning: ..." lines for stderr

  // Some draw is written in another order than ascending (positional games: always
  // shown by position instead).
  bool anyDrawnDiffers() const;
};

struct ReadOptions {
  Game game;
  std::string encoding;  // "" (auto) or a name decodeText accepts
};

// Reads a history from the bytes of the file `name` (used in messages and warnings).
//
// Text: decoded as decodeText says. Lines end in LF, CRLF or CR. "#" starts a comment.
// Full-width forms (，＋｜０-９ ...) read as their ASCII twins, 、 as a comma and the
// ideographic space as a space.
//
// Rows: fields separated by commas, tabs or semicolons — or, on a line without any of
// those, by spaces; a field may be double-quoted, trailing empty fields are dropped,
// and a field may hold several numbers separated by spaces. The first field is the
// period (the second when the first is a date). A field of the form 2024-01-02,
// 2024/1/2, 2024.1.2 or 2024年1月2日 is the date, wherever it stands. The rest are the
// numbers: the main zone, then the second zone after a "+" or "|" (in a field of its
// own or inside one, as in "06+07"), or from the header column named as a second zone
// (second, blue, back, special, 蓝球, 篮球, 蓝, 篮, 后区, 特别号 — also with a number
// after it),
// or the last game.secondTake numbers when that is set. Without any of these a row is
// all main zone, and the first row fixes how many second-zone numbers every row has.
// The first non-blank row is a header, and skipped, when none of its fields is a whole
// number or a date.
//
// Checks, each a HistoryError "error: line N: ... (in name)":
//   'x' is not a number | 'x' is not a valid date | the period is empty
//   more than one date | more than one zone separator ('+' or '|')
//   expected 6 main-zone numbers, found 5 | expected 1 second-zone number, found 0
//   (found more main-zone numbers with no second zone marked: "...; a second zone
//   needs '+' or '|' before it, a column named like 蓝球 or blue, or its count
//   (--second N)")
//   main-zone number 34 is outside the pool 1-33 (second-zone likewise)
//   main-zone number 7 is repeated (not for positional games)
//   the second-zone number 7 is also a main-zone number (secondFromMainPool)
//   duplicate period 2024001 (first on line 3)
//   period 2024002 is out of order: the periods descend up to line 4 (2024005)
//   date 2024-01-02 is out of order: the dates ascend up to line 4 (2024-01-09)
// and "error: name holds no draws".
//
// Order: periods compared as numbers when every period is a whole number; else dates
// when every row has one (equal dates keep the file's order); else the file's order
// with a warning. A history whose order descends is reversed, oldest first.
History readHistory(std::string_view bytes, const std::string& name, const ReadOptions& options);

}  // namespace qztools
