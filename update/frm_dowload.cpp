// The updater's window: its timers, the download and the question.
#include "update/frm_dowload.h"

#include <new>
#include <optional>
#include <string_view>

#include "conf/cls_cp.h"
#include "platform/automation/convert.h"
#include "platform/automation/error.h"
#include "platform/automation/format.h"
#include "platform/automation/registry.h"
#include "platform/net/transfer.h"

namespace qzupdate {

using qz::Text;

namespace {

// True for empty text or text of spaces only; a tab or any other character counts as content.
bool emptyOrSpaces(const Text& value) {
  return value.find_first_not_of(u' ') == Text::npos;
}

// A view over the chunk's bytes, valid only while that chunk lives; SaveDownload appends it before
// the chunk is replaced.
std::string_view bytesOf(const qz::SafeArray<uint8_t>& chunk) {
  return {reinterpret_cast<const char*>(chunk.data()), chunk.storage().size()};
}

// The Content-Length as the expected length: only a positive number counts.
std::optional<double> expectedLength(const Text& header) {
  // A header that fails to convert, or gives zero or less, leaves no expected length, and the body
  // is then read until an empty chunk.
  try {
    double n = qz::textToDouble(header);
    if (n > 0) return n;
  } catch (const qz::Error&) {
  }
  return std::nullopt;
}

}  // namespace

frmDowload::frmDowload(Settings settings, DownloadLimits limits)
    : platform_(qz::Platform::current()),
      settings_(std::move(settings)),
      limits_(std::move(limits)) {}

// Stops any pending timer so no callback capturing this runs after destruction.
frmDowload::~frmDowload() {
  if (timer1_) platform_.stopTimer(timer1_);
  if (timer2_) platform_.stopTimer(timer2_);
}

void frmDowload::Form_Load() {
  guarded([&] {
    qz::WindowSpec spec;
    spec.caption = kCaption;
    spec.width = 4800;
    spec.height = 1200;
    spec.label = qz::Rect{120, 120, 4440, 600};
    window_ = platform_.createWindow(spec);  // never shown
    cp_ = qz::createObjectAs<qzconf::clsCP>("qzconf.clsCP");
    folder_ = platform_.programFolder();
    updateUrl_ = qz::fromUtf8(settings_.updateUrl);
    patchPath_ = folder_ + "/" + kPatchName;
    // The timer starts last, so its callback finds the window, cp_ and the paths already set.
    timer1_ = platform_.startTimer(kTimer1Interval, [this] { Timer1_Timer(); });
  });
}

void frmDowload::Timer1_Timer() {
  guarded([&] {
    // The timer fires once: it is stopped at its first tick.
    platform_.stopTimer(timer1_);
    timer1_ = 0;
    Text key = u"GetVer";
    // An empty GetVer means no patch has been saved yet, so one is downloaded; otherwise the saved
    // patch is offered.
    if (emptyOrSpaces(cp_->ReadConfig(key))) {
      StartDownload();
    } else {
      OfferUpdate();
    }
  });
}

void frmDowload::StartDownload() {
  // A rejected URL fails before any transfer is created.
  if (std::string problem = updateUrlProblem(settings_.updateUrl); !problem.empty()) {
    DownloadFailed(qz::fromUtf8(problem), problem);
    return;
  }
  qzDown_ = qz::net::Transfer::create();
  // No limit on the whole transfer, a stall ends it; the bytes are counted against
  // Content-Length as they come, so nothing may decode them.
  qzDown_->setRequestTimeout(0);
  auto& options = qzDown_->options();
  options.lowSpeedBytes = limits_.lowSpeedBytes;
  options.lowSpeedSeconds = limits_.lowSpeedSeconds;
  options.extraCaFile = limits_.extraCaFile;
  qzDown_->StateChanged = [this](int16_t state) { qzDown_StateChanged(state); };
  qzDown_->Execute(updateUrl_, u"get");
}

void frmDowload::qzDown_StateChanged(int16_t state) {
  guarded([&] {
    setLabel(u"");
    // Only a completed response or an error acts; any other state just clears the label.
    if (state == qz::net::state::kResponseCompleted) {
      SaveDownload();
    } else if (state == qz::net::state::kError) {
      Text info = qzDown_->ResponseInfo();
      DownloadFailed(info, qz::toUtf8(info));
    }
  });
}

void frmDowload::SaveDownload() {
  const int status = qzDown_->statusCode();
  // Any status outside 200 to 299 fails without reading the body.
  if (status < 200 || status > 299) {
    Text info = qzDown_->ResponseInfo();
    DownloadFailed(info, "the server answered " + qz::toUtf8(info));
    return;
  }
  // The body is gathered in memory, checked, and only then written: to a temporary file
  // beside the patch that replaces it in one rename, executable. A body that is
  // incomplete or not signed never reaches the disk; neither a half download nor the tail
  // of a longer old patch can remain as the patch.
  std::string received;
  qz::SafeArray<uint8_t> chunk = qzDown_->GetChunk(kChunkSize);
  // doEvents after each chunk keeps the window responsive during the download.
  platform_.doEvents();
  const Text lengthHeader = qzDown_->GetHeader(u"Content-Length");
  std::optional<double> expected = expectedLength(lengthHeader);
  if (expected) {
    // Memory is reserved up front only for a length within the transfer's default size limit; a
    // larger body grows as it comes.
    if (*expected <= static_cast<double>(qz::net::Transfer::kDefaultSizeLimit)) {
      received.reserve(static_cast<size_t>(*expected));
      qz::Platform::adviseLargeBuffer(received.data(), received.capacity());
    }
  }
  // Each pass appends the chunk in hand, then fetches the next. With an expected length of 1000
  // and chunks of 600 and 400, the second pass reaches 1000 and stops; an empty chunk before that
  // fails the download.
  for (;;) {
    received.append(bytesOf(chunk));
    chunk = qzDown_->GetChunk(kChunkSize);
    platform_.doEvents();
    const double written = static_cast<double>(received.size());
    if (expected) {
      setLabel(qz::formatNumber(written / *expected, u"0.00%"));
      if (written >= *expected) break;
      if (chunk.storage().empty()) {
        std::string why = "the body ended after " + std::to_string(received.size()) + " of " +
                          qz::toUtf8(lengthHeader) + " bytes";
        DownloadFailed(qz::fromUtf8(why), why);
        return;
      }
    } else {
      setLabel(qz::fromUtf8(std::to_string(received.size())));
      if (chunk.storage().empty()) break;
    }
  }
  qz::SignatureVerdict verdict =
      platform_.verifySignature(received, settings_.trustFile, settings_.publisher);
  if (!verdict.trusted) {
    std::string why = "its signature is not accepted: " + verdict.reason;
    DownloadFailed(qz::fromUtf8(why), why);
    return;
  }
  platform_.removeStaleTemporaries(patchPath_);
  platform_.atomicReplace(patchPath_, received, 0755);  // an installer the shell can run
  Text key = u"GetVer", stamp = timeStamp();
  // With GetVer now set, the next run offers this patch instead of downloading.
  cp_->PutConfig(key, stamp);
  Unload(0);
}

void frmDowload::DownloadFailed(const Text& info, const std::string& why) {
  setLabel(info);
  report("qzupdate: the download of " + settings_.updateUrl + " failed: " + why);
  // A failed download ends with status 1.
  Unload(1);
}

void frmDowload::OfferUpdate() {
  // GetVer set without the file ends with status 1, and nothing is downloaded.
  if (!platform_.fileExists(patchPath_)) {
    report("qzupdate: GetVer is set but there is no patch " + patchPath_ + " to install");
    Unload(1);
    return;
  }
  int answer = platform_.messageBox(kQuestion, kQuestionTitle,
                                    qz::msgbox::kYesNo | qz::msgbox::kInformation);
  if (answer == qz::msgbox::kYes) {
    // The bytes are read once and checked; exactly the payload that passed is run, never
    // the file reopened, which another process could have replaced meanwhile.
    qz::SignatureVerdict verdict;
    std::string bytes;
    try {
      bytes = platform_.readFile(patchPath_);
      verdict = platform_.verifySignature(bytes, settings_.trustFile, settings_.publisher);
      // Only the first payloadSize bytes of the verified buffer are run.
      if (verdict.trusted)
        platform_.runProgram(std::string_view(bytes).substr(0, verdict.payloadSize), patchPath_,
                             folder_);
    } catch (const qz::Error& e) {
      // A read or verification error is reported like an untrusted patch.
      verdict.trusted = false;
      verdict.reason = e.what();
    }
    if (!verdict.trusted)
      report("qzupdate: the patch " + patchPath_ + " was not started: " + verdict.reason);
    // The host is opened after kTimer2Interval whether or not the patch started.
    timer2_ = platform_.startTimer(kTimer2Interval, [this] { Timer2_Timer(); });
  } else {
    // Declining records PassVer, opens the host at once and exits with 0.
    Text key = u"PassVer", stamp = timeStamp();
    cp_->PutConfig(key, stamp);
    platform_.shellOpen(folder_ + "/" + kHostName);
    Unload(0);
  }
}

void frmDowload::Timer2_Timer() {
  guarded([&] {
    platform_.shellOpen(folder_ + "/" + kHostName);
    Unload(0);
  });
}

void frmDowload::setLabel(Text text) {
  label1_ = std::move(text);
  if (window_) window_->setLabel(label1_);
}

Text frmDowload::timeStamp() {
  return qz::formatDate(platform_.now(), u"yyyy-mm-dd hh:nn:ss");
}

void frmDowload::Unload(int status) {
  // Only the first call counts, so its status is the exit status; later calls do nothing.
  if (unloaded_) return;
  unloaded_ = true;
  exitStatus_ = status;
  for (qz::TimerId* t : {&timer1_, &timer2_}) {
    if (*t) platform_.stopTimer(*t);
    *t = 0;
  }
  if (window_) window_->close();
}

// Every qz::Error, allocation failure or other std::exception from a handler is reported and ends
// the run with status 1, so none leaves the timer or event callback.
void frmDowload::guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const qz::Error& e) {
    report(std::string("qzupdate: ") + e.what());
    Unload(1);
  } catch (const std::bad_alloc&) {
    report(std::string("qzupdate: ") + qz::Error(qz::err::kOutOfMemory).what());
    Unload(1);
  } catch (const std::exception& e) {
    report(std::string("qzupdate: ") + e.what());
    Unload(1);
  }
}

}  // namespace qzupdate
