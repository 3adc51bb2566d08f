// qz stats: every one-draw statistic of clsJBJS for the numbers given, each called
// late-bound so that out-parameters are shown under their published names.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/qzdata.h"
#include "host/args.h"
#include "host/command.h"
#include "host/json.h"
#include "host/output.h"
#include "host/values.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/registry.h"

namespace qzhost {
namespace {

using qz::Variant;

// The statistics of one draw and its runs, in the order they are documented.
const char* const kStatistics[] = {
    "GetQhz",   "HeZhi",     "GetYS",      "GetPinJin", "GetWJH",    "GetFWJH",
    "GetPJWJH", "GetJWH",    "GetYuShuHe", "GetYu_0",   "GetYu_1",   "GetYu_2",
    "ZhiShu",   "ZhiHe",     "QiOuHe",     "DXHao",     "GetWSH",    "GetJHH",
    "GetJHC",   "GetZX",     "GetZD",      "GetZJ",     "GuaDu",     "GetZXMJ",
    "GetSXP",   "GetJianJu", "GetAC",      "AC_3D",     "GetSD",     "GetLWR",
    "LianNum",  "SLianHao",  "LianZS",     "ZLianNum",  "OuLianNum", "QiLianNum",
};

// One method's outcome: error is its error number, or 0 with result and the out-parameters filled.
struct Outcome {
  std::string name;
  int error = 0;
  Variant result;
  std::vector<std::pair<std::string, Variant>> out;  // out-parameters after the call
};

// Calls each method of kStatistics on one clsJBJS object with the same draw, keeps every outcome,
// and writes either aligned text or JSON; a method's failure is recorded, not thrown.
int runStats(const std::vector<std::string>& argv) {
  ArgParser p("qz stats [--json] [--limit N] [--mod M] NUMBER...",
              "Computes every statistic of one draw with clsJBJS: sums, means, remainders,\n"
              "prime, odd/even and big/small counts, tails, extremes, span, spacing, AC value\n"
              "and consecutive runs. The numbers are taken in the order given.");
  p.flag("--json",
         "one JSON object keyed by method name; a method with out-parameters gives\n"
         "                          {\"result\": ..., NAME: VALUE...}; a failure {\"error\": N}")
      .option("--limit", "N", "DXHao's myLimit: numbers above N are big (default 16)")
      .option("--mod", "M", "GetYuShuHe's modulus myNum (default 3)")
      .epilog(
          "Out-parameters that a method adds to start at 0. Errors are shown per method,\n"
          "e.g. GetSD of a single number fails with error 9.\n\n"
          "examples:\n"
          "  qz stats 03 07 12 18 25 31\n"
          "  qz stats --json --limit 18 03 07 12 18 25 31");
  p.parse(argv);
  // At least one number; no upper limit.
  p.expectPositional(1, -1);
  const int32_t limit =
      static_cast<int32_t>(p.intValue("--limit", INT32_MIN, INT32_MAX).value_or(16));
  // Only GetYuShuHe receives this modulus; any other method with a myNum parameter gets 0.
  const int32_t mod = static_cast<int32_t>(p.intValue("--mod", INT32_MIN, INT32_MAX).value_or(3));
  std::vector<int32_t> numbers;
  for (const std::string& a : p.positional())
    numbers.push_back(static_cast<int32_t>(parseInt(a, INT32_MIN, INT32_MAX, "number")));

  qz::Ref<qz::Object> calc = qz::createObject("qzcalc.clsJBJS");
  const qz::InterfaceInfo& iface = calc->classInfo().iface;
  std::vector<Outcome> outcomes;
  for (const char* name : kStatistics) {
    // Looks up the member by dispatch id to learn its parameter names; parameter 0 is the draw, so
    // the loop below starts at 1.
    const qz::MemberInfo* m = iface.first(qz::idOfName(*calc, name));
    Outcome r{name, 0, {}, {}};
    // The draw first; then the inputs (a modulus, a limit) and the caller's variables.
    std::vector<Variant> args = {Variant(qzdata::makeDraw(numbers))};
    std::vector<size_t> outs;
    for (size_t i = 1; i < m->params.size(); ++i) {
      const std::string& param = m->params[i].name;
      if (param == "myNum")
        args.emplace_back(std::string(name) == "GetYuShuHe" ? mod : 0);
      else if (param == "myLimit")
        args.emplace_back(limit);
      else {
        // Any parameter other than myNum or myLimit is passed as an int32 0 and its index
        // remembered, so its value is read back after the call as an out-parameter.
        args.emplace_back(int32_t{0});
        outs.push_back(i);
      }
    }
    try {
      // invoke may write the out-parameters back into args, which is why they are read from args
      // after it returns.
      r.result = qz::invoke(*calc, name, qz::kMethod, args);
      for (size_t i : outs) r.out.emplace_back(m->params[i].name, args[i]);
    } catch (const qz::Error& e) {
      // On failure result and out stay empty and only the error number is kept.
      r.error = e.number();
    }
    outcomes.push_back(std::move(r));
  }

  std::string text;
  if (p.has("--json")) {
    text = "{\n";
    for (size_t i = 0; i < outcomes.size(); ++i) {
      const Outcome& r = outcomes[i];
      text += "  " + jsonString(r.name) + ": ";
      if (r.error) {
        text += "{\"error\": " + std::to_string(r.error) + "}";
      } else if (r.out.empty()) {
        text += toJson(r.result);
      } else {
        text += "{\"result\": " + toJson(r.result);
        for (const auto& [param, value] : r.out)
          text += ", " + jsonString(param) + ": " + toJson(value);
        text += "}";
      }
      // A comma follows every entry but the last, keeping the object valid JSON.
      text += i + 1 < outcomes.size() ? ",\n" : "\n";
    }
    text += "}\n";
  } else {
    // The widest name plus two spaces sets the column where every result starts.
    size_t width = 0;
    for (const Outcome& r : outcomes) width = std::max(width, r.name.size());
    for (const Outcome& r : outcomes) {
      std::string line = r.name + std::string(width - r.name.size() + 2, ' ');
      if (r.error) {
        // The message is rebuilt from the stored error number alone.
        line += qz::Error(r.error).what();
      } else {
        // An empty result prints as "-" so the column is never blank.
        line += r.result.isEmpty() ? "-" : plainText(r.result);
        for (const auto& [param, value] : r.out) line += "  " + param + "=" + plainText(value);
      }
      text += line + "\n";
    }
  }
  out().write(text);
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(stats, "stats", "every statistic of one draw: qz stats 03 07 12 18 25 31", 20,
           qzhost::runStats)
