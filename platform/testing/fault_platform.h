// Fault-injecting file platforms for the tests: one that fails chosen calls (a full
// disk, a lock file that cannot be made) and records what it is asked, and one that
// models a disk keeping only what was synced, with the power cut at any chosen call.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/error.h"
#include "platform/paths.h"
#include "platform/platform.h"

namespace qz::testing {

// Records file calls as "lock shared", "lock exclusive", "unlock", "read NAME",
// "write NAME", "rename NAME" (names without folder) and fails what it is told to.
class FaultyFiles : public PlatformWrapper {
 public:
  using PlatformWrapper::PlatformWrapper;

  int failAppendWith = 0;  // error number of the next append, 0: none
  int failLockWith = 0;    // error number of every lockFile, 0: none
  std::vector<std::string> calls;

  std::string readFile(const std::string& path, bool createIfMissing) override {
    calls.push_back("read " + name(path));
    return PlatformWrapper::readFile(path, createIfMissing);
  }
  std::unique_ptr<WritableFile> newWritableFile(const std::string& path,
                                                const NewFileOptions& options = {}) override {
    calls.push_back("write " + name(path));
    auto real = PlatformWrapper::newWritableFile(path, options);
    if (!failAppendWith) return real;
    struct Failing : WritableFile {
      std::unique_ptr<WritableFile> real;
      int error;
      void append(std::string_view) override { raise(error); }
      void sync() override { real->sync(); }
      void close() override { real->close(); }
    };
    auto f = std::make_unique<Failing>();
    f->real = std::move(real);
    f->error = failAppendWith;
    failAppendWith = 0;
    return f;
  }
  void renameFile(const std::string& from, const std::string& to) override {
    calls.push_back("rename " + name(to));
    PlatformWrapper::renameFile(from, to);
  }
  std::unique_ptr<FileLock> lockFile(const std::string& path, bool exclusive,
                                     int32_t mode = -1) override {
    if (failLockWith) raise(failLockWith);
    struct Recorded : FileLock {
      std::unique_ptr<FileLock> real;
      std::vector<std::string>* calls;
      ~Recorded() override { calls->push_back("unlock"); }
    };
    auto lock = std::make_unique<Recorded>();
    lock->real = PlatformWrapper::lockFile(path, exclusive, mode);
    lock->calls = &calls;
    calls.push_back(exclusive ? "lock exclusive" : "lock shared");
    return lock;
  }

 private:
  static std::string name(const std::string& path) {
    std::string n = nameOf(path);
    auto tmp = n.find(".tmp-");
    return tmp == std::string::npos ? n : n.substr(0, tmp + 4);  // "CFFile.dll.tmp"
  }
};

// Thrown by every file call once the power is cut.
struct PowerCut {};

// A disk that keeps only what was synced, for the files of one folder: a file's data
// reaches the disk when the file is synced, the folder's names (creations, renames,
// deletions) when the folder is synced. The power goes off at the file call numbered
// cutAt (0 = the first); afterwards every call throws PowerCut. restoreDisk() then
// rewrites the folder as the disk held it — with the names as last synced or, as a disk
// may also have written them early, as they were at the cut.
class PowerLossDisk : public PlatformWrapper {
 public:
  PowerLossDisk(Platform& real, std::string folder, long cutAt);

  bool cut() const { return cut_; }
  enum class Names { Synced, Latest };
  void restoreDisk(Names names);

  bool fileExists(const std::string& path) override;
  std::string readFile(const std::string& path, bool createIfMissing) override;
  std::unique_ptr<WritableFile> newWritableFile(const std::string& path,
                                                const NewFileOptions& options = {}) override;
  void deleteFile(const std::string& path) override;
  void renameFile(const std::string& from, const std::string& to) override;
  void syncFolder(const std::string& folder) override;
  std::unique_ptr<FileLock> lockFile(const std::string& path, bool exclusive,
                                     int32_t mode = -1) override;
  std::vector<std::string> listFolder(const std::string& folder,
                                      const std::string& prefix) override;

 private:
  struct Inode {
    std::string cached, onDisk;
  };
  using Names_ = std::map<std::string, std::shared_ptr<Inode>>;
  void step();
  std::string key(const std::string& path) const;  // name within the folder, or ""

  std::string folder_;
  long calls_ = 0, cutAt_;
  bool cut_ = false;
  Names_ latest_, synced_;
};

}  // namespace qz::testing
