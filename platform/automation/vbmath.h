// VB arithmetic: checked 32-bit Long arithmetic, VB's Mod, floating division, and the
// overflow rules of floating results and of conversion to Integer and Long.
#pragma once

#include <cstdint>

namespace qz {

// Long (32-bit) arithmetic; a result outside int32 raises 6.
int32_t addL(int32_t a, int32_t b);
int32_t subL(int32_t a, int32_t b);
int32_t mulL(int32_t a, int32_t b);
int32_t negL(int32_t a);
int32_t absL(int32_t a);
// a Mod m: the sign of the dividend; m = 0 raises 11; x Mod -1 is 0.
int32_t modL(int32_t a, int32_t m);
// a \ m: integer division truncating toward zero; m = 0 raises 11, overflow 6.
int32_t idivL(int32_t a, int32_t m);

// Floating arithmetic as VB raises it: a result beyond the double range raises 6.
double checkD(double x);
// a / b: 0/0 raises 6, x/0 raises 11.
double divD(double a, double b);

// Float to integer: round half to even, raise 6 outside the target range (NaN too).
int32_t toLong(double x);
int16_t toInteger(double x);
uint8_t toByte(double x);
float toSingle(double x);  // raises 6 beyond the float range
// Long to Integer: raises 6 outside -32768..32767.
int16_t toInteger(int32_t x);

// Round half to even (VB's CLng/CInt rounding) without a range check.
double roundHalfEven(double x);

}  // namespace qz
