// qz omission: the per-number table (冷热/遗漏) of a history — hits overall and in recent
// windows, frequency, current, longest, average and expected omission, and a tier.
#include <string>
#include <vector>

#include "host/analysis_writers.h"
#include "host/args.h"
#include "host/command.h"
#include "host/history_options.h"
#include "host/json.h"
#include "host/output.h"
#include "tools/omission.h"
#include "tools/text_width.h"

namespace qzhost {
namespace {

using qztools::label;
using qztools::Lang;

// Formats v with a fixed number of decimals; for example, fixed(25, 2) gives "25.00".
std::string fixed(double v, int precision) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", precision, v);
  return buf;
}

// Loops while start <= size, so a trailing comma or empty text yields an empty piece, which
// parseInt refuses. The result therefore always holds at least one window, each from 1 to 1000000,
// which tierLine relies on. "30,50,100" gives 30, 50, 100.
std::vector<int32_t> parseWindows(const std::string& text) {
  std::vector<int32_t> windows;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    windows.push_back(static_cast<int32_t>(
        parseInt(text.substr(start, comma - start), 1, 1000000, "option --window")));
    start = comma + 1;
  }
  return windows;
}

// The keys of the columns, as the JSON objects carry them.
std::vector<std::string> columnKeys(const qztools::OmissionTable& t, bool positional) {
  // Must follow the order in which rowValues pushes values, one for one, since JSON and CSV pair
  // keys[k] with v[k].
  std::vector<std::string> keys = {"zone"};
  if (positional) keys.push_back("position");
  keys.insert(keys.end(), {"number", "hits"});
  for (int32_t w : t.windows) keys.push_back("hits_" + std::to_string(w));
  keys.insert(keys.end(), {"frequency", "current_omission", "max_omission", "average_omission",
                           "expected_omission", "tier"});
  return keys;
}

// The values of one row. Machine form (CSV, JSON): zone main/second, tier hot/warm/cold,
// fractions in full. Table form: zone and position by the game's names, frequency as a
// percentage, omissions to two places, tier in the language.
std::vector<std::string> rowValues(const qztools::OmissionRow& r, const qztools::Game& g,
                                   bool positional, bool table, Lang lang) {
  const bool zh = lang == Lang::kZh;
  std::vector<std::string> v;
  if (table)
    v.push_back(r.second ? (zh ? g.secondNameZh : g.secondName) : (zh ? g.mainNameZh : g.mainName));
  else
    v.push_back(r.second ? "second" : "main");
  if (positional) {
    // Positions are 1-based. Names stand in for positions only for the main zone in table form;
    // every other case prints the number.
    size_t p = static_cast<size_t>(r.position - 1);
    if (table && !r.second && p < g.positionNames.size())
      v.push_back(zh ? g.positionNamesZh[p] : g.positionNames[p]);
    else
      v.push_back(std::to_string(r.position));
  }
  // Width is 2 when the zone's largest number is at least 10, so in a 1-33 pool the table shows 7
  // as "07"; in a pool ending at 9 it stays "7".
  const int32_t width = r.second ? (g.secondLargest >= 10 ? 2 : 1) : (g.largest >= 10 ? 2 : 1);
  std::string number = std::to_string(r.number);
  // Width is at most 2, so a single leading zero is always enough.
  if (table && static_cast<int32_t>(number.size()) < width) number.insert(0, "0");
  v.push_back(number);
  v.push_back(std::to_string(r.hits));
  for (int32_t h : r.windowHits) v.push_back(std::to_string(h));
  // For example, a frequency of 0.25 is "25.00%" in the table and stays the fraction, through
  // jsonNumber, in CSV and JSON.
  v.push_back(table ? fixed(100 * r.frequency, 2) + "%" : jsonNumber(r.frequency));
  v.push_back(std::to_string(r.currentOmission));
  v.push_back(std::to_string(r.maxOmission));
  v.push_back(table ? fixed(r.averageOmission, 2) : jsonNumber(r.averageOmission));
  v.push_back(table ? fixed(r.expectedOmission, 2) : jsonNumber(r.expectedOmission));
  v.push_back(table ? label(qztools::tierName(r.tier), lang) : qztools::tierName(r.tier));
  return v;
}

std::string tierLine(const qztools::OmissionTable& t, Lang lang) {
  // The first window is capped at the draw count; for example, window 30 over a 20-draw history
  // reports 20.
  const int32_t w = std::min(t.windows[0], t.draws);
  if (lang == Lang::kZh)
    return "冷热：按最近 " + std::to_string(w) +
           " 期的出现次数与理论次数 e（期数 × 选号数 ÷ 号码数）比较：≥ 1.5e 为热，≤ 0.5e "
           "为冷，其余为温；遗漏从第一期起算（见 qz glossary）";
  return "tier: hits in the last " + std::to_string(w) +
         " draws against e = draws x take / pool: hot >= 1.5 e, cold <= 0.5 e, warm between; "
         "omission counts from the first draw (see qz glossary)";
}

int runOmission(const std::vector<std::string>& argv) {
  ArgParser p("qz omission [FILE] [--game NAME] [--window 30,50,100] [--format table|csv|json]",
              "The per-number table (冷热/遗漏) of a draw history: for each number of each zone\n"
              "(each position of a digit game), its hits over the whole history and in the last\n"
              "N draws of each window, frequency, current omission, longest and average\n"
              "omission, expected omission, and a hot/warm/cold tier. Without FILE it reads the\n"
              "embedded sample history (synthetic draws). FILE '-' reads standard input.");
  p.option("--format", "FORMAT", "table (default, aligned), csv or json");
  addHistoryOptions(p);
  p.option("--window", "N,N,...",
           "recent windows in draws (default 30,50,100); the first sets tiers");
  addLangOption(p);
  p.epilog(
      "definitions (qz glossary has them all): counting starts at the first draw of the\n"
      "history. current_omission: draws after the number's last hit, 0 when it is in the\n"
      "latest draw, every draw when it never came out. max_omission: the longest gap,\n"
      "the gap before the first hit and the current gap included. average_omission:\n"
      "(draws - hits) / (hits + 1), the mean of all hits + 1 gaps. expected_omission:\n"
      "pool / take - 1 (9 for each position of a digit game). tier: from the first\n"
      "window W, e = W x take / pool hits expected there: hot at hits >= 1.5 e, cold at\n"
      "hits <= 0.5 e, warm between. --format json is a list of one object per number\n"
      "with the keys zone, [position,] number, hits, hits_N..., frequency,\n"
      "current_omission, max_omission, average_omission, expected_omission, tier.\n\n" +
      std::string(kHistoryFormatHelp) +
      "\n\n"
      "examples:\n"
      "  qz omission --game ssq history.csv\n"
      "  qz omission --game 3d --window 10,30 --lang zh 3d.csv\n"
      "  qz omission --game dlt --format json dlt.csv > numbers.json");
  p.parse(argv);
  p.expectPositional(0, 1);
  const std::string format = p.value("--format").value_or("table");
  if (format != "table" && format != "csv" && format != "json")
    throw UsageError("option --format: '" + format + "' is not table, csv or json");
  const Lang lang = langOption(p);
  const std::vector<int32_t> windows = parseWindows(p.value("--window").value_or("30,50,100"));

  // The history is loaded only after the format and windows are checked, so a bad option fails
  // before any file is read.
  LoadedHistory loaded = loadHistory(p, true);
  const qztools::History& h = loaded.history;
  const qztools::Game& g = h.game;
  const qztools::OmissionTable t = qztools::computeOmission(h, windows);
  const std::vector<std::string> keys = columnKeys(t, g.positional);
  Output& o = out();

  // zone and tier are the only text values and are quoted; the rest are already number text. The
  // last object gets no trailing comma, so the list stays valid JSON.
  if (format == "json") {
    o.write("[\n");
    for (size_t i = 0; i < t.rows.size(); ++i) {
      std::vector<std::string> v = rowValues(t.rows[i], g, g.positional, false, lang);
      std::string line = "  {";
      for (size_t k = 0; k < keys.size(); ++k) {
        bool text = keys[k] == "zone" || keys[k] == "tier";
        line += (k ? ", \"" : "\"") + keys[k] + "\": " + (text ? jsonString(v[k]) : v[k]);
      }
      o.write(line + (i + 1 < t.rows.size() ? "},\n" : "}\n"));
    }
    o.write("]\n");
    return 0;
  }
  if (format == "csv") {
    std::string head;
    // Header names go through label in the chosen language, while the values stay in machine form
    // (rowValues with table false).
    for (const std::string& k : keys) head += (head.empty() ? "" : ",") + label(k, lang);
    o.write(head + "\n");
    for (const qztools::OmissionRow& r : t.rows) {
      std::vector<std::string> v = rowValues(r, g, g.positional, false, lang);
      std::string line;
      for (size_t k = 0; k < v.size(); ++k) line += (k ? "," : "") + v[k];
      o.write(line + "\n");
    }
    return 0;
  }

  // Chinese uses a full-width colon with no space after it.
  const char* colon = lang == Lang::kZh ? "：" : ": ";
  std::string header = "qz omission: " + loaded.source.describe(lang) + "\n";
  for (const std::string& l : historyHeader(h, loaded.source, std::nullopt, lang))
    header += l + "\n";
  header += label("draws", lang) + colon + std::to_string(t.draws) + "\n";
  header += tierLine(t, lang) + "\n\n";
  o.write(header);
  std::vector<std::vector<std::string>> cells = {{}};
  for (const std::string& k : keys) cells[0].push_back(label(k, lang));
  for (const qztools::OmissionRow& r : t.rows)
    cells.push_back(rowValues(r, g, g.positional, true, lang));
  // Each column's width is the widest display width over the header row and every data row.
  std::vector<size_t> width(keys.size(), 0);
  for (const auto& row : cells)
    for (size_t k = 0; k < row.size(); ++k)
      width[k] = std::max(width[k], qztools::displayWidth(row[k]));
  const size_t textColumns = g.positional ? 2 : 1;  // zone and position read left-aligned
  for (const auto& row : cells) {
    std::string line;
    for (size_t k = 0; k < row.size(); ++k) {
      if (k) line += "  ";
      // Zone and position are padded on the right, numeric columns on the left, and the last
      // column (tier) is not padded at all, which leaves no trailing spaces.
      if (k < textColumns || k + 1 == row.size())
        line += k + 1 == row.size() ? row[k] : qztools::padRight(row[k], width[k]);
      else
        line += qztools::padLeft(row[k], width[k]);
    }
    o.write(line + "\n");
  }
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(omission, "omission",
           "per-number table of a history: hits, omissions, hot/warm/cold (冷热/遗漏)", 12,
           qzhost::runOmission)
