// VB date serials and their calendar parts.
#include "platform/automation/date.h"

#include <cmath>
#include <cstdio>

#include "platform/automation/error.h"

namespace qz {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Day numbers relative to 1970-01-01 of the proleptic Gregorian calendar.
constexpr int64_t kSerialZero = -25569;  // 1899-12-30
// VB's date range, 100-01-01 to 9999-12-31, as open bounds on the serial: the times of
// the first day go below its serial, those of the last day above.
constexpr double kBeforeFirstSerial = -657435.0;
constexpr double kPastLastSerial = 2958466.0;

// Howard Hinnant's civil-calendar conversions: exact for every year, no tables.
int64_t daysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, DateParts& out) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2));
}

bool isLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

bool validDate(int y, int m, int d) {
  return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}
bool validTime(int h, int n, int s) {
  return h >= 0 && h <= 23 && n >= 0 && n <= 59 && s >= 0 && s <= 59;
}

// VB keeps the time of a negative serial as a positive fraction: the day counts toward
// zero and the time runs forward from it.
double serialOf(int64_t day, int64_t seconds) {
  double time = static_cast<double>(seconds) / static_cast<double>(kSecondsPerDay);
  return day < 0 ? static_cast<double>(day) - time : static_cast<double>(day) + time;
}

class Scanner {
 public:
  explicit Scanner(TextView t) : t_(t) {}
  bool atEnd() const { return i_ == t_.size(); }
  char16_t peek() const { return atEnd() ? u'\0' : t_[i_]; }
  bool take(char16_t c) {
    if (peek() != c) return false;
    ++i_;
    return true;
  }
  // A run of minDigits to maxDigits decimal digits, or -1.
  int number(size_t minDigits, size_t maxDigits) {
    size_t start = i_;
    int v = 0;
    while (!atEnd() && i_ - start < maxDigits && peek() >= u'0' && peek() <= u'9')
      v = v * 10 + (t_[i_++] - u'0');
    if (i_ - start < minDigits || (!atEnd() && peek() >= u'0' && peek() <= u'9')) return -1;
    return v;
  }
  size_t position() const { return i_; }
  void rewind(size_t at) { i_ = at; }

 private:
  TextView t_;
  size_t i_ = 0;
};

// hh:nn[:ss] to seconds of the day, or -1.
int64_t scanTime(Scanner& s) {
  int h = s.number(1, 2);
  if (h < 0 || !s.take(u':')) return -1;
  int n = s.number(1, 2);
  if (n < 0) return -1;
  int sec = 0;
  if (s.take(u':')) {
    sec = s.number(1, 2);
    if (sec < 0) return -1;
  }
  if (!validTime(h, n, sec)) return -1;
  return h * 3600 + n * 60 + sec;
}

}  // namespace

Date makeDate(int year, int month, int day, int hour, int minute, int second) {
  if (!validDate(year, month, day) || !validTime(hour, minute, second)) raise(err::kInvalidCall);
  int64_t serialDay = daysFromCivil(year, month, day) - kSerialZero;
  return Date{serialOf(serialDay, hour * 3600 + minute * 60 + second)};
}

DateParts dateParts(Date d) {
  if (!(d.serial > kBeforeFirstSerial && d.serial < kPastLastSerial)) raise(err::kOverflow);
  double whole = std::trunc(d.serial);
  auto day = static_cast<int64_t>(whole);
  auto seconds = static_cast<int64_t>(std::round(std::fabs(d.serial - whole) * kSecondsPerDay));
  if (seconds >= kSecondsPerDay) {
    // Rounded up to midnight: that is the start of the next calendar day.
    seconds -= kSecondsPerDay;
    ++day;
  }
  DateParts p;
  civilFromDays(day + kSerialZero, p);
  p.hour = static_cast<int>(seconds / 3600);
  p.minute = static_cast<int>(seconds / 60 % 60);
  p.second = static_cast<int>(seconds % 60);
  return p;
}

Date parseDate(TextView text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  Scanner s(text);

  int64_t serialDay = 0;
  int64_t seconds = 0;
  size_t start = s.position();
  int year = s.number(4, 4);
  char16_t sep = s.peek();
  if (year >= 0 && (sep == u'-' || sep == u'/')) {
    s.take(sep);
    int month = s.number(1, 2);
    if (month < 0 || !s.take(sep)) raise(err::kTypeMismatch);
    int day = s.number(1, 2);
    if (day < 0 || !validDate(year, month, day)) raise(err::kTypeMismatch);
    serialDay = daysFromCivil(year, month, day) - kSerialZero;
    if (!s.atEnd()) {
      if (!s.take(u' ')) raise(err::kTypeMismatch);
      while (s.take(u' ')) {
      }
      seconds = scanTime(s);
    }
  } else {
    s.rewind(start);
    seconds = scanTime(s);
  }
  if (seconds < 0 || !s.atEnd()) raise(err::kTypeMismatch);
  return Date{serialOf(serialDay, seconds)};
}

Text dateToText(Date d) {
  DateParts p = dateParts(d);
  char buf[40];
  bool zeroDate = p.year == 1899 && p.month == 12 && p.day == 30;
  bool midnight = p.hour == 0 && p.minute == 0 && p.second == 0;
  if (zeroDate) {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
  } else if (midnight) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
  }
  return fromAscii(buf);
}

}  // namespace qz
