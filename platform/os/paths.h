// Where the running code lives: the folder of a loaded module and of the program.
#pragma once

#include <string>

namespace qz {

// Folder (without a trailing slash) of the shared object or program that contains the
// given address; empty when it cannot be found.
std::string moduleFolderOf(const void* address);

// Folder of the running program (/proc/self/exe), symbolic links resolved.
std::string programFolder();

// Joins a folder and a file name with one '/'.
std::string joinPath(const std::string& folder, const std::string& name);

}  // namespace qz
