// qz filter: the condition filter (缩水) over combination lines read from a file or
// standard input, or generated in-process, with the funnel of what each condition
// removed.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/args.h"
#include "host/command.h"
#include "host/generation_io.h"
#include "host/history_options.h"
#include "host/input.h"
#include "host/line_reader.h"
#include "host/output.h"
#include "host/streaming.h"
#include "platform/interrupt.h"
#include "platform/standard_streams.h"
#include "tools/filter.h"
#include "tools/history.h"
#include "tools/terms.h"
#include "tools/text_width.h"

namespace qzhost {
namespace {

// One entry per --CONDITION option: the option name without "--", its metavar, and its help line.
struct ConditionHelp {
  const char* name;
  const char* metavar;
  const char* help;
};

// Every condition in the order --help lists them (qztools::conditionNames()).
constexpr ConditionHelp kConditions[] = {
    {"sum", "VALUES", "sum of the numbers (analyze: sum)"},
    {"tail", "VALUES", "last digit of the sum (analyze: tail)"},
    {"ac", "VALUES", "AC value (analyze: ac)"},
    {"span", "VALUES", "largest minus smallest (analyze: span)"},
    {"odd-even", "RATIOS", "odd:even counts, 3:3,4:2 (analyze: odd_even)"},
    {"big-small", "RATIOS", "big:small counts, above --limit big (analyze: big_small)"},
    {"route-012", "RATIOS", "counts of remainder 0:1:2 by 3 (analyze: route_012)"},
    {"primes", "VALUES", "how many are prime by IsZS, 1 counting (analyze: primes)"},
    {"pairs", "VALUES", "pairs of numbers 1 apart (analyze: pairs)"},
    {"run", "VALUES", "longest run of consecutive numbers (analyze: run)"},
    {"zones", "RATIOS", "zone ratio 区间比 over three zones of the pool, 2:2:2"},
    {"repeats", "VALUES", "numbers of the last draw again 重号 (analyze: repeats)"},
    {"neighbours", "VALUES", "pairs 1 apart from the last draw 邻号 (analyze: neighbours)"},
    {"dan", "NUMBERS", "胆: every line holds all of these"},
    {"kill", "NUMBERS", "杀: no line holds any of these"},
    {"hits", "SET:VALUES", "how many of SET a line holds, 1-11:2..3 (repeatable)"},
};

// "03 07 12 18 25 31" or "3,7,12": the numbers of a draw.
std::vector<int32_t> drawNumbers(const std::string& text, const std::string& what) {
  // Spaces become commas, then runs of commas are collapsed and leading and trailing commas
  // dropped, so parseNumberList sees a plain list. Example: " 03  07,12 " becomes ",03,,07,12,"
  // and then "03,07,12".
  std::string list = text;
  std::replace(list.begin(), list.end(), ' ', ',');
  std::string compact;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] != ',' || (!compact.empty() && compact.back() != ',')) compact += list[i];
  while (!compact.empty() && compact.back() == ',') compact.pop_back();
  // Text made only of spaces and commas ends up empty and is refused here, before parsing.
  if (compact.empty()) throw UsageError(what + ": no numbers");
  return parseNumberList(compact, what);
}

// The funnel: lines in, what each condition removed, lines out, in aligned columns. In
// Chinese the labels are the terms' names; in English the options as given.
std::string funnelText(const qztools::Funnel& f, const std::string& source, qztools::Lang lang) {
  const bool zh = lang == qztools::Lang::kZh;
  // In English a stage keeps its option name. In Chinese, "hits" becomes the key "hits_in_set" and
  // dashes become underscores ("odd-even" gives "odd_even") before the label is looked up.
  auto name = [&](const std::string& condition) {
    if (!zh) return condition;
    std::string key = condition == "hits" ? "hits_in_set" : condition;
    std::replace(key.begin(), key.end(), '-', '_');
    return qztools::label(key, lang);
  };
  std::vector<std::pair<std::string, std::string>> rows;
  rows.emplace_back(zh ? qztools::label("lines_in", lang) : "lines in", std::to_string(f.in));
  for (const auto& s : f.stages)
    rows.emplace_back(name(s.name) + " " + s.spec, "-" + std::to_string(s.removed));
  rows.emplace_back(zh ? qztools::label("lines_out", lang) : "lines out", std::to_string(f.out));
  // The left width uses displayWidth because Chinese labels take two columns per character. The
  // right width uses size() because counts are ASCII digits with an optional '-'.
  size_t left = 0, right = 0;
  for (const auto& [label, count] : rows) {
    left = std::max(left, qztools::displayWidth(label));
    right = std::max(right, count.size());
  }
  std::string text =
      zh ? qztools::label("funnel", lang) + "（" + source + "）：\n" : "funnel (" + source + "):\n";
  for (const auto& [label, count] : rows)
    text += "  " + qztools::padRight(label, left + 2) + qztools::padLeft(count, right) + "\n";
  return text;
}

// Works in this order: the game from --game or --pool/--take, the last draw from --last or
// --history, the conditions in command-line order, the filter, then the lines (read or generated),
// and finally the funnel.
int runFilter(const std::vector<std::string>& argv) {
  ArgParser p(
      "qz filter [FILE] [--pool LIST] [--take N] [CONDITION VALUES]... [--count]",
      "Cuts a list of combinations down (缩水): prints the lines that pass every condition,\n"
      "then on stderr the funnel: lines in, how many lines each condition removed in the\n"
      "order given, lines out. FILE holds one combination per line, numbers in any order\n"
      "separated by spaces, tabs or commas (qz combos lines); '-' reads standard input.\n"
      "Without FILE the filter generates every combination of --pool taken --take itself,\n"
      "as qz combos would print them for the pool in ascending order.");
  p.option("--pool", "LIST", "the numbers the lines are taken from (default 1-33)")
      .option("--take", "N", "numbers per line (default 6)")
      .option("--limit", "N", "numbers above N are big (default: largest pool number / 2)")
      .option("--last", "NUMBERS", "the draw repeats and neighbours compare with: \"03 07 12\"")
      .option("--history", "FILE", "the last draw of a history file is the one to compare with")
      .option("--game", "NAME",
              "a preset game: its main zone is the pool and take, and how --history is read (" +
                  qztools::gameNames() + "; not the digit games)")
      .option("--second", "N", "--history: second-zone numbers per draw, the last N of a row")
      .option("--second-pool", "A-B", "--history: the second-zone pool (default 1-16)")
      .option("--encoding", "NAME", "--history: the file's encoding (default: detected)")
      .flag("--count", "print only the funnel, on stdout");
  addLangOption(p);
  for (const ConditionHelp& c : kConditions)
    p.option(std::string("--") + c.name, c.metavar, c.help, std::string(c.name) == "hits");
  p.epilog(
      "VALUES: values and ranges a..b separated by commas (90..130, 6,7,8, ..3, 100..).\n"
      "RATIOS: ratios separated by commas, their counts adding up to --take (3:3,4:2).\n"
      "NUMBERS: numbers and ranges of the pool (7, 1,33, 1-5).\n"
      "Each condition means what the qz analyze column of the same name shows, on the\n"
      "line's numbers in ascending order. zones cuts the pool, ascending, into three as\n"
      "equal as possible, the lower zones one larger where it does not divide: 1-33 is\n"
      "01-11, 12-22, 23-33; 1-35 is 01-12, 13-24, 25-35. A bad line (wrong count, a\n"
      "repeat, a number outside the pool, text) stops the filter with its line number;\n"
      "blank lines are skipped.\n\n"
      "examples:\n"
      "  qz filter --sum 90..130 --odd-even 3:3,4:2 --ac 6..10 --dan 7 --kill 1,33\n"
      "  qz combos 1-35 5 | qz filter - --pool 1-35 --take 5 --zones 2:2:1,1:2:2\n"
      "  qz filter tickets.txt --last \"03 07 12 18 25 31\" --repeats 0..1 --count");
  p.parse(argv);
  p.expectPositional(0, 1);

  qztools::FilterGame game;
  // The game --history is read as: the preset, or the pool's range and take with the
  // second zone of --second and --second-pool.
  qztools::Game historyGame;
  if (const qztools::Game* preset =
          presetOption(p, {"--pool", "--take", "--second", "--second-pool"})) {
    if (preset->positional)
      throw UsageError("option --game: " + preset->name +
                       " draws digits by position, not combinations of a pool");
    historyGame = *preset;
    // With a preset, the pool is every number from its smallest to its largest (for example 1
    // through 33), and take is the preset's.
    for (int32_t v = preset->smallest; v <= preset->largest; ++v) game.pool.push_back(v);
    game.take = preset->take;
  } else {
    game.pool = parseNumberList(p.value("--pool").value_or("1-33"), "option --pool");
    game.take = static_cast<int32_t>(p.intValue("--take", 1, 1000).value_or(6));
    // Without a preset, the history file is read as a game whose range spans the pool's smallest
    // to largest number.
    historyGame.smallest = *std::min_element(game.pool.begin(), game.pool.end());
    historyGame.largest = *std::max_element(game.pool.begin(), game.pool.end());
    historyGame.take = game.take;
    secondZoneOptions(p, historyGame);
  }
  const std::string encoding = encodingOption(p);
  if (auto limit = p.intValue("--limit", INT32_MIN, INT32_MAX))
    game.limit = static_cast<int32_t>(*limit);
  if (p.has("--last") && p.has("--history")) throw UsageError("give --last or --history, not both");
  // These options only describe how the --history file is read, so giving them without --history
  // is a usage error.
  for (const char* option : {"--second", "--second-pool", "--encoding"})
    if (p.has(option) && !p.has("--history"))
      throw UsageError(std::string("option ") + option + " describes the --history file");
  // Standard input can be read only once, so it cannot feed both the lines and the history.
  if (p.value("--history") == "-" && !p.positional().empty() && p.positional()[0] == "-")
    throw UsageError("the lines and --history cannot both be standard input");
  if (auto last = p.value("--last")) game.last = drawNumbers(*last, "option --last");
  if (auto path = p.value("--history"))
    game.last =
        readHistoryFile(*path, *path == "-" ? "standard input" : *path, historyGame, encoding)
            .draws.back()
            .main;

  // The conditions in the order of the command line.
  std::vector<std::pair<std::string, std::string>> conditions;
  // p.given() keeps command-line order, so the conditions, and the funnel stages, follow the order
  // given. Options that are not condition names (--pool, --count and the like) are skipped by the
  // lookup; substr(2) drops the leading "--".
  for (const auto& [option, value] : p.given()) {
    const std::string name = option.substr(2);
    const auto& names = qztools::conditionNames();
    if (std::find(names.begin(), names.end(), name) != names.end())
      conditions.emplace_back(name, value);
  }
  std::unique_ptr<qztools::ConditionFilter> filter;
  try {
    // Errors in the condition values are rethrown as usage errors, like any other bad option.
    filter = std::make_unique<qztools::ConditionFilter>(game, conditions);
  } catch (const qztools::FilterUsageError& e) {
    throw UsageError(e.what());
  }
  const bool countOnly = p.has("--count");
  const qztools::Lang lang = langOption(p);
  const bool zh = lang == qztools::Lang::kZh;

  std::string source;
  if (!p.positional().empty()) {
    LineReader reader(p.positional()[0]);
    source = (zh ? "读自 " : "read from ") + reader.name();
    qz::DeferredInterrupt interrupt;
    Output& o = out();
    // One buffer of take numbers is reused for every line; readLine fills it.
    std::vector<int32_t> x(static_cast<size_t>(game.take));
    std::string_view line;
    while (reader.next(line)) {
      // Strips the CR of CRLF line endings, so Windows files parse and kept lines are echoed
      // without it.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (qztools::ConditionFilter::blank(line)) continue;
      // An empty string means the line parsed; anything else is the message given with the line
      // number.
      const std::string error = filter->readLine(line, x.data());
      if (!error.empty())
        throw InputError("error: line " + std::to_string(reader.lineNumber()) + ": " + error +
                         " (in " + reader.name() + ")");
      // keep runs even with --count, because it is what advances the funnel's counts.
      if (filter->keep(x.data()) && !countOnly) {
        // Kept lines are appended to the output's pending block and written only once it is full,
        // not one write per line.
        std::string& block = o.pending();
        block.append(line);
        block.push_back('\n');
        o.writeIfFull();
      }
      // Interrupts are checked every 16384 lines (mask 0x3fff). The output is flushed first, so
      // the lines kept so far are out before the interrupt is delivered.
      if ((reader.lineNumber() & 0x3fff) == 0 && interrupt.pending()) {
        o.flush();
        interrupt.deliverPending();
      }
    }
  } else {
    // Lines piped in and no '-': most likely meant to be filtered. A script or a remote
    // shell may leave standard input on a pipe as well, so it is a warning, not an error.
    if (qz::standardInputIsRedirected() && p.value("--history") != "-")
      std::fputs(
          "qz filter: warning: standard input is not read without '-'; filtering the "
          "generated combinations of --pool instead\n",
          stderr);
    qztools::FilteredCombinations combinations(*filter);
    const std::string n = std::to_string(filter->sortedPool().size());
    const std::string k = std::to_string(game.take);
    source =
        zh ? "生成：" + n + " 个号码选 " + k + " 个" : "generated: " + n + " numbers taken " + k;
    if (countOnly) {
      while (!combinations.done()) combinations.emit([](std::string_view) {}, UINT64_MAX);
    } else {
      StreamProgress progress(combinations.count(), u"缩水");
      streamLines(combinations, progress);
    }
  }

  // Built only after every line has passed through the filter, so the funnel counts are final.
  const std::string funnel = funnelText(filter->funnel(), source, lang);
  if (countOnly) {
    // With --count, the funnel is the only output and goes to stdout.
    out().write(funnel);
  } else {
    // The kept lines go out before the funnel, so that a terminal shows it last.
    out().flush();
    // On stderr, so stdout holds only the kept lines and can be piped into another command.
    std::fputs(funnel.c_str(), stderr);
  }
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(filter, "filter", "cut combination lines down by conditions (缩水), with the funnel", 31,
           qzhost::runFilter)
