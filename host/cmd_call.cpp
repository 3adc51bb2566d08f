// qz call: late-bound call of any member of any registered class.
#include <cstdio>

#include "host/args.h"
#include "host/command.h"
#include "host/json.h"
#include "host/output.h"
#include "host/values.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/registry.h"

namespace qzhost {
namespace {

using namespace qz;

// With no CLASS, prints the progId of each registered class, one per line; with one CLASS, prints
// the describeMembers lines of that class.
int listMembers(ArgParser& p) {
  p.expectPositional(0, 1);
  std::string text;
  if (p.positional().empty()) {
    for (const ClassInfo* info : Registry::instance().classes()) text += info->progId() + "\n";
  } else {
    const std::string& progId = p.positional()[0];
    const ClassInfo* info = Registry::instance().find(progId);
    // Not registered yet: creating one loads its library (429 when there is none).
    if (!info) info = &createObject(progId)->classInfo();
    for (const std::string& line : describeMembers(*info)) text += line + "\n";
  }
  out().write(text);
  return 0;
}

// Creates the object first, then applies each --set assignment in the order given, then parses the
// arguments, and only then looks MEMBER up by name and invokes it once, so a property set here is
// in place before the call.
int runCall(const std::vector<std::string>& argv) {
  ArgParser p(
      "qz call [--json] [--set PROP=VALUE]... CLASS MEMBER [ARG...]\n"
      "       qz call --list [CLASS]",
      "Creates CLASS by name (library.Class, e.g. qzcalc.clsJBJS), calls MEMBER late-bound\n"
      "(a method, or a property read) with the arguments, and prints the result.");
  p.flag("--list",
         "print CLASS's members, one a line: name, parameters and what it does; without\n"
         "CLASS, the classes there are")
      .flag("--json",
            "print {\"result\": ..., \"args\": {NAME: VALUE}} with every argument after the call")
      .option("--set", "PROP=VALUE", "assign a property of the new object before the call", true)
      .epilog(
          "Arguments: 17 is a Long, 2.5 a Double, anything else a String. TYPE:VALUE forces a\n"
          "type (text, long, integer, double, single, byte, bool, date), e.g. text:3 is the text\n"
          "\"3\"; empty: is Empty, missing: leaves an optional argument out, nothing: is Nothing.\n"
          "TYPE[LB]:V1,V2,... is an array with lower bound LB, e.g. long[1]:9,7,2.\n\n"
          "examples:\n"
          "  qz call qzcalc.clsJBJS GetColor 33\n"
          "  qz call --json qzcalc.clsJBJS GetSmall long[1]:9,7,2\n"
          "  qz call --set mValue=7 qzdata.clsNum mValue");
  p.parse(argv);
  if (p.has("--list")) return listMembers(p);
  p.expectPositional(2, -1);
  const auto& pos = p.positional();

  Ref<Object> obj = createObject(pos[0]);
  for (const std::string& assignment : p.values("--set")) {
    auto eq = assignment.find('=');
    // eq == 0 refuses an empty property name such as "=5"; an empty value ("x=") passes on to
    // parseValue. For "mValue=7", eq is 6, so the property is "mValue" and the value text is "7".
    if (eq == std::string::npos || eq == 0) throw UsageError("--set needs PROP=VALUE");
    putProperty(*obj, assignment.substr(0, eq), parseValue(assignment.substr(eq + 1)));
  }
  std::vector<Variant> args;
  // pos[0] is the class and pos[1] the member, so the call arguments start at index 2.
  for (size_t i = 2; i < pos.size(); ++i) args.push_back(parseValue(pos[i]));
  // Missing trailing arguments are simply left out, so optional parameters default.
  while (!args.empty() && args.back().isMissing()) args.pop_back();

  DispId id = idOfName(*obj, pos[1]);
  // Passing kMethod | kGet lets the same call reach either a method or a property read, so MEMBER
  // may name either.
  Variant result = invoke(*obj, id, kMethod | kGet, args);

  if (p.has("--json")) {
    // m is null when no member matches the id; then every argument is named arg1, arg2 and so on,
    // as are arguments beyond the declared parameters. args is the vector handed to invoke, so its
    // contents are printed as they stand after the call.
    const MemberInfo* m = obj->classInfo().iface.find(id, kMethod | kGet);
    std::string json = "{\"result\": " + toJson(result) + ", \"args\": {";
    for (size_t i = 0; i < args.size(); ++i) {
      std::string name =
          m && i < m->params.size() ? m->params[i].name : "arg" + std::to_string(i + 1);
      if (i) json += ", ";
      json += jsonString(name) + ": " + toJson(args[i]);
    }
    json += "}}\n";
    out().write(json);
  } else {
    std::string text = plainText(result);
    // An Empty result prints nothing at all, not even a newline.
    if (!result.isEmpty()) out().write(text + "\n");
  }
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(call, "call", "call any member of any class late-bound: qz call CLASS MEMBER [ARG...]",
           100, qzhost::runCall)
