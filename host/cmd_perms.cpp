// qz perms: every ticket of N positions over a pool, each position with its own excluded
// numbers, streamed as clsJBJS.PaiLieNew writes them (the same enumeration and rules).
#include "calc/enumeration.h"
#include "host/args.h"
#include "host/command.h"
#include "host/generation_io.h"
#include "host/streaming.h"
#include "platform/automation/convert.h"

namespace qzhost {
namespace {

// Parses the options, builds one exclusion text per position, then streams every ticket to
// standard output with a progress bar; returns 2 when the length rule refuses, 0 after streaming,
// and throws UsageError for malformed options.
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
  // The full int32 range is accepted here so that the length rule below decides, not the parser;
  // require() above guarantees the value exists before it is dereferenced.
  int32_t length = static_cast<int32_t>(*p.intValue("--length", INT32_MIN, INT32_MAX));
  std::vector<int32_t> numbers = parseNumberList(*p.value("--pool"), "--pool");
  const std::string sep = p.value("--sep").value_or(" ");
  const int64_t step = p.intValue("--step", INT32_MIN, INT32_MAX).value_or(1000);

  // Step is read as int64 within the int32 range, so zero or a negative value reaches this check
  // and is rejected.
  if (step < 1) throw UsageError("option --step: " + std::to_string(step) + " is below 1");
  // PaiLieNew's rule and message for the length.
  if (!qzcalc::ticketLengthAllowed(length, 2)) return 2;

  // Index position-1 holds that position's excluded numbers as one space-separated text; an empty
  // text means the position excludes nothing.
  std::vector<qz::Text> excluded(static_cast<size_t>(length));
  for (const std::string& e : p.values("--exclude")) {
    auto eq = e.find('=');
    if (eq == std::string::npos) throw UsageError("--exclude needs P=LIST");
    // The position is parsed from 1 to 10 and then checked against the length, so "--exclude 3=1"
    // with "--length 2" is a usage error.
    long long position = parseInt(e.substr(0, eq), 1, 10, "--exclude position");
    if (position > length)
      throw UsageError("--exclude position " + std::to_string(position) + " is beyond --length");
    // "P=" with an empty list is accepted and adds nothing to that position.
    if (eq + 1 == e.size()) continue;
    for (int32_t v : parseNumberList(e.substr(eq + 1), "--exclude")) {
      // Repeated options for one position append to the same text: "--exclude 1=1 --exclude 1=3-4"
      // gives "1 3 4".
      qz::Text& text = excluded[static_cast<size_t>(position - 1)];
      if (!text.empty()) text += u" ";
      text += qz::longToText(v);
    }
  }

  // The exclusion lists as PaiLieNew reads them, and its enumeration, streamed.
  const qz::SafeArray<int32_t> pool = fromOne(std::move(numbers));
  const qz::SafeArray<qz::Text> limits = fromOne(std::move(excluded));
  // count() gives the total number of tickets up front, which sizes the progress bar before a line
  // is written.
  auto tickets = qzcalc::TicketPlan(pool, length, limits).lines<char>(sep);
  StreamProgress progress(tickets.count(), u"生成排列号码");
  // The bar moves once every step tickets.
  streamLines(tickets, progress, static_cast<uint64_t>(step));
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(perms, "perms", "every ticket of N positions with exclusions: qz perms --length N ...",
           32, qzhost::runPerms)
