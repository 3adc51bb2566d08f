// qz config: the configuration store (CFFile.dll beside libqzconf.so, or --file).
#include <cstdio>
#include <string>
#include <vector>

#include "conf/config_store.h"
#include "host/args.h"
#include "host/command.h"
#include "host/output.h"
#include "platform/automation/error.h"

namespace qzhost {
namespace {

using namespace qz;

constexpr const char* kOverview =
    "usage: qz config ACTION [--file PATH] [ARGS]\n\n"
    "The configuration store: settings KEY=VALUE joined by '@', kept type-1 scrambled in\n"
    "CFFile.dll beside libqzconf.so, or in the file named by --file.\n\n"
    "actions:\n"
    "  get KEY          print the value of KEY (an empty line when it is not stored)\n"
    "  put KEY VALUE    set KEY to VALUE\n"
    "  dump             print the whole stored text\n"
    "  save TEXT        replace the whole stored text by TEXT\n\n"
    "Run 'qz config ACTION --help' for the options of an action.\n";

// One row per action: name is matched against the first argument, args and description make up the
// action's usage text, and positional is the exact number of positional arguments, used as both
// the minimum and the maximum.
struct Action {
  const char* name;
  const char* args;
  const char* description;
  int positional;
};
constexpr Action kActions[] = {
    {"get", "KEY",
     "Prints the value stored under KEY (piece after its first '='), or an empty line.", 1},
    {"put", "KEY VALUE",
     "Sets KEY to VALUE: the first entry of KEY is replaced in its place, otherwise the\n"
     "entry is appended. A KEY that is empty, holds '@' or '=' or begins or ends with a\n"
     "space, and a VALUE holding '@' or '=', are refused (exit status 2): the store could\n"
     "not give them back as written.",
     2},
    {"dump", "", "Prints the whole stored text (nothing when it is empty).", 0},
    {"save", "TEXT", "Replaces the whole stored text by TEXT, unchecked.", 1},
};

// The store keeps entries KEY=VALUE joined by '@' and reads a value up to the next '='
// and a key trimmed of spaces: what it could not give back as written is refused here,
// before anything is stored.
void checkEntry(const std::string& key, const std::string& value) {
  // Each refusal throws, so the first failed check is the one reported.
  auto refuse = [](const std::string& why) { throw UsageError(why); };
  if (key.empty()) refuse("an empty KEY cannot be stored");
  if (key.find('@') != std::string::npos) refuse("KEY must not hold '@' (it separates entries)");
  if (key.find('=') != std::string::npos) refuse("KEY must not hold '=' (it ends the key)");
  // The empty check above comes first, so front() and back() always have a character to read.
  if (key.front() == ' ' || key.back() == ' ')
    refuse("KEY must not begin or end with a space (the store trims keys when it reads)");
  if (value.find('@') != std::string::npos)
    refuse("VALUE must not hold '@' (it separates entries)");
  if (value.find('=') != std::string::npos)
    refuse("VALUE must not hold '=' (a value is read up to the next '=')");
}

// An ArgParser is built per action, so the action has to be taken out of the arguments before
// anything is parsed.
int runConfig(const std::vector<std::string>& given) {
  // `--file PATH` may come before the action as well as after it.
  std::vector<std::string> leading, argv;
  size_t i = 0;
  // Collects leading "--file PATH" pairs and "--file=PATH" tokens. A longer token without '='
  // (such as "--filex") stops the loop and is left to be taken as the action. Example: ["--file",
  // "s.dll", "get", "K"] becomes ["get", "K", "--file", "s.dll"].
  while (i < given.size() && given[i].rfind("--file", 0) == 0) {
    bool joined = given[i].size() > 6 && given[i][6] == '=';
    if (given[i].size() > 6 && !joined) break;
    leading.push_back(given[i++]);
    // A trailing "--file" with no path is moved on its own; argv then starts with it and is
    // refused below as a missing action.
    if (!joined && i < given.size()) leading.push_back(given[i++]);
  }
  if (i < given.size()) argv.push_back(given[i++]);
  argv.insert(argv.end(), given.begin() + static_cast<std::ptrdiff_t>(i), given.end());
  argv.insert(argv.end(), leading.begin(), leading.end());
  // Covers both no arguments at all and arguments that were only --file.
  if (argv.empty() || argv[0].rfind("--file", 0) == 0)
    throw UsageError("missing action (get, put, dump or save); see 'qz config --help'");
  if (argv[0] == "--help" || argv[0] == "-h") {
    out().write(kOverview);
    // Thrown after the overview is printed, so the caller decides how the command ends.
    throw HelpShown{};
  }
  const Action* action = nullptr;
  // There is no break; the action names differ, so at most one row matches.
  for (const Action& a : kActions)
    if (argv[0] == a.name) action = &a;
  if (!action) throw UsageError("unknown action '" + argv[0] + "' (get, put, dump or save)");

  std::string usage = std::string("qz config ") + action->name + " [--file PATH]";
  if (*action->args) usage += std::string(" ") + action->args;
  ArgParser p(usage, action->description);
  p.option("--file", "PATH", "a type-1 scrambled file to use instead of the library's CFFile.dll")
      .epilog(
          "examples:\n"
          "  qz config put GetVer \"2011-01-02 16:05:09\"\n"
          "  qz config get GetVer\n"
          "  qz config dump --file ./settings.dll");
  // The action name is dropped; only what follows it is parsed.
  p.parse(std::vector<std::string>(argv.begin() + 1, argv.end()));
  p.expectPositional(action->positional, action->positional);
  const auto& pos = p.positional();

  auto file = p.value("--file");
  // "--file=" gives an empty path, which is refused here.
  if (file && file->empty()) throw UsageError("--file needs a path");
  const std::string name = action->name;
  // Checked before the store is opened, so a refused put leaves the store untouched.
  if (name == "put") checkEntry(pos[0], pos[1]);
  const std::string path = file ? *file : qzconf::libraryStorePath();
  qzconf::ConfigStore store(path);
  // Only errors from the store operations are caught. Each is rethrown with the same number and
  // the path added to its message.
  try {
    if (name == "get") {
      out().write(toUtf8(store.read(fromUtf8(pos[0]))) + "\n");
    } else if (name == "put") {
      store.put(fromUtf8(pos[0]), fromUtf8(pos[1]));
    } else if (name == "dump") {
      Text text = store.text();
      if (!text.empty()) out().write(toUtf8(text) + "\n");
    } else {
      store.save(fromUtf8(pos[0]));
    }
  } catch (const Error& e) {
    // The message names the store; the library's own store may simply not be this
    // user's to write.
    Text description = e.description() + u" (" + fromUtf8(path) + u")";
    // The hint is added only for the library's own store and only on permission denied; a --file
    // path gets the path alone.
    if (!file && e.number() == err::kPermissionDenied)
      description += u"; this user may not write the store beside the library: name one "
                     u"with --file PATH";
    throw Error(e.number(), description);
  }
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(config, "config", "the configuration store: qz config get|put|dump|save [--file PATH]",
           60, qzhost::runConfig)
