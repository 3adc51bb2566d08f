// The history options of the host commands and reading the history they name.
#include "host/history_options.h"

#include <cstdio>

#include "host/input.h"
#include "host/sample_history.h"
#include "tools/encoding.h"

namespace qzhost {

namespace {

// "A-B" with 0 <= A <= B <= 9999.
void parsePool(const std::string& text, const std::string& option, int32_t& lo, int32_t& hi) {
  // A dash at the start leaves no lower bound, so text like "-5" is refused here before parseInt
  // sees an empty string; each side must then lie in 0..9999.
  auto dash = text.find('-');
  if (dash == std::string::npos || dash == 0)
    throw UsageError("option " + option + ": '" + text + "' is not a range like 1-33");
  lo = static_cast<int32_t>(parseInt(text.substr(0, dash), 0, 9999, "option " + option));
  hi = static_cast<int32_t>(parseInt(text.substr(dash + 1), 0, 9999, "option " + option));
  // Equal bounds pass, so "7-7" is a pool of one number; only a reversed range such as "9-3" is
  // refused.
  if (lo > hi) throw UsageError("option " + option + ": the range " + text + " is empty");
}

}  // namespace

const char* const kHistoryFormatHelp =
    "history files: one draw per line: the period, a date if you have one (2024-01-02,\n"
    "2024/1/2, 2024.1.2 or 2024年1月2日, anywhere on the line), the main-zone numbers,\n"
    "then '+' or '|' and the second-zone numbers (or --second N: the last N numbers;\n"
    "or a header column named 蓝球/蓝/后区/blue/back/second). Fields are separated by\n"
    "commas (also ，and 、), tabs, semicolons or spaces; one field may hold all the\n"
    "numbers (\"01 02 03 04 05 06\"). A first line without numbers is a header; '#'\n"
    "starts a comment. UTF-8, UTF-16 with a byte-order mark and GBK/GB18030 are\n"
    "recognised (--encoding forces one). Numbers may be in drawn order: statistics\n"
    "read them sorted. The draws are put oldest first by period (as numbers), else by\n"
    "date, else taken in the file's order with a warning; a newest-first file is read\n"
    "in reverse. A wrong count, a number outside the pool, a number twice in a zone, a\n"
    "period twice or out of order is an error naming the line.";

// Only declares the options; gameOption and encodingOption read their values after parsing.
void addHistoryOptions(ArgParser& p) {
  // The help lists the same preset names that the --game error in presetOption quotes.
  p.option("--game", "NAME",
           "a preset game: " + qztools::gameNames() + " (sets the pools; see qz glossary)")
      .option("--pool", "A-B", "main-zone pool (default 1-33)")
      .option("--take", "N", "main-zone numbers per draw (default 6)")
      .option("--second", "N", "second-zone numbers per draw: the last N numbers of a row")
      .option("--second-pool", "A-B", "second-zone pool (default 1-16)")
      .option("--encoding", "NAME",
              "the file's encoding: utf-8, utf-16le, utf-16be, gbk, gb18030, ... (default: "
              "detected)");
}

void addLangOption(ArgParser& p) {
  p.option("--lang", "en|zh", "headers and labels in English (default) or Chinese");
}

qztools::Lang langOption(const ArgParser& p) {
  qztools::Lang lang = qztools::Lang::kEn;
  // An absent --lang keeps English, but a value that parseLang rejects is a usage error rather
  // than a quiet fallback.
  if (auto v = p.value("--lang"); v && !qztools::parseLang(*v, lang))
    throw UsageError("option --lang: '" + *v + "' is not en or zh");
  return lang;
}

const qztools::Game* presetOption(const ArgParser& p, std::initializer_list<const char*> others) {
  auto name = p.value("--game");
  if (!name) return nullptr;
  const qztools::Game* g = qztools::findGame(*name);
  if (!g)
    throw UsageError("option --game: '" + *name + "' is not a preset (" + qztools::gameNames() +
                     ")");
  // The conflicts are checked only after the name is found, so an unknown preset is reported
  // before a clash with a pool option.
  for (const char* other : others)
    if (p.has(other))
      throw UsageError(std::string("option ") + other + ": --game " + g->name +
                       " sets the pools already");
  return g;
}

// Each option changes only its own fields of g, so an absent one keeps the value of the preset or
// of the Game's defaults; --second may be 0..1000.
void secondZoneOptions(const ArgParser& p, qztools::Game& g) {
  if (auto pool = p.value("--second-pool"))
    parsePool(*pool, "--second-pool", g.secondSmallest, g.secondLargest);
  if (auto second = p.intValue("--second", 0, 1000)) g.secondTake = static_cast<int32_t>(*second);
}

qztools::Game gameOption(const ArgParser& p) {
  // A preset is returned unchanged: presetOption has already refused all four pool options, so
  // none of them could alter it.
  if (const qztools::Game* g = presetOption(p, {"--pool", "--take", "--second", "--second-pool"}))
    return *g;
  // Without a preset, every field not given keeps the Game's defaults; --pool sets both main-zone
  // bounds at once.
  qztools::Game g;
  if (auto pool = p.value("--pool")) parsePool(*pool, "--pool", g.smallest, g.largest);
  // --take must be 1..1000 and is 6 when absent.
  g.take = static_cast<int32_t>(p.intValue("--take", 1, 1000).value_or(6));
  secondZoneOptions(p, g);
  return g;
}

std::string encodingOption(const ArgParser& p) {
  // An absent --encoding becomes an empty string and is checked by isKnownEncoding like any given
  // name.
  std::string encoding = p.value("--encoding").value_or("");
  if (!qztools::isKnownEncoding(encoding))
    throw UsageError("option --encoding: '" + encoding + "' is not an encoding (" +
                     qztools::encodingNames() + ")");
  return encoding;
}

int32_t limitOption(const ArgParser& p, const qztools::Game& g) {
  // --limit may be -1..1000000; when absent it is half the largest main-zone number, rounded down,
  // e.g. 33 / 2 = 16 for a 1-33 pool.
  return static_cast<int32_t>(p.intValue("--limit", -1, 1000000).value_or(g.largest / 2));
}

namespace {

// Shared by the file and sample paths. Both therefore turn the reader's HistoryError into an
// InputError (status 1 in main), and both print the reader's warnings to stderr, one per line,
// only after a successful read.
qztools::History readHistoryBytes(const std::string& bytes, const std::string& name,
                                  const qztools::ReadOptions& o) {
  qztools::History h;
  try {
    h = qztools::readHistory(bytes, name, o);
  } catch (const qztools::HistoryError& e) {
    throw InputError(e.what());
  }
  for (const std::string& w : h.warnings) std::fprintf(stderr, "%s\n", w.c_str());
  return h;
}

}  // namespace

qztools::History readHistoryFile(const std::string& path, const std::string& name,
                                 const qztools::Game& game, const std::string& encoding) {
  // readInput runs first, so an unreadable file raises its InputFileError before any decoding
  // starts.
  return readHistoryBytes(readInput(path), name, qztools::ReadOptions{game, encoding});
}

LoadedHistory loadHistory(const ArgParser& p, bool sampleWithoutFile) {
  // The game and encoding options are parsed before the positional argument is looked at, so a bad
  // option is reported even when the file is missing.
  const qztools::Game game = gameOption(p);
  const std::string encoding = encodingOption(p);
  LoadedHistory loaded;
  // Only the first positional argument is read. With none, the sample is used only when the caller
  // allows it.
  if (p.positional().empty()) {
    if (!sampleWithoutFile) throw UsageError("missing the history FILE");
    loaded.source = {"the embedded sample", kSampleDescription,
                     "内置样例：520 期合成数据（6/33 + 1/16，由固定种子生成，不是真实开奖结果）"};
    // The sample goes through the same game and encoding options, so a --pool or --game that does
    // not fit its 6/33 + 1/16 rows fails as it would for a file.
    loaded.history = readHistoryBytes(sampleHistoryCsv(), loaded.source.name, {game, encoding});
    return loaded;
  }
  const std::string& path = p.positional()[0];
  // "-" is shown as "standard input" in messages and headers, while path itself stays "-" so that
  // readInput reads stdin.
  loaded.source.name = path == "-" ? "standard input" : path;
  loaded.source.description = "draw history from " + loaded.source.name;
  loaded.source.descriptionZh = "开奖数据：" + loaded.source.name;
  loaded.history = readHistoryFile(path, loaded.source.name, game, encoding);
  return loaded;
}

}  // namespace qzhost
