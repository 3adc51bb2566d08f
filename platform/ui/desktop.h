// The desktop backend: a user interface with real windows, in a library of its own
// (libqzplatform_qt.so) so that the platform library and the programs that never show a
// window never load the toolkit. A program that wants windows asks for it here by name
// and installs the platform it gets; nothing chooses it from the environment.
#pragma once

#include "platform/platform.h"

namespace qz {

struct DesktopBackend {
  // True when a window can be shown to a person: DISPLAY or WAYLAND_DISPLAY names a
  // display that accepts a connection and the toolkit can drive it. An off-screen or
  // minimal toolkit platform counts as none, so a caller never waits on a box nobody
  // sees. Never fails; any thread.
  bool (*displayAvailable)();
  // The desktop platform of this process, created on the first call, whose thread
  // becomes the thread of every window; lives until exit. Shows its windows on the
  // display displayAvailable() found, or when there is none, wherever the toolkit's own
  // settings say (an off-screen platform in tests). Returns nullptr when there is
  // nowhere to show windows at all.
  Platform* (*platform)();
};

// Called by the backend library when it loads.
void registerDesktopBackend(const DesktopBackend& backend);

// The desktop backend: already registered (its library is linked in), or loaded from
// libqzplatform_qt.so beside the platform library. nullptr when it is not there or does
// not load. Any thread.
const DesktopBackend* desktopBackend();

}  // namespace qz
