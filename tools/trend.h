// The trend chart (走势图) of a history: one row per draw, one column per number, hits
// marked and empty cells showing the omission at that draw, the second zone and the
// positions of a digit game as blocks of their own, and the sum, span and AC with a
// moving average. One layout, two renderings: ANSI text for a terminal and a standalone
// SVG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/history.h"
#include "tools/terms.h"

namespace qztools {

struct TrendBlock {
  bool second = false;
  int32_t position = 0;  // 1.. for a position of a digit game, else 0
  int32_t smallest = 0, largest = 0;
  std::string name, nameZh;  // "red" / "红球", "hundreds" / "百位"
  int32_t columns() const { return largest - smallest + 1; }
};

struct TrendRow {
  std::string period, date;
  // Per block, per number: 0 when the draw holds it, else the draws since its last hit,
  // counted from the first draw of the history (a number not yet seen at draw i, 1-based,
  // shows i).
  std::vector<std::vector<int32_t>> cells;
  int32_t sum = 0, span = 0, ac = 0;       // GetQhz, GuaDu, GetAC of the main zone
  double sumMa = 0, spanMa = 0, acMa = 0;  // their means over the last `ma` draws
};

struct TrendLayout {
  std::vector<TrendBlock> blocks;
  std::vector<TrendRow> rows;  // the draws shown, oldest first
  // Per block, per number: hits among the rows shown.
  std::vector<std::vector<int32_t>> shownHits;
  int32_t totalDraws = 0;  // of the history
  int32_t ma = 5;
};

struct TrendOptions {
  int32_t last = 50;  // rows shown: the latest `last` draws (all when fewer)
  int32_t ma = 5;     // moving-average length, at least 1
};

// Lays out the chart; std::invalid_argument when last or ma is below 1.
TrendLayout buildTrend(const History& history, const TrendOptions& options);

struct TrendTextStyle {
  bool color = false;  // ANSI colours: hits on red (main) and blue (second), omissions grey
  // Wide: a hit shows its number (after a star when there is no colour), an empty cell
  // its omission. Narrow: one character a cell — O a hit, 1-9 the omission, + for 10 or
  // more — without the moving averages and the footer.
  bool narrow = false;
  Lang lang = Lang::kEn;
};

// The chart as terminal text, one line per row plus headers and the footer of hits;
// columns aligned by display width.
std::string renderTrendText(const TrendLayout& layout, const TrendTextStyle& style);

struct TrendSvgStyle {
  Lang lang = Lang::kEn;
  std::string title;     // first line of the chart (escaped here)
  std::string subtitle;  // second line
};

// A standalone SVG document of the chart: no script, no external reference, the same
// bytes for the same layout. CJK text names a font list that falls back on Linux,
// Windows and macOS. Elements the tests find: hit circles carry class "hit" (main) or
// "hit2" (second); the markers of the sum, span and AC lines class "sum", "span", "ac".
std::string renderTrendSvg(const TrendLayout& layout, const TrendSvgStyle& style);

}  // namespace qztools
