// Running the qz program from the tests: its exit status, stdout and stderr, plus
// whole-file reads.
#pragma once

#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/testing/temp_dir.h"

namespace qzhost::testing {

struct Outcome {
  int status;
  std::string out, err;
};

// The whole content of a file ("" when it cannot be read).
inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a program's output, without their line ends.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using qz::testing::TempDir;

// The qz program beside the test program.
inline std::string qzProgram() {
  return qz::joinPath(qz::Platform::current().programFolder(), "qz");
}

// Runs a shell script (sh -c) with its stdout captured and its stderr kept apart.
inline Outcome runShell(const std::string& script) {
  static std::atomic<int> counter{0};
  static TempDir scratch;
  std::string errFile = scratch.file("stderr" + std::to_string(counter++));
  std::string cmd = "{ " + script + "\n} 2>" + errFile;
  Outcome r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[1 << 16];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.err = readBytes(errFile);
  std::remove(errFile.c_str());
  return r;
}

// Runs bin/qz (beside the test program) with a shell-quoted argument string; `input`,
// when given, is piped to its stdin through printf.
inline Outcome runQz(const std::string& args, const std::string& input = "") {
  return runShell((input.empty() ? "" : "printf '" + input + "' | ") + qzProgram() + " " + args);
}

}  // namespace qzhost::testing
