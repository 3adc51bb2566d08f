// Variant: the VB variant. Holds Empty, Integer, Long, Single, Double, Boolean, Date,
// String, Byte, Object, an array, or Missing (an omitted optional argument), and
// converts between them by VB's rules.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <variant>

#include "platform/automation/date.h"
#include "platform/automation/error.h"
#include "platform/automation/safearray.h"
#include "platform/automation/text.h"

namespace qz {

class Object;
// Reference-counted object reference; Nothing is the empty Ref.
template <class T>
using Ref = std::shared_ptr<T>;

class Variant;
struct AnyArray;

// The VB VarType numbers.
enum class VType : int {
  Empty = 0,
  Integer = 2,
  Long = 3,
  Single = 4,
  Double = 5,
  Date = 7,
  String = 8,
  Object = 9,
  Missing = 10,  // vbError holding "parameter not found"
  Boolean = 11,
  Variant = 12,  // element type of a Variant array
  Byte = 17,
  Array = 8192,  // flag added to the element type
};

// VB's name of a type ("Long", "String", "Long()").
const char* typeName(VType t);

struct MissingArg {
  friend bool operator==(MissingArg, MissingArg) { return true; }
};

// Deep-copying holder of an array inside a Variant (VB copies arrays on assignment).
class ArrayBox {
 public:
  ArrayBox();
  explicit ArrayBox(AnyArray a);
  ArrayBox(const ArrayBox& o);
  ArrayBox(ArrayBox&&) noexcept = default;
  ArrayBox& operator=(const ArrayBox& o);
  ArrayBox& operator=(ArrayBox&&) noexcept = default;
  ~ArrayBox();
  AnyArray& get() { return *p_; }
  const AnyArray& get() const { return *p_; }
  friend bool operator==(const ArrayBox& a, const ArrayBox& b);

 private:
  std::unique_ptr<AnyArray> p_;
};

template <class T>
inline constexpr bool kIsArrayElement =
    std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> || std::is_same_v<T, double> ||
    std::is_same_v<T, uint8_t> || std::is_same_v<T, Text> || std::is_same_v<T, Variant>;

class Variant {
 public:
  Variant() = default;
  Variant(int16_t v) : v_(v) {}
  Variant(int32_t v) : v_(v) {}
  Variant(float v) : v_(v) {}
  Variant(double v) : v_(v) {}
  Variant(bool v) : v_(v) {}
  Variant(uint8_t v) : v_(v) {}
  Variant(Date v) : v_(v) {}
  Variant(Text v) : v_(std::move(v)) {}
  Variant(const char16_t* v) : v_(Text(v)) {}
  Variant(Ref<Object> v) : v_(std::move(v)) {}
  template <class T,
            class = std::enable_if_t<std::is_base_of_v<Object, T> && !std::is_same_v<T, Object>>>
  Variant(Ref<T> v) : v_(Ref<Object>(std::move(v))) {}
  template <class T, class = std::enable_if_t<kIsArrayElement<T>>>
  Variant(SafeArray<T> a);
  Variant(AnyArray a);
  static Variant missing() {
    Variant v;
    v.v_ = MissingArg{};
    return v;
  }
  // An object variable holding Nothing.
  static Variant nothing() { return Variant(Ref<Object>()); }

  // The stored type (Array for any array; see elementType()).
  VType type() const;
  // VB VarType: the stored type, or Array + element type.
  int varType() const;
  VType elementType() const;  // of an array; Empty otherwise

  bool isEmpty() const { return v_.index() == 0; }
  bool isMissing() const { return std::holds_alternative<MissingArg>(v_); }
  bool isObject() const { return std::holds_alternative<Ref<Object>>(v_); }
  bool isArray() const { return std::holds_alternative<ArrayBox>(v_); }
  bool isText() const { return std::holds_alternative<Text>(v_); }

  // Exact access without conversion: nullptr when another type is stored.
  template <class T>
  T* getIf() {
    return std::get_if<T>(&v_);
  }
  template <class T>
  const T* getIf() const {
    return std::get_if<T>(&v_);
  }
  AnyArray* array();
  const AnyArray* array() const;
  template <class T>
  SafeArray<T>* arrayOf();
  template <class T>
  const SafeArray<T>* arrayOf() const;

  // Conversions by VB's rules; errors 13 (no conversion) and 6 (out of range). An
  // object converts through its default member (438 without one, 91 for Nothing).
  int32_t toLong() const;
  int16_t toInteger() const;
  uint8_t toByte() const;
  double toDouble() const;
  float toSingle() const;
  bool toBool() const;
  Date toDate() const;
  Text toText() const;
  // Object or Nothing; Empty gives Nothing; anything else raises 13.
  Ref<Object> toObject() const;

  friend bool operator==(const Variant& a, const Variant& b) { return a.v_ == b.v_; }

 private:
  using Storage = std::variant<std::monostate, int16_t, int32_t, float, double, bool, uint8_t, Date,
                               Text, Ref<Object>, MissingArg, ArrayBox>;
  Storage v_;
};

// Every array a Variant can hold.
struct AnyArray {
  std::variant<SafeArray<int16_t>, SafeArray<int32_t>, SafeArray<double>, SafeArray<uint8_t>,
               SafeArray<Text>, SafeArray<Variant>>
      a;
  VType elementType() const;
  int dims() const;
  int32_t lbound(int dim = 1) const;
  int32_t ubound(int dim = 1) const;
  bool created() const;
  // Element at a 1-D or 2-D index as a Variant (error 9 outside).
  Variant at(int32_t i) const;
  Variant at(int32_t i, int32_t j) const;
  // Store a Variant converted to the element type.
  void set(int32_t i, const Variant& v);
  void set(int32_t i, int32_t j, const Variant& v);
  friend bool operator==(const AnyArray& x, const AnyArray& y) { return x.a == y.a; }
};

// VB element type of a C++ element type.
template <class T>
constexpr VType elementVType() {
  if constexpr (std::is_same_v<T, int16_t>)
    return VType::Integer;
  else if constexpr (std::is_same_v<T, int32_t>)
    return VType::Long;
  else if constexpr (std::is_same_v<T, double>)
    return VType::Double;
  else if constexpr (std::is_same_v<T, uint8_t>)
    return VType::Byte;
  else if constexpr (std::is_same_v<T, Text>)
    return VType::String;
  else
    return VType::Variant;
}

// Converts a Variant to a C++ value type by VB rules.
template <class T>
T convertTo(const Variant& v);

// Converts an array of any element type to SafeArray<T>, element by element (bounds
// kept, never-created stays never-created). Raises 13 for a non-array.
template <class T>
SafeArray<T> convertArray(const Variant& v);
template <class T>
SafeArray<T> convertArray(const AnyArray& a);
// Converts SafeArray<T> to an AnyArray of the given element type.
template <class T>
AnyArray convertArrayTo(const SafeArray<T>& src, VType element);

// ---- inline template definitions ----

template <class T, class>
Variant::Variant(SafeArray<T> a) : v_(ArrayBox(AnyArray{std::move(a)})) {}

template <class T>
SafeArray<T>* Variant::arrayOf() {
  auto* box = std::get_if<ArrayBox>(&v_);
  return box ? std::get_if<SafeArray<T>>(&box->get().a) : nullptr;
}
template <class T>
const SafeArray<T>* Variant::arrayOf() const {
  auto* box = std::get_if<ArrayBox>(&v_);
  return box ? std::get_if<SafeArray<T>>(&box->get().a) : nullptr;
}

template <class T>
T convertTo(const Variant& v) {
  if constexpr (std::is_same_v<T, Variant>)
    return v;
  else if constexpr (std::is_same_v<T, int32_t>)
    return v.toLong();
  else if constexpr (std::is_same_v<T, int16_t>)
    return v.toInteger();
  else if constexpr (std::is_same_v<T, uint8_t>)
    return v.toByte();
  else if constexpr (std::is_same_v<T, double>)
    return v.toDouble();
  else if constexpr (std::is_same_v<T, float>)
    return v.toSingle();
  else if constexpr (std::is_same_v<T, bool>)
    return v.toBool();
  else if constexpr (std::is_same_v<T, Date>)
    return v.toDate();
  else if constexpr (std::is_same_v<T, Text>)
    return v.toText();
  else
    static_assert(sizeof(T) == 0, "no conversion to this type");
}

namespace detail {
template <class D, class S>
SafeArray<D> convertElements(const SafeArray<S>& src) {
  if constexpr (std::is_same_v<D, S>) {
    return src;
  } else {
    SafeArray<D> out;
    if (!src.created()) return out;
    if (src.dims() == 1)
      out.redim(src.lbound(1), src.ubound(1));
    else
      out.redim(src.lbound(1), src.ubound(1), src.lbound(2), src.ubound(2));
    auto& d = out.storage();
    const auto& s = src.storage();
    for (size_t k = 0; k < s.size(); ++k) d[k] = convertTo<D>(Variant(s[k]));
    return out;
  }
}
}  // namespace detail

template <class T>
SafeArray<T> convertArray(const AnyArray& any) {
  return std::visit([](const auto& src) { return detail::convertElements<T>(src); }, any.a);
}

template <class T>
SafeArray<T> convertArray(const Variant& v) {
  const AnyArray* a = v.array();
  if (!a) raise(err::kTypeMismatch);
  return convertArray<T>(*a);
}

template <class T>
AnyArray convertArrayTo(const SafeArray<T>& src, VType element) {
  switch (element) {
    case VType::Integer:
      return AnyArray{detail::convertElements<int16_t>(src)};
    case VType::Long:
      return AnyArray{detail::convertElements<int32_t>(src)};
    case VType::Double:
      return AnyArray{detail::convertElements<double>(src)};
    case VType::Byte:
      return AnyArray{detail::convertElements<uint8_t>(src)};
    case VType::String:
      return AnyArray{detail::convertElements<Text>(src)};
    default:
      return AnyArray{detail::convertElements<Variant>(src)};
  }
}

}  // namespace qz
