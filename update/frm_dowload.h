// frmDowload: the updater's hidden window and all it does. On its first step, one second
// after loading, it reads "GetVer" from the configuration store: empty, it downloads the
// patch installer qzUp.exe beside the program and records when; set, it asks whether to
// install the patch, then starts the checked installer and, five seconds later, the host
// Velmora.exe — or, on No, records "PassVer" and starts the host at once.
//
// Where the updater ends without the host: after a failed download, and when "GetVer" is
// set but the patch is missing. Then, and on any error of the store, the files or the
// transfer, it says why in one line through `report` and ends with status 1. A download
// is saved only when its status is 2xx, it is complete and its signature passes; a patch
// is started only when its signature passes, from exactly the bytes that were checked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/automation/object.h"
#include "platform/automation/text.h"
#include "platform/platform.h"
#include "update/settings.h"

namespace qz::net {
class Transfer;
}
namespace qzconf {
class clsCP;
}

namespace qzupdate {

inline constexpr char16_t kCaption[] = u"Velmora升级程序";
inline constexpr char16_t kQuestion[] =
    u"<Velmora2011版>"
    u"彩票分析软件重要补丁已经下载完成，您是否现在更新？更新后依然可以免费使用本软件。";
inline constexpr char16_t kQuestionTitle[] = u"Velmora升级提示";
inline constexpr const char* kPatchName = "qzUp.exe";
inline constexpr const char* kHostName = "Velmora.exe";
inline constexpr int32_t kTimer1Interval = 1000;
inline constexpr int32_t kTimer2Interval = 5000;
inline constexpr int32_t kChunkSize = 1024;

// How a download that stalls is ended: fewer than lowSpeedBytes a second for
// lowSpeedSeconds is a transfer error. There is no limit on the whole transfer, so a
// large patch on a slow line still arrives.
struct DownloadLimits {
  int64_t lowSpeedBytes = 1024;
  int32_t lowSpeedSeconds = 60;
  std::string extraCaFile;  // a further CA to trust for https (tests); "" for none
};

class frmDowload {
 public:
  explicit frmDowload(Settings settings, DownloadLimits limits = {});
  ~frmDowload();
  frmDowload(const frmDowload&) = delete;
  frmDowload& operator=(const frmDowload&) = delete;

  // Loads the window: creates the configuration store through the registry, sets the
  // update URL and the patch path, and enables Timer1. Everything after that happens in
  // the current platform's event loop.
  void Form_Load();

  // True once the window has unloaded: the program ends.
  bool unloaded() const { return unloaded_; }
  // The program's exit status: 1 after a failure, 0 otherwise.
  int exitStatus() const { return exitStatus_; }
  // Label1's text.
  const qz::Text& label() const { return label1_; }
  const std::string& patchPath() const { return patchPath_; }

  // Where the one-line reports of failures go (set by the program to stderr).
  std::function<void(const std::string&)> report = [](const std::string&) {};

 private:
  void Timer1_Timer();
  void Timer2_Timer();
  void StartDownload();
  void OfferUpdate();
  void qzDown_StateChanged(int16_t state);
  void SaveDownload();
  // A failed download: Label1 shows why, nothing is written or stored, status 1.
  void DownloadFailed(const qz::Text& info, const std::string& why);
  void setLabel(qz::Text text);
  void Unload(int status);
  // Runs an event handler; an error it raises ends the program with one line.
  void guarded(const std::function<void()>& handler);
  qz::Text timeStamp();

  qz::Platform& platform_;
  Settings settings_;
  DownloadLimits limits_;
  std::string folder_, patchPath_;
  qz::Text updateUrl_;
  qz::Ref<qzconf::clsCP> cp_;
  std::unique_ptr<qz::Window> window_;
  std::unique_ptr<qz::net::Transfer> qzDown_;
  qz::Text label1_;
  qz::TimerId timer1_ = 0, timer2_ = 0;
  bool unloaded_ = false;
  int exitStatus_ = 0;
};

}  // namespace qzupdate
