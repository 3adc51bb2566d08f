// qz glossary: every column and label the tools show, with its Chinese name, the clsJBJS
// members behind it and its exact definition; docs/glossary.md is its Markdown output.
#include <string>
#include <vector>

#include "host/args.h"
#include "host/command.h"
#include "host/output.h"
#include "tools/glossary.h"

namespace qzhost {
namespace {

int runGlossary(const std::vector<std::string>& argv) {
  ArgParser p("qz glossary [--format text|markdown]",
              "Every column and label of qz analyze, omission, trend and filter, and of\n"
              "to_pandas() in Python: its English key, its Chinese name (what --lang zh\n"
              "shows), the clsJBJS members that compute it, and its exact definition --\n"
              "where omission counting starts, which numbers count as prime in each game,\n"
              "how neighbours are counted. Also the preset games of --game.");
  p.option("--format", "FORMAT", "text (default) or markdown (docs/glossary.md is this output)");
  p.parse(argv);
  p.expectPositional(0, 0);
  const std::string format = p.value("--format").value_or("text");
  if (format != "text" && format != "markdown")
    throw UsageError("option --format: '" + format + "' is not text or markdown");
  out().write(format == "markdown" ? qztools::glossaryMarkdown() : qztools::glossaryText());
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(glossary, "glossary", "what every column means, in English and Chinese", 90,
           qzhost::runGlossary)
