// The current platform and the helpers built on the platform's own calls.
#include "platform/platform.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>

#include "platform/automation/error.h"
#include "platform/ui/headless/headless_platform.h"

namespace qz {

namespace {
std::atomic<Platform*> g_current{nullptr};

Platform& defaultPlatform() {
  static HeadlessPlatform* p = new HeadlessPlatform();  // lives until exit
  return *p;
}

std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}
std::string nameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
std::string tempPrefix(const std::string& path) {
  return nameOf(path) + ".tmp-";
}
}  // namespace

Platform& Platform::current() {
  Platform* p = g_current.load(std::memory_order_acquire);
  return p ? *p : defaultPlatform();
}

Platform* Platform::install(Platform* p) {
  Platform* previous = g_current.exchange(p, std::memory_order_acq_rel);
  return previous;
}

void Platform::atomicReplace(const std::string& path, std::string_view data) {
  atomicReplace(path, [data](WritableFile& file) { file.append(data); });
}

void Platform::atomicReplace(const std::string& path,
                             const std::function<void(WritableFile&)>& write) {
  static std::atomic<uint64_t> counter{0};
  std::string temp = joinPathForTemp(path, counter.fetch_add(1));
  try {
    auto file = newWritableFile(temp);
    write(*file);
    file->sync();
    file->close();
    renameFile(temp, path);
  } catch (...) {
    try {
      if (fileExists(temp)) deleteFile(temp);
    } catch (...) {
    }
    throw;
  }
  syncFolder(folderOf(path));
}

std::string Platform::joinPathForTemp(const std::string& path, uint64_t n) {
  return folderOf(path) + "/" + tempPrefix(path) + std::to_string(::getpid()) + "-" +
         std::to_string(n);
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

void Platform::removeStaleTemporaries(const std::string& path) {
  std::string folder = folderOf(path);
  for (const std::string& name : listFolder(folder, tempPrefix(path))) {
    // Another live process may be writing its own temporary right now; only files of
    // processes that no longer exist are stale.
    std::string rest = name.substr(tempPrefix(path).size());
    auto dash = rest.find('-');
    if (dash == std::string::npos) continue;
    pid_t pid = 0;
    try {
      pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
    } catch (...) {
      continue;
    }
    if (pid == ::getpid() || (pid > 0 && ::kill(pid, 0) == 0)) continue;
    try {
      deleteFile(folder + "/" + name);
    } catch (const Error&) {
    }
  }
}

}  // namespace qz
