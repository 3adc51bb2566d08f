// The one place where qzupdate chooses how its question box is shown.
#pragma once

namespace qzupdate {

// Installs the user-interface backend for the question box and keeps it until exit: a
// desktop backend when a display can be opened, otherwise the default headless one,
// which asks on the terminal ([y/N]) and answers No without one.
void installUiBackend();

}  // namespace qzupdate
