// The key/value store kept as one type-1 scrambled text: entries "key=value" joined by
// "@". Every call reads (and a change rewrites) the whole file; an advisory lock on a
// lock file beside it keeps concurrent changes from threads and processes from being
// lost, and every write replaces the file atomically.
#pragma once

#include <string>

#include "platform/automation/text.h"

namespace qzconf {

// The entry rules on a configuration text, without any file.
namespace entries {
// The value stored under key: piece 1 (between the first and second "=") of the first
// entry whose key, trimmed of spaces, equals key; the empty text when none does. Raises
// 9 when the search meets an empty entry or the matching entry has no "=".
qz::Text valueOf(qz::TextView text, qz::TextView key);
// The text with key set to value: the first matching entry becomes key "=" value in its
// place, or the entry is appended; a text of spaces only becomes the one entry. Raises
// 9 when the search meets an empty entry.
qz::Text withValue(qz::TextView text, qz::TextView key, qz::TextView value);
}  // namespace entries

class ConfigStore {
 public:
  // A store in the file at path (UTF-8); the lock file is path + ".lock".
  explicit ConfigStore(std::string path);

  const std::string& path() const { return path_; }

  // The value of key (entries::valueOf). A missing file is created empty. Takes a shared
  // lock, or none where the lock file cannot be created (a read-only folder).
  qz::Text read(qz::TextView key);
  // Sets key to value (entries::withValue) under an exclusive lock; on error 9 the file
  // is left unchanged.
  void put(qz::TextView key, qz::TextView value);
  // Replaces the whole text, unchecked, under an exclusive lock.
  void save(qz::TextView text);
  // The whole decoded text, read as read() does.
  qz::Text text();

 private:
  std::string path_, lockPath_;
};

// The library's own store file: CFFile.dll in the folder of libqzconf.so.
std::string libraryStorePath();

}  // namespace qzconf
