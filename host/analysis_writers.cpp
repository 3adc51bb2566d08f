// The table, CSV and JSON outputs of qz analyze.
#include "host/analysis_writers.h"

#include <algorithm>
#include <charconv>

#include "host/json.h"
#include "tools/text_width.h"

namespace qzhost {

using qztools::label;
using qztools::Lang;

namespace {
// Counts decimal digits by dividing by ten until the value is below ten: 7 gives 1, 33 gives 2,
// and any value below 10, including 0, gives 1.
int32_t countDigits(int32_t v) {
  int32_t d = 1;
  while (v >= 10) v /= 10, ++d;
  return d;
}

// Writes v in decimal after enough zeros to fill width characters; a value already as wide or
// wider is written as is. With width 2, 7 becomes "07" and 33 stays "33". The 24-byte buffer holds
// any int32_t.
void appendPadded(std::string& out, int32_t v, int32_t width) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  for (auto n = r.ptr - buf; n < width; ++n) out += '0';
  out.append(buf, r.ptr);
}

// Joins the numbers with single spaces, each zero-padded to width, so {3, 7, 33} at width 2 gives
// "03 07 33"; an empty vector gives "".
std::string numbersText(const std::vector<int32_t>& v, int32_t width) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ' ';
    appendPadded(s, v[i], width);
  }
  return s;
}

// Pads both bounds to the digit count of hi so they line up: range(1, 33) gives "01-33" and
// range(0, 9) gives "0-9".
std::string range(int32_t lo, int32_t hi) {
  std::string t;
  int32_t w = countDigits(hi);
  appendPadded(t, lo, w);
  t += "-";
  appendPadded(t, hi, w);
  return t;
}

// A named game shows its own title. An unnamed one is described from its pools in the chosen
// language, e.g. "main zone 01-33, 6 numbers; second zone 1 from 01-16". The big-number limit is
// appended only when one is given.
std::string gameText(const qztools::Game& g, std::optional<int32_t> limit, Lang lang) {
  const bool zh = lang == Lang::kZh;
  std::string t;
  if (!g.name.empty()) {
    t = g.title;
  } else if (zh) {
    t = "前区 " + range(g.smallest, g.largest) + " 选 " + std::to_string(g.take);
    if (g.hasSecond())
      t += "；后区 " + range(g.secondSmallest, g.secondLargest) + " 选 " +
           std::to_string(*g.secondTake);
  } else {
    t = "main zone " + range(g.smallest, g.largest) + ", " + std::to_string(g.take) + " numbers";
    if (g.hasSecond())
      t += "; second zone " + std::to_string(*g.secondTake) + " from " +
           range(g.secondSmallest, g.secondLargest);
  }
  if (!limit) return t;
  return t + (zh ? "；大号：大于 " : "; big above ") + std::to_string(*limit);
}

// Explains how the draws were put in time order. File order always has its own note. Date or
// period order gets a note only when the file listed them newest first (reversed). Otherwise it
// falls through to the common "oldest draw first, as given".
std::string orderText(const History& h, const Source& src, Lang lang) {
  const bool zh = lang == Lang::kZh;
  switch (h.order) {
    case qztools::Order::kFile:
      return zh ? "期号不全是数字且并非每期都有日期：按文件顺序，视第一行为最早一期"
                : "as given: the periods are not all whole numbers and not every draw has a "
                  "date, so the first line is taken as the oldest draw";
    case qztools::Order::kDates:
      if (h.reversed)
        return zh ? src.name + " 中日期递减：已倒序读取，最早一期在前"
                  : "dates decrease in " + src.name + ": read in reverse, oldest draw first";
      break;
    case qztools::Order::kPeriods:
      if (h.reversed)
        return zh ? src.name + " 中期号递减：已倒序读取，最早一期在前"
                  : "periods decrease in " + src.name + ": read in reverse, oldest draw first";
      break;
  }
  return zh ? "按原顺序，最早一期在前" : "oldest draw first, as given";
}

// A CSV field: quoted when it holds a separator, a quote or a line break.
std::string csvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  // Each quote inside the field is doubled, so a"b becomes "a""b".
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// A blank cell becomes null and a single value becomes a bare number. A ratio becomes a string
// such as "3:3", because it is not a JSON number.
std::string jsonCell(const Cell& c) {
  if (c.size == 0) return "null";
  if (c.size == 1) return std::to_string(c.v[0]);
  return "\"" + cellText(c) + "\"";
}

// Numbers are separated by ", ", so {1, 2, 3} gives "[1, 2, 3]"; an empty vector gives "[]".
std::string jsonList(const std::vector<int32_t>& v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ", ";
    appendInt(s, v[i]);
  }
  return s + "]";
}

// The columns before the statistics: period, date, numbers, [drawn], [second], and the
// digit games' own columns; with what each row shows in them.
struct Lead {
  std::vector<std::string> keys;
  // drawn: the drawn order gets its own column. second: the game has a second zone.
  bool drawn = false, second = false;
  // Keys of the digit games' own columns, as returned by digitColumns.
  std::vector<const char*> digits;
};

// Adds the drawn, second and digit keys under the same conditions that leadValues uses to add
// their values. If the two disagree, the values shift against the headers.
Lead leadColumns(const History& h) {
  Lead l;
  l.keys = {"period", "date", "numbers"};
  // Positional games show their digits by position already.
  l.drawn = !h.game.positional && h.anyDrawnDiffers();
  if (l.drawn) l.keys.push_back("drawn");
  l.second = h.game.hasSecond();
  if (l.second) l.keys.push_back("second");
  l.digits = digitColumns(h.game);
  for (const char* d : l.digits) l.keys.push_back(d);
  return l;
}

// The numbers column shows the drawn order for positional games and the sorted numbers otherwise.
// Numbers are padded to the digit count of the pool's largest number, e.g. 2 for a 1-33 pool.
// a.digitRows must have a row i whenever the game has digit columns.
std::vector<std::string> leadValues(const Analysis& a, const Lead& l, size_t i, Lang lang) {
  const History& h = a.history;
  const DrawRecord& d = h.draws[i];
  const int32_t w = countDigits(h.game.largest), sw = countDigits(h.game.secondLargest);
  std::vector<std::string> v = {d.period, d.date,
                                numbersText(h.game.positional ? d.mainDrawn : d.main, w)};
  if (l.drawn) v.push_back(numbersText(d.mainDrawn, w));
  if (l.second) v.push_back(numbersText(d.second, sw));
  for (size_t k = 0; k < l.digits.size(); ++k) v.push_back(digitText(a.digitRows[i][k], lang));
  return v;
}

}  // namespace

std::vector<std::string> historyHeader(const History& h, const Source& src,
                                       std::optional<int32_t> limit, Lang lang) {
  // Chinese labels take a full-width colon with no space after it.
  const char* colon = lang == Lang::kZh ? "：" : ": ";
  std::vector<std::string> lines = {
      label("game", lang) + colon + gameText(h.game, limit, lang),
      label("order", lang) + colon + orderText(h, src, lang),
  };
  // The encoding line appears only when the recorded encoding is not exactly "UTF-8".
  if (h.encoding != "UTF-8") lines.push_back(label("encoding", lang) + colon + h.encoding);
  return lines;
}

// Makes two passes over the rows: the first measures every column and the second writes them, so
// leadValues runs twice per draw. o.limit always converts to a filled optional, so the header
// always states the big-number limit. writeIfFull after each row lets the pending buffer flush in
// pieces instead of growing with the history.
void writeTable(Output& out, const Analysis& a, const AnalyzeOptions& o, const Source& src) {
  const History& h = a.history;
  const std::vector<Row>& rows = a.rows;
  const Lang lang = o.lang;
  std::string& b = out.pending();
  b += "qz analyze: " + src.describe(lang) + "\n";
  for (const std::string& l : historyHeader(h, src, o.limit, lang)) b += l + "\n";
  b += "\n";

  const Lead lead = leadColumns(h);
  const size_t fixedCols = lead.keys.size();
  std::vector<std::string> heads;
  for (const std::string& k : lead.keys) heads.push_back(label(k, lang));
  for (const char* c : kColumns) heads.push_back(label(c, lang));
  // Column widths: the widest of header and values, in display columns.
  std::vector<size_t> width(heads.size());
  // Headers and lead values may hold Chinese text, so they are measured in display columns.
  // Statistic cells are only digits and colons, so their byte size is used below.
  for (size_t k = 0; k < heads.size(); ++k) width[k] = qztools::displayWidth(heads[k]);
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::string> v = leadValues(a, lead, i, lang);
    for (size_t k = 0; k < fixedCols; ++k)
      width[k] = std::max(width[k], qztools::displayWidth(v[k]));
    for (size_t k = 0; k < kStats; ++k)
      width[fixedCols + k] = std::max(width[fixedCols + k], cellText(rows[i][k]).size());
  }
  // Separates columns with two spaces. Lead columns are left-aligned like their headers and
  // statistics are right-aligned. A left-aligned last column is not padded.
  auto put = [&](size_t k, const std::string& text, bool left) {
    if (k) b += "  ";
    if (!left)
      b += qztools::padLeft(text, width[k]);
    else if (k + 1 < heads.size())
      b += qztools::padRight(text, width[k]);
    else
      b += text;
  };
  for (size_t k = 0; k < heads.size(); ++k) put(k, heads[k], k < fixedCols);
  b += '\n';
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::string> v = leadValues(a, lead, i, lang);
    for (size_t k = 0; k < fixedCols; ++k) put(k, v[k], true);
    for (size_t k = 0; k < kStats; ++k) put(fixedCols + k, cellText(rows[i][k]), false);
    b += '\n';
    out.writeIfFull();
  }
  if (!o.summary) return;

  b += lang == Lang::kZh
           ? "\n" + label("summary", lang) + "：共 " + std::to_string(rows.size()) + " 期\n"
           : "\nsummary over " + std::to_string(rows.size()) + " draws\n";
  // The summary is a second table of six columns, headed by its own label row.
  std::vector<std::array<std::string, 6>> lines = {
      {label("statistic", lang), label("draws", lang), label("min", lang), label("max", lang),
       label("mean", lang), label("most_frequent", lang)}};
  // Digit columns only have a most frequent value. Their min, max and mean stay blank, and their
  // draw count is every row.
  for (size_t k = 0; k < lead.digits.size(); ++k) {
    auto [value, count] = mostFrequent(a.digitRows, k);
    lines.push_back({label(lead.digits[k], lang), std::to_string(rows.size()), "", "", "",
                     digitText(value, lang) + " (" + std::to_string(count) + "x)"});
  }
  for (size_t k = 0; k < kStats; ++k) {
    Summary s = summarize(rows, k);
    lines.push_back({label(kColumns[k], lang), std::to_string(s.draws), cellText(s.min),
                     cellText(s.max), meanText(s),
                     s.draws ? cellText(s.mode) + " (" + std::to_string(s.modeCount) + "x)" : ""});
  }
  // The first column is left-aligned, the last is unpadded, and the four between are right-aligned
  // to their widest entry.
  std::array<size_t, 6> sw6{};
  for (const auto& l : lines)
    for (size_t k = 0; k < 6; ++k) sw6[k] = std::max(sw6[k], qztools::displayWidth(l[k]));
  for (const auto& l : lines) {
    for (size_t k = 0; k < 6; ++k) {
      if (k) b += "  ";
      if (k == 0)
        b += qztools::padRight(l[k], sw6[k]);
      else if (k == 5)
        b += l[k];
      else
        b += qztools::padLeft(l[k], sw6[k]);
    }
    b += '\n';
  }
}

// The history header lines become "#" lines before the header row. Lead values and labels go
// through csvField because periods, dates and translated labels may hold commas or quotes.
// Statistic cells are written straight from c.v: a blank cell (size 0) leaves the field empty, and
// a ratio is written as "2:1:3".
void writeCsv(Output& out, const Analysis& a, const AnalyzeOptions& o, const Source& src) {
  const History& h = a.history;
  const std::vector<Row>& rows = a.rows;
  const Lang lang = o.lang;
  std::string& b = out.pending();
  b += "# " + src.describe(lang) + "\n";
  for (const std::string& l : historyHeader(h, src, o.limit, lang)) b += "# " + l + "\n";
  const Lead lead = leadColumns(h);
  for (size_t k = 0; k < lead.keys.size(); ++k)
    b += (k ? "," : "") + csvField(label(lead.keys[k], lang));
  for (const char* c : kColumns) b += "," + csvField(label(c, lang));
  b += '\n';
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::string> v = leadValues(a, lead, i, lang);
    for (size_t k = 0; k < v.size(); ++k) {
      if (k) b += ',';
      b += csvField(v[k]);
    }
    for (const Cell& c : rows[i]) {
      b += ',';
      for (int k = 0; k < c.size; ++k) {
        if (k) b += ':';
        appendInt(b, c.v[static_cast<size_t>(k)]);
      }
    }
    b += '\n';
    out.writeIfFull();
  }
  if (!o.summary) return;
  // The summary follows as a second CSV table after an empty line. The most-frequent count is in
  // its own column rather than written as "(3x)".
  b += "\n";
  for (const char* key :
       {"statistic", "draws", "min", "max", "mean", "most_frequent", "most_frequent_draws"})
    b += (std::string_view(key) == "statistic" ? "" : ",") + csvField(label(key, lang));
  b += "\n";
  for (size_t k = 0; k < lead.digits.size(); ++k) {
    auto [value, count] = mostFrequent(a.digitRows, k);
    // The four commas leave min, max and mean empty for digit columns.
    b += csvField(label(lead.digits[k], lang)) + "," + std::to_string(rows.size()) + ",,,," +
         csvField(digitText(value, lang)) + "," + std::to_string(count) + "\n";
  }
  for (size_t k = 0; k < kStats; ++k) {
    Summary s = summarize(rows, k);
    // cellText and meanText give only digits, colons and points, or "", so they need no quoting.
    b += csvField(label(kColumns[k], lang)) + "," + std::to_string(s.draws) + "," +
         cellText(s.min) + "," + cellText(s.max) + "," + meanText(s) + "," + cellText(s.mode) +
         "," + std::to_string(s.modeCount) + "\n";
  }
}

// Builds a single JSON object by hand. Strings from the file go through jsonString, while keys and
// numbers are written directly. Labels are not translated here: keys come from kColumns and digit
// codes such as "group6" are written raw. "big_above" is always present. "order" tells only
// whether the draws were reversed, and "ordered_by" names what ordered them.
void writeJson(Output& out, const Analysis& a, const AnalyzeOptions& o, const Source& src) {
  const History& h = a.history;
  const qztools::Game& g = h.game;
  const std::vector<Row>& rows = a.rows;
  std::string& b = out.pending();
  b += "{\n  \"source\": " + jsonString(src.description) + ",\n";
  b += "  \"game\": {";
  if (!g.name.empty()) b += "\"name\": " + jsonString(g.name) + ", ";
  b += "\"pool\": [" + std::to_string(g.smallest) + ", " + std::to_string(g.largest) +
       "], \"take\": " + std::to_string(g.take) + ", \"big_above\": " + std::to_string(o.limit);
  if (g.hasSecond())
    b += ", \"second_pool\": [" + std::to_string(g.secondSmallest) + ", " +
         std::to_string(g.secondLargest) + "], \"second_take\": " + std::to_string(*g.secondTake);
  b += std::string(", \"primes\": ") +
       (g.primes == qztools::PrimeRule::kLottery ? "\"1 counts, 0 does not\"" : "\"IsZS\"");
  b += "},\n  \"order\": " + std::string(h.reversed ? "\"reversed\"" : "\"as given\"") + ",\n";
  b += std::string("  \"ordered_by\": ") +
       (h.order == qztools::Order::kPeriods ? "\"periods\""
        : h.order == qztools::Order::kDates ? "\"dates\""
                                            : "\"file\"") +
       ",\n  \"encoding\": " + jsonString(h.encoding) + ",\n";
  const Lead lead = leadColumns(h);
  b += "  \"draws\": [\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    const DrawRecord& d = h.draws[i];
    b += "    {\"period\": " + jsonString(d.period) + ", \"date\": " + jsonString(d.date) +
         ", \"numbers\": " + jsonList(g.positional ? d.mainDrawn : d.main);
    if (lead.drawn) b += ", \"drawn\": " + jsonList(d.mainDrawn);
    // Unlike the table and CSV, where the game decides whether the column exists, "second" appears
    // per draw only when that draw has second-zone numbers.
    if (!d.second.empty()) b += ", \"second\": " + jsonList(d.second);
    for (size_t k = 0; k < lead.digits.size(); ++k)
      b += std::string(", \"") + lead.digits[k] + "\": " + jsonString(a.digitRows[i][k]);
    for (size_t k = 0; k < kStats; ++k)
      b += std::string(", \"") + kColumns[k] + "\": " + jsonCell(rows[i][k]);
    // Every draw but the last is followed by a comma, to keep the array valid JSON.
    b += i + 1 < rows.size() ? "},\n" : "}\n";
    out.writeIfFull();
  }
  b += "  ]";
  if (o.summary) {
    b += ",\n  \"summary\": {\n";
    for (size_t k = 0; k < lead.digits.size(); ++k) {
      auto [value, count] = mostFrequent(a.digitRows, k);
      // A trailing comma is always correct here, because the kStats statistic entries always
      // follow the digit entries.
      b += std::string("    \"") + lead.digits[k] +
           "\": {\"draws\": " + std::to_string(rows.size()) +
           ", \"most_frequent\": " + jsonString(value) +
           ", \"most_frequent_draws\": " + std::to_string(count) + "},\n";
    }
    for (size_t k = 0; k < kStats; ++k) {
      Summary s = summarize(rows, k);
      // A single-value statistic gets a JSON number. A ratio's mean gets a string such as
      // "2.00:3.00". It is null when no draw has the statistic.
      std::string mean = s.size == 1 ? jsonNumber(s.mean[0]) : "\"" + meanText(s) + "\"";
      if (!s.draws) mean = "null";
      b += std::string("    \"") + kColumns[k] + "\": {\"draws\": " + std::to_string(s.draws) +
           ", \"min\": " + jsonCell(s.min) + ", \"max\": " + jsonCell(s.max) +
           ", \"mean\": " + mean + ", \"most_frequent\": " + jsonCell(s.mode) +
           ", \"most_frequent_draws\": " + std::to_string(s.modeCount) + "}" +
           (k + 1 < kStats ? ",\n" : "\n");
    }
    b += "  }";
  }
  b += "\n}\n";
}

}  // namespace qzhost
