// Input files of the host commands: a named file, or standard input for "-".
#pragma once

#include <string>

namespace qzhost {

// The whole content of path, or of stdin when path is "-". A file error is the
// run-time error of the file layer with the path added to its description.
std::string readInput(const std::string& path);

}  // namespace qzhost
