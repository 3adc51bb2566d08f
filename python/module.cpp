// The Python module `qz`: every registered component class, late-bound, from Python.
// Creation by class name, qz.Error for run-time errors, type info, and the throttle.
#include <pybind11/eval.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/automation/registry.h"
#include "platform/platform.h"
#include "python/array.h"
#include "python/history.h"
#include "python/proxy.h"
#include "python/streams.h"
#include "python/values.h"

namespace qzpy {

namespace {

// The module's pure-Python types. Error keeps VB's number and description; MemberError is
// also an AttributeError so that getattr/hasattr behave; Ref is the by-reference box.
constexpr const char* kPythonTypes = R"py(
class _EmptyType:
    """The empty variant: a variable that was never assigned."""
    __slots__ = ()
    def __repr__(self):
        return "qz.Empty"
    def __bool__(self):
        return False
    def __reduce__(self):
        return "Empty"

class _MissingType:
    """An omitted optional argument: the parameter takes its default."""
    __slots__ = ()
    def __repr__(self):
        return "qz.Missing"
    def __reduce__(self):
        return "Missing"

Empty = _EmptyType()
Missing = _MissingType()

class Error(Exception):
    """A run-time error of a component, with VB's error number and description."""
    def __init__(self, number, description=None):
        if description is None:
            description = _describe(number)
        super().__init__(number, description)
        self.number = number
        self.description = description
    def __str__(self):
        return f"error {self.number}: {self.description}"

class MemberError(Error, AttributeError):
    """An attribute that names no member of the object (error 438)."""

class Ref:
    """A variable passed by reference: after the call, value holds what the component
    wrote into it (a plain value is passed by value and keeps nothing)."""
    __slots__ = ("value",)
    def __init__(self, value=Empty):
        self.value = value
    def __repr__(self):
        return f"qz.Ref({self.value!r})"
)py";

// Every class of the product's libraries, loaded or not: listing them loads nothing.
// Kept with the libraries' registrations by a test that loads every library.
constexpr const char* kProductClasses[] = {
    "qzdata.clsNum",         "qzdata.ClsData",        "qzdata.ColData",
    "qzdata.ColPGet",        "qzdata.ColLGet",        "qzdata.ColPD",
    "qzdata.ColLD",          "qzdata.CaiPiao",        "qzdata.ColCaiPiao",
    "qzdata.ClsAnalyseData", "qzdata.ColAnalyseData", "qzdata.clsZhiBiao",
    "qzdata.ColZB",          "qzdata.clsGS",          "qzdata.ColGS",
    "qzcalc.clsJBJS",        "qzconf.clsCP",          "qzlink.LinkContrl",
    "qzweb.myWeb",           "qzbutton.qzBut",
};

// The product's classes, then any other class registered so far (a library of the
// caller's own); with loadedOnly the classes registered so far alone.
std::vector<std::string> allClasses(bool loadedOnly = false) {
  // The product's names come first in their fixed order, then each registered class not already
  // listed; loaded=True skips the fixed list and leaves the registry's classes alone.
  std::vector<std::string> ids;
  if (!loadedOnly) ids.assign(std::begin(kProductClasses), std::end(kProductClasses));
  for (const qz::ClassInfo* c : qz::Registry::instance().classes()) {
    std::string id = c->progId();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

// One accessor of a published member.
struct TypeEntry {
  std::string name;
  // kind is the text from invokeKindName for the accessor's invoke kind.
  std::string kind;  // method, get, let, set
  // The member's id from its MemberInfo.
  int32_t id;
  std::string help;
  std::vector<std::string> params;
};

// A string is taken as a class name and a new object is created from it, so
// typeinfo("qzcalc.clsJBJS") makes an instance; a proxy whose target is unset raises error
// ObjectNotSet.
qz::Ref<qz::Object> objectOf(py::handle h) {
  if (PyUnicode_Check(h.ptr())) return qz::createObject(py::str(h).cast<std::string>());
  const qz::Ref<qz::Object>* obj = proxyTarget(h);
  if (!obj) throw py::type_error("typeinfo takes a qz.Object or a class name");
  if (!*obj) qz::raise(qz::err::kObjectNotSet);
  return *obj;
}

// One entry per member record of the interface, in its order, with only the parameter names kept.
std::vector<TypeEntry> typeInfo(py::handle h) {
  qz::Ref<qz::Object> obj = objectOf(h);
  std::vector<TypeEntry> out;
  for (const qz::MemberInfo& m : obj->classInfo().iface.members) {
    TypeEntry e{m.name, qz::invokeKindName(m.kind), m.id, m.help, {}};
    for (const qz::ParamInfo& p : m.params) e.params.push_back(p.name);
    out.push_back(std::move(e));
  }
  return out;
}

// throwError turns e into the Python exception and throws it as error_already_set; restore() puts
// that exception back as the current Python error, which is what the translator below must leave
// behind.
void setError(const qz::Error& e) {
  try {
    throwError(e);
  } catch (py::error_already_set& err) {
    err.restore();
  }
}

}  // namespace

}  // namespace qzpy

PYBIND11_MODULE(qz, m) {
  namespace py = pybind11;
  using namespace qzpy;

  m.doc() =
      "Late-bound access to every registered component class: qz.CreateObject(\"qzcalc.clsJBJS\") "
      "returns a proxy whose attributes are the class's members.";

  // Error.__init__ calls _describe when no description is given, so qz.Error(number) gets the
  // standard description for that number.
  m.def("_describe", [](int number) { return fromText(qz::standardDescription(number)); });
  py::exec(kPythonTypes, m.attr("__dict__"));
  // The Python types just created are stored in types() so the C++ conversions use these classes
  // and singletons.
  Types& t = types();
  t.error = m.attr("Error");
  t.memberError = m.attr("MemberError");
  t.ref = m.attr("Ref");
  t.empty = m.attr("Empty");
  t.missing = m.attr("Missing");
  // Each pure-Python type is marked as belonging to qz, so it reports qz as its module.
  for (const char* name : {"_EmptyType", "_MissingType", "Error", "MemberError", "Ref"})
    m.attr(name).attr("__module__") = "qz";

  // Only qz::Error is handled here; any other exception leaves the lambda uncaught, so pybind11
  // goes on to its other translators.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const qz::Error& e) {
      setError(e);
    }
  });

  // The array, proxy, streams and history bindings are added to the same module.
  bindArray(m);
  bindProxy(m);
  bindStreams(m);
  bindHistory(m);

  py::class_<TypeEntry>(m, "MemberInfo", "One accessor of a published member.")
      .def_readonly("name", &TypeEntry::name)
      .def_readonly("kind", &TypeEntry::kind)
      .def_readonly("id", &TypeEntry::id)
      .def_readonly("help", &TypeEntry::help)
      .def_readonly("params", &TypeEntry::params)
      .def("__repr__", [](const TypeEntry& e) {
        return "<qz.MemberInfo " + e.kind + " " + e.name + " id=" + std::to_string(e.id) + ">";
      });

  m.def(
      "CreateObject",
      [](const std::string& progId) {
        // Only error CantCreateObject is enriched; any other error from creation is rethrown
        // unchanged.
        try {
          // Called from here, so that libraries load from this module's folder.
          return wrapObject(qz::createObject(progId));
        } catch (const qz::Error& e) {
          if (e.number() != qz::err::kCantCreateObject) throw;
          // The description gains the asked name and every known class, as in ": no class
          // 'qzcalc.Foo'; the classes are qzdata.clsNum, qzdata.ClsData, ...".
          std::string known;
          for (const std::string& id : allClasses()) known += (known.empty() ? "" : ", ") + id;
          throw qz::Error(e.number(), e.description() + qz::fromUtf8(": no class '" + progId +
                                                                     "'; the classes are " + known));
        }
      },
      py::arg("progid"),
      "Creates an object by class name (library.Class); error 429 when it cannot be made, "
      "with the names of the classes that exist.");
  m.def("typeinfo", &typeInfo, py::arg("obj"),
        "The published members of an object (or of a class name) in interface order, one "
        "entry per accessor.");
  m.def(
      "classes",
      &allClasses, py::arg("loaded") = false,
      "Prog ids of every class of the product's libraries, loaded or not, then of any other "
      "class registered so far; with loaded=True only the classes of the libraries loaded "
      "so far.");
  // The setting goes to the platform, so it applies to everything created through this module
  // afterwards.
  m.def(
      "set_throttle", [](int32_t ms) { qz::Platform::current().setThrottle(ms); }, py::arg("ms"),
      "The pause, in milliseconds, that long generations take to let a screen breathe (-1: "
      "what each asks). The module sets 0 when it loads.");
  // Returns the platform's setting as it stands, 0 after the module has loaded unless set_throttle
  // changed it.
  m.def("get_throttle", [] { return qz::Platform::current().throttleSetting(); });

  // A script has no screen to let breathe.
  qz::Platform::current().setThrottle(0);
}
