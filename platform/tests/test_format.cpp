#include "platform/automation/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/automation/date.h"
#include "platform/testing/expect_error.h"

namespace qz {
namespace {

TEST(FormatNumber, Patterns) {
  const struct {
    double value;
    const char16_t* pattern;
    const char16_t* text;
  } cases[] = {
      // Digit places pad, never cut.
      {5, u"00", u"05"},
      {-5, u"00", u"-05"},
      {123, u"00", u"123"},
      {0, u"000", u"000"},
      {0, u"0.00", u"0.00"},
      {1e20, u"0", u"100000000000000000000"},
      // Half away from zero.
      {2.5, u"0", u"3"},
      {-2.5, u"0", u"-3"},
      {0.5, u"0", u"1"},
      {0.4999, u"0", u"0"},
      {3.5, u"0", u"4"},
      {1234.5678, u"0.0", u"1234.6"},
      {0.05, u"0.0", u"0.1"},
      {-0.005, u"0.00", u"-0.01"},
      // Carries through every digit.
      {9.995, u"0.00", u"10.00"},
      {99.5, u"00", u"100"},
      {-999.5, u"0", u"-1000"},
      // A result that rounds to zero has no sign.
      {-0.4, u"0", u"0"},
      {-0.004, u"0.00", u"0.00"},
      {-0.0, u"0", u"0"},
      {-1e-20, u"0.0", u"0.0"},
      {0.0001, u"0.0", u"0.0"},
      // The rounding works on the 15 digits VB reads, not on the binary value, which
      // is just below the half in both cases.
      {1.005, u"0.00", u"1.01"},
      {2.675, u"0.00", u"2.68"},
      // Percent scales the decimal digits before rounding.
      {0.375, u"0.00%", u"37.50%"},
      {0.125, u"0%", u"13%"},
      {0.46, u"0%", u"46%"},
      {1.0 / 3, u"0%", u"33%"},
      {2.0 / 3, u"0%", u"67%"},
      {0.995, u"0%", u"100%"},
      {1, u"0%", u"100%"},
      {0.001, u"0.0%", u"0.1%"},
      {0.00049, u"0.0%", u"0.0%"},
      {-0.25, u"00%", u"-25%"},
      {0.015, u"0%", u"2%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " " << toUtf8(c.pattern));
    EXPECT_EQ(formatNumber(c.value, c.pattern), c.text);
  }
}

TEST(FormatNumber, OtherPatternsAreInvalid) {
  const char16_t* patterns[] = {
      u"",    u"#",     u"0.",  u".0",    u"0,0", u"%",   u"0%%",   u"00 ",
      u" 00", u"0.0.0", u"0.#", u"#,##0", u"x",   u"0%0", u"0.0%0", u"General Number",
  };
  for (const char16_t* p : patterns) {
    SCOPED_TRACE(toUtf8(p));
    expectError(err::kInvalidCall, [&] { return formatNumber(1.5, p); });
  }
}

TEST(FormatNumber, NonFiniteValuesAreInvalid) {
  expectError(err::kInvalidCall,
              [] { return formatNumber(std::numeric_limits<double>::infinity(), u"0"); });
  expectError(err::kInvalidCall, [] { return formatNumber(std::nan(""), u"0"); });
}

TEST(FormatDate, Tokens) {
  const Date d = makeDate(2024, 3, 5, 7, 8, 9);
  const struct {
    const char16_t* pattern;
    const char16_t* text;
  } cases[] = {
      {u"yyyy-mm-dd hh:nn:ss", u"2024-03-05 07:08:09"},
      {u"yyyy/mm/dd", u"2024/03/05"},
      {u"yyyymmddhhnnss", u"20240305070809"},
      // mm after an hour is the minute, with or without a separator between.
      {u"hh:mm", u"07:08"},
      {u"hh:mm:ss", u"07:08:09"},
      {u"hhmm", u"0708"},
      {u"mm hh mm", u"03 07 08"},
      {u"hh dd mm", u"07 05 03"},
      {u"dd.mm.yyyy", u"05.03.2024"},
      {u"YYYY-MM-DD", u"2024-03-05"},
      {u"[yyyy] at hh", u"[2024] at 07"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.pattern));
    EXPECT_EQ(formatDate(d, c.pattern), c.text);
  }
}

TEST(FormatDate, EdgesOfTheCalendar) {
  const char16_t* full = u"yyyy-mm-dd hh:nn:ss";
  EXPECT_EQ(formatDate(Date{0}, full), u"1899-12-30 00:00:00");
  EXPECT_EQ(formatDate(makeDate(100, 1, 1), full), u"0100-01-01 00:00:00");
  EXPECT_EQ(formatDate(makeDate(9999, 12, 31, 23, 59, 59), full), u"9999-12-31 23:59:59");
  EXPECT_EQ(formatDate(Date{-1.25}, full), u"1899-12-29 06:00:00");
  // Half a second before midnight shows as the next day.
  EXPECT_EQ(formatDate(Date{1.0 - 0.4 / 86400}, full), u"1899-12-31 00:00:00");
}

}  // namespace
}  // namespace qz
