// Variant storage and VB's conversion rules between its types.
#include "platform/automation/variant.h"

#include <cmath>

#include "platform/automation/convert.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/vbmath.h"

namespace qz {

// Scalar types map to their VB names, and Missing reports as Error because it is held as vbError;
// any other value carrying the Array flag has the flag masked off and is named by its element type
// followed by "()".
const char* typeName(VType t) {
  switch (t) {
    case VType::Empty:
      return "Empty";
    case VType::Integer:
      return "Integer";
    case VType::Long:
      return "Long";
    case VType::Single:
      return "Single";
    case VType::Double:
      return "Double";
    case VType::Date:
      return "Date";
    case VType::String:
      return "String";
    case VType::Object:
      return "Object";
    case VType::Missing:
      return "Error";
    case VType::Boolean:
      return "Boolean";
    case VType::Variant:
      return "Variant";
    case VType::Byte:
      return "Byte";
    default:
      break;
  }
  // For example, 8195 (Array + Long) gives "Long()". An element type with no case of its own, such
  // as Variant (8204), gives "Variant()", and a value without the flag gives "Unknown".
  int v = static_cast<int>(t);
  if (v & static_cast<int>(VType::Array)) {
    switch (static_cast<VType>(v & ~static_cast<int>(VType::Array))) {
      case VType::Integer:
        return "Integer()";
      case VType::Long:
        return "Long()";
      case VType::Double:
        return "Double()";
      case VType::Byte:
        return "Byte()";
      case VType::String:
        return "String()";
      default:
        return "Variant()";
    }
  }
  return "Unknown";
}

// Storage has to name ArrayBox while AnyArray is still incomplete, so the array sits behind a
// unique_ptr; copying builds a new AnyArray from the source's, so two Variants never share array
// storage.
ArrayBox::ArrayBox() : p_(std::make_unique<AnyArray>()) {}
ArrayBox::ArrayBox(AnyArray a) : p_(std::make_unique<AnyArray>(std::move(a))) {}
ArrayBox::ArrayBox(const ArrayBox& o) : p_(std::make_unique<AnyArray>(*o.p_)) {}
ArrayBox& ArrayBox::operator=(const ArrayBox& o) {
  if (this != &o) p_ = std::make_unique<AnyArray>(*o.p_);
  return *this;
}
// Defined here, where AnyArray is complete, because destroying the unique_ptr needs the full type.
ArrayBox::~ArrayBox() = default;
// Compares the arrays' contents, not the boxes' pointers.
bool operator==(const ArrayBox& a, const ArrayBox& b) {
  return *a.p_ == *b.p_;
}

Variant::Variant(AnyArray a) : v_(ArrayBox(std::move(a))) {}

// The pointer refers into this Variant's own box, so it is valid only while the Variant keeps
// holding that array; it is nullptr for any other stored type.
AnyArray* Variant::array() {
  auto* box = std::get_if<ArrayBox>(&v_);
  return box ? &box->get() : nullptr;
}
const AnyArray* Variant::array() const {
  auto* box = std::get_if<ArrayBox>(&v_);
  return box ? &box->get() : nullptr;
}

// Follows the order of the Storage alternatives, from monostate at index 0 to MissingArg at 10;
// ArrayBox at 11 falls to default and reports Array, so reordering Storage means reordering these
// cases.
VType Variant::type() const {
  switch (v_.index()) {
    case 0:
      return VType::Empty;
    case 1:
      return VType::Integer;
    case 2:
      return VType::Long;
    case 3:
      return VType::Single;
    case 4:
      return VType::Double;
    case 5:
      return VType::Boolean;
    case 6:
      return VType::Byte;
    case 7:
      return VType::Date;
    case 8:
      return VType::String;
    case 9:
      return VType::Object;
    case 10:
      return VType::Missing;
    default:
      return VType::Array;
  }
}

VType Variant::elementType() const {
  const AnyArray* a = array();
  return a ? a->elementType() : VType::Empty;
}

// For example, a Double array gives 8192 + 5 = 8197.
int Variant::varType() const {
  VType t = type();
  if (t == VType::Array) return static_cast<int>(VType::Array) + static_cast<int>(elementType());
  return static_cast<int>(t);
}

namespace {

// The value of an object's default member, for conversions.
Variant defaultValue(const Ref<Object>& obj) {
  // Nothing raises 91 and an object without a gettable default member raises 438; the member is
  // called with no arguments.
  if (!obj) raise(err::kObjectNotSet);
  if (!obj->classInfo().iface.find(kDispIdValue, kGet | kMethod)) raise(err::kNotSupported);
  return invoke(*obj, kDispIdValue, kGet | kMethod, {});
}

// Numeric conversions share one walk over the stored type; a text converts through its
// own parser (exact for Longs beyond 2^53 is not needed: Long texts fit a double).
template <class R, class FromDouble, class FromText>
R numeric(const Variant& v, FromDouble fromDouble, FromText fromText) {
  // Every non-text type is widened to double and fromDouble does the rounding and range check, so
  // a Long 40000 asked for as Integer raises 6 inside toInteger(double). True enters as -1.0, so
  // True to Byte raises 6. Empty counts as 0, while arrays and Missing raise 13.
  switch (v.type()) {
    case VType::Empty:
      return fromDouble(0.0);
    case VType::Integer:
      return fromDouble(*v.getIf<int16_t>());
    case VType::Long:
      return fromDouble(*v.getIf<int32_t>());
    case VType::Byte:
      return fromDouble(*v.getIf<uint8_t>());
    case VType::Single:
      return fromDouble(*v.getIf<float>());
    case VType::Double:
      return fromDouble(*v.getIf<double>());
    case VType::Boolean:
      return fromDouble(*v.getIf<bool>() ? -1.0 : 0.0);
    case VType::Date:
      return fromDouble(v.getIf<Date>()->serial);
    case VType::String:
      return fromText(*v.getIf<Text>());
    // The default value is converted by the same rules, but only one level deep: a default value
    // that is itself an object raises 13.
    case VType::Object: {
      Variant d = defaultValue(*v.getIf<Ref<Object>>());
      if (d.isObject()) raise(err::kTypeMismatch);
      return numeric<R>(d, fromDouble, fromText);
    }
    default:
      raise(err::kTypeMismatch);
  }
}

}  // namespace

// For example, a Double 2.5 gives 2 and 3.5 gives 4 under half-to-even rounding.
int32_t Variant::toLong() const {
  return numeric<int32_t>(
      *this, [](double d) { return qz::toLong(d); }, [](const Text& t) { return textToLong(t); });
}
int16_t Variant::toInteger() const {
  return numeric<int16_t>(
      *this, [](double d) { return qz::toInteger(d); },
      [](const Text& t) { return textToInteger(t); });
}
uint8_t Variant::toByte() const {
  return numeric<uint8_t>(
      *this, [](double d) { return qz::toByte(d); }, [](const Text& t) { return textToByte(t); });
}
double Variant::toDouble() const {
  return numeric<double>(
      *this, [](double d) { return d; }, [](const Text& t) { return textToDouble(t); });
}
// Text is parsed as a double and then narrowed, so it gets the same float range check as numbers.
float Variant::toSingle() const {
  return numeric<float>(
      *this, [](double d) { return qz::toSingle(d); },
      [](const Text& t) { return qz::toSingle(textToDouble(t)); });
}
// Any nonzero number is True, NaN included, since NaN != 0.0.
bool Variant::toBool() const {
  return numeric<bool>(
      *this, [](double d) { return d != 0.0; }, [](const Text& t) { return textToBool(t); });
}

// A Date comes back unchanged. A String is read as date text first and, if that raises, as a
// number taken as a serial.
Date Variant::toDate() const {
  switch (type()) {
    case VType::Date:
      return *getIf<Date>();
    case VType::String: {
      const Text& t = *getIf<Text>();
      try {
        return parseDate(t);
      } catch (const Error&) {
        return Date{textToDouble(t)};
      }
    }
    default: {
      double d = toDouble();
      // VB's date range: 100-01-01 to 9999-12-31.
      if (!(d > -657435.0 && d < 2958466.0)) raise(err::kOverflow);
      return Date{d};
    }
  }
}

// Empty gives the empty string, and an object converts through its default value as in numeric;
// arrays and Missing raise 13.
Text Variant::toText() const {
  switch (type()) {
    case VType::Empty:
      return Text();
    case VType::Integer:
      return longToText(*getIf<int16_t>());
    case VType::Long:
      return longToText(*getIf<int32_t>());
    case VType::Byte:
      return longToText(*getIf<uint8_t>());
    case VType::Single:
      return singleToText(*getIf<float>());
    case VType::Double:
      return doubleToText(*getIf<double>());
    case VType::Boolean:
      return boolToText(*getIf<bool>());
    case VType::Date:
      return dateToText(*getIf<Date>());
    case VType::String:
      return *getIf<Text>();
    case VType::Object: {
      Variant d = defaultValue(*getIf<Ref<Object>>());
      if (d.isObject()) raise(err::kTypeMismatch);
      return d.toText();
    }
    default:
      raise(err::kTypeMismatch);
  }
}

Ref<Object> Variant::toObject() const {
  if (isEmpty()) return nullptr;
  // A stored Nothing comes back as the empty Ref, not as an error.
  if (auto* o = getIf<Ref<Object>>()) return *o;
  raise(err::kTypeMismatch);
}

// Maps the value_type of whichever SafeArray alternative is held through elementVType, so a
// SafeArray<Variant> reports Variant.
VType AnyArray::elementType() const {
  return std::visit(
      [](const auto& x) { return elementVType<typename std::decay_t<decltype(x)>::value_type>(); },
      a);
}
int AnyArray::dims() const {
  return std::visit([](const auto& x) { return x.dims(); }, a);
}
int32_t AnyArray::lbound(int dim) const {
  return std::visit([dim](const auto& x) { return x.lbound(dim); }, a);
}
int32_t AnyArray::ubound(int dim) const {
  return std::visit([dim](const auto& x) { return x.ubound(dim); }, a);
}
bool AnyArray::created() const {
  return std::visit([](const auto& x) { return x.created(); }, a);
}
Variant AnyArray::at(int32_t i) const {
  // Each element is wrapped in a Variant of its own type, so a Double array yields Double Variants
  // and a Variant array yields its element as stored.
  return std::visit([i](const auto& x) { return Variant(x(i)); }, a);
}
Variant AnyArray::at(int32_t i, int32_t j) const {
  return std::visit([i, j](const auto& x) { return Variant(x(i, j)); }, a);
}
// The value is converted to the element type first, so storing 2.5 into an Integer array stores 2
// and storing 40000 raises 6. Since C++17 evaluates the right side of = first, a failed conversion
// leaves the element unchanged.
void AnyArray::set(int32_t i, const Variant& v) {
  std::visit(
      [&](auto& x) {
        using T = typename std::decay_t<decltype(x)>::value_type;
        x(i) = convertTo<T>(v);
      },
      a);
}
void AnyArray::set(int32_t i, int32_t j, const Variant& v) {
  std::visit(
      [&](auto& x) {
        using T = typename std::decay_t<decltype(x)>::value_type;
        x(i, j) = convertTo<T>(v);
      },
      a);
}

}  // namespace qz
