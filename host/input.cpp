// Reading a command's input file or standard input.
#include "host/input.h"

#include <cstdio>

#include "platform/automation/error.h"
#include "platform/platform.h"

namespace qzhost {

std::string readInput(const std::string& path) {
  if (path != "-") {
    try {
      return qz::Platform::current().readFile(path);
    } catch (const qz::Error& e) {
      throw qz::Error(e.number(), e.description() + u" (" + qz::fromUtf8(path) + u")");
    }
  }
  std::string text;
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) text.append(buf, n);
  return text;
}

}  // namespace qzhost
