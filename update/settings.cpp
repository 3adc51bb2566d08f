// Reading qzupdate.conf.
#include "update/settings.h"

#include <string_view>

#include "platform/platform.h"

namespace qzupdate {

namespace {

// Strips spaces, tabs and carriage returns from both ends, so CRLF files parse like LF files; a
// line of only blanks gives an empty view, which the parser skips.
std::string_view trim(std::string_view s) {
  const char* spaces = " \t\r";
  auto begin = s.find_first_not_of(spaces);
  if (begin == std::string_view::npos) return {};
  // The length runs from the first to the last kept character inclusive: for "  ab " begin is 2
  // and the last is 3, giving "ab".
  return s.substr(begin, s.find_last_not_of(spaces) - begin + 1);
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

// Only the first '=' splits a line, so a value may itself hold '='; lines without '=' and lines
// starting with '#' are skipped, and a last line with no newline is still read.
Settings parseSettings(std::string_view text, const std::string& folder) {
  Settings s;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    // With no newline left, the whole rest is consumed, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = trim(line.substr(0, eq));
    std::string value(trim(line.substr(eq + 1)));
    if (key == "update_url") {
      s.updateUrl = value;
    } else if (key == "publisher") {
      s.publisher = value;
    } else if (key == "trust") {
      // A value starting with '/' is kept as an absolute path and an empty one stays empty;
      // "ca.pem" with folder "/opt/q" becomes "/opt/q/ca.pem".
      s.trustFile = value.empty() || value.front() == '/' ? value : folder + "/" + value;
    }
  }
  return s;
}

Settings readSettings(const std::string& folder) {
  try {
    return parseSettings(qz::Platform::current().readFile(folder + "/" + kSettingsFile), folder);
  } catch (...) {
    return {};
  }
}

// The checks run in order (empty, scheme, characters, host and path), and the first one that fails
// gives the message.
std::string updateUrlProblem(const std::string& url) {
  if (url.empty()) return "no update URL is set (update_url in " + std::string(kSettingsFile) + ")";
  std::string_view u = url;
  std::string_view rest;
  if (startsWithNoCase(u, "http://")) {
    rest = u.substr(7);
  } else if (startsWithNoCase(u, "https://")) {
    rest = u.substr(8);
  } else {
    return "the update URL " + url + " is not an http or https URL";
  }
  // The whole URL is scanned, scheme included; the unsigned cast lets bytes of 0x80 and above
  // pass, while bytes up to space and DEL are rejected.
  for (char c : u)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
      return "the update URL " + url + " holds spaces or control characters";
  auto slash = rest.find('/');
  if (slash == 0 || slash == std::string_view::npos ||
      rest.substr(0, slash).find_first_of("?#") != std::string_view::npos)
    return "the update URL " + url + " names no server and path";
  if (rest.substr(slash) != "/qzUp.exe")
    return "the update URL " + url + " does not end in the path /qzUp.exe";
  return "";
}

}  // namespace qzupdate
