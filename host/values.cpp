// Command-line values.
#include "host/values.h"

#include <charconv>
#include <cstdlib>

#include "host/args.h"
#include "host/command.h"
#include "platform/automation/convert.h"
#include "platform/automation/date.h"
#include "platform/automation/object.h"
#include "platform/automation/strings.h"

namespace qzhost {

using namespace qz;

namespace {
// A string counts as whole when it has an optional sign followed by at least one digit. "-" and ""
// are rejected, and "1e3" is left to isDecimal.
bool isWhole(const std::string& s) {
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

bool isDecimal(const std::string& s) {
  double d;
  const char* b = s.data();
  const char* e = b + s.size();
  // std::from_chars does not accept a leading '+', so it is skipped here. The result then requires
  // a non-empty number that uses up the whole string, so "+2.5" and "1e3" pass but "2.5x" does
  // not.
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, d);
  return ec == std::errc() && p == e && b != e;
}

// The conversion functions raise a platform Error on bad text. That Error is rethrown as a
// UsageError naming the value, the type and the reason. "single" converts through Double, so an
// out-of-range Single fails inside the same try block.
Variant typed(const std::string& type, const std::string& value) {
  Text t = fromUtf8(value);
  try {
    if (type == "text") return Variant(t);
    if (type == "long") return Variant(textToLong(t));
    if (type == "integer") return Variant(textToInteger(t));
    if (type == "double") return Variant(textToDouble(t));
    if (type == "single") return Variant(Variant(textToDouble(t)).toSingle());
    if (type == "byte") return Variant(textToByte(t));
    if (type == "bool") return Variant(textToBool(t));
    if (type == "date") return Variant(parseDate(t));
  } catch (const Error& e) {
    throw UsageError("'" + value + "' is not a valid " + type + " (" + e.what() + ")");
  }
  throw UsageError("unknown value type '" + type + "'");
}

// The list is split on commas, so elements cannot contain commas, and an empty list gives an array
// with no elements. Elements of a "variant" array go through parseValue, so each one can carry its
// own prefix or be typed automatically. Other elements are converted as the named type and then to
// T. For example, long[1]:3,7 gives the pieces "3" and "7", stored as {3, 7} from index 1.
template <class T>
Variant arrayOf(const std::string& type, int32_t lb, const std::string& list) {
  std::vector<T> items;
  if (!list.empty()) {
    size_t start = 0;
    for (;;) {
      size_t comma = list.find(',', start);
      // For the last piece the count is npos, so substr takes the rest of the string.
      std::string piece = list.substr(start, comma == std::string::npos ? comma : comma - start);
      Variant v = type == "variant" ? parseValue(piece) : typed(type, piece);
      if constexpr (std::is_same_v<T, Variant>)
        items.push_back(v);
      else
        items.push_back(convertTo<T>(v));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return Variant(SafeArray<T>::fromVector(std::move(items), lb));
}
}  // namespace

Variant parseValue(const std::string& arg) {
  // Only the first colon splits type from value, so "text:a:b" is the String "a:b".
  auto colon = arg.find(':');
  if (colon != std::string::npos) {
    std::string type = arg.substr(0, colon), value = arg.substr(colon + 1);
    if (type == "empty") return Variant();
    if (type == "missing") return Variant::missing();
    if (type == "nothing") return Variant::nothing();
    auto bracket = type.find('[');
    if (bracket != std::string::npos && type.back() == ']') {
      std::string elem = type.substr(0, bracket);
      // The text between '[' and the trailing ']' is the lower bound; it is empty in "text[]".
      std::string lbText = type.substr(bracket + 1, type.size() - bracket - 2);
      int32_t lb =
          lbText.empty()
              ? 0
              : static_cast<int32_t>(parseInt(lbText, INT32_MIN, INT32_MAX, "array lower bound"));
      if (elem == "long") return arrayOf<int32_t>("long", lb, value);
      if (elem == "integer") return arrayOf<int16_t>("integer", lb, value);
      if (elem == "double") return arrayOf<double>("double", lb, value);
      if (elem == "byte") return arrayOf<uint8_t>("byte", lb, value);
      if (elem == "text") return arrayOf<Text>("text", lb, value);
      if (elem == "variant") return arrayOf<Variant>("variant", lb, value);
      throw UsageError("unknown array type '" + elem + "'");
    }
    static const char* kTypes[] = {"text",   "long", "integer", "double",
                                   "single", "byte", "bool",    "date"};
    // An unrecognised prefix without brackets (e.g. "a:b") falls through to automatic typing below
    // and usually ends as a String.
    for (const char* t : kTypes)
      if (type == t) return typed(type, value);
  }
  if (isWhole(arg)) {
    long long v = std::strtoll(arg.c_str(), nullptr, 10);
    // The size test sends long digit runs to Double even when the value fits. "000000000017" has
    // 12 characters and becomes the Double 17. It also keeps strtoll's clamping on huge inputs
    // from being read as a Long.
    if (v >= INT32_MIN && v <= INT32_MAX && arg.size() < 12)
      return Variant(static_cast<int32_t>(v));
    return Variant(std::strtod(arg.c_str(), nullptr));
  }
  // Decimal forms such as "2.5" or "1e3" become Doubles; everything else falls back to a String
  // decoded from UTF-8.
  if (isDecimal(arg)) return Variant(std::strtod(arg.c_str(), nullptr));
  return Variant(fromUtf8(arg));
}

std::string plainText(const Variant& v) {
  if (v.isObject()) {
    const Ref<Object>& o = *v.getIf<Ref<Object>>();
    // An object variable holding a null reference prints as "Nothing".
    return o ? "<" + o->classInfo().progId() + ">" : "Nothing";
  }
  if (const AnyArray* a = v.array()) {
    // An array that was never created prints as an empty string.
    if (!a->created()) return "";
    std::string out;
    if (a->dims() == 1) {
      for (int32_t i = a->lbound(1); i <= a->ubound(1); ++i)
        out += "(" + std::to_string(i) + ") " + plainText(a->at(i)) + "\n";
    } else {
      // Any array that is not one-dimensional is walked by its first two dimensions only. Each
      // element is rendered recursively.
      for (int32_t i = a->lbound(1); i <= a->ubound(1); ++i)
        for (int32_t j = a->lbound(2); j <= a->ubound(2); ++j)
          out += "(" + std::to_string(i) + ", " + std::to_string(j) + ") " +
                 plainText(a->at(i, j)) + "\n";
    }
    // The last newline is dropped so that the caller ends the output the same way it ends a
    // scalar.
    if (!out.empty()) out.pop_back();
    return out;
  }
  if (v.isMissing()) return "";
  return toUtf8(v.toText());
}

}  // namespace qzhost
