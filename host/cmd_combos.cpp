// qz combos: every combination of K numbers of a pool, streamed as the combination lines
// of clsJBJS.GetZuhe (the same enumerator), or their exact count.
#include <string>

#include "calc/enumeration.h"
#include "host/args.h"
#include "host/command.h"
#include "host/generation_io.h"
#include "host/input.h"
#include "host/output.h"
#include "host/streaming.h"

namespace qzhost {
namespace {

// K is bounded by parseInt to 1 through the pool size, so combinationCount and the enumerator
// always get a take that fits the pool.
int runCombos(const std::vector<std::string>& argv) {
  ArgParser p("qz combos [--count] POOL K",
              "Prints every combination of K numbers of POOL, one line each, in the order of\n"
              "their pool positions: each number after a space, with at least two digits\n"
              "(\" 03 07 12\"), as clsJBJS.GetZuhe writes them. POOL is numbers and ranges\n"
              "separated by commas, taken as given (no sorting, no duplicate check); K runs\n"
              "from 1 to the size of the pool. The lines are streamed: the first comes at\n"
              "once and memory stays flat for any count.");
  p.flag("--count", "print only how many lines there are (exact, up to 2^64 - 1)")
      .epilog(
          "These lines are what qz wheel and qz filter read.\n\n"
          "examples:\n"
          "  qz combos 1-33 6 | wc -l\n"
          "  qz combos 3,7,12,25 2\n"
          "  qz combos --count 1-80 20");
  p.parse(argv);
  p.expectPositional(2, 2);
  const std::vector<int32_t> numbers = parseNumberList(p.positional()[0], "POOL");
  const int64_t size = static_cast<int64_t>(numbers.size());
  const int32_t take = static_cast<int32_t>(parseInt(p.positional()[1], 1, size, "K"));

  // Empty when the count does not fit in 64 bits. For example, 1-80 taken 20 gives
  // 3535316142212174320, which fits. The count is computed even when streaming, so the progress
  // display can know the total.
  const std::optional<uint64_t> count = qzcalc::combinationCount(size, take);
  if (p.has("--count")) {
    // Only --count refuses an overflowing count; streaming goes on, and StreamProgress then gets
    // an empty count.
    if (!count)
      throw InputError("error: " + std::to_string(size) + " numbers taken " + std::to_string(take) +
                       " give more than 18446744073709551615 lines");
    out().write(std::to_string(*count) + "\n");
    return 0;
  }
  // The enumerator gets a pointer into numbers, which stays alive until the function returns,
  // after streamLines has pulled every line.
  auto lines = qzcalc::poolCombinations<char>(numbers.data(), numbers.size(), take);
  StreamProgress progress(count, u"生成组合号码...");
  streamLines(lines, progress);
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(combos, "combos", "every combination of K numbers of a pool: qz combos POOL K", 30,
           qzhost::runCombos)
