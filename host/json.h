// JSON output of the host: values of the automation layer written as JSON (UTF-8).
#pragma once

#include <string>

#include "platform/automation/variant.h"

namespace qzhost {

// A JSON string literal of a text; lone surrogates are written as \u escapes, so no
// code unit is lost.
std::string jsonString(qz::TextView text);
std::string jsonString(const std::string& utf8);

// Empty, Missing and Nothing: null; numbers; booleans; texts; dates as
// "yyyy-mm-dd hh:nn:ss"; objects as {"class": "lib.Name"}; 1-D arrays as lists, 2-D
// arrays as lists of rows (first index).
std::string toJson(const qz::Variant& v);

// Shortest text that reads back as the same double.
std::string jsonNumber(double d);

}  // namespace qzhost
