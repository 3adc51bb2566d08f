// Path names as text: the folder and the name of a path, and joining them. Pure string
// work, no file system access, so any layer may use it.
#pragma once

#include <string>

#include "platform/automation/text.h"

namespace qz {

// The folder part of a path: "a/b/c" -> "a/b", "/c" -> "/", "c" -> ".".
std::string folderOf(const std::string& path);

// The last name of a path: "a/b/c" -> "c", "c" -> "c".
std::string nameOf(const std::string& path);

// Joins a folder and a file name with one '/'; an empty folder gives the name alone.
std::string joinPath(const std::string& folder, const std::string& name);

// A path given as text, in UTF-8 for the file system. The empty text and a text holding
// NUL (where the system would stop reading and open another file) raise 75; a lone
// surrogate, which UTF-8 cannot carry (two different texts would name one file), 52.
std::string pathFromText(TextView path);

}  // namespace qz
