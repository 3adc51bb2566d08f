// Streaming generated lines to the output: whole lines in blocks, a progress bar on a
// terminal from the exact count, and Ctrl-C taking effect between blocks, so that the
// lines printed before it are whole. Memory stays flat whatever the count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calc/progress_window.h"
#include "host/output.h"
#include "platform/interrupt.h"

namespace qzhost {

// The progress window of a stream, when its count is known: a Long bar, so counts past
// its range are shown to scale.
class StreamProgress {
 public:
  StreamProgress(std::optional<uint64_t> total, const qz::Text& title) : total_(total.value_or(0)) {
    if (total_ == 0) return;
    max_ = static_cast<int32_t>(std::min<uint64_t>(total_, INT32_MAX));
    bar_.IniPro(max_, 1, title);
  }
  ~StreamProgress() { bar_.ReleasePro(); }
  StreamProgress(const StreamProgress&) = delete;
  StreamProgress& operator=(const StreamProgress&) = delete;

  void show(uint64_t done) {
    if (total_ == 0) return;
    const double share = static_cast<double>(done) / static_cast<double>(total_);
    // IniValue(0) would step the bar instead of setting it.
    bar_.IniValue(std::max(1, static_cast<int32_t>(share * max_)));
  }

 private:
  uint64_t total_;
  int32_t max_ = 0;
  qzcalc::frmProBar bar_;
};

// Lines between two looks at the progress bar and at Ctrl-C.
inline constexpr uint64_t kStreamStep = 1 << 14;

// Writes every line of lines (CombinationLines, TicketLines, FilteredCombinations: any
// with done() and emit(sink, maxLines) returning how far it went) to the output, one
// per line, moving the bar every `step` lines.
template <class Lines>
void streamLines(Lines& lines, StreamProgress& progress, uint64_t step = kStreamStep) {
  qz::DeferredInterrupt interrupt;
  Output& o = out();
  uint64_t done = 0;
  while (!lines.done()) {
    done += lines.emit(
        [&](std::string_view line) {
          std::string& block = o.pending();
          block.append(line);
          block.push_back('\n');
          o.writeIfFull();
        },
        step);
    progress.show(done);
    if (interrupt.pending()) {
      o.flush();
      interrupt.deliverPending();
    }
  }
}

}  // namespace qzhost
