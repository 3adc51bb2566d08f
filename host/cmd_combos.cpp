// qz combos: every combination of K numbers of a pool, as the combination lines of
// clsJBJS.GetZuhe, or their count.
#include <cstdio>

#include "calc/generation.h"
#include "host/args.h"
#include "host/command.h"
#include "host/generation_io.h"
#include "host/output.h"

namespace qzhost {
namespace {

int runCombos(const std::vector<std::string>& argv) {
  ArgParser p("qz combos [--count] POOL K",
              "Prints every combination of K numbers of POOL, one line each, in the order of\n"
              "their pool positions: each number after a space, with at least two digits\n"
              "(\" 03 07 12\"). POOL is numbers and ranges separated by commas, taken as given\n"
              "(no sorting, no duplicate check).");
  p.flag("--count", "print only how many lines there are (0 when there are none)")
      .epilog(
          "These lines are what qz wheel reads.\n\n"
          "examples:\n"
          "  qz combos 1-33 6 | wc -l\n"
          "  qz combos 3,7,12,25 2\n"
          "  qz combos --count 1-49 6");
  p.parse(argv);
  p.expectPositional(2, 2);
  std::vector<int32_t> numbers = parseNumberList(p.positional()[0], "POOL");
  int32_t take = static_cast<int32_t>(parseInt(p.positional()[1], INT32_MIN, INT32_MAX, "K"));

  int32_t size = static_cast<int32_t>(numbers.size());
  // The count converted to a Long as the generation's bar takes it; Empty is 0.
  const int32_t total = qzcalc::GetZuHeNum(size, take).toLong();
  if (p.has("--count")) {
    out().write(std::to_string(total) + "\n");
    return 0;
  }
  qz::SafeArray<int32_t> pool = fromOne(std::move(numbers));
  qz::SafeArray<qz::Text> lines;
  int32_t totalArg = total;
  qzcalc::GetZuhe(pool, take, lines, totalArg);
  // K beyond the pool leaves the output as it was: never created, no lines.
  if (lines.created()) writeLines(lines, 1, lines.ubound());
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(combos, "combos", "every combination of K numbers of a pool: qz combos POOL K", 30,
           qzhost::runCombos)
