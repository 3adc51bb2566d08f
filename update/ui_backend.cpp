// qzupdate's choice of user-interface backend.
#include "update/ui_backend.h"

#include "platform/ui/desktop.h"

namespace qzupdate {

void installUiBackend() {
  // The desktop backend is loaded only to ask whether a display can be opened; without
  // one (or without the backend's library) the terminal backend stays.
  const qz::DesktopBackend* desktop = qz::desktopBackend();
  if (!desktop || !desktop->displayAvailable()) return;
  if (qz::Platform* platform = desktop->platform()) qz::Platform::install(platform);
}

}  // namespace qzupdate
