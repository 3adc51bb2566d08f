// VB arithmetic with its overflow and division rules.
#include "platform/automation/vbmath.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/automation/error.h"

namespace qz {

namespace {
// Each Long operation is computed exactly in 64 bits and narrowed here; for example, mulL(65536,
// 32768) = 2^31 raises 6.
int32_t narrow(int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) raise(err::kOverflow);
  return static_cast<int32_t>(v);
}
}  // namespace

int32_t addL(int32_t a, int32_t b) {
  return narrow(int64_t{a} + b);
}
int32_t subL(int32_t a, int32_t b) {
  return narrow(int64_t{a} - b);
}
int32_t mulL(int32_t a, int32_t b) {
  return narrow(int64_t{a} * b);
}
// negL and absL of -2147483648 give 2^31, which raises 6.
int32_t negL(int32_t a) {
  return narrow(-int64_t{a});
}
int32_t absL(int32_t a) {
  return narrow(a < 0 ? -int64_t{a} : int64_t{a});
}

int32_t modL(int32_t a, int32_t m) {
  if (m == 0) raise(err::kDivisionByZero);
  // Handled apart because INT32_MIN % -1 overflows in C++, and any a Mod -1 is 0 anyway. Since C++
  // % truncates, -7 Mod 3 is -1.
  if (m == -1) return 0;
  return a % m;
}

int32_t idivL(int32_t a, int32_t m) {
  if (m == 0) raise(err::kDivisionByZero);
  return narrow(int64_t{a} / m);
}

double checkD(double x) {
  if (!std::isfinite(x)) raise(err::kOverflow);
  return x;
}

double divD(double a, double b) {
  // 0/0 and NaN/0 raise 6, and any other x/0 raises 11; a quotient too large to hold, such as
  // 1e308 / 1e-10, raises 6 in checkD.
  if (b == 0.0) raise(a == 0.0 || std::isnan(a) ? err::kOverflow : err::kDivisionByZero);
  return checkD(a / b);
}

double roundHalfEven(double x) {
  return std::nearbyint(x);
}  // default FE_TONEAREST

int32_t toLong(double x) {
  // NaN is tested apart because it fails every comparison. Rounding comes first, so 2147483647.5
  // becomes 2147483648 and raises 6.
  if (std::isnan(x)) raise(err::kOverflow);
  double r = std::nearbyint(x);
  if (r < -2147483648.0 || r > 2147483647.0) raise(err::kOverflow);
  return static_cast<int32_t>(r);
}

int16_t toInteger(double x) {
  if (std::isnan(x)) raise(err::kOverflow);
  double r = std::nearbyint(x);
  if (r < -32768.0 || r > 32767.0) raise(err::kOverflow);
  return static_cast<int16_t>(r);
}

uint8_t toByte(double x) {
  if (std::isnan(x)) raise(err::kOverflow);
  double r = std::nearbyint(x);
  if (r < 0.0 || r > 255.0) raise(err::kOverflow);
  return static_cast<uint8_t>(r);
}

float toSingle(double x) {
  if (std::isnan(x)) raise(err::kOverflow);
  if (std::fabs(x) > FLT_MAX) {
    // Values that round to FLT_MAX are still representable.
    float f = static_cast<float>(x);
    if (std::isinf(f)) raise(err::kOverflow);
    return f;
  }
  return static_cast<float>(x);
}

int16_t toInteger(int32_t x) {
  if (x < -32768 || x > 32767) raise(err::kOverflow);
  return static_cast<int16_t>(x);
}

}  // namespace qz
