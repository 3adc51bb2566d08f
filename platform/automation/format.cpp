// VB's Format for the numeric and date patterns the components use.
#include "platform/automation/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/automation/error.h"

namespace qz {

namespace {

struct NumberPattern {
  int intPlaces = 0;
  int decimals = 0;
  bool percent = false;
};

NumberPattern parseNumberPattern(TextView p) {
  NumberPattern np;
  size_t i = 0;
  while (i < p.size() && p[i] == u'0') ++np.intPlaces, ++i;
  if (np.intPlaces == 0) raise(err::kInvalidCall);
  if (i < p.size() && p[i] == u'.') {
    ++i;
    while (i < p.size() && p[i] == u'0') ++np.decimals, ++i;
    if (np.decimals == 0) raise(err::kInvalidCall);
  }
  if (i < p.size() && p[i] == u'%') np.percent = true, ++i;
  if (i != p.size()) raise(err::kInvalidCall);
  return np;
}

// Adds one unit in the last place of a decimal digit string; true when it carries out.
bool incrementDigits(std::string& digits) {
  for (size_t k = digits.size(); k-- > 0;) {
    if (digits[k] != '9') {
      ++digits[k];
      return false;
    }
    digits[k] = '0';
  }
  return true;
}

void appendPadded(Text& out, int v, size_t width) {
  std::string s = std::to_string(v);
  if (s.size() < width) out.append(width - s.size(), u'0');
  out.append(s.begin(), s.end());
}

bool startsWithNoCase(TextView s, size_t at, std::u16string_view token) {
  if (s.size() - at < token.size()) return false;
  for (size_t k = 0; k < token.size(); ++k) {
    char16_t c = s[at + k];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != token[k]) return false;
  }
  return true;
}

}  // namespace

Text formatNumber(double value, TextView pattern) {
  NumberPattern np = parseNumberPattern(pattern);
  if (!std::isfinite(value)) raise(err::kInvalidCall);

  // The decimal value VB sees: 15 significant digits. The '%' scaling and the rounding
  // happen on these digits, so 1.005 rounds up as it reads, not as it is stored.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  long long exponent = std::strtol(p + 1, nullptr, 10);
  if (np.percent) exponent += 2;

  // Digits kept: those before the point plus the decimals. The result is the integer
  // value * 10^decimals as a digit string.
  long long keep = exponent + 1 + np.decimals;
  std::string scaled;
  if (keep < 0) {
    scaled = "0";
  } else if (keep >= static_cast<long long>(digits.size())) {
    scaled = digits + std::string(static_cast<size_t>(keep) - digits.size(), '0');
  } else {
    bool up = digits[static_cast<size_t>(keep)] >= '5';
    scaled = digits.substr(0, static_cast<size_t>(keep));
    if (up && (scaled.empty() || incrementDigits(scaled))) scaled.insert(scaled.begin(), '1');
    if (scaled.empty()) scaled = "0";
  }
  bool zero = scaled.find_first_not_of('0') == std::string::npos;

  size_t decimals = static_cast<size_t>(np.decimals);
  if (scaled.size() < decimals + 1) scaled.insert(0, decimals + 1 - scaled.size(), '0');
  std::string whole = scaled.substr(0, scaled.size() - decimals);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  if (whole.size() < static_cast<size_t>(np.intPlaces))
    whole.insert(0, static_cast<size_t>(np.intPlaces) - whole.size(), '0');

  std::string out;
  if (value < 0 && !zero) out.push_back('-');
  out += whole;
  if (decimals > 0) {
    out.push_back('.');
    out += scaled.substr(scaled.size() - decimals);
  }
  if (np.percent) out.push_back('%');
  return fromAscii(out);
}

Text formatDate(Date value, TextView pattern) {
  DateParts d = dateParts(value);
  Text out;
  // "mm" means minutes right after an hour token, separators between them allowed.
  bool afterHour = false;
  size_t i = 0;
  while (i < pattern.size()) {
    if (startsWithNoCase(pattern, i, u"yyyy")) {
      appendPadded(out, d.year, 4);
      i += 4;
      afterHour = false;
    } else if (startsWithNoCase(pattern, i, u"mm")) {
      appendPadded(out, afterHour ? d.minute : d.month, 2);
      i += 2;
      afterHour = false;
    } else if (startsWithNoCase(pattern, i, u"dd")) {
      appendPadded(out, d.day, 2);
      i += 2;
      afterHour = false;
    } else if (startsWithNoCase(pattern, i, u"hh")) {
      appendPadded(out, d.hour, 2);
      i += 2;
      afterHour = true;
    } else if (startsWithNoCase(pattern, i, u"nn")) {
      appendPadded(out, d.minute, 2);
      i += 2;
      afterHour = false;
    } else if (startsWithNoCase(pattern, i, u"ss")) {
      appendPadded(out, d.second, 2);
      i += 2;
      afterHour = false;
    } else {
      out.push_back(pattern[i++]);
    }
  }
  return out;
}

}  // namespace qz
