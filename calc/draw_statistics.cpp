// The statistics of a draw on its plain numbers.
#include "calc/draw_statistics.h"

#include <algorithm>
#include <vector>

#include "calc/draw_numbers.h"
#include "calc/primes.h"
#include "platform/automation/error.h"
#include "platform/automation/vbmath.h"

namespace qzcalc::stats {

using qz::addL;
using qz::modL;
using qz::subL;

namespace {

// addL where it runs once a number: the same checks, without a call each time.
inline int32_t addChecked(int32_t a, int32_t b) {
  int32_t s;
  if (__builtin_add_overflow(a, b, &s)) qz::raise(qz::err::kOverflow);
  return s;
}

// Which of 0..63 the prime test passes, from the test itself: draws of these games hold
// small numbers, and a look-up spares the divisions.
const uint64_t kSmallPrimes = [] {
  uint64_t mask = 0;
  for (int32_t v = 0; v < 64; ++v)
    if (isPrimeByTrialDivision(v)) mask |= uint64_t{1} << v;
  return mask;
}();

}  // namespace

int32_t sum(Numbers x) {
  int32_t s = 0;
  for (int32_t v : x) s = addChecked(s, v);
  return s;
}

int32_t sumTail(Numbers x) {
  return modL(sum(x), 10);
}

int32_t distinctDifferences(Numbers x) {
  if (x.size() < 2) return 0;
  const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
  // Numbers of a lottery lie close together: their differences fit a small bit set.
  if (static_cast<int64_t>(*hi) - *lo < 256) {
    uint64_t seen[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < x.size(); ++i)
      for (size_t j = i + 1; j < x.size(); ++j) {
        const int32_t d = x[i] > x[j] ? x[i] - x[j] : x[j] - x[i];
        seen[d >> 6] |= uint64_t{1} << (d & 63);
      }
    int32_t n = 0;
    for (uint64_t w : seen) n += __builtin_popcountll(w);
    return n;
  }
  std::vector<int32_t> d;
  d.reserve(x.size() * (x.size() - 1) / 2);
  for (size_t i = 0; i < x.size(); ++i)
    for (size_t j = i + 1; j < x.size(); ++j) d.push_back(absDiff(x[i], x[j]));
  std::sort(d.begin(), d.end());
  return static_cast<int32_t>(std::unique(d.begin(), d.end()) - d.begin());
}

int32_t ac(Numbers x) {
  if (x.empty()) return 0;
  return subL(distinctDifferences(x), static_cast<int32_t>(x.size()) - 1);
}

int32_t smallest(Numbers x) {
  if (x.empty()) qz::raise(qz::err::kSubscript);
  return *std::min_element(x.begin(), x.end());
}

int32_t largest(Numbers x) {
  if (x.empty()) qz::raise(qz::err::kSubscript);
  return *std::max_element(x.begin(), x.end());
}

int32_t span(Numbers x) {
  return subL(largest(x), smallest(x));
}

int32_t oddCount(Numbers x) {
  return static_cast<int32_t>(
      std::count_if(x.begin(), x.end(), [](int32_t v) { return v % 2 == 1; }));
}

int32_t evenCount(Numbers x) {
  return static_cast<int32_t>(
      std::count_if(x.begin(), x.end(), [](int32_t v) { return v % 2 == 0; }));
}

int32_t bigCount(Numbers x, int32_t limit) {
  return static_cast<int32_t>(
      std::count_if(x.begin(), x.end(), [limit](int32_t v) { return v > limit; }));
}

int32_t remainderCount(Numbers x, int32_t r) {
  return static_cast<int32_t>(
      std::count_if(x.begin(), x.end(), [r](int32_t v) { return v % 3 == r; }));
}

int32_t primeCount(Numbers x) {
  int32_t n = 0;
  for (int32_t v : x)
    n += v >= 0 && v < 64 ? static_cast<int32_t>((kSmallPrimes >> v) & 1)
                          : isPrimeByTrialDivision(v);
  return n;
}

int32_t neighbourPairs(Numbers x) {
  int32_t pairs = 0;
  for (size_t i = 0; i < x.size(); ++i)
    for (size_t j = i + 1; j < x.size(); ++j)
      if (absDiff(x[i], x[j]) == 1) ++pairs;
  return pairs;
}

Runs consecutiveRuns(Numbers x) {
  // The current run starts at length 1 before the walk, so even an empty draw records
  // one run of 1.
  Runs r;
  int32_t current = 1;
  auto record = [&](int32_t length) {
    r.longest = std::max(r.longest, length);
    if (length >= 2) ++r.atLeastTwo;
  };
  for (size_t k = 1; k < x.size(); ++k) {
    if (x[k] == addChecked(x[k - 1], 1)) {
      ++current;
    } else {
      record(current);
      current = 1;
    }
  }
  record(current);
  return r;
}

int32_t repeats(Numbers previous, Numbers current) {
  return static_cast<int32_t>(std::count_if(current.begin(), current.end(), [&](int32_t c) {
    return std::find(previous.begin(), previous.end(), c) != previous.end();
  }));
}

int32_t neighbours(Numbers previous, Numbers current) {
  int32_t n = 0;
  for (int32_t c : current)
    for (int32_t p : previous)
      if (absDiff(c, p) == 1) ++n;
  return n;
}

}  // namespace qzcalc::stats
