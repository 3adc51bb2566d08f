// The current platform and the helpers built on the platform's own calls. Knows no
// backend: the standard platform is defined by the backend linked into the library.
#include "platform/platform.h"

#include <atomic>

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

void Platform::atomicReplace(const std::string& path, std::string_view data) {
  atomicReplace(path, [data](WritableFile& file) { file.append(data); });
}

void Platform::atomicReplace(const std::string& path,
                             const std::function<void(WritableFile&)>& write) {
  static std::atomic<uint64_t> counter{0};
  std::string temp = joinPath(folderOf(path), tempPrefix(path) + std::to_string(processId()) + "-" +
                                                  std::to_string(counter.fetch_add(1)));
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
