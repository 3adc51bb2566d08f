// What every command that reads a draw history shares: the options that describe the
// game and the file (--game, --pool, --take, --second, --second-pool, --encoding), the
// --lang option, and reading the history they describe through the tools' reader.
#pragma once

#include <initializer_list>
#include <string>

#include "host/args.h"
#include "tools/history.h"
#include "tools/terms.h"

namespace qzhost {

// Where the draws came from.
struct Source {
  std::string name;  // for messages: the file name, "standard input" or "the embedded sample"
  std::string description, descriptionZh;  // for the output's header

  const std::string& describe(qztools::Lang lang) const {
    return lang == qztools::Lang::kZh ? descriptionZh : description;
  }
};

// Declares --game, --pool, --take, --second, --second-pool and --encoding.
void addHistoryOptions(ArgParser& p);
// The text for a command's epilog that says what a history file may look like.
extern const char* const kHistoryFormatHelp;

// Declares --lang; langOption reads it (English when absent; UsageError for another).
void addLangOption(ArgParser& p);
qztools::Lang langOption(const ArgParser& p);

// The game the options describe: the --game preset, or a 1-33 pool of 6 with a second
// zone of 1-16 learnt from the rows, changed by --pool, --take, --second, --second-pool.
// UsageError for a malformed option or --game given with one of the others.
qztools::Game gameOption(const ArgParser& p);

// The --game preset, or nullptr when --game is absent. UsageError for a name that is no
// preset, or --game given with one of `others` (the options that describe pools).
const qztools::Game* presetOption(const ArgParser& p, std::initializer_list<const char*> others);

// Sets the second zone of g from --second and --second-pool, where given.
void secondZoneOptions(const ArgParser& p, qztools::Game& g);

// --encoding: "" (detect) or an encoding the reader knows; UsageError for another.
std::string encodingOption(const ArgParser& p);

// Reads the history in the file `path` ("-": standard input; `name` in messages) as the
// draws of `game`, decoded from `encoding` ("" detects it). Warnings of the reader go to
// stderr. Throws InputError for bad data and the file layer's run-time error for a
// file that cannot be read.
qztools::History readHistoryFile(const std::string& path, const std::string& name,
                                 const qztools::Game& game, const std::string& encoding);

struct LoadedHistory {
  qztools::History history;
  Source source;
};

// Reads the history named by the one positional argument ("-": standard input) as the
// options describe it, or the embedded sample when there is no positional argument
// and sampleWithoutFile. Warnings of the reader go to stderr. Throws InputError for
// bad data, the file layer's run-time error for a file that cannot be read, and
// UsageError when a file is required and missing.
LoadedHistory loadHistory(const ArgParser& p, bool sampleWithoutFile);

// The limit above which a number is big: --limit, else half the largest pool number.
int32_t limitOption(const ArgParser& p, const qztools::Game& g);

}  // namespace qzhost
