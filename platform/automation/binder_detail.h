// Internals of the binder (binder.h): how a C++ parameter, result or field type maps to
// a VType, how a Variant argument becomes a parameter for the duration of a call and
// goes back to the caller's variable, and the thunks a member table points at. Only
// binder.h and dispatch.cpp include this file.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/automation/object.h"

namespace qz {

namespace bind {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<std::shared_ptr<T>> : std::true_type {
  using Class = T;
};
template <class T>
struct IsArray : std::false_type {};
template <class T>
struct IsArray<SafeArray<T>> : std::true_type {
  using Element = T;
};

template <class T>
constexpr VType vtypeOf() {
  if constexpr (std::is_void_v<T>)
    return VType::Empty;
  else if constexpr (std::is_same_v<T, int16_t>)
    return VType::Integer;
  else if constexpr (std::is_same_v<T, int32_t>)
    return VType::Long;
  else if constexpr (std::is_same_v<T, float>)
    return VType::Single;
  else if constexpr (std::is_same_v<T, double>)
    return VType::Double;
  else if constexpr (std::is_same_v<T, bool>)
    return VType::Boolean;
  else if constexpr (std::is_same_v<T, uint8_t>)
    return VType::Byte;
  else if constexpr (std::is_same_v<T, Date>)
    return VType::Date;
  else if constexpr (std::is_same_v<T, Text>)
    return VType::String;
  else if constexpr (std::is_same_v<T, Variant>)
    return VType::Variant;
  else if constexpr (IsRef<T>::value)
    return VType::Object;
  else if constexpr (IsArray<T>::value)
    return static_cast<VType>(static_cast<int>(VType::Array) |
                              static_cast<int>(elementVType<typename IsArray<T>::Element>()));
  else
    static_assert(sizeof(T) == 0, "type cannot cross the dispatch boundary");
}

// Value of a Variant as a parameter type.
template <class T>
T fromVariant(const Variant& v) {
  if constexpr (IsRef<T>::value) {
    using C = typename IsRef<T>::Class;
    Ref<Object> o = v.toObject();
    if constexpr (std::is_same_v<C, Object>) {
      return o;
    } else {
      if (!o) return nullptr;
      auto c = std::dynamic_pointer_cast<C>(o);
      if (!c) raise(err::kTypeMismatch);
      return c;
    }
  } else if constexpr (IsArray<T>::value) {
    return convertArray<typename IsArray<T>::Element>(v);
  } else {
    return convertTo<T>(v);
  }
}

// A Variant of a result or written-back value.
template <class T>
Variant toVariant(T&& value) {
  using D = std::decay_t<T>;
  if constexpr (IsRef<D>::value)
    return Variant(Ref<Object>(std::forward<T>(value)));
  else
    return Variant(std::forward<T>(value));
}

// Writes a by-reference value back into the caller's variable.
void writeBackScalar(Variant& target, Variant value);
template <class T>
void writeBack(Variant& target, T& value) {
  if constexpr (IsArray<T>::value) {
    if (const AnyArray* a = target.array();
        a && a->elementType() != elementVType<typename IsArray<T>::Element>()) {
      target = Variant(convertArrayTo(value, a->elementType()));
      return;
    }
    target = Variant(std::move(value));
  } else if constexpr (IsRef<T>::value) {
    target = Variant(Ref<Object>(value));
  } else {
    writeBackScalar(target, Variant(value));
  }
}

// The argument of one parameter for the duration of a call.
template <class P>
class Slot {
  using T = std::remove_cvref_t<P>;
  static constexpr bool kByRef =
      std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;

 public:
  Slot(Variant* arg, const ParamInfo& param) : arg_(arg) {
    const Variant& src = (arg && !arg->isMissing()) ? *arg : param.defaultValue;
    if (!arg || arg->isMissing()) {
      if (!param.optional) raise(err::kArgNotOptional);
      arg_ = nullptr;  // a default is never written back
    }
    if constexpr (kByRef) {
      if (arg_) {
        if constexpr (std::is_same_v<T, Variant>) {
          direct_ = arg_;
          return;
        } else if constexpr (IsArray<T>::value) {
          if (auto* same = arg_->template arrayOf<typename IsArray<T>::Element>()) {
            direct_ = same;
            return;
          }
        } else if constexpr (!IsRef<T>::value) {
          if (auto* same = arg_->template getIf<T>()) {
            direct_ = same;
            return;
          }
        }
      }
    }
    if (src.isMissing()) {
      if constexpr (std::is_same_v<T, Variant>) {
        temp_ = src;
      } else {
        raise(err::kArgNotOptional);
      }
    } else {
      temp_ = fromVariant<T>(src);
    }
  }
  T& get() { return direct_ ? *direct_ : temp_; }
  // After the call: a converted by-reference argument goes back to the caller.
  void finish() {
    if constexpr (kByRef) {
      if (arg_ && !direct_) writeBack(*arg_, temp_);
    }
  }

 private:
  Variant* arg_;
  T* direct_ = nullptr;
  T temp_{};
};

template <class F>
struct FnTraits;
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  using Args = std::tuple<A...>;
  static constexpr size_t kArity = sizeof...(A);
};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)> {};
// A free function published as a member: the object is not passed (Class is void).
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
  using Class = void;
  using Result = R;
  using Args = std::tuple<A...>;
  static constexpr size_t kArity = sizeof...(A);
};

// Calls Fn on self (a member function) or without it (a free function).
template <auto Fn, class... A>
decltype(auto) callOn(Object& self, A&... a) {
  using C = typename FnTraits<decltype(Fn)>::Class;
  if constexpr (std::is_void_v<C>) {
    (void)self;
    return Fn(a...);
  } else {
    return (static_cast<C&>(self).*Fn)(a...);
  }
}

// Error 450 when args cannot fill the parameters of m (too many, or fewer than the
// non-optional ones).
void checkArgCount(std::span<Variant> args, const MemberInfo& m);

template <auto Fn, size_t... I>
Variant callWith(Object& self, std::span<Variant> args, const MemberInfo& m,
                 std::index_sequence<I...>) {
  using Tr = FnTraits<decltype(Fn)>;
  using R = typename Tr::Result;
  std::tuple<Slot<std::tuple_element_t<I, typename Tr::Args>>...> slots{
      Slot<std::tuple_element_t<I, typename Tr::Args>>(I < args.size() ? &args[I] : nullptr,
                                                       m.params[I])...};
  struct Finisher {
    decltype(slots)& s;
    bool done = false;
    ~Finisher() {
      if (!done) {
        // The call failed: values already written still reach the caller, as a
        // by-reference variable would show them.
        try {
          std::apply([](auto&... x) { (x.finish(), ...); }, s);
        } catch (...) {
        }
      }
    }
  } finisher{slots};
  if constexpr (std::is_void_v<R>) {
    callOn<Fn>(self, std::get<I>(slots).get()...);
    finisher.done = true;
    (std::get<I>(slots).finish(), ...);
    return Variant();
  } else {
    Variant result = toVariant(callOn<Fn>(self, std::get<I>(slots).get()...));
    finisher.done = true;
    (std::get<I>(slots).finish(), ...);
    return result;
  }
}

template <auto Fn>
Variant methodThunk(Object& self, std::span<Variant> args, const MemberInfo& m) {
  checkArgCount(args, m);
  return callWith<Fn>(self, args, m, std::make_index_sequence<FnTraits<decltype(Fn)>::kArity>());
}

template <class C, class F>
struct FieldTraits;
template <class C, class F>
struct FieldTraits<C, F C::*> {
  using Field = F;
};
template <auto Field>
struct FieldOf;
template <class C, class F, F C::*Field>
struct FieldOf<Field> {
  using Class = C;
  using Type = F;
};

template <auto Field>
Variant fieldGet(Object& self, std::span<Variant> args, const MemberInfo& m) {
  checkArgCount(args, m);
  using C = typename FieldOf<Field>::Class;
  return toVariant(static_cast<C&>(self).*Field);
}
template <auto Field>
Variant fieldPut(Object& self, std::span<Variant> args, const MemberInfo& m) {
  checkArgCount(args, m);
  using C = typename FieldOf<Field>::Class;
  using F = typename FieldOf<Field>::Type;
  static_cast<C&>(self).*Field = fromVariant<F>(args.back());
  return Variant();
}

}  // namespace bind

}  // namespace qz
