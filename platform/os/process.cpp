// Process facts of the POSIX platform: where the running code lives (dladdr,
// /proc/self/exe), the memory the process may still use, process ids and liveness,
// library loading by absolute path, and huge-page advice.
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <limits>

#include "platform/os/posix_platform.h"
#include "platform/paths.h"

namespace qz {

namespace {
uint64_t readNumberFile(const char* path) {
  std::ifstream in(path);
  std::string s;
  if (!(in >> s) || s == "max") return std::numeric_limits<uint64_t>::max();
  try {
    return std::stoull(s);
  } catch (...) {
    return std::numeric_limits<uint64_t>::max();
  }
}
}  // namespace

std::string PosixPlatform::moduleFolder(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return {};
  char resolved[PATH_MAX];
  if (realpath(info.dli_fname, resolved)) return folderOf(resolved);
  // The main program reports its name as given on the command line.
  return programFolder();
}

std::string PosixPlatform::programFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return {};
  buf[n] = '\0';
  return folderOf(buf);
}

uint64_t PosixPlatform::availableMemory() {
  uint64_t best = std::numeric_limits<uint64_t>::max();
  // Memory the machine can still give.
  {
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t kb;
    std::string unit;
    while (in >> key >> kb) {
      std::getline(in, unit);
      if (key == "MemAvailable:") {
        best = std::min(best, kb * 1024);
        break;
      }
    }
  }
  // Address space left under RLIMIT_AS.
  rlimit rl{};
  if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) {
    uint64_t used = 0;
    std::ifstream in("/proc/self/statm");
    uint64_t pages = 0;
    if (in >> pages) used = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    uint64_t limit = rl.rlim_cur;
    best = std::min(best, limit > used ? limit - used : 0);
  }
  // Private writable memory left under RLIMIT_DATA, which is what malloc draws on.
  if (getrlimit(RLIMIT_DATA, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) {
    uint64_t used = 0;
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.compare(0, 7, "VmData:") == 0) {
        used = std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;
        break;
      }
    }
    uint64_t limit = rl.rlim_cur;
    best = std::min(best, limit > used ? limit - used : 0);
  }
  // The cgroup's limit, v2 then v1.
  uint64_t max = readNumberFile("/sys/fs/cgroup/memory.max");
  if (max != std::numeric_limits<uint64_t>::max()) {
    uint64_t cur = readNumberFile("/sys/fs/cgroup/memory.current");
    if (cur == std::numeric_limits<uint64_t>::max()) cur = 0;
    best = std::min(best, max > cur ? max - cur : 0);
  } else {
    uint64_t v1 = readNumberFile("/sys/fs/cgroup/memory/memory.limit_in_bytes");
    if (v1 < (uint64_t{1} << 60)) {
      uint64_t cur = readNumberFile("/sys/fs/cgroup/memory/memory.usage_in_bytes");
      if (cur == std::numeric_limits<uint64_t>::max()) cur = 0;
      best = std::min(best, v1 > cur ? v1 - cur : 0);
    }
  }
  return best;
}

int64_t PosixPlatform::processId() {
  return ::getpid();
}

bool PosixPlatform::processAlive(int64_t pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
  // EPERM: the process exists but belongs to another user.
  return errno == EPERM;
}

bool PosixPlatform::loadLibrary(const std::string& path) {
  // Only a regular file at an absolute path: a relative name would make dlopen search,
  // and opening a FIFO would block.
  struct stat st;
  if (path.empty() || path[0] != '/' || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr;
}

void Platform::adviseLargeBuffer(void* data, size_t size) {
  // Smaller buffers would not fill one huge page; the advice covers whole pages only.
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  if (size < 2 * kHuge) return;
  const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace qz
