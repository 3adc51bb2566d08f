// The lines of an input file or of standard input, read in blocks, so that an input of
// any size is read in constant memory, from a pipe as well as from a file.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "host/input.h"
#include "platform/automation/error.h"
#include "platform/os/files.h"

namespace qzhost {

class LineReader {
 public:
  // path "-" is standard input. A file that cannot be opened or read raises its file
  // error with the path added to the description, as readInput does.
  explicit LineReader(const std::string& path) : path_(path), name_(path == "-" ? "stdin" : path) {
    file_ = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!file_) fail(errno);
  }
  ~LineReader() {
    if (file_ && file_ != stdin) std::fclose(file_);
  }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, without its "\n" (a "\r" before it is left to the caller); false at
  // the end. A last line without "\n" counts. The view lives until the next call.
  // Throws InputError for a line longer than kLongest bytes: no input is a combination
  // line of that length, and an endless one must not take all memory.
  bool next(std::string_view& line) {
    for (;;) {
      const size_t end = buf_.find('\n', at_);
      if (end != std::string::npos) {
        line = std::string_view(buf_).substr(at_, end - at_);
        at_ = end + 1;
        ++number_;
        return true;
      }
      if (buf_.size() - at_ > kLongest)
        throw InputError("error: line " + std::to_string(number_ + 1) + ": longer than " +
                         std::to_string(kLongest) + " bytes (in " + name_ + ")");
      if (eof_) {
        if (at_ == buf_.size()) return false;
        line = std::string_view(buf_).substr(at_);
        at_ = buf_.size();
        ++number_;
        return true;
      }
      buf_.erase(0, at_);
      at_ = 0;
      const size_t had = buf_.size();
      buf_.resize(had + kChunk);
      const size_t n = std::fread(buf_.data() + had, 1, kChunk, file_);
      buf_.resize(had + n);
      if (n < kChunk) {
        if (std::ferror(file_)) fail(errno);
        eof_ = true;
      }
    }
  }

  // The number of the line next() returned last, from 1.
  uint64_t lineNumber() const { return number_; }
  // "stdin" or the path, for messages.
  const std::string& name() const { return name_; }

  static constexpr size_t kChunk = 1 << 16, kLongest = 1 << 20;

 private:
  [[noreturn]] void fail(int e) {
    try {
      qz::raiseFileError(e ? e : EIO, path_);
    } catch (const qz::Error& error) {
      throw qz::Error(error.number(), error.description() + u" (" + qz::fromUtf8(path_) + u")");
    }
  }

  std::string path_, name_;
  std::FILE* file_ = nullptr;
  std::string buf_;
  size_t at_ = 0;
  bool eof_ = false;
  uint64_t number_ = 0;
};

}  // namespace qzhost
