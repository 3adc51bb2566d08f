// Registration and run-time loading of the desktop backend.
#include "platform/ui/desktop.h"

#include <atomic>
#include <mutex>

#include "platform/paths.h"

namespace qz {

namespace {
// Null until a backend registers. Loads use acquire, so a reader sees the stored struct whole.
std::atomic<const DesktopBackend*> g_backend{nullptr};
}  // namespace

// The copy lives in a function-local static, so the pointer published in g_backend stays valid.
// Registrations after the first are ignored.
void registerDesktopBackend(const DesktopBackend& backend) {
  static DesktopBackend stored;  // the first registration wins
  static std::once_flag once;
  std::call_once(once, [&] {
    stored = backend;
    g_backend.store(&stored, std::memory_order_release);
  });
}

// When nothing is registered yet, loads the backend library from the folder of the module holding
// this function; the library registers itself as it loads. Returns nullptr if there is still no
// registration afterwards.
const DesktopBackend* desktopBackend() {
  if (const DesktopBackend* b = g_backend.load(std::memory_order_acquire)) return b;
  Platform& platform = Platform::current();
  std::string folder = platform.moduleFolder(reinterpret_cast<const void*>(&desktopBackend));
  if (!folder.empty()) platform.loadLibrary(joinPath(folder, "libqzplatform_qt.so"));
  return g_backend.load(std::memory_order_acquire);
}

}  // namespace qz
