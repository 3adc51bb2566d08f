// The per-draw statistics of qz analyze and their summary.
#include "host/analysis.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

#include "calc/clsjbjs.h"
#include "data/qzdata.h"
#include "platform/automation/text.h"

namespace qzhost {

using qz::Text;

namespace {
// A Cell shows its first `size` parts. These builders make cells of 1, 2 or 3 parts, and blank()
// makes a cell with no parts for draws without a statistic.
Cell one(int32_t a) {
  return Cell{1, {a, 0, 0}};
}
Cell ratio(int32_t a, int32_t b) {
  return Cell{2, {a, b, 0}};
}
Cell ratio(int32_t a, int32_t b, int32_t c) {
  return Cell{3, {a, b, c}};
}
Cell blank() {
  return Cell{0, {}};
}

std::string fixed2(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", x);
  return buf;
}

}  // namespace

// to_chars writes no terminator, so only the written range is appended. 24 bytes holds any int64
// with its sign.
void appendInt(std::string& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Joins the shown parts with ':'. For example, Cell{2, {3, 2, 0}} gives "3:2", and a blank cell
// gives an empty text.
std::string cellText(const Cell& c) {
  std::string s;
  for (int i = 0; i < c.size; ++i) {
    if (i) s += ':';
    appendInt(s, c.v[static_cast<size_t>(i)]);
  }
  return s;
}

// Statistics of every draw in time order. The history table handed to GetYLZH holds
// period, date and the numbers as texts, one row per draw, oldest at row 1.
std::vector<Row> computeRows(const History& h, const AnalyzeOptions& o) {
  qzcalc::clsJBJS jb;  // typed: the library is linked, nothing to create by name
  const qztools::Game& game = h.game;
  const int32_t take = game.take;
  const int32_t n = static_cast<int32_t>(h.draws.size());
  qz::SafeArray<Text> table;
  // The table is 1-based, with rows 1 to n. Columns 1 and 2 hold period and date, and the numbers
  // start at column 3, so take 6 gives columns 1 to 8.
  table.redim(1, n, 1, take + 2);
  for (int32_t i = 1; i <= n; ++i) {
    const DrawRecord& d = h.draws[static_cast<size_t>(i - 1)];
    table(i, 1) = qz::fromUtf8(d.period);
    table(i, 2) = qz::fromUtf8(d.date);
    for (int32_t k = 0; k < take; ++k)
      table(i, k + 3) = qz::fromAscii(std::to_string(d.main[static_cast<size_t>(k)]));
  }
  auto lottery = std::make_shared<qzdata::CaiPiao>();
  // The lottery tells GetYLZH how many numbers are drawn and their range.
  lottery->P_Get = take;
  lottery->PSmall = game.smallest;
  lottery->PLarge = game.largest;

  std::vector<Row> rows;
  rows.reserve(static_cast<size_t>(n));
  qzcalc::Draw previous;
  for (int32_t i = 1; i <= n; ++i) {
    const std::vector<int32_t>& numbers = h.draws[static_cast<size_t>(i - 1)].main;
    qzcalc::Draw d = qzdata::makeDraw(numbers);
    int32_t acLarge = 0;
    int32_t zhong = 0, xiao = 0, dxhe = 0, dazhe = 0, zxhe = 0;
    int32_t qh = 0, oh = 0;
    // limit is reset from the options for each draw before DXHao receives it.
    int32_t limit = o.limit, daHe = 0, xiaoHe = 0, daNum = 0, xiaoNum = 0, daOu = 0, xiaoOu = 0;
    jb.QiOuHe(d, qh, oh);
    jb.DXHao(d, limit, daHe, xiaoHe, daNum, xiaoNum, daOu, xiaoOu);
    // Evens are the big plus the small evens, and odds are take minus evens. Take 5 with daOu 1
    // and xiaoOu 1 gives 3:2.
    int32_t even = daOu + xiaoOu;
    int32_t qi = i;
    int32_t primes = jb.ZhiShu(d);
    // Under the lottery prime rule, each drawn number below 1 is taken off the count ZhiShu
    // returns.
    if (game.primes == qztools::PrimeRule::kLottery)
      primes -= static_cast<int32_t>(
          std::count_if(numbers.begin(), numbers.end(), [](int32_t x) { return x < 1; }));
    // Cells follow the fixed column order that summarize() indexes. The first draw has no previous
    // draw, so its two last-draw cells are blank.
    rows.push_back(Row{
        one(jb.GetQhz(d)),
        one(jb.HeZhi(d)),
        one(jb.GetAC(d, acLarge)),
        one(jb.GuaDu(d, zhong, xiao, dxhe, dazhe, zxhe)),
        one(qh),
        one(oh),
        ratio(take - even, even),
        ratio(daNum, xiaoNum),
        ratio(jb.GetYu_0(d), jb.GetYu_1(d), jb.GetYu_2(d)),
        one(primes),
        one(jb.LianNum(d)),
        one(jb.SLianHao(d)),
        previous ? one(jb.LastSameNum(previous, d)) : blank(),
        previous ? one(jb.LastXL(previous, d)) : blank(),
        one(jb.GetYLZH(table, lottery, qi, d)),
    });
    previous = std::move(d);
  }
  return rows;
}

std::vector<const char*> digitColumns(const qztools::Game& g) {
  // Matches the layout of computeDigitRows: the form column comes first, and only for three-digit
  // games.
  if (!g.positional) return {};
  if (g.take == 3) return {"form", "size_pattern", "parity_pattern"};
  return {"size_pattern", "parity_pattern"};
}

std::vector<std::vector<std::string>> computeDigitRows(const History& h, const AnalyzeOptions& o) {
  std::vector<std::vector<std::string>> rows;
  if (!h.game.positional) return rows;
  qzcalc::clsJBJS jb;
  const bool form = h.game.take == 3;
  rows.reserve(h.draws.size());
  for (const DrawRecord& d : h.draws) {
    std::vector<std::string> row;
    if (form) {
      const auto& x = d.main;  // ascending
      // With the numbers ascending, x[0] == x[2] means all three are equal, and any equal adjacent
      // pair means two are alike. 2, 2, 7 gives group3, and 1, 4, 9 gives group6.
      row.push_back(x[0] == x[2] ? "triple" : x[0] == x[1] || x[1] == x[2] ? "group3" : "group6");
    }
    std::string size, parity;
    for (int32_t digit : d.mainDrawn) {
      // Each digit, in drawn order, is classed alone. A nonzero daNum gives 'B', otherwise 'S',
      // and any even count gives 'E', otherwise 'O'.
      qzcalc::Draw one = qzdata::makeDraw(std::span<const int32_t>(&digit, 1));
      int32_t limit = o.limit, daHe = 0, xiaoHe = 0, daNum = 0, xiaoNum = 0, daOu = 0, xiaoOu = 0;
      jb.DXHao(one, limit, daHe, xiaoHe, daNum, xiaoNum, daOu, xiaoOu);
      size += daNum ? 'B' : 'S';
      parity += daOu + xiaoOu ? 'E' : 'O';
    }
    row.push_back(size);
    row.push_back(parity);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string digitText(const std::string& code, qztools::Lang lang) {
  if (lang == qztools::Lang::kEn) return code;
  if (code == "group6" || code == "group3" || code == "triple") return qztools::label(code, lang);
  std::string out;
  // Each letter maps to one character, and every letter other than B, S and O maps to 偶.
  for (char c : code) out += c == 'B' ? "大" : c == 'S' ? "小" : c == 'O' ? "奇" : "偶";
  return out;
}

std::pair<std::string, int> mostFrequent(const std::vector<std::vector<std::string>>& rows,
                                         size_t column) {
  std::map<std::string, int> counts;
  for (const auto& r : rows) ++counts[r[column]];
  // The map iterates keys in ascending order and only a strictly higher count replaces the best,
  // so ties go to the smallest text. No rows gives {"", 0}.
  std::pair<std::string, int> best{"", 0};
  for (const auto& [value, count] : counts)
    if (count > best.second) best = {value, count};
  return best;
}

Summary summarize(const std::vector<Row>& rows, size_t column) {
  Summary s;
  std::map<std::array<int32_t, 3>, int> counts;
  std::array<double, 3> total{};
  for (const Row& r : rows) {
    const Cell& c = r[column];
    // Blank cells are skipped, so the first draw's last-draw columns neither count nor affect min,
    // max or mean.
    if (c.size == 0) continue;
    s.size = c.size;
    // Arrays compare part by part, so for ratios 3:2 is below 3:3 and above 2:9.
    if (s.draws == 0 || c.v < s.min.v) s.min = c;
    if (s.draws == 0 || c.v > s.max.v) s.max = c;
    for (size_t k = 0; k < 3; ++k) total[k] += c.v[k];
    ++counts[c.v];
    ++s.draws;
  }
  for (const auto& [value, count] : counts) {  // ascending: ties go to the smaller value
    if (count > s.modeCount) {
      s.modeCount = count;
      s.mode = Cell{s.size, value};
    }
  }
  for (size_t k = 0; k < 3 && s.draws; ++k) s.mean[k] = total[k] / s.draws;
  // With no draws, all three cells get size 0 and print as empty text.
  s.min.size = s.max.size = s.mode.size = s.draws ? s.size : 0;
  return s;
}

std::string meanText(const Summary& s) {
  if (!s.draws) return "";
  std::string t;
  // Shows each mean part to two decimals, joined by ':'. For example, means 2.5 and 3 give
  // "2.50:3.00".
  for (int k = 0; k < s.size; ++k) t += (k ? ":" : "") + fixed2(s.mean[static_cast<size_t>(k)]);
  return t;
}

}  // namespace qzhost
