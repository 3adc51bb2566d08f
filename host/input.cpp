// Reading a command's input file or standard input.
#include "host/input.h"

#include "platform/automation/error.h"
#include "platform/platform.h"

namespace qzhost {

std::string readInput(const std::string& path) {
  try {
    return qz::Platform::current().readInput(path);
  } catch (const qz::Error& e) {
    if (path == "-") throw;
    throw qz::Error(e.number(), e.description() + u" (" + qz::fromUtf8(path) + u")");
  }
}

}  // namespace qzhost
