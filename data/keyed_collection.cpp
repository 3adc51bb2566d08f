// Key hashing and the reading of lookup arguments shared by every collection class.
#include "data/keyed_collection.h"

#include <cmath>

#include "platform/automation/dispatch.h"
#include "platform/automation/vbmath.h"
#include "platform/hash_mix.h"

namespace qzdata {

using namespace qz;

uint64_t keyHash(TextView key) noexcept {
  // FNV-1a over the case-mapped code units, then a full avalanche: the table takes the
  // low bits, and keys such as "k1".."k999" differ only in a few.
  uint64_t h = 14695981039346656037ull;
  for (char16_t c : key) {
    char16_t f =
        c < 0x80 ? (c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c) : foldCase(c);
    h = (h ^ f) * 1099511628211ull;
  }
  return mixBits(h);
}

namespace {

// A position given as a floating value: VB rounds half to even. Anything that cannot
// be a Long cannot be a member either, so it becomes position 0 (error 9).
int64_t floatPosition(double d) {
  if (!(std::fabs(d) < 2147483648.0)) return 0;
  return static_cast<int64_t>(roundHalfEven(d));
}

}  // namespace

void selectorOf(const Variant& v, Selector& out) {
  out.byKey = false;
  switch (v.type()) {
    case VType::String:
      out.byKey = true;
      out.key = *v.getIf<Text>();
      return;
    case VType::Integer:
      out.position = *v.getIf<int16_t>();
      return;
    case VType::Long:
      out.position = *v.getIf<int32_t>();
      return;
    case VType::Byte:
      out.position = *v.getIf<uint8_t>();
      return;
    case VType::Single:
      out.position = floatPosition(*v.getIf<float>());
      return;
    case VType::Double:
      out.position = floatPosition(*v.getIf<double>());
      return;
    case VType::Date:
      out.position = floatPosition(v.getIf<Date>()->serial);
      return;
    case VType::Boolean:
      out.position = *v.getIf<bool>() ? -1 : 0;
      return;
    case VType::Empty:
      out.position = 0;
      return;
    case VType::Object: {
      // An object stands for its default value, as everywhere a value is expected.
      const Ref<Object>& obj = *v.getIf<Ref<Object>>();
      if (!obj) raise(err::kObjectNotSet);
      if (!obj->classInfo().iface.find(kDispIdValue, kGet | kMethod)) raise(err::kNotSupported);
      Variant value = invoke(*obj, kDispIdValue, kGet | kMethod, {});
      if (value.isObject()) raise(err::kTypeMismatch);
      if (value.isText()) {
        out.owned = std::move(*value.getIf<Text>());
        out.byKey = true;
        out.key = out.owned;
        return;
      }
      return selectorOf(value, out);
    }
    case VType::Missing:
      raise(err::kArgNotOptional);
    default:
      raise(err::kTypeMismatch);  // arrays
  }
}

}  // namespace qzdata
