// qz analyze: the statistics of every draw of a history, computed by clsJBJS, as a
// table, CSV or JSON, with their distribution over the whole history.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "calc/clsjbjs.h"
#include "host/args.h"
#include "host/command.h"
#include "host/draw_history.h"
#include "host/input.h"
#include "host/json.h"
#include "host/sample_history.h"
#include "platform/automation/registry.h"
#include "platform/platform.h"

namespace qzhost {
namespace {

using qz::Ref;
using qz::Text;

// One value of a statistic: a number, a ratio of two or three counts ("3:3",
// "2:1:3"), or blank where the statistic has nothing to compare with.
struct Cell {
  int size = 1;  // 0: blank
  std::array<int32_t, 3> v{};
};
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

// The statistics shown for each draw, in column order, with the clsJBJS members that
// compute them.
const char* const kColumns[] = {
    "sum",         // GetQhz
    "tail",        // HeZhi
    "ac",          // GetAC
    "span",        // GuaDu
    "odd_sum",     // QiOuHe QH
    "even_sum",    // QiOuHe OH
    "odd_even",    // Count - (DaOu + XiaoOu) : DaOu + XiaoOu, from DXHao
    "big_small",   // DXHao DaNum : XiaoNum
    "route_012",   // GetYu_0 : GetYu_1 : GetYu_2
    "primes",      // ZhiShu
    "pairs",       // LianNum
    "run",         // SLianHao
    "repeats",     // LastSameNum against the previous draw
    "neighbours",  // LastXL against the previous draw
    "omission",    // GetYLZH
};
constexpr size_t kStats = std::size(kColumns);
using Row = std::array<Cell, kStats>;

struct Options {
  Game game;
  int32_t limit = 16;
  std::string format = "table";
  bool summary = true;
};

int32_t countDigits(int32_t v) {
  int32_t d = 1;
  while (v >= 10) v /= 10, ++d;
  return d;
}

void appendInt(std::string& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void appendPadded(std::string& out, int32_t v, int32_t width) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  for (auto n = r.ptr - buf; n < width; ++n) out += '0';
  out.append(buf, r.ptr);
}

std::string cellText(const Cell& c) {
  std::string s;
  for (int i = 0; i < c.size; ++i) {
    if (i) s += ':';
    appendInt(s, c.v[static_cast<size_t>(i)]);
  }
  return s;
}

std::string numbersText(const std::vector<int32_t>& v, int32_t width) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ' ';
    appendPadded(s, v[i], width);
  }
  return s;
}

std::string fixed2(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", x);
  return buf;
}

// Statistics of every draw in time order. The history table handed to GetYLZH holds
// period, date and the numbers as texts, one row per draw, oldest at row 1.
std::vector<Row> computeRows(const History& h, const Options& o) {
  auto j = qz::createObjectAs<qzcalc::clsJBJS>("qzcalc.clsJBJS");
  const int32_t take = o.game.take;
  const int32_t n = static_cast<int32_t>(h.draws.size());
  qz::SafeArray<Text> table;
  table.redim(1, n, 1, take + 2);
  for (int32_t i = 1; i <= n; ++i) {
    const DrawRecord& d = h.draws[static_cast<size_t>(i - 1)];
    table(i, 1) = qz::fromUtf8(d.period);
    table(i, 2) = qz::fromUtf8(d.date);
    for (int32_t k = 0; k < take; ++k)
      table(i, k + 3) = qz::fromAscii(std::to_string(d.main[static_cast<size_t>(k)]));
  }
  auto lottery = std::make_shared<qzdata::CaiPiao>();
  lottery->P_Get = take;
  lottery->PSmall = o.game.smallest;
  lottery->PLarge = o.game.largest;

  std::vector<Row> rows;
  rows.reserve(static_cast<size_t>(n));
  qzcalc::Draw previous;
  for (int32_t i = 1; i <= n; ++i) {
    qzcalc::Draw d = qzdata::makeDraw(h.draws[static_cast<size_t>(i - 1)].main);
    int32_t acLarge = 0;
    int32_t zhong = 0, xiao = 0, dxhe = 0, dazhe = 0, zxhe = 0;
    int32_t qh = 0, oh = 0;
    int32_t limit = o.limit, daHe = 0, xiaoHe = 0, daNum = 0, xiaoNum = 0, daOu = 0, xiaoOu = 0;
    j->QiOuHe(d, qh, oh);
    j->DXHao(d, limit, daHe, xiaoHe, daNum, xiaoNum, daOu, xiaoOu);
    int32_t even = daOu + xiaoOu;
    int32_t qi = i;
    rows.push_back(Row{
        one(j->GetQhz(d)),
        one(j->HeZhi(d)),
        one(j->GetAC(d, acLarge)),
        one(j->GuaDu(d, zhong, xiao, dxhe, dazhe, zxhe)),
        one(qh),
        one(oh),
        ratio(take - even, even),
        ratio(daNum, xiaoNum),
        ratio(j->GetYu_0(d), j->GetYu_1(d), j->GetYu_2(d)),
        one(j->ZhiShu(d)),
        one(j->LianNum(d)),
        one(j->SLianHao(d)),
        previous ? one(j->LastSameNum(previous, d)) : blank(),
        previous ? one(j->LastXL(previous, d)) : blank(),
        one(j->GetYLZH(table, lottery, qi, d)),
    });
    previous = std::move(d);
  }
  return rows;
}

// Distribution of one statistic over the draws that have it.
struct Summary {
  int draws = 0;
  Cell min, max, mode;
  std::array<double, 3> mean{};
  int modeCount = 0;
  int size = 1;
};

Summary summarize(const std::vector<Row>& rows, size_t column) {
  Summary s;
  std::map<std::array<int32_t, 3>, int> counts;
  std::array<double, 3> total{};
  for (const Row& r : rows) {
    const Cell& c = r[column];
    if (c.size == 0) continue;
    s.size = c.size;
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
  s.min.size = s.max.size = s.mode.size = s.draws ? s.size : 0;
  return s;
}

std::string meanText(const Summary& s) {
  if (!s.draws) return "";
  std::string t;
  for (int k = 0; k < s.size; ++k) t += (k ? ":" : "") + fixed2(s.mean[static_cast<size_t>(k)]);
  return t;
}

// Output goes out in blocks so that a long history never sits whole in memory twice.
class Out {
 public:
  std::string& buf() { return buf_; }
  void maybeFlush() {
    if (buf_.size() >= (1u << 16)) flush();
  }
  void flush() {
    std::fwrite(buf_.data(), 1, buf_.size(), stdout);
    buf_.clear();
  }
  ~Out() { flush(); }

 private:
  std::string buf_;
};

struct Source {
  std::string name;         // for messages: the file name or "the embedded sample"
  std::string description;  // for the output's header
};

std::string gameText(const Options& o) {
  int32_t w = countDigits(o.game.largest);
  std::string t = "main zone ";
  appendPadded(t, o.game.smallest, w);
  t += "-";
  appendPadded(t, o.game.largest, w);
  t += ", " + std::to_string(o.game.take) + " numbers";
  if (o.game.secondTake.value_or(0) > 0) {
    int32_t sw = countDigits(o.game.secondLargest);
    t += "; second zone " + std::to_string(*o.game.secondTake) + " from ";
    appendPadded(t, o.game.secondSmallest, sw);
    t += "-";
    appendPadded(t, o.game.secondLargest, sw);
  }
  t += "; big above " + std::to_string(o.limit);
  return t;
}

std::string orderText(const History& h, const Source& src) {
  return h.reversed ? "periods decrease in " + src.name + ": read in reverse, oldest draw first"
                    : "oldest draw first, as given";
}

void writeTable(const History& h, const std::vector<Row>& rows, const Options& o,
                const Source& src) {
  Out out;
  std::string& b = out.buf();
  const bool second = o.game.secondTake.value_or(0) > 0;
  const int32_t w = countDigits(o.game.largest), sw = countDigits(o.game.secondLargest);
  b += "qz analyze: " + src.description + "\n";
  b += "game: " + gameText(o) + "\n";
  b += "order: " + orderText(h, src) + "\n\n";

  // Column widths: the widest of header and values.
  std::vector<std::string> heads = {"period", "date", "numbers"};
  if (second) heads.push_back("second");
  for (const char* c : kColumns) heads.push_back(c);
  std::vector<size_t> width(heads.size());
  for (size_t k = 0; k < heads.size(); ++k) width[k] = heads[k].size();
  auto utf8Length = [](const std::string& s) {
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  };
  const size_t fixedCols = second ? 4 : 3;
  for (size_t i = 0; i < rows.size(); ++i) {
    const DrawRecord& d = h.draws[i];
    width[0] = std::max(width[0], utf8Length(d.period));
    width[1] = std::max(width[1], utf8Length(d.date));
    width[2] = std::max(width[2], d.main.size() * (static_cast<size_t>(w) + 1) - 1);
    if (second && !d.second.empty())
      width[3] = std::max(width[3], d.second.size() * (static_cast<size_t>(sw) + 1) - 1);
    for (size_t k = 0; k < kStats; ++k)
      width[fixedCols + k] = std::max(width[fixedCols + k], cellText(rows[i][k]).size());
  }
  auto put = [&](size_t k, const std::string& text, bool left) {
    size_t len = utf8Length(text);
    if (k) b += "  ";
    if (!left) b.append(width[k] - std::min(width[k], len), ' ');
    b += text;
    if (left && k + 1 < heads.size()) b.append(width[k] - std::min(width[k], len), ' ');
  };
  for (size_t k = 0; k < heads.size(); ++k) put(k, heads[k], k < fixedCols);
  b += '\n';
  for (size_t i = 0; i < rows.size(); ++i) {
    const DrawRecord& d = h.draws[i];
    put(0, d.period, true);
    put(1, d.date, true);
    put(2, numbersText(d.main, w), true);
    if (second) put(3, numbersText(d.second, sw), true);
    for (size_t k = 0; k < kStats; ++k) put(fixedCols + k, cellText(rows[i][k]), false);
    b += '\n';
    out.maybeFlush();
  }
  if (!o.summary) return;

  b += "\nsummary over " + std::to_string(rows.size()) + " draws\n";
  std::vector<std::array<std::string, 6>> lines = {
      {"statistic", "draws", "min", "max", "mean", "most frequent"}};
  for (size_t k = 0; k < kStats; ++k) {
    Summary s = summarize(rows, k);
    lines.push_back({kColumns[k], std::to_string(s.draws), cellText(s.min), cellText(s.max),
                     meanText(s),
                     s.draws ? cellText(s.mode) + " (" + std::to_string(s.modeCount) + "x)" : ""});
  }
  std::array<size_t, 6> sw6{};
  for (const auto& l : lines)
    for (size_t k = 0; k < 6; ++k) sw6[k] = std::max(sw6[k], l[k].size());
  for (const auto& l : lines) {
    for (size_t k = 0; k < 6; ++k) {
      if (k) b += "  ";
      if (k == 0 || k == 5) {
        b += l[k];
        if (k == 0) b.append(sw6[k] - l[k].size(), ' ');
      } else {
        b.append(sw6[k] - l[k].size(), ' ');
        b += l[k];
      }
    }
    b += '\n';
  }
}

// A CSV field: quoted when it holds a separator, a quote or a line break.
std::string csvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

void writeCsv(const History& h, const std::vector<Row>& rows, const Options& o, const Source& src) {
  Out out;
  std::string& b = out.buf();
  const bool second = o.game.secondTake.value_or(0) > 0;
  const int32_t w = countDigits(o.game.largest), sw = countDigits(o.game.secondLargest);
  b += "# " + src.description + "\n# game: " + gameText(o) + "\n# order: " + orderText(h, src) +
       "\n";
  b += "period,date,numbers";
  if (second) b += ",second";
  for (const char* c : kColumns) b += std::string(",") + c;
  b += '\n';
  for (size_t i = 0; i < rows.size(); ++i) {
    const DrawRecord& d = h.draws[i];
    b += csvField(d.period);
    b += ',';
    b += csvField(d.date);
    b += ',';
    b += numbersText(d.main, w);
    if (second) {
      b += ',';
      b += numbersText(d.second, sw);
    }
    for (const Cell& c : rows[i]) {
      b += ',';
      for (int k = 0; k < c.size; ++k) {
        if (k) b += ':';
        appendInt(b, c.v[static_cast<size_t>(k)]);
      }
    }
    b += '\n';
    out.maybeFlush();
  }
  if (!o.summary) return;
  b += "\nstatistic,draws,min,max,mean,most_frequent,most_frequent_draws\n";
  for (size_t k = 0; k < kStats; ++k) {
    Summary s = summarize(rows, k);
    b += std::string(kColumns[k]) + "," + std::to_string(s.draws) + "," + cellText(s.min) + "," +
         cellText(s.max) + "," + meanText(s) + "," + cellText(s.mode) + "," +
         std::to_string(s.modeCount) + "\n";
  }
}

std::string jsonCell(const Cell& c) {
  if (c.size == 0) return "null";
  if (c.size == 1) return std::to_string(c.v[0]);
  return "\"" + cellText(c) + "\"";
}

std::string jsonList(const std::vector<int32_t>& v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ", ";
    appendInt(s, v[i]);
  }
  return s + "]";
}

void writeJson(const History& h, const std::vector<Row>& rows, const Options& o,
               const Source& src) {
  Out out;
  std::string& b = out.buf();
  b += "{\n  \"source\": " + jsonString(src.description) + ",\n";
  b += "  \"game\": {\"pool\": [" + std::to_string(o.game.smallest) + ", " +
       std::to_string(o.game.largest) + "], \"take\": " + std::to_string(o.game.take) +
       ", \"big_above\": " + std::to_string(o.limit);
  if (o.game.secondTake.value_or(0) > 0)
    b += ", \"second_pool\": [" + std::to_string(o.game.secondSmallest) + ", " +
         std::to_string(o.game.secondLargest) +
         "], \"second_take\": " + std::to_string(*o.game.secondTake);
  b += "},\n  \"order\": " + std::string(h.reversed ? "\"reversed\"" : "\"as given\"") + ",\n";
  b += "  \"draws\": [\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    const DrawRecord& d = h.draws[i];
    b += "    {\"period\": " + jsonString(d.period) + ", \"date\": " + jsonString(d.date) +
         ", \"numbers\": " + jsonList(d.main);
    if (!d.second.empty()) b += ", \"second\": " + jsonList(d.second);
    for (size_t k = 0; k < kStats; ++k)
      b += std::string(", \"") + kColumns[k] + "\": " + jsonCell(rows[i][k]);
    b += i + 1 < rows.size() ? "},\n" : "}\n";
    out.maybeFlush();
  }
  b += "  ]";
  if (o.summary) {
    b += ",\n  \"summary\": {\n";
    for (size_t k = 0; k < kStats; ++k) {
      Summary s = summarize(rows, k);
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

// "A-B" with 0 <= A <= B <= 9999.
void parsePool(const std::string& text, const std::string& option, int32_t& lo, int32_t& hi) {
  auto dash = text.find('-');
  if (dash == std::string::npos || dash == 0)
    throw UsageError("option " + option + ": '" + text + "' is not a range like 1-33");
  lo = static_cast<int32_t>(parseInt(text.substr(0, dash), 0, 9999, "option " + option));
  hi = static_cast<int32_t>(parseInt(text.substr(dash + 1), 0, 9999, "option " + option));
  if (lo > hi) throw UsageError("option " + option + ": the range " + text + " is empty");
}

int runAnalyze(const std::vector<std::string>& argv) {
  ArgParser p("qz analyze [FILE] [--format table|csv|json] [--pool A-B] [--take N] [options]",
              "Computes the statistics of every draw of a draw history with clsJBJS and shows\n"
              "them with their distribution over the history (min, max, mean, most frequent).\n"
              "Without FILE it analyzes the embedded sample history: synthetic draws of a\n"
              "6-of-33 + 1-of-16 game. FILE '-' reads standard input.");
  p.option("--format", "FORMAT", "table (default, aligned), csv or json")
      .option("--pool", "A-B", "main-zone pool (default 1-33)")
      .option("--take", "N", "main-zone numbers per draw (default 6)")
      .option("--second", "N", "the last N numbers of a line are the second zone")
      .option("--second-pool", "A-B", "second-zone pool (default 1-16)")
      .option("--limit", "N", "numbers above N are big (default: largest pool number / 2)")
      .flag("--no-summary", "leave out the summary")
      .flag("--print-sample", "print the embedded sample history as a file and stop")
      .epilog(
          "input: one draw per line: period, date, the main-zone numbers, then optionally\n"
          "'+' and the second-zone numbers, separated by commas (or tabs, semicolons, or\n"
          "spaces). '#' starts a comment; a first line without numbers is a header. Draws\n"
          "run oldest first; a file whose numeric periods decrease is read in reverse.\n\n"
          "columns (clsJBJS member): sum GetQhz; tail HeZhi; ac GetAC; span GuaDu; odd_sum and\n"
          "even_sum QiOuHe; odd_even odd:even counts (even = DXHao DaOu + XiaoOu); big_small\n"
          "DXHao DaNum:XiaoNum; route_012 GetYu_0:GetYu_1:GetYu_2; primes ZhiShu; pairs\n"
          "LianNum; run SLianHao; repeats LastSameNum and neighbours LastXL against the\n"
          "previous draw (blank for the first); omission GetYLZH over the draws before.\n\n"
          "examples:\n"
          "  qz analyze\n"
          "  qz analyze --format csv history.csv > stats.csv\n"
          "  qz analyze --pool 1-35 --take 5 --second 2 --second-pool 1-12 draws.csv");
  p.parse(argv);
  p.expectPositional(0, 1);

  if (p.has("--print-sample")) {
    std::fputs(sampleHistoryCsv().c_str(), stdout);
    return 0;
  }
  Options o;
  o.format = p.value("--format").value_or("table");
  if (o.format != "table" && o.format != "csv" && o.format != "json")
    throw UsageError("option --format: '" + o.format + "' is not table, csv or json");
  if (auto pool = p.value("--pool")) parsePool(*pool, "--pool", o.game.smallest, o.game.largest);
  if (auto pool = p.value("--second-pool"))
    parsePool(*pool, "--second-pool", o.game.secondSmallest, o.game.secondLargest);
  o.game.take = static_cast<int32_t>(p.intValue("--take", 1, 1000).value_or(6));
  if (auto second = p.intValue("--second", 0, 1000))
    o.game.secondTake = static_cast<int32_t>(*second);
  o.limit = static_cast<int32_t>(p.intValue("--limit", -1, 1000000).value_or(o.game.largest / 2));
  o.summary = !p.has("--no-summary");

  Source src;
  std::string text;
  if (p.positional().empty()) {
    src = {"the embedded sample", kSampleDescription};
    text = sampleHistoryCsv();
  } else {
    const std::string& path = p.positional()[0];
    src.name = path == "-" ? "standard input" : path;
    src.description = "draw history from " + src.name;
    text = readInput(path);
  }
  History h = readHistory(text, src.name, o.game);
  std::vector<Row> rows = computeRows(h, o);
  if (o.format == "csv")
    writeCsv(h, rows, o, src);
  else if (o.format == "json")
    writeJson(h, rows, o, src);
  else
    writeTable(h, rows, o, src);
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(analyze, "analyze",
           "statistics of every draw of a history (embedded sample without a file)", 10,
           qzhost::runAnalyze)
