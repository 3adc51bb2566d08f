// The current platform and the helpers built on the platform's own calls. Knows no
// backend: the standard platform is defined by the backend linked into the library.
#include "platform/platform.h"

#include <atomic>
#include <random>

#include "platform/automation/error.h"
#include "platform/paths.h"
#include "platform/ui/control.h"

namespace qz {

namespace {
std::atomic<Platform*> g_current{nullptr};

std::string tempPrefix(const std::string& path) {
  return nameOf(path) + ".tmp-";
}
}  // namespace

Platform& Platform::current() {
  Platform* p = g_current.load(std::memory_order_acquire);
  return p ? *p : standard();
}

Platform* Platform::install(Platform* p) {
  return g_current.exchange(p, std::memory_order_acq_rel);
}

std::unique_ptr<ui::ControlWindow> PlatformWrapper::createControlWindow(double width,
                                                                        double height) {
  return target_.createControlWindow(width, height);
}

namespace {
std::atomic<int64_t> g_lockWaitMs{10000};

// 64 bits from the system's random source: the temporary's name must not be one that
// another user could create first.
std::string randomSuffix() {
  std::random_device source;
  uint64_t r = (uint64_t{source()} << 32) ^ source();
  static const char kHex[] = "0123456789abcdef";
  std::string s(16, '0');
  for (char& c : s) {
    c = kHex[r & 15];
    r >>= 4;
  }
  return s;
}
}  // namespace

int64_t Platform::lockWaitMs() {
  return g_lockWaitMs.load(std::memory_order_relaxed);
}

void Platform::setLockWaitMs(int64_t ms) {
  g_lockWaitMs.store(ms < 0 ? 0 : ms, std::memory_order_relaxed);
}

void Platform::atomicReplace(const std::string& path, std::string_view data, int32_t mode) {
  atomicReplace(path, [data](WritableFile& file) { file.append(data); }, mode);
}

void Platform::atomicReplace(const std::string& path,
                             const std::function<void(WritableFile&)>& write, int32_t mode) {
  const ReplaceTarget target = replaceTarget(path);
  NewFileOptions options;
  options.exclusive = true;
  options.mode = mode >= 0 ? mode : target.mode;
  if (target.exists) {
    options.owner = target.owner;
    options.group = target.group;
  }
  const std::string folder = folderOf(target.path);
  std::string temp;
  std::unique_ptr<WritableFile> file;
  // A name taken already is someone's planted file or a rare collision: another draw.
  for (int attempt = 0;; ++attempt) {
    temp = joinPath(folder, tempPrefix(target.path) + std::to_string(processId()) + "-" +
                                randomSuffix());
    try {
      file = newWritableFile(temp, options);
      break;
    } catch (const Error& e) {
      if (e.number() != 58 || attempt == 7) throw;
    }
  }
  try {
    write(*file);
    file->sync();
    file->close();
    renameFile(temp, target.path);
  } catch (...) {
    file.reset();
    try {
      deleteFile(temp);
    } catch (...) {
    }
    throw;
  }
  syncFolder(folder);
}

void Platform::removeStaleTemporaries(const std::string& path) {
  const std::string folder = folderOf(path), prefix = tempPrefix(path);
  for (const std::string& name : listFolder(folder, prefix)) {
    // Another live process may be writing its own temporary right now; only files of
    // processes that no longer exist are stale.
    std::string rest = name.substr(prefix.size());
    auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0) continue;
    int64_t pid = 0;
    bool digits = true;
    for (size_t i = 0; i < dash && digits; ++i) {
      digits = rest[i] >= '0' && rest[i] <= '9' && pid < (int64_t{1} << 40);
      pid = pid * 10 + (rest[i] - '0');
    }
    if (!digits || pid <= 0 || processAlive(pid)) continue;
    try {
      deleteFile(joinPath(folder, name));
    } catch (const Error&) {
    }
  }
}

}  // namespace qz
