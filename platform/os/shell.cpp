// Program starts of the POSIX platform, detached the way a desktop shell starts them: a
// double fork, so the program is re-parented at once and the caller has no child to wait
// for, with a session of its own and default signals.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/automation/error.h"
#include "platform/os/files.h"
#include "platform/os/posix_platform.h"
#include "platform/paths.h"

extern char** environ;

namespace qz {

namespace {

// Everything the started program needs is prepared before the fork: between fork and
// exec only async-signal-safe calls run.
struct Launch {
  const char* file = nullptr;  // exec by path (searched in PATH when it has no '/')
  int fd = -1;                 // or exec this descriptor
  const char* folder = nullptr;
  std::vector<char*> argv;
};

[[noreturn]] void execInChild(const Launch& l) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &dfl, nullptr);
  if (l.folder && ::chdir(l.folder) != 0) _exit(127);
  if (l.fd >= 0) {
    // A script is read by its interpreter through /dev/fd/N, which must outlive exec.
    int flags = ::fcntl(l.fd, F_GETFD);
    if (flags >= 0) ::fcntl(l.fd, F_SETFD, flags & ~FD_CLOEXEC);
    ::fexecve(l.fd, l.argv.data(), environ);
  } else {
    ::execvp(l.file, l.argv.data());
  }
  _exit(127);
}

void spawnDetached(const Launch& l) {
  pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    ::setsid();
    pid_t grandchild = ::fork();
    if (grandchild != 0) _exit(grandchild < 0 ? 127 : 0);
    execInChild(l);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

bool isExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

void PosixPlatform::shellOpen(const std::string& path) {
  std::string opener = "xdg-open", target = path;
  Launch l;
  if (isExecutableFile(path)) {
    l.file = path.c_str();
    l.argv = {target.data(), nullptr};
  } else {
    l.file = opener.c_str();
    l.argv = {opener.data(), target.data(), nullptr};
  }
  spawnDetached(l);
}

// The program runs from a sealed memory file, so that exactly these bytes run whatever
// happens to any file on disk meanwhile; a script ("#!") works too, its interpreter
// reading it through /dev/fd.
void PosixPlatform::runProgram(std::string_view image, const std::string& argv0,
                               const std::string& folder) {
  std::string name = nameOf(argv0);
  int fd = ::memfd_create(name.empty() ? "program" : name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) raiseFileError(errno, argv0);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  for (std::string_view rest = image; !rest.empty();) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      raiseFileError(errno, argv0);
    }
    rest.remove_prefix(static_cast<size_t>(n));
  }
  // Sealed: nobody, the started program included, can change what is about to run.
  ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
  std::string arg0 = argv0;
  Launch l;
  l.fd = fd;
  l.folder = folder.empty() ? nullptr : folder.c_str();
  l.argv = {arg0.data(), nullptr};
  spawnDetached(l);
}

}  // namespace qz
