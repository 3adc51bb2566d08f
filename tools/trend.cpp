// The trend chart: the layout from the history, then its terminal and SVG renderings.
#include "tools/trend.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

#include "calc/clsjbjs.h"
#include "tools/text_width.h"

namespace qztools {

namespace {

// Decimal digits of a non-negative value: 0 gives 1, 33 gives 2, 120 gives 3; values below 10,
// negatives included, give 1.
int32_t digitsOf(int32_t v) {
  int32_t d = 1;
  while (v >= 10) v /= 10, ++d;
  return d;
}

// Zero-fills on the left up to width and never shortens: padded(7, 2) is "07", padded(120, 2)
// stays "120".
std::string padded(int32_t v, int32_t width) {
  std::string s = std::to_string(v);
  if (static_cast<int32_t>(s.size()) < width)
    s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

std::string fixed(double v, int precision) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
  return std::string(buf, r.ptr);
}

// The text cut to at most `width` display columns.
std::string clip(const std::string& s, size_t width) {
  // Grows the prefix one UTF-8 sequence at a time and stops before the first that would overrun,
  // so a wide character is dropped rather than split: "红球" clipped to 3 columns gives "红" (2
  // columns), since adding 球 makes 4.
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    std::string next = out + s.substr(i, len);
    if (displayWidth(next) > width) break;
    out = std::move(next);
    i += len;
  }
  return out;
}

std::string blockTitle(const TrendBlock& b, Lang lang) {
  return lang == Lang::kZh ? b.nameZh : b.name;
}

// One chart series: its label keys for the value and its moving average, the TrendRow members that
// hold them, and its SVG colour; the member pointers let one loop serve all three series.
struct Series {
  const char* key;
  const char* maKey;
  int32_t TrendRow::*value;
  double TrendRow::*ma;
  const char* color;
};
constexpr std::array<Series, 3> kSeries = {{
    {"sum", "sum_ma", &TrendRow::sum, &TrendRow::sumMa, "#e8590c"},
    {"span", "span_ma", &TrendRow::span, &TrendRow::spanMa, "#2b8a3e"},
    {"ac", "ac_ma", &TrendRow::ac, &TrendRow::acMa, "#7048e8"},
}};

}  // namespace

TrendLayout buildTrend(const History& h, const TrendOptions& o) {
  if (o.last < 1 || o.ma < 1) throw std::invalid_argument("last and ma must be at least 1");
  const Game& g = h.game;
  TrendLayout t;
  t.ma = o.ma;
  t.totalDraws = static_cast<int32_t>(h.draws.size());
  // A positional game gets one block per drawn position, 1 to take, each spanning the full number
  // range; a position without a configured name falls back to "position p", and an empty Chinese
  // name to 第p位.
  if (g.positional) {
    for (int32_t p = 1; p <= g.take; ++p) {
      TrendBlock b{false, p, g.smallest, g.largest, "position " + std::to_string(p), ""};
      if (static_cast<size_t>(p) <= g.positionNames.size()) {
        b.name = g.positionNames[static_cast<size_t>(p - 1)];
        b.nameZh = g.positionNamesZh[static_cast<size_t>(p - 1)];
      }
      if (b.nameZh.empty()) b.nameZh = "第" + std::to_string(p) + "位";
      t.blocks.push_back(b);
    }
  } else {
    t.blocks.push_back({false, 0, g.smallest, g.largest, g.mainName, g.mainNameZh});
  }
  // The second zone, when the game has one, always comes last, after the main or positional
  // blocks.
  if (g.hasSecond())
    t.blocks.push_back({true, 0, g.secondSmallest, g.secondLargest, g.secondName, g.secondNameZh});

  const int32_t n = t.totalDraws;
  // Rows shown start at first; the averages need ma - 1 earlier draws as well. With 100 draws,
  // last 50 and ma 5, first is 50 and seriesFrom 46; with 30 draws both are 0.
  const int32_t first = std::max(0, n - o.last);
  const int32_t seriesFrom = std::max(0, first - o.ma + 1);
  // Per block, per column: index of the latest draw holding that number, -1 until it has been
  // seen.
  std::vector<std::vector<int32_t>> lastHit;
  for (const TrendBlock& b : t.blocks) lastHit.emplace_back(static_cast<size_t>(b.columns()), -1);
  t.shownHits.resize(t.blocks.size());
  for (size_t k = 0; k < t.blocks.size(); ++k)
    t.shownHits[k].assign(static_cast<size_t>(t.blocks[k].columns()), 0);

  qzcalc::clsJBJS jb;
  std::vector<std::array<int32_t, 3>> values;  // sum, span, AC from seriesFrom on
  // Every draw is scanned from the first, even when only the last few are shown, so omissions are
  // counted over the whole history.
  for (int32_t i = 0; i < n; ++i) {
    const DrawRecord& d = h.draws[static_cast<size_t>(i)];
    for (size_t k = 0; k < t.blocks.size(); ++k) {
      const TrendBlock& b = t.blocks[k];
      if (b.second) {
        for (int32_t x : d.second) lastHit[k][static_cast<size_t>(x - b.smallest)] = i;
      } else if (b.position > 0) {
        lastHit[k][static_cast<size_t>(d.mainDrawn[static_cast<size_t>(b.position - 1)] -
                                       b.smallest)] = i;
      } else {
        for (int32_t x : d.main) lastHit[k][static_cast<size_t>(x - b.smallest)] = i;
      }
    }
    if (i < seriesFrom) continue;
    qzcalc::Draw draw = qzdata::makeDraw(d.main);
    int32_t acLarge = 0, zhong = 0, xiao = 0, dxhe = 0, dazhe = 0, zxhe = 0;
    // Only the three return values are kept; the extra arguments are not read afterwards.
    values.push_back(
        {jb.GetQhz(draw), jb.GuaDu(draw, zhong, xiao, dxhe, dazhe, zxhe), jb.GetAC(draw, acLarge)});
    // Draws from seriesFrom up to first feed the averages but get no row.
    if (i < first) continue;

    TrendRow row;
    row.period = d.period;
    row.date = d.date;
    for (size_t k = 0; k < t.blocks.size(); ++k) {
      std::vector<int32_t> cells(lastHit[k].size());
      for (size_t c = 0; c < cells.size(); ++c) {
        // At i = 4 a number last held at draw 2 shows 2, and one never held shows 4 - (-1) = 5.
        cells[c] = i - lastHit[k][c];  // never hit yet: i + 1
        // Counted only here, so shownHits covers the rows shown and not the whole history.
        if (cells[c] == 0) ++t.shownHits[k][c];
      }
      row.cells.push_back(std::move(cells));
    }
    const size_t at = values.size() - 1;
    // Window of up to ma values ending at this draw, shorter early in the history: at = 3 with ma
    // 5 gives from 0 and count 4, at = 10 gives from 6 and count 5.
    const size_t from =
        at + 1 >= static_cast<size_t>(o.ma) ? at + 1 - static_cast<size_t>(o.ma) : 0;
    std::array<double, 3> total{};
    for (size_t v = from; v <= at; ++v)
      for (size_t s = 0; s < 3; ++s) total[s] += values[v][s];
    const double count = static_cast<double>(at - from + 1);
    row.sum = values[at][0], row.span = values[at][1], row.ac = values[at][2];
    row.sumMa = total[0] / count, row.spanMa = total[1] / count, row.acMa = total[2] / count;
    t.rows.push_back(std::move(row));
  }
  return t;
}

// ---------------------------------------------------------------------------------------
// Terminal

namespace {

constexpr const char* kHitMain = "\x1b[1;97;41m";
constexpr const char* kHitSecond = "\x1b[1;97;44m";
constexpr const char* kGrey = "\x1b[90m";
constexpr const char* kReset = "\x1b[0m";

}  // namespace

std::string renderTrendText(const TrendLayout& t, const TrendTextStyle& style) {
  const Lang lang = style.lang;
  const bool narrow = style.narrow;
  int32_t widest = 0, biggest = 0;
  for (const TrendBlock& b : t.blocks) widest = std::max(widest, digitsOf(b.largest));
  for (const TrendRow& r : t.rows)
    for (const auto& block : r.cells)
      for (int32_t c : block) biggest = std::max(biggest, c);
  // Wide cells fit the widest number and the largest omission shown, at least 2: numbers up to 33
  // with an omission of 120 give 3. Narrow cells are one character.
  const size_t cw = narrow ? 1 : static_cast<size_t>(std::max({2, widest, digitsOf(biggest)}));

  // The period column fits its heading, every period, and in wide mode the footer label too.
  size_t periodW = displayWidth(label("period", lang));
  for (const TrendRow& r : t.rows) periodW = std::max(periodW, displayWidth(r.period));
  if (!narrow) periodW = std::max(periodW, displayWidth(label("shown_hits", lang)));

  // Series columns: value and, when wide, its moving average.
  struct Col {
    std::string head;
    std::vector<std::string> cells;
    size_t width;
  };
  std::vector<Col> cols;
  for (const Series& s : kSeries) {
    Col v{label(s.key, lang), {}, 0}, m{label(s.maKey, lang), {}, 0};
    for (const TrendRow& r : t.rows) {
      v.cells.push_back(std::to_string(r.*s.value));
      m.cells.push_back(fixed(r.*s.ma, 1));
    }
    cols.push_back(std::move(v));
    if (!narrow) cols.push_back(std::move(m));
  }
  for (Col& c : cols) {
    c.width = displayWidth(c.head);
    for (const std::string& s : c.cells) c.width = std::max(c.width, displayWidth(s));
  }

  const char* sep = narrow ? "|" : " |";
  // Wide cells are a space plus cw columns, narrow cells one character: 33 numbers at cw 2 take 99
  // columns.
  auto blockWidth = [&](const TrendBlock& b) {
    return static_cast<size_t>(b.columns()) * (narrow ? 1 : cw + 1);
  };
  std::string out;
  // Writes the series headings after the last block, right-aligned like their cells.
  auto seriesHeads = [&] {
    out += sep;
    for (const Col& c : cols) out += " " + padLeft(c.head, c.width);
  };

  // Block titles.
  out += std::string(periodW, ' ');
  for (const TrendBlock& b : t.blocks) {
    out += sep;
    // The wide title sits after a space and is clipped one column shorter so the block keeps its
    // width.
    std::string title = narrow ? clip(blockTitle(b, lang), blockWidth(b))
                               : " " + clip(blockTitle(b, lang), blockWidth(b) - 1);
    out += padRight(title, blockWidth(b));
  }
  out += sep;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += '\n';

  // Number headings: one line wide; tens and units lines narrow.
  const bool tens = std::any_of(t.blocks.begin(), t.blocks.end(),
                                [](const TrendBlock& b) { return b.largest >= 10; });
  if (narrow && tens) {
    out += std::string(periodW, ' ');
    for (const TrendBlock& b : t.blocks) {
      out += sep;
      for (int32_t x = b.smallest; x <= b.largest; ++x)
        out += x >= 10 ? static_cast<char>('0' + x / 10 % 10) : ' ';
    }
    out += sep;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += '\n';
  }
  out += padRight(label("period", lang), periodW);
  for (const TrendBlock& b : t.blocks) {
    out += sep;
    for (int32_t x = b.smallest; x <= b.largest; ++x) {
      if (narrow) {
        out += static_cast<char>('0' + x % 10);
      } else {
        out += ' ';
        // Wide headings are zero-padded to the digits of the block's largest number (01 to 33),
        // then right-aligned in the cell.
        out += padLeft(padded(x, digitsOf(b.largest)), cw);
      }
    }
  }
  seriesHeads();
  out += '\n';

  for (size_t i = 0; i < t.rows.size(); ++i) {
    const TrendRow& r = t.rows[i];
    out += padRight(r.period, periodW);
    for (size_t k = 0; k < t.blocks.size(); ++k) {
      const TrendBlock& b = t.blocks[k];
      out += sep;
      for (size_t c = 0; c < r.cells[k].size(); ++c) {
        const int32_t v = r.cells[k][c];
        if (narrow) {
          // Ten or more omissions collapse to + so each narrow cell stays one character.
          std::string text = v == 0    ? "O"
                             : v >= 10 ? "+"
                                       : std::string(1, static_cast<char>('0' + v));
          // With colour each cell is wrapped in its own escape and reset, so a colour never runs
          // into the next cell.
          out += style.color ? (v == 0 ? (b.second ? kHitSecond : kHitMain) : kGrey) + text + kReset
                             : text;
          continue;
        }
        // A wide hit shows the number itself, padded like the heading; an omission shows its
        // count.
        std::string text = v == 0
                               ? padded(b.smallest + static_cast<int32_t>(c), digitsOf(b.largest))
                               : std::to_string(v);
        if (style.color) {
          out += ' ';
          // The text is padded before the escapes are added, so the escapes take no cell width.
          out += (v == 0 ? (b.second ? kHitSecond : kHitMain) : kGrey) + padLeft(text, cw) + kReset;
        } else {
          // Without colour a star before a number tells a hit from an omission.
          out += padLeft(v == 0 ? "*" + text : text, cw + 1);
        }
      }
    }
    out += sep;
    for (const Col& c : cols) out += " " + padLeft(c.cells[i], c.width);
    out += '\n';
  }

  // The footer of hits per number appears only in wide mode.
  if (!narrow) {
    out += padRight(label("shown_hits", lang), periodW);
    for (size_t k = 0; k < t.blocks.size(); ++k) {
      out += sep;
      for (int32_t count : t.shownHits[k]) out += " " + padLeft(std::to_string(count), cw);
    }
    out += sep;
    out += '\n';
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// SVG

namespace {

// CJK font families in order of preference, ending in the generic sans-serif so a viewer always
// has some font.
constexpr const char* kFonts =
    "'Noto Sans CJK SC','Source Han Sans SC','WenQuanYi Zen Hei','WenQuanYi Micro Hei',"
    "'Microsoft YaHei','SimHei','PingFang SC','Hiragino Sans GB','Heiti SC',sans-serif";
constexpr int kCell = 20;      // column width and row height
constexpr int kBlockGap = 10;  // between blocks
constexpr int kBandWidth = 130;
constexpr int kBandGap = 12;
// y of the first data row; block titles sit at kTop - 28, number headings at kTop - 6, and the
// grid starts one row above.
constexpr int kTop = 88;  // first row
constexpr const char* kRed = "#d62828";
constexpr const char* kBlue = "#1c5fd4";

// Text for XML character data and attribute values; control characters, which XML 1.0
// cannot carry, are dropped.
std::string xml(std::string_view s) {
  // Bytes from 0x80 up pass through, so UTF-8 text survives; of the control bytes only tab is
  // kept, so newlines and carriage returns vanish.
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

std::string num(double v) {
  return fixed(v, 1);
}

}  // namespace

std::string renderTrendSvg(const TrendLayout& t, const TrendSvgStyle& style) {
  const Lang lang = style.lang;
  const int rows = static_cast<int>(t.rows.size());
  size_t periodChars = displayWidth(label("period", lang));
  periodChars = std::max(periodChars, displayWidth(label("shown_hits", lang)));
  for (const TrendRow& r : t.rows) periodChars = std::max(periodChars, displayWidth(r.period));
  const int left = 10;
  // Periods get about 7 pixels per display column plus 12 of margin: a 7-column period gives 61.
  const int periodW = static_cast<int>(periodChars) * 7 + 12;

  std::vector<int> blockX;
  // blockX holds each block's left edge; a block is kCell per number, then kBlockGap before the
  // next.
  int x = left + periodW;
  for (const TrendBlock& b : t.blocks) {
    blockX.push_back(x);
    x += b.columns() * kCell + kBlockGap;
  }
  // The gap after the last block is taken back, so the grid ends at the last column.
  const int gridRight = x - kBlockGap;
  const int bandsX = gridRight + 16;
  // The three series bands sit to the right of the grid, each kBandWidth wide plus kBandGap, with
  // a 10-pixel margin at the end.
  const int width = bandsX + static_cast<int>(kSeries.size()) * (kBandWidth + kBandGap) + 10;
  // The footer row follows the last data row directly; the legend goes 24 pixels below the footer
  // row's bottom.
  const int footerY = kTop + rows * kCell;
  const int legendY = footerY + kCell + 24;
  const int height = legendY + 14;

  std::string o;
  o.reserve(static_cast<size_t>(rows) * 2048 + 4096);
  o += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  o += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
       "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
       std::to_string(height) + "\" font-family=\"" + kFonts + "\">\n";
  o += "<rect width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
       "\" fill=\"#ffffff\"/>\n";
  o += "<text x=\"" + std::to_string(left) + "\" y=\"22\" font-size=\"15\" font-weight=\"bold\">" +
       xml(style.title) + "</text>\n";
  o += "<text x=\"" + std::to_string(left) + "\" y=\"42\" font-size=\"12\" fill=\"#555555\">" +
       xml(style.subtitle) + "</text>\n";

  // Bands of five rows, every other one shaded, so a row can be followed across.
  for (int r0 = 5; r0 < rows; r0 += 10)
    o += "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(kTop + r0 * kCell) +
         "\" width=\"" + std::to_string(width - 2 * left) + "\" height=\"" +
         std::to_string(std::min(5, rows - r0) * kCell) + "\" fill=\"#f3f5f7\"/>\n";

  // Grid: a line under every row and between columns.
  std::string grid;
  // Horizontal lines run from the top of the first row to the bottom of the footer row (rows + 2
  // lines); the vertical lines below also span the heading row, and c runs to columns() to close
  // each block's right edge.
  for (int r = 0; r <= rows + 1; ++r)
    grid += "M" + std::to_string(left) + " " + std::to_string(kTop + r * kCell) + "H" +
            std::to_string(gridRight);
  for (size_t k = 0; k < t.blocks.size(); ++k)
    for (int c = 0; c <= t.blocks[k].columns(); ++c)
      grid += "M" + std::to_string(blockX[k] + c * kCell) + " " + std::to_string(kTop - kCell) +
              "V" + std::to_string(footerY + kCell);
  o += "<path d=\"" + grid + "\" stroke=\"#dde1e5\" stroke-width=\"1\" fill=\"none\"/>\n";

  // Headings.
  o += "<g font-size=\"12\" fill=\"#333333\">\n";
  o += "<text x=\"" + std::to_string(left + 2) + "\" y=\"" + std::to_string(kTop - 6) + "\">" +
       xml(label("period", lang)) + "</text>\n";
  for (size_t k = 0; k < t.blocks.size(); ++k) {
    const TrendBlock& b = t.blocks[k];
    o += "<text x=\"" + std::to_string(blockX[k] + 2) + "\" y=\"" + std::to_string(kTop - 28) +
         "\" font-weight=\"bold\" fill=\"" + (b.second ? kBlue : kRed) + "\">" +
         xml(blockTitle(b, lang)) + "</text>\n";
  }
  o += "</g>\n<g font-size=\"11\" fill=\"#333333\" text-anchor=\"middle\">\n";
  for (size_t k = 0; k < t.blocks.size(); ++k) {
    const TrendBlock& b = t.blocks[k];
    // Numbers are centred in their columns, zero-padded as in the text chart.
    for (int32_t n = b.smallest; n <= b.largest; ++n)
      o += "<text x=\"" + std::to_string(blockX[k] + (n - b.smallest) * kCell + kCell / 2) +
           "\" y=\"" + std::to_string(kTop - 6) + "\">" + padded(n, digitsOf(b.largest)) +
           "</text>\n";
  }
  o += "</g>\n";

  // Periods and cells: omissions in grey, hits as balls.
  std::string periods, misses, balls;
  for (int r = 0; r < rows; ++r) {
    const TrendRow& row = t.rows[static_cast<size_t>(r)];
    const int cy = kTop + r * kCell + kCell / 2;
    // 4 pixels below the centre serves as the text baseline, which roughly centres the figures in
    // the cell.
    const std::string base = std::to_string(cy + 4);
    periods += "<text x=\"" + std::to_string(left + 2) + "\" y=\"" + base + "\">" +
               xml(row.period) + "</text>\n";
    for (size_t k = 0; k < t.blocks.size(); ++k) {
      const TrendBlock& b = t.blocks[k];
      for (size_t c = 0; c < row.cells[k].size(); ++c) {
        const int cx = blockX[k] + static_cast<int>(c) * kCell + kCell / 2;
        const int32_t v = row.cells[k][c];
        if (v == 0) {
          balls += std::string("<circle class=\"") + (b.second ? "hit2" : "hit") + "\" cx=\"" +
                   std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\" r=\"9\" fill=\"" +
                   (b.second ? kBlue : kRed) + "\"/><text x=\"" + std::to_string(cx) + "\" y=\"" +
                   base + "\">" +
                   padded(b.smallest + static_cast<int32_t>(c), digitsOf(b.largest)) + "</text>\n";
        } else {
          misses += "<text x=\"" + std::to_string(cx) + "\" y=\"" + base + "\">" +
                    std::to_string(v) + "</text>\n";
        }
      }
    }
  }
  o += "<g font-size=\"12\" fill=\"#222222\">\n" + periods + "</g>\n";
  o += "<g font-size=\"10\" fill=\"#9aa0a6\" text-anchor=\"middle\">\n" + misses + "</g>\n";
  o += "<g font-size=\"11\" font-weight=\"bold\" fill=\"#ffffff\" text-anchor=\"middle\">\n" +
       balls + "</g>\n";

  // Footer: hits among the rows shown.
  const std::string footBase = std::to_string(footerY + kCell / 2 + 4);
  o += "<g font-size=\"11\" fill=\"#333333\" text-anchor=\"middle\">\n";
  o += "<text x=\"" + std::to_string(left + 2) + "\" y=\"" + footBase +
       "\" text-anchor=\"start\">" + xml(label("shown_hits", lang)) + "</text>\n";
  for (size_t k = 0; k < t.blocks.size(); ++k)
    for (size_t c = 0; c < t.shownHits[k].size(); ++c)
      o += "<text x=\"" + std::to_string(blockX[k] + static_cast<int>(c) * kCell + kCell / 2) +
           "\" y=\"" + footBase + "\">" + std::to_string(t.shownHits[k][c]) + "</text>\n";
  o += "</g>\n";

  // Bands: each series and its moving average as lines down the rows.
  for (size_t s = 0; s < kSeries.size(); ++s) {
    const Series& series = kSeries[s];
    const int bx = bandsX + static_cast<int>(s) * (kBandWidth + kBandGap);
    // lo and hi span both the values and the averages of the rows shown, seeded with the first
    // value; with no rows both stay 0.
    double lo = 0, hi = 0;
    for (size_t r = 0; r < t.rows.size(); ++r) {
      double v = t.rows[r].*series.value, m = t.rows[r].*series.ma;
      if (r == 0) lo = hi = v;
      lo = std::min({lo, v, m});
      hi = std::max({hi, v, m});
    }
    auto xOf = [&](double v) {
      // Maps lo..hi onto the band with 8 pixels of margin each side: lo 60, hi 140 and v 100 give
      // bx + 8 + 0.5 * 114 = bx + 65. When every value is equal, all points go to the centre, also
      // bx + 65.
      return hi > lo ? bx + 8 + (v - lo) / (hi - lo) * (kBandWidth - 16) : bx + kBandWidth / 2.0;
    };
    o += "<rect x=\"" + std::to_string(bx) + "\" y=\"" + std::to_string(kTop) + "\" width=\"" +
         std::to_string(kBandWidth) + "\" height=\"" + std::to_string(rows * kCell) +
         "\" fill=\"none\" stroke=\"#dde1e5\"/>\n";
    o += std::string("<text x=\"") + std::to_string(bx) + "\" y=\"" + std::to_string(kTop - 28) +
         "\" font-size=\"12\" font-weight=\"bold\" fill=\"" + series.color + "\">" +
         xml(label(series.key, lang)) + "  " + xml(label("ma", lang)) + " " + std::to_string(t.ma) +
         "</text>\n";
    o += "<text x=\"" + std::to_string(bx) + "\" y=\"" + std::to_string(kTop - 6) +
         "\" font-size=\"10\" fill=\"#777777\">" + num(lo) + "</text>\n";
    o += "<text x=\"" + std::to_string(bx + kBandWidth) + "\" y=\"" + std::to_string(kTop - 6) +
         "\" font-size=\"10\" fill=\"#777777\" text-anchor=\"end\">" + num(hi) + "</text>\n";
    std::string line, average, markers;
    for (int r = 0; r < rows; ++r) {
      const TrendRow& row = t.rows[static_cast<size_t>(r)];
      const std::string cy = std::to_string(kTop + r * kCell + kCell / 2);
      const std::string vx = num(xOf(row.*series.value));
      // Points are written as x,y pairs separated by spaces, one per row, at the row's centre.
      line += (r ? " " : "") + vx + "," + cy;
      average += (r ? " " : "") + num(xOf(row.*series.ma)) + "," + cy;
      markers += std::string("<circle class=\"") + series.key + "\" cx=\"" + vx + "\" cy=\"" + cy +
                 "\" r=\"3\"/>";
    }
    // Paint order follows document order: the faded dashed average first, the solid value line
    // over it, the markers on top.
    o += std::string("<polyline points=\"") + average + "\" fill=\"none\" stroke=\"" +
         series.color +
         "\" stroke-width=\"1.5\" stroke-dasharray=\"4 3\" stroke-opacity=\"0.55\"/>\n";
    o += std::string("<polyline points=\"") + line + "\" fill=\"none\" stroke=\"" + series.color +
         "\" stroke-width=\"1.5\"/>\n";
    o += std::string("<g fill=\"") + series.color + "\">" + markers + "</g>\n";
  }

  // Legend.
  const bool zh = lang == Lang::kZh;
  o += "<text x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(legendY) +
       "\" font-size=\"11\" fill=\"#555555\">" +
       xml(zh ? "圆球：当期开出；灰色数字：当前遗漏（距上次开出的期数，从第一期起算）；实线：当期值"
                "，"
                "虚线：" +
                    std::to_string(t.ma) + "期均线"
              : "ball: drawn; grey figure: omission (draws since its last hit, counted from the "
                "first draw); solid line: value, dashed: " +
                    std::to_string(t.ma) + "-draw moving average") +
       "</text>\n";
  o += "</svg>\n";
  return o;
}

}  // namespace qztools
