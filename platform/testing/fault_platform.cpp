// The power-loss disk model of the store's tests.
#include "platform/testing/fault_platform.h"

#include <filesystem>

namespace qz::testing {

// Snapshots the regular files already in the folder (subfolders are skipped) with identical cached
// and on-disk data. synced_ then shares the same Inode pointers, so at the start every file and
// every name counts as synced.
PowerLossDisk::PowerLossDisk(Platform& real, std::string folder, long cutAt)
    : PlatformWrapper(real), folder_(std::move(folder)), cutAt_(cutAt) {
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    if (!entry.is_regular_file()) continue;
    auto inode = std::make_shared<Inode>();
    inode->cached = inode->onDisk = real.readFile(entry.path().string(), false);
    latest_[entry.path().filename().string()] = inode;
  }
  synced_ = latest_;
}

void PowerLossDisk::step() {
  // Calls on open files count too. With cutAt 2, the first two calls pass and the third sets cut_
  // and throws. After that every call throws without counting further.
  if (cut_ || calls_++ == cutAt_) {
    cut_ = true;
    throw PowerCut{};
  }
}

std::string PowerLossDisk::key(const std::string& path) const {
  // Paths without a slash, or outside the watched folder, give "", so they are passed through but
  // not tracked.
  if (path.find('/') == std::string::npos || folderOf(path) != folder_) return {};
  return nameOf(path);
}

void PowerLossDisk::restoreDisk(Names names) {
  // Removes every name either map knows, then writes only the kept names back with their on-disk
  // data. It goes through target(), so the rewrite is not counted and still works after the cut.
  // Because the maps share inodes, a name synced earlier gets data synced later.
  const Names_& kept = names == Names::Synced ? synced_ : latest_;
  for (const auto& [name, inode] : latest_) std::filesystem::remove(folder_ + "/" + name);
  for (const auto& [name, inode] : synced_) std::filesystem::remove(folder_ + "/" + name);
  for (const auto& [name, inode] : kept)
    target().newWritableFile(folder_ + "/" + name)->append(inode->onDisk);
}

bool PowerLossDisk::fileExists(const std::string& path) {
  step();
  return PlatformWrapper::fileExists(path);
}

std::string PowerLossDisk::readFile(const std::string& path, bool createIfMissing) {
  step();
  std::string k = key(path);
  // Checked before the read, because createIfMissing may create the file. A file created that way
  // is tracked in latest_ with empty data, but its name is not synced until the folder is.
  bool known = latest_.count(k) > 0;
  std::string data = PlatformWrapper::readFile(path, createIfMissing);
  if (!k.empty() && !known) latest_[k] = std::make_shared<Inode>();  // created empty
  return data;
}

std::unique_ptr<WritableFile> PowerLossDisk::newWritableFile(const std::string& path,
                                                             const NewFileOptions& options) {
  step();
  auto real = PlatformWrapper::newWritableFile(path, options);
  std::string k = key(path);
  std::shared_ptr<Inode> inode;
  if (!k.empty()) {
    auto& slot = latest_[k];
    if (!slot) slot = std::make_shared<Inode>();
    // Reopening truncates only the cached data. onDisk keeps the old contents until sync,
    // modelling a truncation that has not yet reached the disk.
    slot->cached.clear();  // truncated
    inode = slot;
  }
  struct File : WritableFile {
    PowerLossDisk* disk;
    std::unique_ptr<WritableFile> real;
    std::shared_ptr<Inode> inode;
    void append(std::string_view data) override {
      disk->step();
      real->append(data);
      if (inode) inode->cached.append(data);
    }
    void sync() override {
      disk->step();
      real->sync();
      // Only a sync moves the written data to onDisk. Data that was appended but never synced is
      // lost in restoreDisk.
      if (inode) inode->onDisk = inode->cached;
    }
    void close() override {
      disk->step();
      real->close();
    }
  };
  auto f = std::make_unique<File>();
  f->disk = this;
  f->real = std::move(real);
  f->inode = inode;
  return f;
}

void PowerLossDisk::deleteFile(const std::string& path) {
  step();
  PlatformWrapper::deleteFile(path);
  latest_.erase(key(path));
}

void PowerLossDisk::renameFile(const std::string& from, const std::string& to) {
  step();
  PlatformWrapper::renameFile(from, to);
  // The same inode moves to the new name in latest_ only, so its data follows it. synced_ keeps
  // the old name until the folder is synced.
  auto it = latest_.find(key(from));
  if (it == latest_.end()) return;
  auto inode = it->second;
  latest_.erase(it);
  latest_[key(to)] = inode;
}

void PowerLossDisk::syncFolder(const std::string& folder) {
  step();
  PlatformWrapper::syncFolder(folder);
  // Syncing any other folder passes through but does not publish this folder's names.
  if (folder == folder_) synced_ = latest_;
}

std::unique_ptr<FileLock> PowerLossDisk::lockFile(const std::string& path, bool exclusive,
                                                  int32_t mode) {
  step();
  return PlatformWrapper::lockFile(path, exclusive, mode);
}

std::vector<std::string> PowerLossDisk::listFolder(const std::string& folder,
                                                   const std::string& prefix) {
  step();
  return PlatformWrapper::listFolder(folder, prefix);
}

}  // namespace qz::testing
