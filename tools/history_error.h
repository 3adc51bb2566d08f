// The one error of the history reader: bad input data, naming the file and the line.
#pragma once

#include <stdexcept>
#include <string>

namespace qztools {

class HistoryError : public std::runtime_error {
 public:
  // "error: line N: what (in name)"
  HistoryError(const std::string& name, int line, const std::string& what)
      : std::runtime_error("error: line " + std::to_string(line) + ": " + what + " (in " + name +
                           ")"),
        line_(line) {}
  // A fault of the whole file: "error: name what", line() 0.
  explicit HistoryError(const std::string& message) : std::runtime_error(message), line_(0) {}

  int line() const { return line_; }

 private:
  int line_;
};

}  // namespace qztools
