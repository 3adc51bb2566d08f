// Filtered permutation generation: every ticket of a fixed length over a pool, with a
// list of excluded numbers per position; the plain form and the form with a separator
// and a progress window.
#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "calc/generation.h"
#include "calc/generation_support.h"
#include "calc/progress_window.h"
#include "calc/utilities.h"
#include "platform/automation/convert.h"
#include "platform/automation/vbmath.h"
#include "platform/platform.h"

namespace qzcalc {

namespace {

// What the enumeration will meet at one ticket position. Once its exclusion text has
// been trimmed by the first test, the test of a pool entry there always gives the same
// answer, so it is made once per entry: the pool entries it lets through, in pool order,
// up to the first entry whose test fails — the error that the loop raises when it gets
// there.
struct PositionPlan {
  std::vector<int32_t> allowed;  // pool positions
  std::optional<qz::Error> error;
  bool tested = false;  // the first entry was tested, trimming the text
  Text trimmed;
};

// The whole enumeration worked out in advance, on copies of the exclusion texts: the
// caller's texts change only when the replay reaches their positions, as they would one
// test at a time.
class TicketPlan {
 public:
  // limits: the exclusion texts as the enumeration will find them.
  TicketPlan(SafeArray<int32_t>& pool, int32_t length, const SafeArray<Text>& limits)
      : length_(length), plans_(static_cast<size_t>(length) + 1) {
    if (!pool.created()) {
      poolMissing_ = true;
      return;
    }
    const int32_t upper = pool.ubound();
    // Pool positions below the lower bound, or any position of a two-dimensional pool,
    // fail with 9 when read.
    const int32_t lower = pool.dims() == 1 ? pool.lbound() : INT32_MAX;
    const std::optional<qz::Error> poolError = qz::Error(qz::err::kSubscript);
    std::vector<std::optional<int32_t>> values;
    for (int32_t i = 1; i <= upper; ++i)
      values.push_back(i >= lower ? std::optional<int32_t>(pool(i)) : std::nullopt);
    // Positions are reached in order along the first descent; one that lets nothing
    // through keeps the ones after it from ever being reached.
    for (int32_t p = 1; p <= length; ++p) {
      reached_ = p;
      PositionPlan& plan = plans_[static_cast<size_t>(p)];
      std::optional<Text> work;
      std::optional<qz::Error> limitError;
      try {
        work = limits(p);
      } catch (const qz::Error& e) {
        limitError = e;
      }
      for (int32_t i = 1; i <= upper; ++i) {
        if (limitError) {
          plan.error = limitError;
          break;
        }
        const std::optional<int32_t>& value = values[static_cast<size_t>(i - 1)];
        if (!value) {
          plan.error = poolError;
          break;
        }
        int32_t number = *value;
        try {
          bool excluded = isExcit(*work, number);
          if (!excluded) plan.allowed.push_back(i);
        } catch (const qz::Error& e) {
          plan.error = e;
        }
        if (i == 1) {
          plan.tested = true;
          plan.trimmed = *work;
        }
        if (plan.error) break;
      }
      if (plan.allowed.empty()) return;
    }
    complete_ = true;
    for (int32_t i = 1; i <= upper; ++i)
      texts_.push_back(values[static_cast<size_t>(i - 1)]
                           ? qz::longToText(*values[static_cast<size_t>(i - 1)])
                           : Text());
  }

  // Tickets the enumeration stores before it ends or fails.
  uint64_t tickets() const {
    if (!complete_) return 0;
    int32_t deepestError = 0;
    for (int32_t p = 1; p <= length_; ++p)
      if (plans_[static_cast<size_t>(p)].error) deepestError = p;
    uint64_t n = 1;
    for (int32_t p = std::max(deepestError, 1); p <= length_; ++p)
      n = gen::mulSat(n, plans_[static_cast<size_t>(p)].allowed.size());
    return n;
  }

  // Average length of a ticket line joined by a separator of sepLength units.
  double ticketLength(size_t sepLength) const {
    if (!complete_) return 0;
    double chars = static_cast<double>(sepLength) * (length_ - 1);
    for (int32_t p = 1; p <= length_; ++p) {
      const auto& allowed = plans_[static_cast<size_t>(p)].allowed;
      double sum = 0;
      for (int32_t i : allowed)
        sum += static_cast<double>(texts_[static_cast<size_t>(i - 1)].size());
      chars += sum / static_cast<double>(allowed.size());
    }
    return chars;
  }

  // Runs the enumeration: emit(line) for each ticket in order, the numbers joined by sep.
  // Each position's text in writeBack (when given) takes its trimmed form when the
  // position is first reached, and an error is raised at the ticket where the tests
  // would have raised it.
  template <class Emit>
  void replay(SafeArray<Text>* writeBack, qz::TextView sep, Emit&& emit) {
    if (poolMissing_) qz::raise(qz::err::kSubscript);
    writeBack_ = writeBack;
    if (!complete_) {
      // Nothing is stored: the first descent reaches positions 1..reached_ and stops at
      // the last. Every loop above it then runs out without a ticket, and the deepest
      // one that meets a failing entry raises its error.
      for (int32_t p = 1; p <= reached_; ++p) reach(p);
      for (int32_t p = reached_; p >= 1; --p)
        if (plans_[static_cast<size_t>(p)].error) throw *plans_[static_cast<size_t>(p)].error;
      return;
    }
    sep_ = sep;
    starts_.assign(static_cast<size_t>(length_) + 2, 0);
    fill(1, emit);
  }

 private:
  void reach(int32_t p) {
    PositionPlan& plan = plans_[static_cast<size_t>(p)];
    if (plan.tested && writeBack_) (*writeBack_)(p) = plan.trimmed;
    plan.tested = false;  // only the first arrival trims
  }

  template <class Emit>
  void fill(int32_t p, Emit& emit) {
    reach(p);
    const PositionPlan& plan = plans_[static_cast<size_t>(p)];
    const size_t start = starts_[static_cast<size_t>(p)];
    for (int32_t i : plan.allowed) {
      line_.resize(start);
      if (p > 1) line_.append(sep_);
      line_.append(texts_[static_cast<size_t>(i - 1)]);
      if (p == length_) {
        emit(Text(line_));
      } else {
        starts_[static_cast<size_t>(p) + 1] = line_.size();
        fill(p + 1, emit);
      }
    }
    if (plan.error) throw *plan.error;
  }

  int32_t length_;
  std::vector<PositionPlan> plans_;
  bool poolMissing_ = false;
  bool complete_ = false;  // every position lets something through
  int32_t reached_ = 0;
  std::vector<Text> texts_;  // pool numbers in decimal, by pool position - 1
  SafeArray<Text>* writeBack_ = nullptr;
  qz::TextView sep_;
  std::vector<size_t> starts_;
  Text line_;
};

// The exclusion texts as the enumeration finds them: when OPut and myLimit are one
// array, re-creating OPut has emptied it.
const SafeArray<Text>& limitsSeen(const SafeArray<Text>& myLimit, const SafeArray<Text>& OPut,
                                  const SafeArray<Text>& emptied) {
  return &myLimit == &OPut ? emptied : myLimit;
}

void lengthMessage(const char16_t* text) {
  qz::Platform::current().messageBox(text, u"提示", qz::msgbox::kInformation | qz::msgbox::kOkOnly);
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
  if (length < 3 || length > 10) {
    lengthMessage(u"排列数应在范围[3,10]！");
    return;
  }
  const SafeArray<Text> emptied(0, 0);
  TicketPlan plan(Iput, length, limitsSeen(myLimit, OPut, emptied));
  const uint64_t tickets = plan.tickets();
  gen::requireMemoryForTexts(tickets, static_cast<double>(tickets) * plan.ticketLength(1));

  OPut.redim(0, 0);
  gen::reserveResult(OPut, tickets);
  plan.replay(&myLimit == &OPut ? nullptr : &myLimit, u" ",
              [&](Text line) { OPut.append(std::move(line)); });
}

void PaiLieNew(SafeArray<int32_t>& Iput, int32_t& GetNum, SafeArray<Text>& myLimit,
               SafeArray<Text>& OPut, int32_t& myMax, Text& mySplit, int32_t& myNextNumNum) {
  const int32_t length = GetNum;
  if (length < 2 || length > 10) {
    lengthMessage(u"排列数应在范围[2,10]！");
    return;
  }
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
  plan.replay(&myLimit == &OPut ? nullptr : &myLimit, sep, [&](Text line) {
    OPut.append(std::move(line));
    if (OPut.ubound() >= threshold) {
      bar.IniValue(threshold);
      threshold = qz::addL(threshold, step);
    }
  });
  bar.ReleasePro();
}

}  // namespace qzcalc
