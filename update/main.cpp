// qzupdate: the updater program. Takes no arguments; its settings are in qzupdate.conf
// beside it. Prints nothing while all goes well; a failure is one line on stderr and
// exit status 1.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "platform/automation/error.h"
#include "platform/platform.h"
#include "update/frm_dowload.h"
#include "update/settings.h"
#include "update/ui_backend.h"

int main() {
  auto say = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  try {
    qzupdate::installUiBackend();
    qz::Platform& platform = qz::Platform::current();
    qzupdate::frmDowload form(qzupdate::readSettings(platform.programFolder()));
    form.report = say;
    form.Form_Load();
    platform.waitUntil([&] { return form.unloaded(); }, -1);
    return form.exitStatus();
  } catch (const qz::Error& e) {
    say(std::string("qzupdate: ") + e.what());
  } catch (const std::bad_alloc&) {
    say(std::string("qzupdate: ") + qz::Error(qz::err::kOutOfMemory).what());
  } catch (const std::exception& e) {
    say(std::string("qzupdate: ") + e.what());
  }
  return 1;
}
