// qz wheel: a list of combination lines reduced by clsJBJS.GetJZzh_1 (the rotation
// matrix) to lines that pairwise share fewer than L numbers.
#include <cstdio>

#include "calc/generation.h"
#include "data/qzdata.h"
#include "host/args.h"
#include "host/command.h"
#include "host/generation_io.h"
#include "host/input.h"

namespace qzhost {
namespace {

// A combination line: one or more numbers, each after a single space.
bool isCombinationLine(const qz::Text& line) {
  if (line.empty()) return false;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] != u' ') return false;
    ++i;
    if (i < line.size() && line[i] == u'-') ++i;
    size_t digits = 0;
    while (i < line.size() && line[i] >= u'0' && line[i] <= u'9') ++i, ++digits;
    if (digits == 0 || digits > 9) return false;
  }
  return true;
}

int runWheel(const std::vector<std::string>& argv) {
  ArgParser p("qz wheel --pool-size P --take M --limit L [FILE|-]",
              "Reads combination lines (as qz combos prints them) and keeps, in order, each line\n"
              "that shares fewer than L of its first M numbers with every line kept before it.\n"
              "The numbers must lie from 0 to P. Prints the kept lines unchanged.");
  p.option("--pool-size", "P", "how many numbers the pool holds")
      .option("--take", "M", "how many numbers of each line are compared")
      .option("--limit", "L", "a line sharing L numbers with a kept line is dropped")
      .epilog(
          "Without FILE, or with -, the lines come from stdin.\n\n"
          "examples:\n"
          "  qz combos 1-33 6 | qz wheel --pool-size 33 --take 6 --limit 5\n"
          "  qz wheel --pool-size 10 --take 3 --limit 2 lines.txt");
  p.parse(argv);
  p.expectPositional(0, 1);
  p.require({"--pool-size", "--take", "--limit"});
  const int32_t poolSize = static_cast<int32_t>(*p.intValue("--pool-size", 0, 1000000));
  int32_t take = static_cast<int32_t>(*p.intValue("--take", INT32_MIN, INT32_MAX));
  int32_t limit = static_cast<int32_t>(*p.intValue("--limit", INT32_MIN, INT32_MAX));
  const std::string path = p.positional().empty() ? "-" : p.positional()[0];
  const std::string name = path == "-" ? "stdin" : path;

  qz::SafeArray<qz::Text> lines = readLines(path);
  for (int32_t i = 1; i <= lines.ubound(); ++i)
    if (!isCombinationLine(lines(i)))
      throw InputError("error: line " + std::to_string(i) +
                       ": not a combination line (a space before each number) (in " + name + ")");

  auto lottery = std::make_shared<qzdata::CaiPiao>();
  auto numbers = qzdata::makePool(1, poolSize);
  lottery->setColPD(numbers);
  qz::SafeArray<qz::Text> kept;
  qzcalc::GetJZzh_1(lines, take, limit, kept, lottery);
  writeLines(kept, 1, kept.ubound());
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(wheel, "wheel", "reduce combination lines to a rotation matrix: qz wheel ... [FILE]", 31,
           qzhost::runWheel)
