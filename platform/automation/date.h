// Date: the VB date-time, a serial number of days since 1899-12-30 00:00:00 with the
// time of day as the fraction.
#pragma once

#include <cstdint>

#include "platform/automation/text.h"

namespace qz {

struct Date {
  double serial = 0.0;  // VB date serial; 0 is 1899-12-30 00:00:00

  friend bool operator==(const Date&, const Date&) = default;
};

struct DateParts {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
  friend bool operator==(const DateParts&, const DateParts&) = default;
};

// DateSerial + TimeSerial for a valid calendar date (years 100 to 9999); error 5 otherwise.
Date makeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Calendar parts of a date, the time rounded to the nearest second as VB shows it.
// VB's negative serials keep the time as the absolute value of the fraction.
DateParts dateParts(Date d);

// Parses "yyyy-mm-dd", "yyyy-mm-dd hh:nn[:ss]", "yyyy/mm/dd ..." and "hh:nn[:ss]";
// anything else raises 13.
Date parseDate(TextView text);

// The date as VB's CStr shows it in an ISO locale: "yyyy-mm-dd hh:nn:ss", without the
// date when it is the zero date and without the time when it is midnight.
Text dateToText(Date d);

}  // namespace qz
