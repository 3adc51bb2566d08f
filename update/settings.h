// The updater's settings: the file qzupdate.conf beside the program, one "key = value"
// a line, "#" starting a comment line. Installed with the program holding defaults; a
// missing or bad setting never keeps the host from being started — a bad update URL
// fails only the download, a missing publisher or trust anchor only the signature check.
#pragma once

#include <string>
#include <string_view>

namespace qzupdate {

inline constexpr const char* kSettingsFile = "qzupdate.conf";

struct Settings {
  std::string updateUrl;  // update_url: where qzUp.exe is downloaded from
  std::string publisher;  // publisher: the name the patch's signer must carry
  std::string trustFile;  // trust: the pinned CA certificate (PEM) of the publisher
};

// Settings from the text of a settings file. Keys other than the three above are
// ignored; a key given twice keeps its last value. A relative trust path is taken from
// folder.
Settings parseSettings(std::string_view text, const std::string& folder);

// The settings in folder's qzupdate.conf, through the current platform's files; a file
// that is missing or cannot be read gives empty settings. Never raises.
Settings readSettings(const std::string& folder);

// Why url cannot be the update URL (one line of English), or "" when it is an http or
// https URL with a host whose path is exactly "/qzUp.exe".
std::string updateUrlProblem(const std::string& url);

}  // namespace qzupdate
