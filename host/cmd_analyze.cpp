// qz analyze: the statistics of every draw of a history, computed by clsJBJS, as a
// table, CSV or JSON, with their distribution over the whole history.
#include <string>
#include <vector>

#include "host/analysis.h"
#include "host/analysis_writers.h"
#include "host/args.h"
#include "host/command.h"
#include "host/history_options.h"
#include "host/output.h"
#include "host/sample_history.h"

namespace qzhost {
namespace {

// --print-sample returns before --format is checked and before any history is read, so an invalid
// format is ignored alongside it. The format is checked before loading, so a bad value fails
// without reading the file. rows and digits are locals that the Analysis refers to, so they must
// stay alive until the writer returns.
int runAnalyze(const std::vector<std::string>& argv) {
  ArgParser p("qz analyze [FILE] [--game NAME] [--format table|csv|json] [--lang zh] [options]",
              "Computes the statistics of every draw of a draw history with clsJBJS and shows\n"
              "them with their distribution over the history (min, max, mean, most frequent).\n"
              "Without FILE it analyzes the embedded sample history: synthetic draws of a\n"
              "6-of-33 + 1-of-16 game. FILE '-' reads standard input.");
  p.option("--format", "FORMAT", "table (default, aligned), csv or json");
  addHistoryOptions(p);
  p.option("--limit", "N", "numbers above N are big (default: largest pool number / 2)");
  addLangOption(p);
  p.flag("--no-summary", "leave out the summary")
      .flag("--print-sample", "print the embedded sample history as a file and stop")
      .epilog(std::string(kHistoryFormatHelp) +
              "\n\n"
              "columns (clsJBJS member; exact definitions in qz glossary): sum GetQhz; tail\n"
              "HeZhi; ac GetAC; span GuaDu; odd_sum and even_sum QiOuHe; odd_even odd:even\n"
              "counts (even = DXHao DaOu + XiaoOu); big_small DXHao DaNum:XiaoNum; route_012\n"
              "GetYu_0:GetYu_1:GetYu_2; primes ZhiShu by the game's rule (the presets count 1\n"
              "but not 0); pairs LianNum; run SLianHao; repeats LastSameNum and neighbours\n"
              "LastXL against the previous draw (blank for the first); omission GetYLZH over\n"
              "the draws before. Digit games (3d, pl3, pl5) add form (组六/组三/豹子, three\n"
              "digits) and the big/small and odd/even pattern by position; numbers written in\n"
              "another order than ascending add a drawn column.\n\n"
              "examples:\n"
              "  qz analyze\n"
              "  qz analyze --game ssq --lang zh history.csv\n"
              "  qz analyze --format csv history.csv > stats.csv\n"
              "  qz analyze --pool 1-35 --take 5 --second 2 --second-pool 1-12 draws.csv");
  p.parse(argv);
  // At most one FILE is accepted; extras raise a usage error naming the first one.
  p.expectPositional(0, 1);

  if (p.has("--print-sample")) {
    out().write(sampleHistoryCsv());
    return 0;
  }
  const std::string format = p.value("--format").value_or("table");
  if (format != "table" && format != "csv" && format != "json")
    throw UsageError("option --format: '" + format + "' is not table, csv or json");
  AnalyzeOptions o;
  o.lang = langOption(p);
  o.summary = !p.has("--no-summary");
  // The big-number limit is derived from the game option on the command line, before the history
  // is loaded.
  o.limit = limitOption(p, gameOption(p));

  LoadedHistory loaded = loadHistory(p, true);
  const History& h = loaded.history;
  std::vector<Row> rows = computeRows(h, o);
  std::vector<std::vector<std::string>> digits = computeDigitRows(h, o);
  Analysis a{h, rows, digits};
  // Any format other than csv or json falls to the table, which the check above narrows to
  // "table".
  if (format == "csv")
    writeCsv(out(), a, o, loaded.source);
  else if (format == "json")
    writeJson(out(), a, o, loaded.source);
  else
    writeTable(out(), a, o, loaded.source);
  return 0;
}

}  // namespace
}  // namespace qzhost

// Binds the name "analyze" and its one-line description to runAnalyze.
QZ_COMMAND(analyze, "analyze",
           "statistics of every draw of a history (embedded sample without a file)", 10,
           qzhost::runAnalyze)
