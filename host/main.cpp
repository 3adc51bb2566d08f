// qz: the command-line host. Runs every job of the components from a terminal.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/command.h"
#include "host/input.h"
#include "host/output.h"
#include "platform/automation/error.h"
#include "platform/platform.h"

namespace qzhost {

namespace {

// Message boxes of the components keep their published Chinese text; qz speaks English,
// so a text it knows is followed by an English line.
struct Translation {
  std::u16string_view prefix;  // the start of a component's text
  const char* english;         // what follows on the English line, then the text's rest
};
constexpr Translation kTranslations[] = {
    {u"排列数应在范围", "qz: the number of positions must lie in "},
};

class EnglishMessages : public qz::PlatformWrapper {
 public:
  using PlatformWrapper::PlatformWrapper;
  int messageBox(const qz::Text& text, const qz::Text& title, int style) override {
    int answer = PlatformWrapper::messageBox(text, title, style);
    for (const Translation& t : kTranslations) {
      if (text.compare(0, t.prefix.size(), t.prefix) != 0) continue;
      // The rest is figures and brackets, less the closing full-width mark.
      qz::Text rest = text.substr(t.prefix.size());
      while (!rest.empty() && rest.back() > 0x7F) rest.pop_back();
      std::fprintf(stderr, "%s%s\n", t.english, qz::toUtf8(rest).c_str());
    }
    return answer;
  }
};
std::vector<const Command*>& table() {
  static std::vector<const Command*> t;
  return t;
}

void printHelp() {
  Output& o = out();
  o.write(
      "usage: qz COMMAND [OPTIONS] [ARGS]\n\n"
      "The lottery-analysis components from a terminal: statistics of draws, combinations,\n"
      "permutations and wheels, the configuration store, and late-bound calls of any class.\n\n"
      "commands:\n");
  for (const Command* c : commands()) {
    std::string name = c->name;
    name.resize(std::max<size_t>(name.size(), 10), ' ');
    o.write("  " + name + " " + c->summary + "\n");
  }
  o.write(
      "\nRun 'qz COMMAND --help' for the options of a command; 'qz --version' prints the\n"
      "version.\n"
      "Results go to stdout, progress and messages to stderr. Exit status: 0 success,\n"
      "1 run-time error ('error N: description') or bad input data, 2 bad usage.\n");
}

// Runs the body of a command: its status, or the status of the error it ended with,
// reported on stderr after what it printed.
int run(const std::string& name, const std::function<int()>& body) {
  int status = 0;
  std::string message;
  try {
    status = body();
  } catch (const HelpShown&) {
    status = 0;
  } catch (const UsageError& e) {
    status = 2;
    message = "qz " + name + ": " + e.what();
  } catch (const InputError& e) {
    status = 1;
    message = e.what();
  } catch (const OutputError& e) {
    status = 1;
    message = std::string("qz: cannot write the output: ") + e.what();
  } catch (const qz::Error& e) {
    status = 1;
    message = e.what();
  } catch (const std::bad_alloc&) {
    status = 1;
    message = qz::Error(qz::err::kOutOfMemory).what();
  }
  // What was printed goes out before the message, and a failed write is an error too.
  try {
    out().flush();
  } catch (const OutputError& e) {
    if (message.empty()) message = std::string("qz: cannot write the output: ") + e.what();
    if (status == 0) status = 1;
  }
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  return status;
}
}  // namespace

std::vector<const Command*> commands() {
  auto t = table();
  std::stable_sort(t.begin(), t.end(),
                   [](const Command* a, const Command* b) { return a->order < b->order; });
  return t;
}

bool registerCommand(const Command& c) {
  table().push_back(&c);
  return true;
}

}  // namespace qzhost

int main(int argc, char** argv) {
  using namespace qzhost;
  static EnglishMessages platform(qz::Platform::standard());
  qz::Platform::install(&platform);
  // The Output's block is the only buffer of stdout.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  // A terminal host has no screen to let breathe: long generations run at full speed.
  qz::Platform::current().setThrottle(0);

  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    const int status = args.empty() ? 2 : 0;
    return run("", [status] {
      printHelp();
      return status;
    });
  }
  if (args[0] == "--version" || args[0] == "-V") {
    return run("", [] {
      out().write(std::string("qz ") + QZ_VERSION + "\n");
      return 0;
    });
  }
  const Command* cmd = nullptr;
  for (const Command* c : commands())
    if (args[0] == c->name) cmd = c;
  if (!cmd) {
    std::fprintf(stderr, "qz: unknown command '%s' (see 'qz --help')\n", args[0].c_str());
    return 2;
  }
  args.erase(args.begin());
  return run(cmd->name, [&] { return cmd->run(args); });
}
