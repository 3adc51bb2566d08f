// qz analyze: the statistics of every draw of a history, computed by clsJBJS, as a
// table, CSV or JSON, with their distribution over the whole history.
#include <string>
#include <vector>

#include "host/analysis.h"
#include "host/analysis_writers.h"
#include "host/args.h"
#include "host/command.h"
#include "host/draw_history.h"
#include "host/input.h"
#include "host/output.h"
#include "host/sample_history.h"

namespace qzhost {
namespace {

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
    out().write(sampleHistoryCsv());
    return 0;
  }
  AnalyzeOptions o;
  const std::string format = p.value("--format").value_or("table");
  if (format != "table" && format != "csv" && format != "json")
    throw UsageError("option --format: '" + format + "' is not table, csv or json");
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
  if (format == "csv")
    writeCsv(out(), h, rows, o, src);
  else if (format == "json")
    writeJson(out(), h, rows, o, src);
  else
    writeTable(out(), h, rows, o, src);
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(analyze, "analyze",
           "statistics of every draw of a history (embedded sample without a file)", 10,
           qzhost::runAnalyze)
