// Running the qz program from the tests: its exit status, stdout and stderr, plus a
// scratch folder and whole-file reads.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/paths.h"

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

// Runs bin/qz (beside the test program) with a shell-quoted argument string; `input`,
// when given, is piped to its stdin through printf.
inline Outcome runQz(const std::string& args, const std::string& input = "") {
  static std::atomic<int> counter{0};
  std::string errFile =
      "/tmp/qz_test_stderr_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  std::string program = qz::joinPath(qz::programFolder(), "qz");
  std::string cmd =
      (input.empty() ? "" : "printf '" + input + "' | ") + program + " " + args + " 2>" + errFile;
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

// A fresh folder under /tmp, removed with everything in it at the end of the scope.
struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/qztestXXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

}  // namespace qzhost::testing
