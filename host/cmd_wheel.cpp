// qz wheel: a list of combination lines reduced by clsJBJS.GetJZzh_1 (the rotation
// matrix) to lines that pairwise share fewer than L numbers.
#include <cstdio>
#include <string>
#include <vector>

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
  // An empty line is rejected; otherwise each number must start with exactly one space, then an
  // optional minus and one to nine digits, so ' 1 12 33' passes while '1 12', ' 1  12' (two
  // spaces) and a trailing space fail.
  if (line.empty()) return false;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] != u' ') return false;
    ++i;
    if (i < line.size() && line[i] == u'-') ++i;
    size_t digits = 0;
    while (i < line.size() && line[i] >= u'0' && line[i] <= u'9') ++i, ++digits;
    // Nine digits at most keeps any value below 10^9, within int32_t.
    if (digits == 0 || digits > 9) return false;
  }
  return true;
}

// The first line (as "line N: why") whose first `take` numbers the matrix cannot
// compare -- fewer numbers than that, or a number outside 0..poolSize -- or "".
std::string lineTheMatrixRefuses(const qz::SafeArray<qz::Text>& lines, int32_t take,
                                 int32_t poolSize) {
  // The lines are rescanned only after GetJZzh_1 has failed, to put a line number on the failure;
  // lines are 1-based up to ubound.
  for (int32_t i = 1; i <= lines.ubound(); ++i) {
    std::vector<int64_t> numbers;
    const qz::Text& line = lines(i);
    for (size_t k = 0; k < line.size();) {
      while (k < line.size() && line[k] == u' ') ++k;
      size_t start = k;
      while (k < line.size() && line[k] != u' ') ++k;
      if (k == start) break;
      int64_t n = 0;
      bool negative = line[start] == u'-';
      // Accumulation stops once the value reaches 2^40, so a long run of digits cannot overflow
      // int64_t.
      for (size_t j = start + (negative ? 1 : 0); j < k && n < (int64_t{1} << 40); ++j)
        n = n * 10 + (line[j] - u'0');
      numbers.push_back(negative ? -n : n);
    }
    const std::string at = "line " + std::to_string(i) + ": ";
    // A take of zero or below skips the count check, and the range loop then compares nothing, so
    // such a take never names a line.
    if (take > 0 && static_cast<int64_t>(numbers.size()) < take)
      return at + "has " + std::to_string(numbers.size()) + " numbers, fewer than --take " +
             std::to_string(take);
    // Only the first take numbers are range-checked, against 0..poolSize inclusive.
    for (size_t k = 0; k < numbers.size() && static_cast<int64_t>(k) < take; ++k)
      if (numbers[k] < 0 || numbers[k] > poolSize)
        return at + "number " + std::to_string(numbers[k]) + " lies outside 0 to --pool-size " +
               std::to_string(poolSize);
  }
  return {};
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
  // The pool size is bounded to 0..1000000, while take and limit accept any int32_t and reach
  // GetJZzh_1 unchecked here.
  const int32_t poolSize = static_cast<int32_t>(*p.intValue("--pool-size", 0, 1000000));
  int32_t take = static_cast<int32_t>(*p.intValue("--take", INT32_MIN, INT32_MAX));
  int32_t limit = static_cast<int32_t>(*p.intValue("--limit", INT32_MIN, INT32_MAX));
  // No positional argument means '-', which readLines reads from stdin and messages call stdin.
  const std::string path = p.positional().empty() ? "-" : p.positional()[0];
  const std::string name = path == "-" ? "stdin" : path;

  qz::SafeArray<qz::Text> lines = readLines(path);
  // Every line is checked before the matrix runs, so a malformed line is reported by its number
  // before any reduction work.
  for (int32_t i = 1; i <= lines.ubound(); ++i)
    if (!isCombinationLine(lines(i)))
      throw InputError("error: line " + std::to_string(i) +
                       ": not a combination line (a space before each number) (in " + name + ")");

  auto lottery = std::make_shared<qzdata::CaiPiao>();
  auto numbers = qzdata::makePool(1, poolSize);
  lottery->setColPD(numbers);
  qz::SafeArray<qz::Text> kept;
  try {
    qzcalc::GetJZzh_1(lines, take, limit, kept, lottery);
  } catch (const qz::Error& e) {
    // The matrix stops at a line it cannot take; name it, as a malformed one is.
    std::string why = lineTheMatrixRefuses(lines, take, poolSize);
    // When no line can be blamed the original error propagates unchanged; otherwise it is rethrown
    // as an InputError carrying the line and the source name.
    if (why.empty()) throw;
    throw InputError("error: " + why + " (in " + name + "): " + e.what());
  }
  writeLines(kept, 1, kept.ubound());
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(wheel, "wheel", "reduce combination lines to a rotation matrix: qz wheel ... [FILE]", 31,
           qzhost::runWheel)
