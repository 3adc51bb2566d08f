// The configuration store's entry rules and its locked, atomic file work.
#include "conf/config_store.h"

#include <memory>

#include "conf/scrambled_file.h"
#include "platform/automation/error.h"
#include "platform/automation/strings.h"
#include "platform/platform.h"

namespace qzconf {

namespace {

constexpr int32_t kStoreType = 1;
constexpr char16_t kEntrySeparator = u'@';
constexpr char16_t kKeySeparator = u'=';

// One "@" at the end is no separator: it closes the last entry.
qz::TextView withoutClosingSeparator(qz::TextView text) {
  if (!text.empty() && text.back() == kEntrySeparator) text.remove_suffix(1);
  return text;
}

// Walks the entries of text (already without its closing "@") in order and returns the
// first one whose key matches, or npos. An empty entry met on the way has no piece 0 to
// compare: error 9.
struct Match {
  size_t begin = qz::TextView::npos, end = 0;
};
Match findEntry(qz::TextView text, qz::TextView key) {
  size_t begin = 0;
  for (;;) {
    size_t end = text.find(kEntrySeparator, begin);
    if (end == qz::TextView::npos) end = text.size();
    qz::TextView entry = text.substr(begin, end - begin);
    if (entry.empty()) qz::raise(qz::err::kSubscript);
    if (qz::TrimView(entry.substr(0, entry.find(kKeySeparator))) == key) return {begin, end};
    if (end == text.size()) return {};
    begin = end + 1;
  }
}

}  // namespace

namespace entries {

qz::Text valueOf(qz::TextView text, qz::TextView key) {
  text = withoutClosingSeparator(text);
  if (text.empty()) return {};
  Match m = findEntry(text, key);
  if (m.begin == qz::TextView::npos) return {};
  qz::TextView entry = text.substr(m.begin, m.end - m.begin);
  size_t eq = entry.find(kKeySeparator);
  if (eq == qz::TextView::npos) qz::raise(qz::err::kSubscript);  // no piece 1
  qz::TextView rest = entry.substr(eq + 1);
  return qz::Text(rest.substr(0, rest.find(kKeySeparator)));
}

qz::Text withValue(qz::TextView text, qz::TextView key, qz::TextView value) {
  text = withoutClosingSeparator(text);
  qz::Text entry;
  entry.reserve(key.size() + 1 + value.size());
  entry.append(key).push_back(kKeySeparator);
  entry.append(value);
  if (text.find_first_not_of(u' ') == qz::TextView::npos) return entry;

  Match m = findEntry(text, key);
  qz::Text out;
  if (m.begin == qz::TextView::npos) {
    out.reserve(text.size() + 1 + entry.size());
    out.append(text).push_back(kEntrySeparator);
    out.append(entry);
  } else {
    out.reserve(text.size() - (m.end - m.begin) + entry.size());
    out.append(text.substr(0, m.begin)).append(entry).append(text.substr(m.end));
  }
  return out;
}

}  // namespace entries

ConfigStore::ConfigStore(std::string path) : path_(std::move(path)), lockPath_(path_ + ".lock") {}

namespace {
// The lock file is made with the store's own permission bits: whoever may not read the
// store has no business holding its lock.
std::unique_ptr<qz::FileLock> lockStore(const std::string& store, const std::string& lock,
                                        bool exclusive) {
  qz::Platform& platform = qz::Platform::current();
  int32_t mode = -1;
  try {
    qz::ReplaceTarget target = platform.replaceTarget(store);
    if (target.exists) mode = target.mode & 0666;
  } catch (const qz::Error&) {
    // The write itself reports what is wrong with the store.
  }
  return platform.lockFile(lock, exclusive, mode);
}
}  // namespace

qz::Text ConfigStore::read(qz::TextView key) {
  return entries::valueOf(text(), key);
}

qz::Text ConfigStore::text() {
  std::unique_ptr<qz::FileLock> lock;
  try {
    lock = lockStore(path_, lockPath_, false);
  } catch (const qz::Error&) {
    // No lock file can be made here (a read-only folder). Writers replace the file by
    // an atomic rename, so an unlocked read still sees one whole text.
  }
  return readScrambledFile(path_, kStoreType);
}

void ConfigStore::put(qz::TextView key, qz::TextView value) {
  auto lock = lockStore(path_, lockPath_, true);
  qz::Text next = entries::withValue(readScrambledFile(path_, kStoreType), key, value);
  writeScrambledFile(next, path_, kStoreType);
}

void ConfigStore::save(qz::TextView text) {
  auto lock = lockStore(path_, lockPath_, true);
  writeScrambledFile(text, path_, kStoreType);
}

namespace {
const char kAnchor = 0;  // an address inside this library
}

std::string libraryStorePath() {
  std::string folder = qz::Platform::current().moduleFolder(&kAnchor);
  if (folder.empty()) qz::raise(qz::err::kPathNotFound);
  return folder + "/CFFile.dll";
}

}  // namespace qzconf
