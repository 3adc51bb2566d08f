// Yielding, progress counting, combination counts and the memory guard of the
// generators.
#include "calc/generation_support.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/enumeration.h"
#include "calc/generation.h"
#include "platform/automation/error.h"
#include "platform/automation/text.h"
#include "platform/automation/vbmath.h"
#include "platform/platform.h"

namespace qzcalc::gen {

void yieldToHost() {
  qz::Platform& platform = qz::Platform::current();
  platform.doEvents();
  platform.throttle(50);
}

void advanceProgress(int64_t first, int64_t last) {
  int64_t count = first;
  while (count <= last) {
    int32_t& next = ProNext();
    if (count >= next) {
      ProValue() = static_cast<int32_t>(count);
      next = qz::addL(next, 500);
      yieldToHost();
      ++count;
    } else {
      // Nothing can be seen between two yields: jump to the next one.
      count = std::min<int64_t>(last, static_cast<int64_t>(next) - 1);
      ProValue() = static_cast<int32_t>(count);
      ++count;
    }
  }
}

uint64_t mulSat(uint64_t a, uint64_t b) {
  if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a)
    return std::numeric_limits<uint64_t>::max();
  return a * b;
}

uint64_t binomial(int64_t n, int64_t k) {
  return combinationCount(n, k).value_or(std::numeric_limits<uint64_t>::max());
}

void requireMemoryForTexts(uint64_t count, double totalChars) {
  if (count == 0) return;
  if (count >= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    qz::raise(qz::err::kOutOfMemory);
  // Each text is a string object in the array plus, past the short-string buffer, one
  // heap block of its UTF-16 units and terminator (malloc rounds to 16 with 8 bytes of
  // its own).
  const double perText = totalChars / static_cast<double>(count);
  double heap = 0;
  if (perText > 7) heap = std::max(32.0, std::floor((2 * (perText + 1) + 8 + 15) / 16) * 16);
  const double need = static_cast<double>(count) * (static_cast<double>(sizeof(qz::Text)) + heap);
  // Small results are not worth asking the system about; large ones keep some headroom.
  if (need < (16 << 20)) return;
  if (need + (64 << 20) > static_cast<double>(qz::Platform::current().availableMemory()))
    qz::raise(qz::err::kOutOfMemory);
}

}  // namespace qzcalc::gen
