// The object proxy, bound members and enumerators: every component class through one
// generic path over invoke-by-name, with VB's by-reference rules for qz.Ref and qz.Array.
#include "python/proxy.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/automation/dispatch.h"
#include "python/array.h"
#include "python/values.h"

namespace qzpy {

namespace {

using qz::DispId;
using qz::MemberInfo;
using qz::Object;
using qz::Ref;
using qz::Variant;

// Live proxies by object, so that one object keeps one Python identity while any proxy of
// it is alive (`col.Item("k7") is col.Item(1)`). Entries are borrowed references removed
// by the proxy's destructor.
std::unordered_map<const Object*, PyObject*>& liveProxies() {
  static auto* m = new std::unordered_map<const Object*, PyObject*>();
  return *m;
}

struct ObjectProxy {
  explicit ObjectProxy(Ref<Object> o) : obj(std::move(o)) {}
  ObjectProxy(ObjectProxy&& o) noexcept : obj(std::move(o.obj)) {}
  ~ObjectProxy() {
    if (cached) liveProxies().erase(obj.get());
  }
  Ref<Object> obj;
  bool cached = false;
};

// A member read as an attribute that needs arguments: `jb.GetAC` before the call.
struct BoundMember {
  Ref<Object> obj;
  DispId id;
  std::string name;
};

struct Iterator {
  Ref<qz::Enumerator> enumerator;
};

// The arguments of one call: Python values lent to the component as VB variables. A plain
// value goes by value; a qz.Ref box and a qz.Array are the caller's variables and take
// back what the component writes.
class Arguments {
 public:
  Arguments() = default;
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  // Hands every lent array variable back, whatever the call did.
  ~Arguments() {
    for (auto& lent : lent_) {
      std::swap(lent.arr->var, values_[lent.index]);
      lent.arr->lent = false;
    }
  }

  void pack(const MemberInfo* m, const py::args& args, const py::kwargs& kwargs) {
    std::vector<py::handle> at(args.begin(), args.end());
    if (kwargs && kwargs.size()) {
      if (!m) throw py::type_error("keyword arguments need a member with named parameters");
      for (auto [key, value] : kwargs) {
        std::string name = py::str(key);
        size_t i = indexOfParam(*m, name);
        if (i < at.size() && at[i]) throw py::type_error("argument '" + name + "' given twice");
        if (i >= at.size()) at.resize(i + 1);
        at[i] = value;
      }
    }
    // Omitted trailing arguments take their parameters' defaults.
    while (!at.empty() && (!at.back() || at.back().is(types().missing))) at.pop_back();
    values_.resize(at.size());
    for (size_t i = 0; i < at.size(); ++i) {
      if (at[i])
        add(i, at[i]);
      else
        values_[i] = Variant::missing();
    }
  }

  // The value of a property assignment or an indexed let, by value.
  void append(py::handle value) { values_.push_back(toVariant(value)); }

  std::span<Variant> span() { return values_; }

  // qz.Ref boxes receive what the component left in their variables.
  void writeBack() {
    for (auto& [index, box] : refs_) {
      py::object current = box.attr("value");  // held while arr is looked at
      ArrayVar* arr = arrayVar(current);
      if (arr && arr->lent) continue;  // the array itself was lent: it is already updated
      box.attr("value") = fromVariant(values_[index]);
    }
  }

 private:
  static size_t indexOfParam(const MemberInfo& m, const std::string& name) {
    for (size_t i = 0; i < m.params.size(); ++i) {
      if (qz::equalsIgnoreAsciiCase(m.params[i].name, name)) return i;
    }
    throw py::type_error(m.name + "() has no parameter named '" + name + "'");
  }

  void add(size_t i, py::handle value) {
    if (arrayVar(value)) return lend(i, py::reinterpret_borrow<py::object>(value));
    if (isRef(value)) {
      refs_.emplace_back(i, py::reinterpret_borrow<py::object>(value));
      py::object inner = value.attr("value");
      if (arrayVar(inner)) return lend(i, std::move(inner));
      values_[i] = toVariant(inner);
      return;
    }
    values_[i] = toVariant(value);
  }

  // The array variable itself goes to the call (no copy); the same array given twice
  // goes the second time as a copy, as VB passes an expression. The array is held until
  // it is handed back: Python code that runs while later arguments are converted (an
  // __index__, a property of a qz.Ref subclass) may drop every other reference to it.
  void lend(size_t i, py::object holder) {
    ArrayVar* arr = arrayVar(holder);
    if (arr->lent) {
      for (auto& lent : lent_)
        if (lent.arr == arr) values_[i] = values_[lent.index];
      return;
    }
    std::swap(arr->var, values_[i]);
    arr->lent = true;
    lent_.push_back({i, arr, std::move(holder)});
  }

  struct Lent {
    size_t index;
    ArrayVar* arr;
    py::object holder;  // keeps arr alive
  };
  std::vector<Variant> values_;
  std::vector<Lent> lent_;
  std::vector<std::pair<size_t, py::object>> refs_;
};

Object& target(const Ref<Object>& obj) {
  if (!obj) qz::raise(qz::err::kObjectNotSet);
  return *obj;
}

// Invokes an accessor of a member with Python arguments; a Sub gives None.
py::object call(Object& obj, DispId id, int kinds, const py::args& args, const py::kwargs& kwargs,
                py::handle assigned = py::handle()) {
  const MemberInfo* m = obj.classInfo().iface.find(id, kinds);
  Variant result;
  {
    Arguments a;
    a.pack(m, args, kwargs);
    if (assigned) a.append(assigned);
    try {
      result = qz::invoke(obj, id, kinds, a.span());
    } catch (...) {
      // Values written before a failure still reach the caller's variables.
      try {
        a.writeBack();
      } catch (...) {
      }
      throw;
    }
    a.writeBack();
  }
  if (m && m->result == qz::VType::Empty) return py::none();
  return fromVariant(std::move(result));
}

[[noreturn]] void noMember() {
  throwError(qz::Error(qz::err::kNotSupported), types().memberError);
}

const qz::InterfaceInfo& ifaceOf(const Object& obj) {
  return obj.classInfo().iface;
}

std::string describe(const Object& obj) {
  return obj.classInfo().progId();
}

py::object getAttr(ObjectProxy& self, const std::string& name) {
  // VB names start with a letter: anything else is Python's own business (dunder probes
  // of copy, pickle, notebooks).
  if (name.empty() || name[0] == '_') throw py::attribute_error(name);
  Object& obj = target(self.obj);
  const qz::InterfaceInfo& iface = ifaceOf(obj);
  const DispId* id = iface.idOfName(name);
  if (!id) noMember();
  if (const MemberInfo* method = iface.find(*id, qz::kMethod)) {
    // A function without parameters reads like a property; a Sub or anything taking
    // arguments waits to be called.
    if (method->params.empty() && method->result != qz::VType::Empty)
      return call(obj, *id, qz::kMethod, py::args(), py::kwargs());
    return py::cast(BoundMember{self.obj, *id, method->name});
  }
  if (const MemberInfo* get = iface.find(*id, qz::kGet)) {
    if (get->params.empty()) return call(obj, *id, qz::kGet, py::args(), py::kwargs());
    return py::cast(BoundMember{self.obj, *id, get->name});
  }
  noMember();  // assignable only
}

void setAttr(ObjectProxy& self, const std::string& name, py::handle value) {
  if (name.empty() || name[0] == '_') throw py::attribute_error(name);
  Object& obj = target(self.obj);
  const DispId* id = ifaceOf(obj).idOfName(name);
  if (!id) noMember();
  Variant v = toVariant(value);
  int kind = v.isObject() ? qz::kSet : qz::kLet;
  qz::invoke(obj, *id, kind, std::span<Variant>(&v, 1));
}

DispId defaultMember(const Object& obj) {
  if (!ifaceOf(obj).find(qz::kDispIdValue, qz::kMethod | qz::kGet | qz::kLet | qz::kSet))
    throw py::type_error("'" + describe(obj) + "' has no default member");
  return qz::kDispIdValue;
}

py::args keyArgs(py::handle key) {
  if (PyTuple_Check(key.ptr())) return py::reinterpret_borrow<py::args>(key);
  return py::reinterpret_steal<py::args>(py::make_tuple(key).release());
}

Ref<qz::Enumerator> makeIterator(ObjectProxy& self) {
  Object& obj = target(self.obj);
  if (!ifaceOf(obj).find(qz::kDispIdNewEnum, qz::kMethod | qz::kGet))
    throw py::type_error("'" + describe(obj) + "' is not iterable (it has no NewEnum)");
  Ref<Object> e = qz::invoke(obj, qz::kDispIdNewEnum, qz::kMethod | qz::kGet, {}).toObject();
  auto en = std::dynamic_pointer_cast<qz::Enumerator>(e);
  if (!en) qz::raise(qz::err::kNotSupported);
  return en;
}

}  // namespace

py::object wrapObject(Ref<Object> obj) {
  if (!obj) return py::none();
  auto& live = liveProxies();
  if (auto it = live.find(obj.get()); it != live.end())
    return py::reinterpret_borrow<py::object>(it->second);
  const Object* key = obj.get();
  py::object proxy = py::cast(ObjectProxy(std::move(obj)));
  proxy.cast<ObjectProxy*>()->cached = true;
  live.emplace(key, proxy.ptr());
  return proxy;
}

const Ref<Object>* proxyTarget(py::handle h) {
  if (!py::isinstance<ObjectProxy>(h)) return nullptr;
  return &h.cast<ObjectProxy*>()->obj;
}

void bindProxy(py::module_& m) {
  py::class_<ObjectProxy>(m, "Object",
                          "A component object. Attributes are its members by name (any letter "
                          "case): reading one reads a property or calls a function without "
                          "parameters, assigning one assigns the property, and a member taking "
                          "arguments is called like a method.")
      .def("__getattr__", &getAttr)
      .def("__setattr__", &setAttr)
      .def("__call__",
           [](ObjectProxy& self, py::args args, py::kwargs kwargs) {
             Object& obj = target(self.obj);
             return call(obj, defaultMember(obj), qz::kMethod | qz::kGet, args, kwargs);
           })
      .def("__getitem__",
           [](ObjectProxy& self, py::handle key) {
             Object& obj = target(self.obj);
             return call(obj, defaultMember(obj), qz::kMethod | qz::kGet, keyArgs(key),
                         py::kwargs());
           })
      .def("__setitem__",
           [](ObjectProxy& self, py::handle key, py::handle value) {
             Object& obj = target(self.obj);
             int kind = proxyTarget(value) || value.is_none() ? qz::kSet : qz::kLet;
             call(obj, defaultMember(obj), kind, keyArgs(key), py::kwargs(), value);
           })
      .def("__iter__", [](ObjectProxy& self) { return Iterator{makeIterator(self)}; })
      .def("__dir__",
           [](ObjectProxy& self) {
             py::list names;
             std::vector<std::string> seen;
             for (const MemberInfo& mi : ifaceOf(target(self.obj)).members) {
               if (std::find(seen.begin(), seen.end(), mi.name) != seen.end()) continue;
               seen.push_back(mi.name);
               names.append(mi.name);
             }
             return names;
           })
      .def("__repr__", [](ObjectProxy& self) {
        char address[32];
        std::snprintf(address, sizeof address, "%p", static_cast<void*>(self.obj.get()));
        return "<qz.Object " + describe(target(self.obj)) + " at " + address + ">";
      });

  py::class_<BoundMember>(m, "Member", "A member of a component object, waiting to be called.")
      .def("__call__",
           [](BoundMember& self, py::args args, py::kwargs kwargs) {
             return call(target(self.obj), self.id, qz::kMethod | qz::kGet, args, kwargs);
           })
      .def("__repr__",
           [](BoundMember& self) {
             return "<qz.Member " + describe(target(self.obj)) + "." + self.name + ">";
           })
      // The same line `qz call --list` prints: name, parameters, what it does.
      .def_property_readonly("__doc__", [](BoundMember& self) {
        return qz::describeMember(target(self.obj).classInfo(), self.id);
      });

  py::class_<Iterator>(m, "_Iterator")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", [](Iterator& self) {
        Variant item;
        if (!self.enumerator->next(item)) throw py::stop_iteration();
        return fromVariant(std::move(item));
      });
}

}  // namespace qzpy
