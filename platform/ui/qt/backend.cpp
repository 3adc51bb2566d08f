// The Qt backend as the desktop backend: whether a display can be opened, and the one
// QtPlatform of the process. Registered when the library loads.
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QFile>
#include <QLibraryInfo>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/ui/desktop.h"
#include "platform/ui/qt/qt_platform.h"

namespace qz {

namespace {

std::string env(const char* name) {
  const char* v = ::getenv(name);
  return v ? v : "";
}

bool hasPlugin(const char* file) {
  return QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/" + file);
}

bool x11Connects() {
  if (env("DISPLAY").empty()) return false;
  // The first connection that succeeds stays open until exit: an X server with no other
  // client resets when its last one leaves and refuses connections meanwhile, and Qt's
  // own connection must not meet that (Qt ends the process when it cannot connect).
  static std::mutex mu;
  static xcb_connection_t* kept = nullptr;
  std::lock_guard lock(mu);
  int screen = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  bool ok = c && xcb_connection_has_error(c) == 0;
  if (ok && !kept)
    kept = c;
  else if (c)
    xcb_disconnect(c);
  return ok;
}

bool waylandConnects() {
  std::string name = env("WAYLAND_DISPLAY");
  if (name.empty()) return false;
  std::string path = name[0] == '/' ? name : env("XDG_RUNTIME_DIR") + "/" + name;
  if (path[0] != '/') return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// Qt's plugin for the display that can be opened, or "" when there is none. A toolkit
// setting that asks for another platform (offscreen, minimal, ...) means none.
std::string displayPlugin() {
  std::string asked = env("QT_QPA_PLATFORM");
  bool anyAsked = asked.empty();
  if ((anyAsked || asked.rfind("xcb", 0) == 0) && hasPlugin("libqxcb.so") && x11Connects())
    return "xcb";
  if ((anyAsked || asked.rfind("wayland", 0) == 0) && hasPlugin("libqwayland-generic.so") &&
      waylandConnects())
    return "wayland";
  return "";
}

bool displayAvailable() {
  return !displayPlugin().empty();
}

Platform* desktopPlatform() {
  static std::once_flag once;
  static QtPlatform* platform = nullptr;  // lives until exit, as Qt does
  std::call_once(once, [] {
    std::string plugin = displayPlugin();
    if (plugin.empty()) {
      // No display: only a toolkit setting for a platform without one (tests) will do;
      // Qt would end the process on any other.
      std::string asked = env("QT_QPA_PLATFORM");
      if (asked.rfind("offscreen", 0) != 0 && asked.rfind("minimal", 0) != 0) return;
    }
    platform = new QtPlatform(plugin);
  });
  return platform;
}

[[maybe_unused]] const bool kRegistered = [] {
  registerDesktopBackend(DesktopBackend{&displayAvailable, &desktopPlatform});
  return true;
}();

}  // namespace

}  // namespace qz
