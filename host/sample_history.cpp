// The embedded sample history: generated from a fixed seed by a generator written out
// here (not a library distribution), so its draws never change.
#include "host/sample_history.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/automation/date.h"

namespace qzhost {

const char* const kSampleDescription =
    "embedded sample history: 520 SYNTHETIC draws of a 6-of-33 + 1-of-16 game "
    "(generated from a fixed seed, not real results)";

namespace {

constexpr int kDraws = 520;

// SplitMix64: small, fully specified, identical everywhere.
struct SplitMix64 {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in 0..n-1 (rejection keeps it unbiased).
  uint32_t below(uint32_t n) {
    uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t x;
    do x = next();
    while (x >= limit);
    return static_cast<uint32_t>(x % n);
  }
};

std::string build() {
  std::string out =
      "# qz embedded sample history - SYNTHETIC draws generated from a fixed seed;\n"
      "# they are not real lottery results. Game: 6 numbers from 01-33, then after '+'\n"
      "# 1 number from 01-16. Oldest draw first.\n"
      "# period,date,n1,n2,n3,n4,n5,n6,+,s1\n";
  SplitMix64 rng{20240601};
  // 2021-01-03, a Sunday, as a VB date serial; draws on Sunday, Tuesday and Thursday.
  double day = qz::makeDate(2021, 1, 3).serial;
  const int steps[3] = {2, 2, 3};
  char line[96];
  for (int i = 0; i < kDraws; ++i) {
    int pool[33];
    for (int k = 0; k < 33; ++k) pool[k] = k + 1;
    for (int k = 0; k < 6; ++k) std::swap(pool[k], pool[k + static_cast<int>(rng.below(33 - k))]);
    std::sort(pool, pool + 6);
    int second = static_cast<int>(rng.below(16)) + 1;
    const qz::DateParts date = qz::dateParts(qz::Date{day});
    std::snprintf(line, sizeof line, "S%04d,%04d-%02d-%02d,%02d,%02d,%02d,%02d,%02d,%02d,+,%02d\n",
                  i + 1, date.year, date.month, date.day, pool[0], pool[1], pool[2], pool[3],
                  pool[4], pool[5], second);
    out += line;
    day += steps[i % 3];
  }
  return out;
}

}  // namespace

const std::string& sampleHistoryCsv() {
  static const std::string text = build();
  return text;
}

}  // namespace qzhost
