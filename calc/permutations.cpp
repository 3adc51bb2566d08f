// Filtered permutation generation: every ticket of a fixed length over a pool, with a
// list of excluded numbers per position; the plain form and the form with a separator
// and a progress window.
#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "calc/enumeration.h"
#include "calc/generation.h"
#include "calc/generation_support.h"
#include "calc/progress_window.h"
#include "calc/utilities.h"
#include "platform/automation/convert.h"
#include "platform/automation/vbmath.h"
#include "platform/platform.h"

namespace qzcalc {

namespace {

// The exclusion texts as the enumeration finds them: when OPut and myLimit are one
// array, re-creating OPut has emptied it.
const SafeArray<Text>& limitsSeen(const SafeArray<Text>& myLimit, const SafeArray<Text>& OPut,
                                  const SafeArray<Text>& emptied) {
  return &myLimit == &OPut ? emptied : myLimit;
}

// The ticket after which PaiLieNew's next threshold leaves the Long range (error 6), or
// UINT64_MAX when it stays inside for every ticket a Long can count.
uint64_t thresholdOverflowTicket(int32_t step) {
  if (step == 0) return UINT64_MAX;
  const int64_t lo = INT32_MIN, hi = INT32_MAX;
  if (step > 0) {
    // Thresholds step, 2 step, ...: ticket k * step moves it to (k + 1) * step.
    int64_t k = hi / step;
    return static_cast<uint64_t>(k * step);
  }
  // Every ticket passes a negative threshold: ticket n moves it to (n + 1) * step, out
  // of range first for n = lo / step.
  return static_cast<uint64_t>(lo / step);
}

}  // namespace

void PaiLie(SafeArray<int32_t>& Iput, int32_t& GetNum, SafeArray<Text>& myLimit,
            SafeArray<Text>& OPut) {
  const int32_t length = GetNum;
  if (!ticketLengthAllowed(length, 3)) return;
  const SafeArray<Text> emptied(0, 0);
  TicketPlan plan(Iput, length, limitsSeen(myLimit, OPut, emptied));
  const uint64_t tickets = plan.tickets();
  gen::requireMemoryForTexts(tickets, static_cast<double>(tickets) * plan.ticketLength(1));

  OPut.redim(0, 0);
  gen::reserveResult(OPut, tickets);
  auto lines = plan.lines<char16_t>(u" ", &myLimit == &OPut ? nullptr : &myLimit);
  while (!lines.done()) lines.emit([&](qz::TextView line) { OPut.append(Text(line)); }, UINT64_MAX);
}

void PaiLieNew(SafeArray<int32_t>& Iput, int32_t& GetNum, SafeArray<Text>& myLimit,
               SafeArray<Text>& OPut, int32_t& myMax, Text& mySplit, int32_t& myNextNumNum) {
  const int32_t length = GetNum;
  if (!ticketLengthAllowed(length, 2)) return;
  // Copies: the separator may be an element of an array this call re-creates.
  const Text sep = mySplit;
  const int32_t step = myNextNumNum, barMax = myMax;
  const SafeArray<Text> emptied(0, 0);
  TicketPlan plan(Iput, length, limitsSeen(myLimit, OPut, emptied));
  const uint64_t tickets = std::min(plan.tickets(), thresholdOverflowTicket(step));
  gen::requireMemoryForTexts(tickets, static_cast<double>(tickets) * plan.ticketLength(sep.size()));

  int32_t threshold = step;
  OPut.redim(0, 0);
  gen::reserveResult(OPut, tickets);
  frmProBar bar;
  bar.IniPro(barMax, 1, u"生成排列号码");
  // The line is the numbers joined by the separator: exactly the leading separator
  // goes, whatever its length.
  auto lines = plan.lines<char16_t>(sep, &myLimit == &OPut ? nullptr : &myLimit);
  while (!lines.done()) {
    lines.emit(
        [&](qz::TextView line) {
          OPut.append(Text(line));
          if (OPut.ubound() >= threshold) {
            bar.IniValue(threshold);
            threshold = qz::addL(threshold, step);
          }
        },
        UINT64_MAX);
  }
  bar.ReleasePro();
}

}  // namespace qzcalc
