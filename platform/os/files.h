// POSIX file services of the default platform, and the one place where an errno
// becomes a VB file error.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace qz {

// Raises the VB file error for an errno of an operation on path: 53 file not found,
// 76 path not found (a missing or non-folder parent), 70 permission denied, 61 disk
// full, 67 too many files, 58 file already exists, 75 path/file access error otherwise.
[[noreturn]] void raiseFileError(int errnoValue, const std::string& path);

namespace posix {
bool fileExists(const std::string& path);
std::string readFile(const std::string& path, bool createIfMissing);
std::unique_ptr<WritableFile> newWritableFile(const std::string& path);
void deleteFile(const std::string& path);
void renameFile(const std::string& from, const std::string& to);
void syncFolder(const std::string& folder);
std::unique_ptr<FileLock> lockFile(const std::string& path, bool exclusive);
std::vector<std::string> listFolder(const std::string& folder, const std::string& prefix);
uint64_t availableMemory();
}  // namespace posix

}  // namespace qz
