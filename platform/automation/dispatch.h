// Late-bound dispatch: invoke a member of any Object by name or id with Variant
// arguments, and the generic binder that turns a short declarative table of a class's
// members into type info and thunks (no class unpacks its own arguments).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/automation/object.h"

namespace qz {

// --- Calling ---

// Dispatch id of a member name (any letter case); error 438 when unknown.
DispId idOfName(const Object& obj, std::string_view name);

// Invokes an accessor of a member. kinds: kMethod, kGet, kLet, kSet or an OR of them.
// args are the caller's variables in order; by-reference parameters are written back
// into them, converted back to the variable's own type where VB does. Missing trailing
// arguments or Variant::missing() take an optional parameter's default.
// Errors: 438 unknown member or accessor, 450 wrong number of arguments, 449 a
// non-optional argument missing, 13/6 conversion, 91 on a Nothing object.
Variant invoke(Object& obj, DispId id, int kinds, std::span<Variant> args);
Variant invoke(Object& obj, std::string_view name, int kinds, std::span<Variant> args);
inline Variant invoke(const Ref<Object>& obj, std::string_view name, int kinds,
                      std::span<Variant> args) {
  if (!obj) raise(err::kObjectNotSet);
  return invoke(*obj, name, kinds, args);
}

// Reads a property or calls a method without arguments.
Variant getProperty(Object& obj, std::string_view name);
// Assigns a value (let) or, for an object value, a reference (set).
void putProperty(Object& obj, std::string_view name, Variant value);

// The members of an enumerable object in order: calls NewEnum (-4), or returns nothing
// when the object has no enumerator.
bool enumerate(Object& obj, const std::function<void(const Variant&)>& each);

// --- Binding ---

// A parameter of a bound member: a name, optionally with a default value. byRef follows
// the C++ signature (T& is by reference).
struct Param {
  Param(const char* n) : name(n) {}
  Param(const char* n, Variant def) : name(n), optional(true), defaultValue(std::move(def)) {}
  static Param optionalNoDefault(const char* n) { return Param(n, Variant::missing()); }
  std::string name;
  bool optional = false;
  Variant defaultValue;
};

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

template <class P>
ParamInfo paramInfo(const Param& p) {
  using T = std::remove_cvref_t<P>;
  ParamInfo info;
  info.name = p.name;
  info.type = vtypeOf<T>();
  info.byRef = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;
  info.optional = p.optional;
  info.defaultValue = p.optional ? p.defaultValue : Variant::missing();
  return info;
}

void checkArgCount(std::span<Variant> args, const MemberInfo& m);

template <auto Fn, size_t... I>
Variant callWith(Object& self, std::span<Variant> args, const MemberInfo& m,
                 std::index_sequence<I...>) {
  using Tr = FnTraits<decltype(Fn)>;
  using C = typename Tr::Class;
  using R = typename Tr::Result;
  auto& obj = static_cast<C&>(self);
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
    (obj.*Fn)(std::get<I>(slots).get()...);
    finisher.done = true;
    (std::get<I>(slots).finish(), ...);
    return Variant();
  } else {
    Variant result = toVariant((obj.*Fn)(std::get<I>(slots).get()...));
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

// Builds the ClassInfo of a class from a declarative table of its members:
//
//   static ClassInfo info = ClassBuilder<clsNum>("qzdata", "clsNum", "{clsid}", "{iid}")
//       .letGet<&clsNum::mName>("mName")
//       .method<&ColPGet::Item>("Item", {"vntIndexKey"}).defaultMember()
//       .build();
//
// Dispatch ids are 1..n in order of first appearance of a name; a property's accessors
// share one id; defaultMember(), newEnum() and id() override the id of the last name.
template <class C>
class ClassBuilder {
 public:
  ClassBuilder(std::string library, std::string name, std::string classUuid,
               std::string interfaceUuid, bool creatable = true) {
    info_.library = std::move(library);
    info_.name = std::move(name);
    info_.uuid = std::move(classUuid);
    info_.iface.name = "_" + info_.name;
    info_.iface.uuid = std::move(interfaceUuid);
    if constexpr (std::is_default_constructible_v<C>) {
      if (creatable) info_.create = [] { return Ref<Object>(std::make_shared<C>()); };
    }
  }

  template <auto Fn>
  ClassBuilder& method(const char* name, std::initializer_list<Param> params = {}) {
    return accessor<Fn>(name, kMethod, params);
  }
  template <auto Fn>
  ClassBuilder& get(const char* name, std::initializer_list<Param> params = {}) {
    return accessor<Fn>(name, kGet, params);
  }
  template <auto Fn>
  ClassBuilder& let(const char* name, std::initializer_list<Param> params = {}) {
    return accessor<Fn>(name, kLet, params);
  }
  template <auto Fn>
  ClassBuilder& set(const char* name, std::initializer_list<Param> params = {}) {
    return accessor<Fn>(name, kSet, params);
  }

  // A stored value property: let accessor, then get accessor.
  template <auto Field>
  ClassBuilder& letGet(const char* name) {
    fieldAccessor<Field>(name, kLet);
    return fieldAccessor<Field>(name, kGet);
  }
  // A stored value property with the get accessor first.
  template <auto Field>
  ClassBuilder& getLet(const char* name) {
    fieldAccessor<Field>(name, kGet);
    return fieldAccessor<Field>(name, kLet);
  }
  // A stored object property: get accessor, then set accessor.
  template <auto Field>
  ClassBuilder& getSet(const char* name) {
    fieldAccessor<Field>(name, kGet);
    return fieldAccessor<Field>(name, kSet);
  }

  // Help string of every accessor of the last member name (UTF-8).
  ClassBuilder& help(const char* text) {
    for (auto& m : info_.iface.members)
      if (m.name == lastName_) m.help = text;
    return *this;
  }
  ClassBuilder& id(DispId id) {
    explicit_[lastName_] = id;
    return *this;
  }
  ClassBuilder& defaultMember() { return id(kDispIdValue); }
  ClassBuilder& newEnum() { return id(kDispIdNewEnum); }

  // A member of the event interface ("__" + class name).
  ClassBuilder& event(const char* name, std::initializer_list<Param> params = {},
                      std::initializer_list<VType> types = {}) {
    if (info_.events.name.empty()) info_.events.name = "__" + info_.name;
    MemberInfo m;
    m.name = name;
    m.kind = kMethod;
    m.id = static_cast<DispId>(info_.events.members.size() + 1);
    auto t = types.begin();
    for (const Param& p : params) {
      ParamInfo pi;
      pi.name = p.name;
      pi.type = t != types.end() ? *t++ : VType::Variant;
      m.params.push_back(pi);
    }
    info_.events.members.push_back(std::move(m));
    return *this;
  }
  ClassBuilder& eventsUuid(std::string uuid) {
    info_.events.uuid = std::move(uuid);
    return *this;
  }

  ClassInfo build() {
    renumber();
    info_.iface.index();
    info_.events.index();
    return std::move(info_);
  }

 private:
  template <auto Fn>
  ClassBuilder& accessor(const char* name, InvokeKind kind, std::initializer_list<Param> params) {
    using Tr = bind::FnTraits<decltype(Fn)>;
    static_assert(std::is_base_of_v<typename Tr::Class, C> ||
                  std::is_same_v<typename Tr::Class, C>);
    MemberInfo m;
    m.name = name;
    m.kind = kind;
    m.thunk = &bind::methodThunk<Fn>;
    m.result = bind::vtypeOf<std::remove_cvref_t<typename Tr::Result>>();
    std::vector<Param> names(params);
    // The assigned value of a let or set accessor needs no name of its own.
    if (names.empty() && Tr::kArity == 1 && (kind == kLet || kind == kSet))
      names.emplace_back("RHS");
    if (names.size() != Tr::kArity)
      throw std::logic_error("parameter names do not match " + m.name);
    addParams<typename Tr::Args>(m, names, std::make_index_sequence<Tr::kArity>());
    return add(std::move(m));
  }
  template <class Args, size_t... I>
  static void addParams(MemberInfo& m, const std::vector<Param>& params,
                        std::index_sequence<I...>) {
    (m.params.push_back(bind::paramInfo<std::tuple_element_t<I, Args>>(params[I])), ...);
  }
  template <auto Field>
  ClassBuilder& fieldAccessor(const char* name, InvokeKind kind) {
    using F = typename bind::FieldOf<Field>::Type;
    MemberInfo m;
    m.name = name;
    m.kind = kind;
    if (kind == kGet) {
      m.thunk = &bind::fieldGet<Field>;
      m.result = bind::vtypeOf<F>();
    } else {
      m.thunk = &bind::fieldPut<Field>;
      ParamInfo p;
      p.name = "RHS";
      p.type = bind::vtypeOf<F>();
      p.byRef = false;
      p.defaultValue = Variant::missing();
      m.params.push_back(p);
    }
    return add(std::move(m));
  }
  ClassBuilder& add(MemberInfo m) {
    lastName_ = m.name;
    info_.iface.members.push_back(std::move(m));
    return *this;
  }

  // Ids 1..n in order of first appearance of a name, skipping the explicit ones.
  void renumber() {
    std::vector<std::pair<std::string, DispId>> assigned;
    DispId next = 0;
    auto taken = [&](DispId id) {
      for (auto& [n, e] : explicit_)
        if (e == id) return true;
      return false;
    };
    for (auto& m : info_.iface.members) {
      DispId id = 0;
      bool found = false;
      for (auto& [n, i] : assigned)
        if (n == m.name) id = i, found = true;
      if (!found) {
        if (auto it = explicit_.find(m.name); it != explicit_.end()) {
          id = it->second;
        } else {
          do ++next;
          while (taken(next));
          id = next;
        }
        for (auto& [n, i] : assigned)
          if (i == id) throw std::logic_error("dispatch id used twice in " + info_.name);
        assigned.emplace_back(m.name, id);
      }
      m.id = id;
    }
  }

  ClassInfo info_;
  std::string lastName_;
  std::map<std::string, DispId> explicit_;
};

}  // namespace qz
