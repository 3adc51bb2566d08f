// Input of the host commands: a named file, or standard input for "-", and the error
// its readers raise for bad data.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/automation/error.h"
#include "platform/platform.h"

namespace qzhost {

// Bad input data: "error: line N: ..." naming the file. Exit status 1.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole content of path, or of stdin when path is "-". A file error is the
// run-time error of the file layer with the path added to its description.
std::string readInput(const std::string& path);

// A file error of a command's input, its description naming the input (a command that
// also writes a file tells the two apart by this type).
struct InputFileError : qz::Error {
  using qz::Error::Error;
};

// The input readInput reads, opened to be read a piece at a time; errors of the open and
// of every read are InputFileErrors that name path (standard input is not named).
std::unique_ptr<qz::ReadableFile> openInput(const std::string& path);

}  // namespace qzhost
