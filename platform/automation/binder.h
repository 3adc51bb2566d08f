// The binder: a class publishes its interface as one declarative table next to it
// (ClassBuilder), and the generic thunks behind the table convert arguments by VB's
// rules and write by-reference arguments back, so that no class unpacks its own
// arguments. Class tables include this file; callers include dispatch.h.
#pragma once

#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/automation/binder_detail.h"
#include "platform/automation/object.h"

namespace qz {

// A parameter of a bound member: a name, optionally with a default value. byRef follows
// the C++ signature (T& is by reference).
struct Param {
  Param(const char* n) : name(n) {}
  Param(const char* n, Variant def) : name(n), optional(true), defaultValue(std::move(def)) {}
  std::string name;
  bool optional = false;
  Variant defaultValue;
};

// Builds the ClassInfo of a class from a declarative table of its members:
//
//   static ClassInfo info = ClassBuilder<clsNum>("qzdata", "clsNum", "{clsid}", "{iid}")
//       .letGet<&clsNum::mName>("mName")
//       .method<&ColPGet::Item>("Item", {"vntIndexKey"}).defaultMember()
//       .build();
//
// A method may also be a free function (`method<&qzcalc::GetSmall>`): a class whose
// member only hands its arguments on publishes the function itself.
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
  // Adds to the class's side table of notes: one line of English per member name,
  // shown to people browsing the class (ClassInfo::notes). May be called more than once.
  ClassBuilder& notes(std::initializer_list<std::pair<const char*, const char*>> table) {
    for (const auto& [member, text] : table) info_.notes.emplace_back(member, text);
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
    // A member function of the class, or a free function that needs no object.
    static_assert(std::is_void_v<typename Tr::Class> || std::is_base_of_v<typename Tr::Class, C> ||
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
    (m.params.push_back(paramInfo<std::tuple_element_t<I, Args>>(params[I])), ...);
  }
  template <class P>
  static ParamInfo paramInfo(const Param& p) {
    using T = std::remove_cvref_t<P>;
    ParamInfo info;
    info.name = p.name;
    info.type = bind::vtypeOf<T>();
    info.byRef = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;
    info.optional = p.optional;
    info.defaultValue = p.optional ? p.defaultValue : Variant::missing();
    return info;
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
