// VB's conversions between texts and numbers.
#include "platform/automation/convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/automation/error.h"
#include "platform/automation/vbmath.h"

namespace qz {

namespace {

bool isBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}
bool isDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

TextView stripBlanks(TextView t) {
  while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && isBlank(t.back())) t.remove_suffix(1);
  return t;
}

int digitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return 99;
}

// &H / &O literal without the '&'. The width follows the value, as VB's editor drops
// leading zeros: what fits 16 bits is an Integer and wraps at its sign bit.
double parseRadixLiteral(TextView t) {
  if (t.empty()) raise(err::kTypeMismatch);
  int radix;
  if (t[0] == u'H' || t[0] == u'h')
    radix = 16;
  else if (t[0] == u'O' || t[0] == u'o')
    radix = 8;
  else
    raise(err::kTypeMismatch);
  t.remove_prefix(1);
  if (t.empty()) raise(err::kTypeMismatch);
  uint64_t value = 0;
  bool tooLong = false;
  for (char16_t c : t) {
    int d = digitValue(c);
    if (d >= radix) raise(err::kTypeMismatch);
    // Keep scanning past an overflow: a bad digit further on is still a mismatch.
    if (!tooLong) {
      value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
      if (value > 0xFFFFFFFFu) tooLong = true;
    }
  }
  if (tooLong) raise(err::kOverflow);
  if (value <= 0xFFFFu) return static_cast<int16_t>(static_cast<uint16_t>(value));
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

double parseDecimal(TextView t) {
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';

  // The mantissa goes to an ASCII copy for from_chars.
  std::string ascii;
  ascii.reserve(t.size() + 8);
  bool anyDigit = false, seenPoint = false;
  for (; i < t.size(); ++i) {
    char16_t c = t[i];
    if (isDigit(c)) {
      anyDigit = true;
      ascii.push_back(static_cast<char>(c));
    } else if (c == u'.' && !seenPoint) {
      seenPoint = true;
      ascii.push_back('.');
    } else {
      break;
    }
  }
  if (!anyDigit) raise(err::kTypeMismatch);
  // Decimal magnitude of the mantissa (value below 10^magnitude), which tells an
  // overflow from an underflow when from_chars reports a range error.
  size_t point = std::min(ascii.find('.'), ascii.size());
  size_t lead = ascii.find_first_of("123456789");
  long long magnitude = 0;
  if (lead != std::string::npos) {
    magnitude = static_cast<long long>(point) - static_cast<long long>(lead);
    if (lead > point) ++magnitude;
  }

  long long exponent = 0;
  if (i < t.size() && (t[i] == u'E' || t[i] == u'e' || t[i] == u'D' || t[i] == u'd')) {
    ++i;
    bool expNegative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) expNegative = t[i++] == u'-';
    if (i >= t.size() || !isDigit(t[i])) raise(err::kTypeMismatch);
    for (; i < t.size() && isDigit(t[i]); ++i) {
      // Saturate: anything this large is already far outside the double range.
      if (exponent < 100000) exponent = exponent * 10 + (t[i] - u'0');
    }
    if (expNegative) exponent = -exponent;
    ascii.push_back('e');
    ascii += std::to_string(exponent);
  }
  if (i != t.size()) raise(err::kTypeMismatch);

  double value = 0.0;
  auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (ec == std::errc::result_out_of_range) {
    if (lead != std::string::npos && magnitude + exponent > 0) raise(err::kOverflow);
    value = 0.0;
  } else if (ec != std::errc() || end != ascii.data() + ascii.size()) {
    raise(err::kTypeMismatch);
  }
  if (std::isinf(value)) raise(err::kOverflow);
  return negative ? -value : value;
}

// printf's %G already has VB's shape: no trailing zeros, "1E+15", "1.5E-05". Only zero,
// whose sign VB never shows, and the values VB cannot hold need spelling out.
Text floatToText(double value, int digits) {
  if (std::isnan(value)) return std::signbit(value) ? u"-1.#IND" : u"1.#QNAN";
  if (std::isinf(value)) return value < 0 ? u"-1.#INF" : u"1.#INF";
  if (value == 0.0) return u"0";  // never "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*G", digits, value);
  return fromAscii(buf);
}

}  // namespace

double parseNumber(TextView text) {
  TextView t = stripBlanks(text);
  if (t.empty()) raise(err::kTypeMismatch);
  if (t[0] == u'&') return parseRadixLiteral(t.substr(1));
  return parseDecimal(t);
}

int32_t textToLong(TextView text) {
  return toLong(parseNumber(text));
}
int16_t textToInteger(TextView text) {
  return toInteger(parseNumber(text));
}
uint8_t textToByte(TextView text) {
  return toByte(parseNumber(text));
}
double textToDouble(TextView text) {
  return parseNumber(text);
}

Text longToText(int64_t value) {
  return fromAscii(std::to_string(value));
}
Text doubleToText(double value) {
  return floatToText(value, 15);
}
Text singleToText(float value) {
  return floatToText(value, 7);
}

Text boolToText(bool value) {
  return value ? u"True" : u"False";
}

bool textToBool(TextView text) {
  TextView t = stripBlanks(text);
  auto is = [&](std::u16string_view word) {
    if (t.size() != word.size()) return false;
    for (size_t i = 0; i < t.size(); ++i) {
      char16_t c = t[i];
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
      if (c != word[i]) return false;
    }
    return true;
  };
  if (is(u"true")) return true;
  if (is(u"false")) return false;
  return parseNumber(t) != 0.0;
}

}  // namespace qz
