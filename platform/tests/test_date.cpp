/*
 * Checks the date layer. makeDate turns calendar parts into a Date whose serial counts days from
 * 1899-12-30 and stores the time of day as a fraction. dateParts turns a serial back into parts
 * rounded to the second, and parseDate and dateToText read and write yyyy-mm-dd hh:mm:ss text.
 * Years run from 100 to 9999. Bad parts raise kInvalidCall, bad text kTypeMismatch, and a serial
 * outside the range kOverflow. The stream operators only make gtest failures readable.
 */
#include "platform/automation/date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

#include "platform/testing/expect_error.h"

namespace qz {

// Readable failures; static, as ADL must find them beside the types yet no other test
// may see them.
static std::ostream& operator<<(std::ostream& os, const DateParts& p) {
  return os << p.year << '-' << p.month << '-' << p.day << ' ' << p.hour << ':' << p.minute << ':'
            << p.second;
}
static std::ostream& operator<<(std::ostream& os, const Date& d) {
  char buf[40];
  // %.17g prints enough digits to tell any two doubles apart, so a failure shows the exact serial.
  std::snprintf(buf, sizeof buf, "Date{%.17g}", d.serial);
  return os << buf;
}

namespace {

// 1900-03-01 is 61 because February 1900 has only 28 days. Before the zero date, the day counts
// backwards but the time fraction is added in magnitude: 1899-12-29 is -1, and 06:00 on it adds
// 0.25, giving -1.25 rather than -0.75.
TEST(MakeDate, Serials) {
  const struct {
    DateParts parts;
    double serial;
  } cases[] = {
      {{1899, 12, 30, 0, 0, 0}, 0},
      {{1899, 12, 31, 0, 0, 0}, 1},
      {{1900, 1, 1, 0, 0, 0}, 2},
      {{1900, 2, 28, 0, 0, 0}, 60},
      {{1900, 3, 1, 0, 0, 0}, 61},  // 1900 is not a leap year
      {{2000, 1, 1, 0, 0, 0}, 36526},
      {{2000, 2, 29, 0, 0, 0}, 36585},
      {{2024, 2, 29, 0, 0, 0}, 45351},
      {{1899, 12, 30, 12, 0, 0}, 0.5},
      {{1899, 12, 31, 6, 0, 0}, 1.25},
      {{1900, 1, 1, 18, 0, 0}, 2.75},
      // Before the zero date the time still counts forward from the day's start.
      {{1899, 12, 29, 0, 0, 0}, -1},
      {{1899, 12, 29, 6, 0, 0}, -1.25},
      {{1899, 12, 28, 18, 0, 0}, -2.75},
      {{100, 1, 1, 0, 0, 0}, -657434},
      {{9999, 12, 31, 0, 0, 0}, 2958465},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parts);
    const DateParts& p = c.parts;
    EXPECT_EQ(makeDate(p.year, p.month, p.day, p.hour, p.minute, p.second).serial, c.serial);
  }
}

// Parts are never normalised: month 13, day 0, hour 24 or second 60 raise an error instead of
// rolling into the next unit.
TEST(MakeDate, InvalidPartsRaise5) {
  const DateParts cases[] = {
      {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0}, {2023, 2, 29, 0, 0, 0},
      {1900, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0},
      {2024, 4, 31, 0, 0, 0}, {2024, 1, 0, 0, 0, 0},  {2024, 1, 32, 0, 0, 0},
      {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60},
      {2024, 1, 1, -1, 0, 0}, {2024, 1, 1, 0, -1, 0}, {2024, 1, 1, 0, 0, -1},
  };
  for (const auto& p : cases) {
    SCOPED_TRACE(testing::Message() << p);
    expectError(err::kInvalidCall,
                [&] { return makeDate(p.year, p.month, p.day, p.hour, p.minute, p.second); });
  }
}

// The loop runs from 100-01-01 (-657434) to 9999-12-31 (2958465).
TEST(DateParts, RoundTripsEveryFewDaysOverTheWholeRange) {
  // A stride prime to 7, 365 and 1461 lands on every kind of day and month end.
  for (double serial = -657434; serial <= 2958465; serial += 997) {
    for (double time : {0.0, 0.25, 0.75}) {
      // For negative serials the fraction is subtracted, matching the sign rule that makeDate
      // uses.
      Date d{serial < 0 ? serial - time : serial + time};
      DateParts p = dateParts(d);
      SCOPED_TRACE(testing::Message() << d.serial << " -> " << p);
      EXPECT_EQ(makeDate(p.year, p.month, p.day, p.hour, p.minute, p.second), d);
    }
  }
}

// 0.4 s past noon rounds down and 0.6 s rounds up to 12:00:01. 1 - 0.4 s rounds into the next
// day's midnight. -0.5 lies on day 0 (whole part 0), so it is noon on 1899-12-30. -(2 - 0.4 s) is
// day -1 at 23:59:59.6, which rounds to 1899-12-30 00:00:00.
TEST(DateParts, RoundsToTheNearestSecond) {
  const double second = 1.0 / 86400;
  const struct {
    double serial;
    DateParts parts;
  } cases[] = {
      {0.5 + 0.4 * second, {1899, 12, 30, 12, 0, 0}},
      {0.5 + 0.6 * second, {1899, 12, 30, 12, 0, 1}},
      {1 - 0.4 * second, {1899, 12, 31, 0, 0, 0}},
      {-0.5, {1899, 12, 30, 12, 0, 0}},
      {-1.25, {1899, 12, 29, 6, 0, 0}},
      // Late in a day before the zero date rounds into the following day.
      {-(2 - 0.4 * second), {1899, 12, 30, 0, 0, 0}},
      {-657434 - 86399 * second, {100, 1, 1, 23, 59, 59}},
      {2958465 + 86399 * second, {9999, 12, 31, 23, 59, 59}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    EXPECT_EQ(dateParts(Date{c.serial}), c.parts);
  }
}

// -657435 and 2958466 are one day outside the range on each side. NaN and infinities overflow as
// well.
TEST(DateParts, SerialsOutsideTheDateRangeOverflow) {
  const double cases[] = {-657435,
                          2958466,
                          -657435.5,
                          1e300,
                          std::numeric_limits<double>::quiet_NaN(),
                          -std::numeric_limits<double>::infinity()};
  for (double s : cases) {
    SCOPED_TRACE(s);
    expectError(err::kOverflow, [&] { return dateParts(Date{s}); });
  }
}

// Date separators may be - or /, the same one twice. The year takes four digits, while the month,
// day and hour may take one or two. Runs of spaces separate the date and time and are trimmed. A
// time alone falls on the zero date.
TEST(ParseDate, AcceptedForms) {
  const struct {
    const char16_t* text;
    Date date;
  } cases[] = {
      {u"2024-03-05", makeDate(2024, 3, 5)},
      {u"2024/03/05", makeDate(2024, 3, 5)},
      {u"2024-3-5", makeDate(2024, 3, 5)},
      {u"  2024-03-05  ", makeDate(2024, 3, 5)},
      {u"2024-03-05 07:08", makeDate(2024, 3, 5, 7, 8)},
      {u"2024-03-05 07:08:09", makeDate(2024, 3, 5, 7, 8, 9)},
      {u"2024/03/05 7:08:09", makeDate(2024, 3, 5, 7, 8, 9)},
      {u"2024-03-05   23:59:59", makeDate(2024, 3, 5, 23, 59, 59)},
      {u"1899-12-29 06:00", Date{-1.25}},
      {u"0100-01-01", makeDate(100, 1, 1)},
      {u"07:08:09", makeDate(1899, 12, 30, 7, 8, 9)},
      {u"7:08", makeDate(1899, 12, 30, 7, 8)},
      {u" 12:00 ", Date{0.5}},
      {u"00:00", Date{0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.text));
    EXPECT_EQ(parseDate(c.text), c.date);
  }
}

// An impossible calendar date in text is a type mismatch here, not the kInvalidCall that makeDate
// raises. A tab is not trimmed, and neither is a T between date and time.
TEST(ParseDate, AnythingElseIsATypeMismatch) {
  const char16_t* cases[] = {
      u"",
      u"   ",
      u"x",
      u"2024",
      u"2024-03",
      u"2024-13-01",
      u"2023-02-29",
      u"2024-00-10",
      u"2024-03-00",
      u"0099-01-01",
      u"24-03-05",
      u"20240-03-05",
      u"2024-03/05",
      u"2024--03-05",
      u"2024-003-05",
      u"2024-03-05T07:08",
      u"2024-03-05 07",
      u"2024-03-05 07:",
      u"2024-03-05 07:08:",
      u"2024-03-05 24:00",
      u"2024-03-05 12:60",
      u"2024-03-05 12:00:60",
      u"2024-03-05 07:08:09:10",
      u"2024-03-05 07:08 x",
      u"12:00 2024-03-05",
      u"07",
      u"123:00",
      u"1234:00",
      u"\t2024-03-05",
  };
  for (const char16_t* text : cases) {
    SCOPED_TRACE(toUtf8(text));
    expectError(err::kTypeMismatch, [&] { return parseDate(text); });
  }
}

// The date is left out when the day is the zero date, so Date{-0.25} (day 0, 06:00) prints only
// the time. The time is left out at midnight on other days. Date{0} meets both rules and prints
// 00:00:00, not empty text.
TEST(DateToText, OmitsTheZeroDateAndMidnight) {
  const struct {
    Date date;
    const char16_t* text;
  } cases[] = {
      {makeDate(2024, 3, 5, 7, 8, 9), u"2024-03-05 07:08:09"},
      {makeDate(2024, 3, 5), u"2024-03-05"},
      {makeDate(2024, 3, 5, 0, 0, 1), u"2024-03-05 00:00:01"},
      {Date{0}, u"00:00:00"},
      {Date{0.5}, u"12:00:00"},
      {Date{-0.25}, u"06:00:00"},
      {Date{1}, u"1899-12-31"},
      {Date{-1.25}, u"1899-12-29 06:00:00"},
      {makeDate(100, 1, 1), u"0100-01-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date.serial);
    EXPECT_EQ(dateToText(c.date), c.text);
  }
}

TEST(DateToText, ParsesBack) {
  const Date dates[] = {makeDate(2024, 3, 5, 7, 8, 9), makeDate(2024, 3, 5), Date{0.75},
                        Date{-1.25}, makeDate(9999, 12, 31, 23, 59, 59)};
  for (const Date& d : dates) {
    SCOPED_TRACE(d.serial);
    EXPECT_EQ(parseDate(dateToText(d)), d);
  }
}

}  // namespace
}  // namespace qz
