// Numbers read from texts inside qzcalc: a fast path for plain decimal digits, VB's
// conversion rules for everything else.
#pragma once

#include <cstdint>

#include "platform/automation/convert.h"

namespace qzcalc {

// CLng of a text: the value of a piece of up to nine decimal digits directly, anything
// else (signs, spaces, fractions, exponents, &H, the empty text) through the VB rules,
// raising 13 or 6 as they do.
inline int32_t cellToLong(qz::TextView text) {
  size_t n = text.size();
  if (n == 0 || n > 9) return qz::textToLong(text);
  int32_t v = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return qz::textToLong(text);
    v = v * 10 + (c - u'0');
  }
  return v;
}

}  // namespace qzcalc
