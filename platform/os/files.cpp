// Files and locks of the POSIX platform, and the errno -> VB file error mapping.
#include "platform/os/files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/automation/error.h"
#include "platform/os/posix_platform.h"
#include "platform/paths.h"

namespace qz {

namespace {
bool isFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class PosixWritableFile : public WritableFile {
 public:
  PosixWritableFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixWritableFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  void append(std::string_view data) override {
    while (!data.empty()) {
      ssize_t n = ::write(fd_, data.data(), data.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        raiseFileError(errno, path_);
      }
      data.remove_prefix(static_cast<size_t>(n));
    }
  }
  void sync() override {
    if (::fsync(fd_) != 0) raiseFileError(errno, path_);
  }
  void close() override {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) raiseFileError(errno, path_);
  }

 private:
  int fd_;
  std::string path_;
};

class PosixFileLock : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd) {}
  ~PosixFileLock() override {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }

 private:
  int fd_;
};

}  // namespace

void raiseFileError(int e, const std::string& path) {
  switch (e) {
    case ENOENT:
      raise(isFolder(folderOf(path)) ? 53 : err::kPathNotFound);
    case ENOTDIR:
      raise(err::kPathNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      raise(err::kPermissionDenied);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      raise(err::kDiskFull);
    case EMFILE:
    case ENFILE:
      raise(67);
    case EEXIST:
      raise(58);
    case ENOMEM:
      raise(err::kOutOfMemory);
    case EIO:
      raise(57);
    default:
      raise(err::kPathFileAccess);
  }
}

bool PosixPlatform::fileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string PosixPlatform::readFile(const std::string& path, bool createIfMissing) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && createIfMissing) {
    fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  }
  if (fd < 0) raiseFileError(errno, path);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    raiseFileError(e, path);
  }
  // Read straight into the result: a large file then costs one buffer, not two.
  const auto expected = static_cast<size_t>(st.st_size);
  std::string data;
  data.reserve(expected);
  Platform::adviseLargeBuffer(data.data(), expected);
  data.resize(expected);
  size_t got = 0;
  char more[1 << 16];
  for (;;) {
    // Past the expected size (a file that grew) the rest is read in pieces.
    bool inPlace = got < data.size();
    ssize_t n =
        inPlace ? ::read(fd, data.data() + got, data.size() - got) : ::read(fd, more, sizeof more);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      raiseFileError(e, path);
    }
    if (n == 0) break;
    if (inPlace) {
      got += static_cast<size_t>(n);
    } else {
      data.append(more, static_cast<size_t>(n));
      got = data.size();
    }
  }
  data.resize(got);
  ::close(fd);
  return data;
}

std::unique_ptr<WritableFile> PosixPlatform::newWritableFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) raiseFileError(errno, path);
  return std::make_unique<PosixWritableFile>(fd, path);
}

void PosixPlatform::deleteFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) raiseFileError(errno, path);
}

void PosixPlatform::renameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) raiseFileError(errno, to);
}

void PosixPlatform::syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) raiseFileError(errno, folder);
  int rc = ::fsync(fd);
  int e = errno;
  ::close(fd);
  if (rc != 0 && e != EINVAL) raiseFileError(e, folder);
}

std::unique_ptr<FileLock> PosixPlatform::lockFile(const std::string& path, bool exclusive) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) raiseFileError(errno, path);
  while (::flock(fd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
    if (errno == EINTR) continue;
    int e = errno;
    ::close(fd);
    raiseFileError(e, path);
  }
  return std::make_unique<PosixFileLock>(fd);
}

std::vector<std::string> PosixPlatform::listFolder(const std::string& folder,
                                                   const std::string& prefix) {
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  if (!d) {
    // The folder itself is what is missing: a path error, not a file error.
    if (errno == ENOENT) raise(err::kPathNotFound);
    raiseFileError(errno, folder);
  }
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qz
