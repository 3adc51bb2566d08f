// qz trend: the trend chart (走势图) of a history — on the terminal in colour, or as a
// standalone SVG file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/analysis_writers.h"
#include "host/args.h"
#include "host/command.h"
#include "host/history_options.h"
#include "host/output.h"
#include "platform/os/terminal.h"
#include "platform/platform.h"
#include "tools/text_width.h"
#include "tools/trend.h"

namespace qzhost {
namespace {

using qztools::Lang;

// Colour on a terminal unless NO_COLOR is set or the terminal is dumb.
bool colourWanted(const std::string& mode, const qz::TerminalFacts& term) {
  // An explicit always or never decides alone, before the environment or the terminal is looked
  // at; only auto goes on to the checks below.
  if (mode == "always") return true;
  if (mode == "never") return false;
  // NO_COLOR turns colour off only when it is set to at least one character, and TERM turns it off
  // only when it is exactly dumb.
  const char* noColor = std::getenv("NO_COLOR");
  const char* termName = std::getenv("TERM");
  return term.isTerminal && !(noColor && *noColor) &&
         !(termName && std::strcmp(termName, "dumb") == 0);
}

// Measures each line between newlines with displayWidth and keeps the largest, so the result is in
// terminal columns rather than bytes; an empty text gives 0.
size_t widestLine(const std::string& text) {
  size_t widest = 0, start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    widest =
        std::max(widest, qztools::displayWidth(std::string_view(text).substr(start, end - start)));
    start = end + 1;
  }
  return widest;
}

// Parses and checks the options, loads the history and builds one TrendLayout, then renders it
// either as SVG and returns, or as text for standard output.
int runTrend(const std::vector<std::string>& argv) {
  ArgParser p("qz trend [FILE] [--game NAME] [--last 50] [--svg FILE] [--lang zh] [options]",
              "The trend chart (走势图) of a draw history: one row per draw (the latest N), one\n"
              "column per number, second zone and digit positions as blocks of their own. A\n"
              "hit shows the number; an empty cell shows the number's omission at that draw\n"
              "(draws since its last hit, counted from the first draw of the history). Beside\n"
              "them the sum, span and AC of each draw with their moving average. On a terminal\n"
              "the chart is coloured and, when it is wider than the terminal, abbreviated to\n"
              "one character a cell; --svg writes the same layout as an SVG file instead.\n"
              "Without FILE it charts the embedded sample history (synthetic draws).");
  addHistoryOptions(p);
  p.option("--last", "N", "draws shown, the latest (default 50)")
      .option("--ma", "K", "moving average over K draws (default 5)")
      .option("--svg", "FILE", "write the chart as SVG to FILE ('-': standard output)")
      .option("--color", "WHEN", "auto (default: on a terminal), always or never")
      .flag("--narrow", "one character a cell (O a hit, 1-9 the omission, + for 10 or more)")
      .flag("--wide", "two characters a cell even when the terminal is narrower (less -RS)");
  addLangOption(p);
  p.epilog(std::string(kHistoryFormatHelp) +
           "\n\n"
           "examples:\n"
           "  qz trend --game ssq history.csv\n"
           "  qz trend --game ssq --last 100 --color always history.csv | less -RS\n"
           "  qz trend --game 3d --lang zh --svg trend.svg 3d.csv");
  p.parse(argv);
  p.expectPositional(0, 1);
  const Lang lang = langOption(p);
  qztools::TrendOptions options;
  // The parser bounds --last to 1..100000 and --ma to 1..1000; absent values fall back to 50 and
  // 5.
  options.last = static_cast<int32_t>(p.intValue("--last", 1, 100000).value_or(50));
  options.ma = static_cast<int32_t>(p.intValue("--ma", 1, 1000).value_or(5));
  const std::string colour = p.value("--color").value_or("auto");
  if (colour != "auto" && colour != "always" && colour != "never")
    throw UsageError("option --color: '" + colour + "' is not auto, always or never");
  if (p.has("--narrow") && p.has("--wide"))
    throw UsageError("option --narrow: --wide asks for the opposite");

  LoadedHistory loaded = loadHistory(p, true);
  const qztools::History& h = loaded.history;
  const qztools::TrendLayout layout = qztools::buildTrend(h, options);
  // The counts come from the built layout, not from --last, so the phrase reports the rows
  // actually charted out of all draws in the history.
  const std::string shown = lang == Lang::kZh
                                ? "最近 " + std::to_string(layout.rows.size()) + " 期（共 " +
                                      std::to_string(layout.totalDraws) + " 期）"
                                : "the last " + std::to_string(layout.rows.size()) + " of " +
                                      std::to_string(layout.totalDraws) + " draws";

  // This branch returns before the terminal is inspected, so --color, --narrow and --wide do not
  // change SVG output.
  if (auto svgPath = p.value("--svg")) {
    qztools::TrendSvgStyle style;
    style.lang = lang;
    style.title = (lang == Lang::kZh ? "走势图：" : "qz trend: ") + loaded.source.name;
    // Only the first line of historyHeader goes into the subtitle, joined to the shown phrase with
    // a semicolon.
    style.subtitle = historyHeader(h, loaded.source, std::nullopt, lang)[0] + "; " + shown;
    const std::string svg = qztools::renderTrendSvg(layout, style);
    if (*svgPath == "-") {
      out().write(svg);
    } else {
      // A path other than '-' is replaced as a whole by atomicReplace, and the confirmation goes
      // to stderr so standard output carries nothing else.
      qz::Platform::current().atomicReplace(*svgPath, svg);
      std::fprintf(stderr, "qz trend: wrote %s (%zu draws)\n", svgPath->c_str(),
                   layout.rows.size());
    }
    return 0;
  }

  const qz::TerminalFacts term = qz::standardOutputTerminal();
  qztools::TrendTextStyle style;
  style.lang = lang;
  style.color = colourWanted(colour, term);
  style.narrow = p.has("--narrow");
  std::string chart = qztools::renderTrendText(layout, style);
  // Narrow cells are chosen automatically only when neither --narrow nor --wide was given, the
  // width is known (columns above 0) and the widest rendered line exceeds it: an 80-column
  // terminal and a 120-column chart re-render once, with no further check.
  if (!style.narrow && !p.has("--wide") && term.columns > 0 &&
      widestLine(chart) > static_cast<size_t>(term.columns)) {
    style.narrow = true;
    chart = qztools::renderTrendText(layout, style);
  }
  // The whole header is built and written before the chart: the source description, every
  // historyHeader line, the shown phrase and a blank line.
  std::string header = "qz trend: " + loaded.source.describe(lang) + "\n";
  for (const std::string& l : historyHeader(h, loaded.source, std::nullopt, lang))
    header += l + "\n";
  header += shown + "\n\n";
  out().write(header);
  out().write(chart);
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(trend, "trend", "trend chart of a history (走势图): terminal or SVG", 14,
           qzhost::runTrend)
