// What the generators share: yielding to the host, the progress count of the
// combination enumeration, exact combination counts, and the memory guard for results
// whose size is known before they are built.
#pragma once

#include <cstdint>

#include "platform/automation/safearray.h"
#include "platform/platform.h"

namespace qzcalc::gen {

// Lets the host's user interface run its pending events, then takes the 50 ms pause.
void yieldToHost();

// Moves ProValue over first..last as if one line were appended for each value, yielding
// wherever the appended count reaches ProNext (which then moves on by 500) — without
// the lines.
void advanceProgress(int64_t first, int64_t last);

// n taken k, saturating at UINT64_MAX; 0 when k < 0 or k > n.
uint64_t binomial(int64_t n, int64_t k);
// a * b, saturating at UINT64_MAX.
uint64_t mulSat(uint64_t a, uint64_t b);

// Raises 7 (out of memory) when `count` texts holding `totalChars` code units in all,
// in one array, would not fit in what the process may still allocate, or when the
// array could not be indexed by a Long. Called before anything is built.
void requireMemoryForTexts(uint64_t count, double totalChars);

// Reserves room for `count` more elements in a result array about to be filled, on huge
// pages where the system has them: a result of millions of lines is touched page by page
// for the first time, and each page costs a fault.
template <class T>
void reserveResult(qz::SafeArray<T>& array, uint64_t count) {
  array.reserve(array.size() + static_cast<size_t>(count));
  qz::Platform::adviseLargeBuffer(array.data(), array.storage().capacity() * sizeof(T));
}

}  // namespace qzcalc::gen
