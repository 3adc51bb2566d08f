// Checked Long arithmetic, Mod, floating division and rounding conversions.
#include "platform/automation/vbmath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "platform/testing/expect_error.h"

namespace qz {
namespace {

// -65536 * 32768 is exactly INT32_MIN and fits, while 65536 * 32768 is one past INT32_MAX.
// Negating INT32_MIN or taking its absolute value overflows too; each overflow raises 6.
TEST(VbMath, LongArithmeticOverflowRaises6) {
  EXPECT_EQ(addL(2147483646, 1), 2147483647);
  EXPECT_EQ(mulL(-65536, 32768), INT32_MIN);
  expectError(6, [] { return addL(2147483647, 1); });
  expectError(6, [] { return subL(INT32_MIN, 1); });
  expectError(6, [] { return mulL(65536, 32768); });
  expectError(6, [] { return negL(INT32_MIN); });
  expectError(6, [] { return absL(INT32_MIN); });
}

// The result takes the dividend's sign, so -7 Mod 3 is -1. INT32_MIN Mod -1 is 0 without overflow,
// but the quotient of INT32_MIN by -1 overflows. A zero divisor raises 11 for both.
TEST(VbMath, ModKeepsTheDividendsSign) {
  struct {
    int32_t a, m, want;
  } cases[] = {{-7, 3, -1}, {7, -3, 1}, {7, 3, 1}, {-6, 3, 0}, {INT32_MIN, -1, 0}, {5, -1, 0}};
  for (auto c : cases) EXPECT_EQ(modL(c.a, c.m), c.want) << c.a << " Mod " << c.m;
  expectError(11, [] { return modL(5, 0); });
  expectError(11, [] { return idivL(5, 0); });
  expectError(6, [] { return idivL(INT32_MIN, -1); });
}

// 0/0 raises 6, while a nonzero number over 0 raises 11 whatever its sign. A quotient past DBL_MAX
// raises 6, as does checkD on infinity or NaN.
TEST(VbMath, FloatingDivisionAndOverflow) {
  EXPECT_DOUBLE_EQ(divD(3, 2), 1.5);
  expectError(6, [] { return divD(0, 0); });
  expectError(11, [] { return divD(1, 0); });
  expectError(11, [] { return divD(-1, 0); });
  expectError(6, [] { return divD(DBL_MAX, 0.5); });
  expectError(6, [] { return checkD(INFINITY); });
  expectError(6, [] { return checkD(NAN); });
}

// Halves round to even, so -2147483648.5 lands on INT32_MIN and fits, while 2147483647.5 becomes
// 2^31 and raises 6. Integer behaves the same at its edges, and 254.5 gives Byte 254. toSingle
// raises 6 beyond the float range.
TEST(VbMath, RoundingConversionsHalfToEven) {
  struct {
    double x;
    int32_t want;
  } longs[] = {{16.5, 16},
               {17.5, 18},
               {-2.5, -2},
               {-3.5, -4},
               {0.5, 0},
               {1.5, 2},
               {2147483647.4, 2147483647},
               {-2147483648.5, INT32_MIN}};
  for (auto c : longs) EXPECT_EQ(toLong(c.x), c.want) << c.x;
  expectError(6, [] { return toLong(2147483647.5); });
  expectError(6, [] { return toLong(-2147483649.0); });
  expectError(6, [] { return toLong(NAN); });

  EXPECT_EQ(toInteger(32767.4), 32767);
  EXPECT_EQ(toInteger(-32768.5), -32768);
  expectError(6, [] { return toInteger(32767.5); });
  expectError(6, [] { return toInteger(int32_t{32768}); });
  EXPECT_EQ(toInteger(int32_t{-32768}), -32768);
  EXPECT_EQ(toByte(254.5), 254);
  expectError(6, [] { return toByte(-1.0); });
  expectError(6, [] { return toSingle(1e39); });
}

}  // namespace
}  // namespace qz
