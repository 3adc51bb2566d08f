// The one place where an errno becomes a VB file error.
#pragma once

#include <string>

namespace qz {

// Raises the VB file error for an errno of an operation on path: 53 file not found,
// 76 path not found (a missing or non-folder parent), 70 permission denied, 61 disk
// full, 67 too many files, 58 file already exists, 7 out of memory, 57 device I/O
// error, 75 path/file access error otherwise.
[[noreturn]] void raiseFileError(int errnoValue, const std::string& path);

}  // namespace qz
