// qz perms: every ticket of N positions over a pool, each position with its own excluded
// numbers, as clsJBJS.PaiLieNew writes them.
#include <cstdio>
#include <set>

#include "calc/generation.h"
#include "calc/utilities.h"
#include "host/args.h"
#include "host/command.h"
#include "host/generation_io.h"
#include "platform/automation/convert.h"

namespace qzhost {
namespace {

int runPerms(const std::vector<std::string>& argv) {
  ArgParser p("qz perms --length N --pool LIST [--exclude P=LIST]... [--sep S] [--step N]",
              "Prints every ticket of N numbers drawn from the pool with repetition, position 1\n"
              "varying slowest, one ticket per line with the numbers joined by the separator.\n"
              "Each position may exclude numbers of its own. N runs from 2 to 10.");
  p.option("--length", "N", "numbers per ticket (2 to 10)")
      .option("--pool", "LIST", "the numbers every position draws from, in this order")
      .option("--exclude", "P=LIST", "numbers position P may not hold (repeatable)", true)
      .option("--sep", "S", "separator between the numbers (default one space)")
      .option("--step", "N", "tickets between two moves of the progress bar (default 1000)")
      .epilog(
          "LIST is numbers and ranges separated by commas: 0-9, 1,3,5, 0-4,8.\n\n"
          "examples:\n"
          "  qz perms --length 3 --pool 0-9 --exclude 2=0-8\n"
          "  qz perms --length 2 --pool 1-3 --exclude 1=1 --sep -");
  p.parse(argv);
  p.expectPositional(0, 0);
  p.require({"--length", "--pool"});
  int32_t length = static_cast<int32_t>(*p.intValue("--length", INT32_MIN, INT32_MAX));
  std::vector<int32_t> numbers = parseNumberList(*p.value("--pool"), "--pool");
  qz::Text sep = qz::fromUtf8(p.value("--sep").value_or(" "));
  int32_t step = static_cast<int32_t>(p.intValue("--step", INT32_MIN, INT32_MAX).value_or(1000));

  const bool validLength = length >= 2 && length <= 10;
  const int32_t positions = validLength ? length : 0;
  std::vector<qz::Text> excluded(static_cast<size_t>(positions));
  std::vector<std::set<int32_t>> excludedSets(static_cast<size_t>(positions));
  for (const std::string& e : p.values("--exclude")) {
    auto eq = e.find('=');
    if (eq == std::string::npos) throw UsageError("--exclude needs P=LIST");
    long long position = parseInt(e.substr(0, eq), 1, 10, "--exclude position");
    if (!validLength) continue;
    if (position > positions)
      throw UsageError("--exclude position " + std::to_string(position) + " is beyond --length");
    if (eq + 1 == e.size()) continue;
    for (int32_t v : parseNumberList(e.substr(eq + 1), "--exclude")) {
      qz::Text& text = excluded[static_cast<size_t>(position - 1)];
      if (!text.empty()) text += u" ";
      text += qz::longToText(v);
      excludedSets[static_cast<size_t>(position - 1)].insert(v);
    }
  }

  // The bar's maximum is the number of tickets: the product of what each position
  // allows, or the largest Long when that product does not fit in one.
  std::vector<int32_t> allowed;
  for (const auto& set : excludedSets) {
    int32_t n = 0;
    for (int32_t v : numbers) n += set.count(v) ? 0 : 1;
    allowed.push_back(n);
  }
  qz::SafeArray<int32_t> counts = fromOne(allowed);
  int32_t max = INT32_MAX;
  try {
    max = qzcalc::GetPaiLNum(counts);
  } catch (const qz::Error&) {
  }

  qz::SafeArray<int32_t> pool = fromOne(std::move(numbers));
  qz::SafeArray<qz::Text> limits = fromOne(std::move(excluded));
  qz::SafeArray<qz::Text> tickets;
  qzcalc::PaiLieNew(pool, length, limits, tickets, max, sep, step);
  // An invalid length was reported by the generator's own message box.
  if (!validLength) return 2;
  writeLines(tickets, 1, tickets.ubound());
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(perms, "perms", "every ticket of N positions with exclusions: qz perms --length N ...",
           32, qzhost::runPerms)
