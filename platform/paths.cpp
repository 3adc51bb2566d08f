// Path names as text.
#include "platform/paths.h"

#include "platform/automation/error.h"

namespace qz {

// A trailing slash counts as the separator, so "a/b/" gives "a/b", and "/" alone gives "/".
std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string pathFromText(TextView path) {
  if (path.empty() || path.find(u'\0') != TextView::npos) raise(err::kPathFileAccess);
  for (size_t i = 0; i < path.size(); ++i) {
    char16_t c = path[i];
    if (c < 0xD800 || c > 0xDFFF) continue;
    // A pair is a high half (D800..DBFF) directly followed by a low half (DC00..DFFF); a low half
    // met first, or a high half at the end, raises 52.
    bool paired = c <= 0xDBFF && i + 1 < path.size() && path[i + 1] >= 0xDC00 && path[i + 1] <= 0xDFFF;
    if (!paired) raise(52);
    // Skips the low half just checked, so it is not taken for a lone surrogate.
    ++i;
  }
  return toUtf8(path);
}

}  // namespace qz
