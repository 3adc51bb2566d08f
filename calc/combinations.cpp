// Combination generation: the count of combinations, the enumeration of position
// combinations, and the combination lines of a pool with their progress window.
#include <algorithm>
#include <string>
#include <vector>

#include "calc/enumeration.h"
#include "calc/generation.h"
#include "calc/generation_support.h"
#include "calc/progress_window.h"
#include "platform/automation/convert.h"
#include "platform/automation/format.h"
#include "platform/automation/strings.h"
#include "platform/automation/vbmath.h"
#include "platform/platform.h"

namespace qzcalc {

namespace {

// n! as the recursion n * (n - 1)! forms it, innermost product first, each product
// rounded to a double — in a loop, so no n costs stack. Past 170! the product leaves
// the double range and overflows (6), as VB's floating arithmetic does.
double Factorial(int32_t n) {
  double product = 1.0;
  for (int32_t i = 2; i <= n; ++i) product = qz::checkD(static_cast<double>(i) * product);
  return product;
}

// ReDim Preserve myCr(UBound(myCr) + 1) needs a created one-dimensional array with lower
// bound 0.
void requireAppendable(const SafeArray<Text>& list) {
  if (!list.created() || list.dims() != 1 || list.lbound() != 0) qz::raise(qz::err::kSubscript);
}

// One line of NFormM's list, then its progress step.
void appendPositionLine(SafeArray<Text>& list, Text line) {
  list.append(std::move(line));
  const int32_t upper = list.ubound();
  ProValue() = upper;
  if (upper >= ProNext()) {
    ProNext() = qz::addL(ProNext(), 500);
    gen::yieldToHost();
  }
}

// Visible length of one pool number formatted "00", for the memory estimate.
double formattedLength(int32_t v) {
  int64_t magnitude = v < 0 ? -static_cast<int64_t>(v) : v;
  double digits = magnitude >= 10 ? static_cast<double>(std::to_string(magnitude).size()) : 2;
  return digits + (v < 0 ? 1 : 0);
}

}  // namespace

Variant GetZuHeNum(int32_t& myNum, int32_t& myGet) {
  const int32_t n = myNum, k = myGet;
  if (k == 0 || n == 0 || k > n) return Variant();
  if (k == n) return Variant(int16_t{1});
  const double restFactorial = Factorial(qz::subL(n, k));
  const double takenFactorial = Factorial(k);
  const double allFactorial = Factorial(n);
  return Variant(qz::divD(allFactorial, qz::checkD(takenFactorial * restFactorial)));
}

Variant NFormM(int16_t iStart, int16_t& iEnd, int32_t& Num, SafeArray<Text>& myCr, Text& Str) {
  const int32_t first = iStart, last = iEnd, r = Num;
  // A negative count never completes a line; the recursion would only wander.
  if (r < 0) return Variant();
  // Str may be an element of myCr, which appending moves.
  const Text prefix = Str;
  if (r == 0) {
    requireAppendable(myCr);
    appendPositionLine(myCr, qz::Trim(prefix));
    return Variant();
  }
  // Every line is Trim(Str & " " & positions): the numbers end it, so only its start
  // is trimmed, and that start is the same for every line.
  const Text head = qz::LTrim(prefix + u" ");

  // Position 32767 cannot hand 32768 on to the next level as a 16-bit start: the first
  // level to reach it fails, and in the recursion's order that is the deepest level of
  // the first descent, after the lines that descent completes.
  const bool reachesLimit = last == 32767 && first <= last;
  uint64_t lines;
  if (reachesLimit) {
    const int64_t deepestStart = static_cast<int64_t>(first) + r - 1;
    lines = deepestStart <= 32766 ? static_cast<uint64_t>(32767 - deepestStart) : 0;
  } else {
    lines = first > last ? 0 : gen::binomial(static_cast<int64_t>(last) - first + 1, r);
  }
  if (lines == 0) {
    if (reachesLimit) qz::raise(qz::err::kOverflow);
    return Variant();
  }
  requireAppendable(myCr);
  if (!reachesLimit) {
    // Each position: a space and at most as many characters as the wider bound.
    const double widest =
        static_cast<double>(std::max(qz::longToText(first).size(), qz::longToText(last).size()));
    const double perLine = static_cast<double>(head.size()) + (1 + widest) * r;
    gen::requireMemoryForTexts(lines, perLine * static_cast<double>(lines));
  }
  gen::reserveResult(myCr, lines);

  // Up to 32767 only the first descent runs before the failure: those lines are the
  // first ones of the combinations that stop at 32766.
  const int32_t end = reachesLimit ? 32766 : last;
  std::vector<Text> pieces;
  for (int32_t v = first; v <= end; ++v) pieces.push_back(qz::longToText(v));
  CombinationLines<char16_t> positions(std::move(pieces), first, r, head, u" ");
  positions.emit([&](qz::TextView line) { appendPositionLine(myCr, Text(line)); }, lines);
  if (reachesLimit) qz::raise(qz::err::kOverflow);
  return Variant();
}

Variant GetZuhe(SafeArray<int32_t>& myInput, int32_t& Limit, SafeArray<Text>& myOutPut,
                int32_t& myTotalNum) {
  ProNext() = 500;
  const int32_t upper = myInput.ubound();
  const int32_t limit = Limit, total = myTotalNum;
  if (limit > upper) return Variant();
  const int32_t barMax = qz::addL(qz::mulL(2, total), 1);

  // The enumeration takes the pool's upper bound as a 16-bit position.
  const bool boundOverflows = upper > 32767 || upper < -32768;
  const bool reachesLimit = !boundOverflows && limit >= 1 && upper == 32767;
  uint64_t lines = 0;
  if (!boundOverflows && !reachesLimit) {
    lines = limit < 0 ? 0 : gen::binomial(upper, limit);
    // Every position stands in C(upper - 1, limit - 1) of the lines.
    double positionChars = 0;
    if (myInput.dims() == 1) {
      for (int32_t p = std::max(1, myInput.lbound()); p <= upper; ++p)
        positionChars += formattedLength(myInput(p));
    }
    const double each = static_cast<double>(gen::binomial(upper - 1, limit - 1));
    gen::requireMemoryForTexts(lines, static_cast<double>(lines) * limit + each * positionChars);
  }

  frmProBar bar;
  bar.IniPro(barMax, 1, u"生成组合号码...");
  if (boundOverflows) qz::raise(qz::err::kOverflow);
  if (reachesLimit) {
    gen::advanceProgress(1, 32767 - static_cast<int64_t>(limit));
    qz::raise(qz::err::kOverflow);
  }
  // The position list would now hold the lines 1..N; only its progress is visible.
  gen::advanceProgress(1, static_cast<int64_t>(lines));

  myOutPut.redim(0, 0);
  ProNext() = 500;
  if (lines > 0) {
    gen::reserveResult(myOutPut, lines);
    // Every line of more than no numbers names position 1 first: a pool without it
    // fails on line 1's first number, with that line begun and empty.
    if (limit > 0 && (myInput.dims() != 1 || myInput.lbound() > 1)) {
      myOutPut.append(Text());
      qz::raise(qz::err::kSubscript);
    }
    std::vector<int32_t> numbers;
    for (int32_t p = 1; p <= upper && limit > 0; ++p) numbers.push_back(myInput(p));
    auto combinations = poolCombinations<char16_t>(numbers.data(), numbers.size(), limit);
    int32_t line = 0;
    combinations.emit(
        [&](qz::TextView text) {
          myOutPut.append(Text(text));
          ++line;
          ProValue() = qz::addL(line, total);
          if (line >= ProNext()) {
            ProNext() = qz::addL(ProNext(), 500);
            gen::yieldToHost();
          }
        },
        lines);
  }
  bar.ReleasePro();
  qz::Platform::current().doEvents();
  return Variant();
}

}  // namespace qzcalc
