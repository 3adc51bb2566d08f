// qzupdate's choice of user-interface backend.
#include "update/ui_backend.h"

namespace qzupdate {

void installUiBackend() {
  // Only the headless backend exists so far: the current platform already is it. A
  // desktop backend, when one is built, is chosen here when DISPLAY or WAYLAND_DISPLAY
  // names a display that can be opened.
}

}  // namespace qzupdate
