// Subcommands of the qz host. Each lives in its own file and registers itself with
// QZ_COMMAND, so adding a command touches no shared table.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace qzhost {

// Bad usage: unknown command or option, missing or malformed argument. Exit status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown by --help handling: the help text was printed, exit with status 0.
struct HelpShown {};

struct Command {
  const char* name;
  const char* summary;  // one line for `qz --help`
  int order;            // position in `qz --help`
  int (*run)(const std::vector<std::string>& args);
};

// All registered commands sorted by order.
std::vector<const Command*> commands();
bool registerCommand(const Command& c);

}  // namespace qzhost

#define QZ_COMMAND(ident, name, summary, order, fn)                                              \
  namespace {                                                                                    \
  const ::qzhost::Command kCommand_##ident{name, summary, order, fn};                            \
  [[maybe_unused]] const bool kRegistered_##ident = ::qzhost::registerCommand(kCommand_##ident); \
  }
