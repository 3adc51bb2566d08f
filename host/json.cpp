// Variant to JSON.
#include "host/json.h"

#include <charconv>
#include <cstdio>

#include "platform/automation/format.h"
#include "platform/automation/object.h"

namespace qzhost {

using namespace qz;

std::string jsonString(TextView text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // A high surrogate at the end of the text, or one followed by a unit that is not a low
    // surrogate, is not a pair and falls through to the escape branch.
    bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF;
    if (pair) {
      out += toUtf8(text.substr(i, 2));
      ++i;
      continue;
    }
    char buf[8];
    switch (c) {
      case u'"':
        out += "\\\"";
        break;
      case u'\\':
        out += "\\\\";
        break;
      case u'\n':
        out += "\\n";
        break;
      case u'\r':
        out += "\\r";
        break;
      case u'\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF)) {
          // A char16_t is below 0x10000, so four hex digits always suffice and the 7 characters
          // plus terminator fit in buf.
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += toUtf8(TextView(&c, 1));
        }
    }
  }
  out += "\"";
  return out;
}

std::string jsonString(const std::string& utf8) {
  return jsonString(fromUtf8(utf8));
}

std::string jsonNumber(double d) {
  char buf[64];
  // to_chars with no precision writes the shortest text that reads back as the same double.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
  (void)ec;
  return std::string(buf, p);
}

namespace {
std::string arrayJson(const AnyArray& a) {
  // An array that was never created is written as null.
  if (!a.created()) return "null";
  std::string out = "[";
  // A one-dimensional array is a flat list. Otherwise rows run over the first index and columns
  // over the second, each from lbound to ubound inclusive, e.g. bounds 1..2 by 0..1 give [[a, b],
  // [c, d]].
  if (a.dims() == 1) {
    for (int32_t i = a.lbound(1); i <= a.ubound(1); ++i) {
      if (i != a.lbound(1)) out += ", ";
      out += toJson(a.at(i));
    }
  } else {
    for (int32_t i = a.lbound(1); i <= a.ubound(1); ++i) {
      if (i != a.lbound(1)) out += ", ";
      out += "[";
      for (int32_t j = a.lbound(2); j <= a.ubound(2); ++j) {
        if (j != a.lbound(2)) out += ", ";
        out += toJson(a.at(i, j));
      }
      out += "]";
    }
  }
  return out + "]";
}
}  // namespace

std::string toJson(const Variant& v) {
  switch (v.type()) {
    case VType::Empty:
    case VType::Missing:
      return "null";
    case VType::Integer:
    case VType::Long:
    case VType::Byte:
      // All three integer types widen through toLong and print as plain decimals.
      return std::to_string(v.toLong());
    case VType::Single:
      return jsonNumber(static_cast<double>(*v.getIf<float>()));
    case VType::Double:
      return jsonNumber(*v.getIf<double>());
    case VType::Boolean:
      return *v.getIf<bool>() ? "true" : "false";
    case VType::Date:
      return jsonString(formatDate(*v.getIf<Date>(), u"yyyy-mm-dd hh:nn:ss"));
    case VType::String:
      return jsonString(*v.getIf<Text>());
    case VType::Object: {
      const Ref<Object>& o = *v.getIf<Ref<Object>>();
      if (!o) return "null";
      // Only the class's progId is written, never the object's state; a null reference is null.
      return "{\"class\": " + jsonString(o->classInfo().progId()) + "}";
    }
    default:
      // Every remaining type is handed to arrayJson as an array.
      return arrayJson(*v.array());
  }
}

}  // namespace qzhost
