// Input of the host commands: a named file, or standard input for "-", and the error
// its readers raise for bad data.
#pragma once

#include <stdexcept>
#include <string>

namespace qzhost {

// Bad input data: "error: line N: ..." naming the file. Exit status 1.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole content of path, or of stdin when path is "-". A file error is the
// run-time error of the file layer with the path added to its description.
std::string readInput(const std::string& path);

}  // namespace qzhost
