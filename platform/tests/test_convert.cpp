/*
 * Checks the conversions between UTF-16 text and numbers, booleans and printed text. parseNumber
 * reads decimal, exponent and &H/&O radix texts into a double. textToLong, textToInteger and
 * textToByte take that double, round it half to even, and range-check it for a 32-bit, 16-bit or
 * 0..255 target. doubleToText and singleToText print 15 or 7 significant digits. Through
 * expectError, text that is not a number must raise kTypeMismatch and a value out of range
 * kOverflow. Each table row is put in a SCOPED_TRACE so a failure names the input text.
 */
#include "platform/automation/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/testing/expect_error.h"

namespace qz {
namespace {

// One table row: an input text and the double it must yield. EXPECT_EQ compares with ==, so
// parsing must round to exactly the nearest double, the same one the C++ literal gives.
struct NumberCase {
  const char16_t* text;
  double value;
};

TEST(ParseNumber, ReadsDecimalTexts) {
  // Spaces and tabs may surround the number. The sign, the integer part or the fraction may each
  // be left out. D or d is taken as an exponent letter like E. The max and denorm_min texts must
  // land on exactly those doubles.
  const NumberCase cases[] = {
      {u"7", 7},
      {u" 07 ", 7},
      {u"\t7\t", 7},
      {u"  -2.5", -2.5},
      {u"+4", 4},
      {u"3.5", 3.5},
      {u".5", 0.5},
      {u"5.", 5},
      {u"-.25", -0.25},
      {u"1e2", 100},
      {u"1E+2", 100},
      {u"2.5e-1", 0.25},
      {u"5.e1", 50},
      {u"1D3", 1000},
      {u"1d-3", 0.001},
      {u"000123", 123},
      {u"0.1", 0.1},
      {u"123456789012345678", 123456789012345678.0},
      {u"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {u"-1.7976931348623157E308", -std::numeric_limits<double>::max()},
      {u"4.9e-324", std::numeric_limits<double>::denorm_min()},
      // Below the smallest double: zero, not an overflow.
      {u"1e-400", 0},
      {u"0e999999", 0},
      {u"0.000000000000000000000000000000000001e40", 1e4},
  };
  for (const auto& c : cases) {
    // toUtf8 turns the UTF-16 input into narrow text for gtest's trace message.
    SCOPED_TRACE(toUtf8(c.text));
    EXPECT_EQ(parseNumber(c.text), c.value);
  }
}

// -0.0 == 0.0 holds under EXPECT_EQ, so this only shows the result is a zero, whatever its sign
// bit.
TEST(ParseNumber, NegativeZeroIsZero) {
  double v = parseNumber(u"-0");
  EXPECT_EQ(v, 0.0);
}

// The digits are read unsigned, and the value picks the width: up to FFFF it is taken as a 16-bit
// signed value, so &H8000 = 32768 becomes 32768 - 65536 = -32768; from 10000 to FFFFFFFF it is
// 32-bit signed. &H10000 = 65536 stays positive, since bit 31 is clear. Octal follows the same
// rule: &O177777 = 65535 gives -1.
TEST(ParseNumber, RadixLiteralsTakeTheSmallestWidthThatHoldsThem) {
  const NumberCase cases[] = {
      {u"&H1F", 31},
      {u"&h1f", 31},
      {u" &HaB ", 171},
      {u"&H7FFF", 32767},
      {u"&H8000", -32768},
      {u"&HFFFF", -1},
      {u"&H0000FFFF", -1},  // leading zeros do not widen it
      {u"&H10000", 65536},
      {u"&H7FFFFFFF", 2147483647},
      {u"&H80000000", -2147483648.0},
      {u"&HFFFFFFFF", -1},
      {u"&O17", 15},
      {u"&o17", 15},
      {u"&O77777", 32767},
      {u"&O177777", -1},
      {u"&O200000", 65536},
      {u"&O37777777777", -1},
      {u"&H0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.text));
    EXPECT_EQ(parseNumber(c.text), c.value);
  }
}

// Refused texts include a no-break space (U+00A0) used as blank, an Arabic-Indic digit, a C-style
// 0x prefix, a sign before &H, a space after &, an exponent with no digits or with a fraction, and
// a suffix letter.
TEST(ParseNumber, RejectsTextsThatAreNotNumbers) {
  const char16_t* cases[] = {
      u"",    u"   ",   u"\t",    u"x",    u"1x",      u"--1",     u"+-1",    u"- 1",
      u"1 2", u"1..2",  u"1.2.3", u".",    u"-",       u"+",       u"e5",     u"1e",
      u"1e+", u"1e2.5", u"1f",    u"&",    u"&H",      u"&HG",     u"&H1G",   u"&O8",
      u"&X1", u"-&H1",  u"& H1",  u"0x1F", u"\u00a01", u"1\u00a0", u"\u0661",
  };
  for (const char16_t* text : cases) {
    SCOPED_TRACE(toUtf8(text));
    expectError(err::kTypeMismatch, [&] { return parseNumber(text); });
  }
}

// Overflow covers decimal values past the double maximum, an exponent too long for any integer,
// and radix literals needing more than 32 bits: &H100000000 and &O40000000000 are both 2^32.
TEST(ParseNumber, ValuesBeyondTheDoubleRangeOverflow) {
  const char16_t* cases[] = {
      u"1e309",
      u"-1e400",
      u"1.8e308",
      u"1e99999999999999999999",
      u"&H100000000",
      u"&O40000000000",
      u"&H1FFFFFFFFFFFFFFFFFFFF",
  };
  for (const char16_t* text : cases) {
    SCOPED_TRACE(toUtf8(text));
    expectError(err::kOverflow, [&] { return parseNumber(text); });
  }
  // A bad digit after an overlong literal is still a mismatch.
  expectError(err::kTypeMismatch, [] { return parseNumber(u"&H1FFFFFFFFFG"); });
}

struct LongCase {
  const char16_t* text;
  int32_t value;
};

TEST(TextToLong, RoundsHalfToEven) {
  const LongCase cases[] = {
      {u" 07 ", 7},
      {u"3.5", 4},
      {u"2.5", 2},
      {u"16.5", 16},
      {u"17.5", 18},
      {u"-2.5", -2},
      {u"-3.5", -4},
      {u"2.500001", 3},
      {u"-0.5", 0},
      {u"&H1F", 31},
      {u"&HFFFF", -1},
      {u"&HFFFFFFFF", -1},
      {u"1e2", 100},
      {u"2147483647", 2147483647},
      {u"2147483647.4", 2147483647},
      {u"-2147483648", INT32_MIN},
      {u"-2147483648.5", INT32_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.text));
    EXPECT_EQ(textToLong(c.text), c.value);
  }
}

struct ErrorCase {
  const char16_t* text;
  int error;
};

// 2147483647.5 rounds to the even 2147483648, one past the Long maximum, so it overflows. A comma
// is never read as a decimal mark.
TEST(TextToLong, RaisesMismatchAndOverflow) {
  const ErrorCase cases[] = {
      {u"", err::kTypeMismatch},        {u"x", err::kTypeMismatch},
      {u"1,5", err::kTypeMismatch},     {u"99999999999", err::kOverflow},
      {u"2147483648", err::kOverflow},  {u"2147483647.5", err::kOverflow},
      {u"-2147483649", err::kOverflow}, {u"1e300", err::kOverflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.text));
    expectError(c.error, [&] { return textToLong(c.text); });
  }
}

// 32766.5 rounds to 32766, but 32767.5 rounds to the even 32768 and overflows. &HFFFF passes as -1
// because the literal is already signed 16-bit, while &H10000 = 65536 does not fit.
TEST(TextToInteger, SixteenBitRange) {
  const LongCase ok[] = {
      {u"32767", 32767}, {u"-32768", -32768}, {u"32766.5", 32766},
      {u"&HFFFF", -1},   {u"&H8000", -32768},
  };
  for (const auto& c : ok) {
    SCOPED_TRACE(toUtf8(c.text));
    EXPECT_EQ(textToInteger(c.text), c.value);
  }
  const ErrorCase bad[] = {
      {u"32768", err::kOverflow},   {u"32767.5", err::kOverflow}, {u"-32769", err::kOverflow},
      {u"&H10000", err::kOverflow}, {u"abc", err::kTypeMismatch},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(toUtf8(c.text));
    expectError(c.error, [&] { return textToInteger(c.text); });
  }
}

// -0.5 rounds to the even 0 and passes; -0.51 rounds to -1 and overflows. 254.5 gives 254 and
// 255.5 gives 256. &HFFFF is -1, so it overflows too.
TEST(TextToByte, ZeroTo255) {
  const LongCase ok[] = {
      {u"0", 0}, {u"255", 255}, {u"254.5", 254}, {u"-0.5", 0}, {u"0.5", 0}, {u"&HFF", 255},
  };
  for (const auto& c : ok) {
    SCOPED_TRACE(toUtf8(c.text));
    EXPECT_EQ(textToByte(c.text), c.value);
  }
  const ErrorCase bad[] = {
      {u"256", err::kOverflow},   {u"255.5", err::kOverflow},  {u"-1", err::kOverflow},
      {u"-0.51", err::kOverflow}, {u"&HFFFF", err::kOverflow}, {u"", err::kTypeMismatch},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(toUtf8(c.text));
    expectError(c.error, [&] { return textToByte(c.text); });
  }
}

// The parsed double is returned unrounded, and radix literals are still read signed.
TEST(TextToDouble, KeepsTheFraction) {
  EXPECT_EQ(textToDouble(u" 2.5 "), 2.5);
  EXPECT_EQ(textToDouble(u"&HFFFF"), -1.0);
  expectError(err::kTypeMismatch, [] { return textToDouble(u"2.5x"); });
}

// The INT64_MAX row shows longToText takes a 64-bit value.
TEST(LongToText, Decimal) {
  EXPECT_EQ(longToText(0), u"0");
  EXPECT_EQ(longToText(-42), u"-42");
  EXPECT_EQ(longToText(INT32_MIN), u"-2147483648");
  EXPECT_EQ(longToText(INT64_MAX), u"9223372036854775807");
}

struct ToTextCase {
  double value;
  const char16_t* text;
};

// The value is rounded to 15 significant digits first, and trailing zeros are dropped. Fixed
// notation is used for decimal exponents -4 to 14, otherwise E with a sign and at least two
// exponent digits. Rounding can carry: 9999999999999998 becomes 1.00000000000000E16, so it prints
// 1E+16. 0.1 + 0.2 (0.30000000000000004) prints 0.3, and -0.0 loses its sign.
TEST(DoubleToText, FifteenSignificantDigits) {
  const ToTextCase cases[] = {
      {0.0, u"0"},
      {-0.0, u"0"},
      {1.0, u"1"},
      {-2.5, u"-2.5"},
      {0.1, u"0.1"},
      {123.456, u"123.456"},
      {1.0 / 3, u"0.333333333333333"},
      {2.0 / 3, u"0.666666666666667"},
      {0.1 + 0.2, u"0.3"},
      {0.0001, u"0.0001"},
      {0.00012345, u"0.00012345"},
      {0.00001, u"1E-05"},
      {1.5e-5, u"1.5E-05"},
      {1e14, u"100000000000000"},
      {999999999999999.0, u"999999999999999"},
      {1e15, u"1E+15"},
      {-1e15, u"-1E+15"},
      {1.5e15, u"1.5E+15"},
      {123456789012345678.0, u"1.23456789012346E+17"},
      {9999999999999998.0, u"1E+16"},  // rounding carries into the exponent
      {1e100, u"1E+100"},
      {1e-100, u"1E-100"},
      {std::numeric_limits<double>::max(), u"1.79769313486232E+308"},
      {std::numeric_limits<double>::denorm_min(), u"4.94065645841247E-324"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(doubleToText(c.value), c.text);
  }
}

// Printing, parsing and printing again must give the same text. The parsed value must lie within
// 1e-14 relative of the original, since 15 digits keep about that much.
TEST(DoubleToText, ReadsBackToTheSameFifteenDigits) {
  const double values[] = {0.1, 1.0 / 3, 6.02214076e23, -1.602176634e-19, 12345.678901234};
  for (double v : values) {
    SCOPED_TRACE(v);
    Text t = doubleToText(v);
    EXPECT_EQ(doubleToText(parseNumber(t)), t);
    EXPECT_NEAR(parseNumber(t), v, std::fabs(v) * 1e-14);
  }
}

// Seven significant digits, with fixed notation up to 9999999 and E form from 1E+07. 16777216
// rounds to 1.677722E+07. The float's own precision is printed, so 0.1f shows as 0.1.
TEST(SingleToText, SevenSignificantDigits) {
  const struct {
    float value;
    const char16_t* text;
  } cases[] = {
      {0.0f, u"0"},
      {-0.0f, u"0"},
      {0.1f, u"0.1"},  // not the 0.100000001 a double would show
      {3.14159265f, u"3.141593"},
      {-2.5f, u"-2.5"},
      {1234567.0f, u"1234567"},
      {9999999.0f, u"9999999"},
      {1e7f, u"1E+07"},
      {16777216.0f, u"1.677722E+07"},
      {1.5e-5f, u"1.5E-05"},
      {0.0001f, u"0.0001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(singleToText(c.value), c.text);
  }
}

// True and False are matched in any letter case, with surrounding spaces allowed. Any other text
// must parse as a number, where nonzero is true; &H0 is false. Inner spaces, a trailing digit and
// # delimiters are refused.
TEST(BoolText, BothDirections) {
  EXPECT_EQ(boolToText(true), u"True");
  EXPECT_EQ(boolToText(false), u"False");

  const struct {
    const char16_t* text;
    bool value;
  } cases[] = {
      {u"True", true},   {u"true", true}, {u" TRUE ", true}, {u"FaLsE", false},
      {u"False", false}, {u"1", true},    {u"-1", true},     {u"0", false},
      {u"0.0", false},   {u"0.1", true},  {u" 2 ", true},    {u"&H0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.text));
    EXPECT_EQ(textToBool(c.text), c.value);
  }
  const char16_t* bad[] = {u"", u"yes", u"tru", u"True1", u"T rue", u"#TRUE#"};
  for (const char16_t* text : bad) {
    SCOPED_TRACE(toUtf8(text));
    expectError(err::kTypeMismatch, [&] { return textToBool(text); });
  }
}

}  // namespace
}  // namespace qz
