// qz: the command-line host. Runs every job of the components from a terminal.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/command.h"
#include "platform/automation/error.h"
#include "platform/platform.h"

namespace qzhost {

namespace {
std::vector<const Command*>& table() {
  static std::vector<const Command*> t;
  return t;
}

void printHelp() {
  std::printf(
      "usage: qz COMMAND [OPTIONS] [ARGS]\n\n"
      "The lottery-analysis components from a terminal: statistics of draws, combinations,\n"
      "permutations and wheels, the configuration store, and late-bound calls of any class.\n\n"
      "commands:\n");
  for (const Command* c : commands()) std::printf("  %-10s %s\n", c->name, c->summary);
  std::printf(
      "\nRun 'qz COMMAND --help' for the options of a command.\n"
      "Results go to stdout, progress and messages to stderr. Exit status: 0 success,\n"
      "1 run-time error ('error N: description') or bad input data, 2 bad usage.\n");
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
  static char outBuffer[1 << 16];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  // A terminal host has no screen to let breathe: long generations run at full speed.
  qz::Platform::current().setThrottle(0);

  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    printHelp();
    std::fflush(stdout);
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    printHelp();
    return 0;
  }
  const Command* cmd = nullptr;
  for (const Command* c : commands())
    if (args[0] == c->name) cmd = c;
  if (!cmd) {
    std::fprintf(stderr, "qz: unknown command '%s' (see 'qz --help')\n", args[0].c_str());
    return 2;
  }
  args.erase(args.begin());
  int status;
  try {
    status = cmd->run(args);
  } catch (const HelpShown&) {
    status = 0;
  } catch (const UsageError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "qz %s: %s\n", cmd->name, e.what());
    return 2;
  } catch (const InputError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const qz::Error& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", qz::Error(qz::err::kOutOfMemory).what());
    return 1;
  }
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "qz: cannot write the output: %s\n", std::strerror(errno));
    return 1;
  }
  return status;
}
