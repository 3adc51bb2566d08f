// qz demo: a window with image buttons and a combination generation under the progress
// window, on the desktop backend -- for a person to see the controls work. The only
// command that starts Qt: the demo's library (libqzdemo.so, which brings the backend) is
// loaded here, at run time.
#include <string>

#include "host/args.h"
#include "host/command.h"
#include "host/input.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/error.h"
#include "platform/automation/registry.h"
#include "platform/ui/desktop.h"

namespace qzhost {
namespace {

using namespace qz;

int runDemo(const std::vector<std::string>& argv) {
  ArgParser p("qz demo [--screenshots PREFIX]",
              "Opens a window with three image buttons (qzBut) and a button that generates\n"
              "every combination of 30 numbers taken 6 under the progress window. Needs a\n"
              "display (DISPLAY or WAYLAND_DISPLAY).");
  p.option("--screenshots", "PREFIX",
           "take screenshots of the whole screen, PREFIX-buttons.png with the window and\n"
           "PREFIX-progress.png during the generation, then close the window by itself");
  p.parse(argv);
  p.expectPositional(0, 0);
  const DesktopBackend* desktop = desktopBackend();
  if (!desktop) throw InputError("qz demo: the desktop backend libqzplatform_qt.so is missing");
  Platform* platform = desktop->platform();
  if (!platform) throw InputError("qz demo: no display to open (set DISPLAY or WAYLAND_DISPLAY)");
  Platform::install(platform);  // kept until exit
  Ref<Object> demo = createObject("qzdemo.Demo");
  std::string prefix = p.value("--screenshots").value_or("");
  std::vector<Variant> args{Variant(fromUtf8(prefix))};
  invoke(*demo, idOfName(*demo, "Run"), kMethod, args);
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(demo, "demo", "image buttons and the progress window on the desktop", 95,
           qzhost::runDemo)
