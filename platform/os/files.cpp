// Files and locks of the POSIX platform, and the errno -> VB file error mapping.
#include "platform/os/files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>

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
      written_ += static_cast<uint64_t>(n);
    }
    // A large file starts on its way to the disk while the rest is produced, so that a
    // sync at the end waits for the last stretch only.
    if (written_ - flushed_ >= kStartWriteback) {
      (void)::sync_file_range(fd_, static_cast<off_t>(flushed_),
                              static_cast<off_t>(written_ - flushed_), SYNC_FILE_RANGE_WRITE);
      flushed_ = written_;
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
  static constexpr uint64_t kStartWriteback = uint64_t{8} << 20;
  int fd_;
  std::string path_;
  uint64_t written_ = 0, flushed_ = 0;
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

namespace {

// One read of up to size bytes from fd, again when a signal interrupts it; 0 at the end.
size_t readSome(int fd, char* data, size_t size, const std::string& path) {
  for (;;) {
    ssize_t n = ::read(fd, data, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) raiseFileError(errno, path);
  }
}

// Reads fd to its end into data, which holds `got` bytes read already; `limit` is the
// most the whole may hold. Raises 7 past the limit or when memory runs out.
void readToEnd(int fd, std::string& data, uint64_t limit, const std::string& path) {
  try {
    size_t got = data.size();
    char more[1 << 16];
    while (size_t n = readSome(fd, more, sizeof more, path)) {
      got += n;
      if (got > limit) raise(err::kOutOfMemory);
      data.append(more, n);
    }
  } catch (const std::bad_alloc&) {
    raise(err::kOutOfMemory);
  }
}

// Reads a regular file opened as fd of the size st reports; a file that grows while it
// is read is read to its end all the same.
std::string readRegular(int fd, const struct stat& st, uint64_t limit, const std::string& path) {
  const auto expected = static_cast<uint64_t>(st.st_size);
  if (expected > limit) raise(err::kOutOfMemory);
  std::string data;
  try {
    // Read straight into the result: a large file then costs one buffer, not two.
    data.reserve(expected);
    Platform::adviseLargeBuffer(data.data(), expected);
    data.resize(expected);
  } catch (const std::bad_alloc&) {
    raise(err::kOutOfMemory);
  }
  size_t got = 0;
  while (got < data.size()) {
    size_t n = readSome(fd, data.data() + got, data.size() - got, path);
    if (n == 0) break;
    got += n;
  }
  data.resize(got);
  if (got == expected) readToEnd(fd, data, limit, path);
  return data;
}

// Closes fd when the scope ends.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string PosixPlatform::readFile(const std::string& path, bool createIfMissing) {
  // Non-blocking: a FIFO planted under the name must not hang the open.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0 && errno == ENOENT && createIfMissing) {
    fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0 && errno == EEXIST) {
      // A link to nowhere (never created through), or a file made meanwhile.
      struct stat lst;
      if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) raise(err::kPermissionDenied);
      fd = ::open(path.c_str(), flags);
    }
  }
  if (fd < 0) raiseFileError(errno, path);
  FdCloser closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) raiseFileError(errno, path);
  if (!S_ISREG(st.st_mode)) raise(err::kPathFileAccess);
  int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return readRegular(fd, st, availableMemory(), path);
}

namespace {

// The descriptor of an input a user named ("-" is standard input, not to be closed) and
// what it is; a folder raises 75.
struct InputFd {
  int fd;
  bool standardInput;
  struct stat st;
};

InputFd openInputFd(const std::string& path) {
  InputFd in{};
  in.standardInput = path == "-";
  in.fd = in.standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in.fd < 0) raiseFileError(errno, path);
  FdCloser closer{in.standardInput ? -1 : in.fd};
  if (::fstat(in.fd, &in.st) != 0) raiseFileError(errno, path);
  if (S_ISDIR(in.st.st_mode)) raise(err::kPathFileAccess);
  closer.fd = -1;
  return in;
}

class PosixReadableFile : public ReadableFile {
 public:
  PosixReadableFile(InputFd in, std::string path) : in_(in), path_(std::move(path)) {}
  ~PosixReadableFile() override {
    if (!in_.standardInput) ::close(in_.fd);
  }
  size_t read(char* data, size_t size) override { return readSome(in_.fd, data, size, path_); }

 private:
  InputFd in_;
  std::string path_;
};

}  // namespace

std::string PosixPlatform::readInput(const std::string& path) {
  InputFd in = openInputFd(path);
  FdCloser closer{in.standardInput ? -1 : in.fd};
  const uint64_t limit = availableMemory();
  if (S_ISREG(in.st.st_mode) && !in.standardInput) return readRegular(in.fd, in.st, limit, path);
  std::string data;
  readToEnd(in.fd, data, limit, path);
  return data;
}

std::unique_ptr<ReadableFile> PosixPlatform::openInput(const std::string& path) {
  InputFd in = openInputFd(path);
  FdCloser closer{in.standardInput ? -1 : in.fd};
  auto file = std::make_unique<PosixReadableFile>(in, path);
  closer.fd = -1;
  return file;
}

std::unique_ptr<WritableFile> PosixPlatform::newWritableFile(const std::string& path,
                                                             const NewFileOptions& options) {
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  flags |= options.exclusive ? O_EXCL | O_NOFOLLOW : O_TRUNC;
  // A file that will get a mode stays private until it has it.
  mode_t createMode = options.mode >= 0 ? (options.exclusive ? 0600 : options.mode & 0777) : 0666;
  int fd = ::open(path.c_str(), flags, createMode);
  if (fd < 0) raiseFileError(errno, path);
  FdCloser closer{fd};
  if (options.owner >= 0 || options.group >= 0) {
    auto owner = options.owner >= 0 ? static_cast<uid_t>(options.owner) : static_cast<uid_t>(-1);
    auto group = options.group >= 0 ? static_cast<gid_t>(options.group) : static_cast<gid_t>(-1);
    struct stat st;
    if (::fstat(fd, &st) == 0 && (st.st_uid != owner || st.st_gid != group)) {
      // Only root may give a file away; a user may still pass it to a group of their own.
      if (::fchown(fd, owner, group) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), group);
    }
  }
  // After the owner: a change of owner clears the set-id bits.
  if (options.mode >= 0 && ::fchmod(fd, static_cast<mode_t>(options.mode & 07777)) != 0)
    raiseFileError(errno, path);
  closer.fd = -1;
  return std::make_unique<PosixWritableFile>(fd, path);
}

ReplaceTarget PosixPlatform::replaceTarget(const std::string& path) {
  ReplaceTarget target;
  target.path = path;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(target.path.c_str(), &st) != 0) {
      if (errno == ENOENT) return target;  // nothing there yet: the write creates it
      raiseFileError(errno, target.path);
    }
    if (S_ISLNK(st.st_mode)) {
      if (hops == 40) raise(err::kPathFileAccess);  // a loop of links
      struct stat folder;
      std::string where = folderOf(target.path);
      if (::stat(where.c_str(), &folder) != 0) raiseFileError(errno, where);
      if (st.st_uid != ::geteuid() && st.st_uid != folder.st_uid) raise(err::kPermissionDenied);
      std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
      ssize_t n = ::readlink(target.path.c_str(), link.data(), link.size());
      if (n < 0) raiseFileError(errno, target.path);
      if (static_cast<size_t>(n) >= link.size()) raise(err::kPathFileAccess);  // changed meanwhile
      link.resize(static_cast<size_t>(n));
      target.path = link.empty() || link[0] == '/' ? link : joinPath(where, link);
      continue;
    }
    if (!S_ISREG(st.st_mode)) raise(err::kPathFileAccess);
    target.exists = true;
    target.mode = static_cast<int32_t>(st.st_mode & 07777);
    target.owner = st.st_uid;
    target.group = st.st_gid;
    return target;
  }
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

std::unique_ptr<FileLock> PosixPlatform::lockFile(const std::string& path, bool exclusive,
                                                  int32_t mode) {
  // Never through a link, and never waiting in open() on a FIFO planted as the name.
  const int flags = O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  const mode_t createMode = mode >= 0 ? static_cast<mode_t>(mode & 0666) : 0666;
  int fd = ::open(path.c_str(), O_RDWR | flags, createMode);
  // A lock file this user may only read still takes a lock: flock needs no write access.
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | flags, createMode);
  if (fd < 0) {
    if (errno == ELOOP) raise(err::kPermissionDenied);
    raiseFileError(errno, path);
  }
  FdCloser closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) raiseFileError(errno, path);
  if (!S_ISREG(st.st_mode)) raise(err::kPathFileAccess);
  // A lock held by another process is waited for with a bound: anyone who can open the
  // lock file could otherwise stop every other user's program for good.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(Platform::lockWaitMs());
  auto pause = std::chrono::milliseconds(1);
  while (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) raiseFileError(errno, path);
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline)
      throw Error(err::kPermissionDenied, u"Permission denied: the lock file " + fromUtf8(path) +
                                              u" is held by another process");
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
  closer.fd = -1;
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
