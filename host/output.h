// The qz program's standard output: the one writer every command prints through,
// --help included. Bytes wait in one block and go out whole; a failed write (a full
// disk, /dev/full, a file grown past its size limit) throws OutputError, which the
// program reports on one line of stderr with exit status 1. A write to a closed pipe
// ends the program by SIGPIPE under the default disposition (status 141), as coreutils
// do; where SIGPIPE is ignored it is a failed write like any other.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qzhost {

// A write of the output failed; what() is the system's reason ("No space left on device").
struct OutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Output {
 public:
  // Writes to stream, which the Output does not own; it should be unbuffered, so that
  // the block here is the only buffer.
  explicit Output(std::FILE* stream) : stream_(stream) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Appends text; a full block goes out at once. Throws OutputError.
  void write(std::string_view text) {
    buf_.append(text);
    writeIfFull();
  }
  // The waiting bytes, for writers that build their lines in place (no copy); call
  // writeIfFull() after each line.
  std::string& pending() { return buf_; }
  void writeIfFull() {
    if (buf_.size() >= kBlock) flush();
  }
  // Writes out everything waiting and flushes the stream. Throws OutputError. After a
  // failure the output discards everything (the error was already raised once).
  void flush();

  static constexpr size_t kBlock = size_t{1} << 16;

 private:
  std::FILE* stream_;
  std::string buf_;
  bool failed_ = false;
};

// The program's standard output.
Output& out();

}  // namespace qzhost
