// qz.Array: VB array variables from Python, with their own element type and bounds.
#include "python/array.h"

#include <climits>
#include <string>
#include <vector>

#include "python/values.h"

namespace qzpy {

namespace {

using qz::VType;

// TypeName pairs a name accepted from Python with its element type; kTypeNames is searched both
// ways, name to type in elementTypeOf and type to name in nameOf.
struct TypeName {
  const char* name;
  VType type;
};
// Each element type appears once here, so nameOf always reports String as "text" even though
// elementTypeOf also accepts "string".
constexpr TypeName kTypeNames[] = {
    {"integer", VType::Integer}, {"long", VType::Long},   {"double", VType::Double},
    {"byte", VType::Byte},       {"text", VType::String}, {"variant", VType::Variant},
};

// The name is taken by value so it can be lowercased in place; only ASCII A to Z are folded, so
// "Long" and "LONG" both give Long, and any name not found raises ValueError listing the accepted
// names.
VType elementTypeOf(std::string name) {
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // "string" is checked apart from the table so that the table keeps a single name per type for
  // nameOf.
  if (name == "string") return VType::String;
  for (const auto& t : kTypeNames)
    if (name == t.name) return t.type;
  throw py::value_error("unknown array type '" + name +
                        "': integer, long, double, byte, text or variant");
}

// A type with no entry in kTypeNames reports "variant", matching neverCreated, which makes a
// Variant array for any unlisted type.
const char* nameOf(VType type) {
  for (const auto& t : kTypeNames)
    if (t.type == type) return t.name;
  return "variant";
}

// A never-created array of an element type (VB's `Dim a() As Long`).
qz::AnyArray neverCreated(VType type) {
  // Each listed element type gets the SafeArray of its C++ element; the std::visit calls in
  // makeArray and create2d then redim whichever alternative was chosen here.
  switch (type) {
    case VType::Integer:
      return qz::AnyArray{qz::SafeArray<int16_t>()};
    case VType::Long:
      return qz::AnyArray{qz::SafeArray<int32_t>()};
    case VType::Double:
      return qz::AnyArray{qz::SafeArray<double>()};
    case VType::Byte:
      return qz::AnyArray{qz::SafeArray<uint8_t>()};
    case VType::String:
      return qz::AnyArray{qz::SafeArray<qz::Text>()};
    default:
      return qz::AnyArray{qz::SafeArray<qz::Variant>()};
  }
}

// The upper bound of n elements from lb; a bound beyond Long overflows as in VB.
int32_t upperOf(int32_t lb, int64_t n) {
  // The sum is done in 64 bits so it cannot wrap before the check: lb = 2147483000 with n = 1000
  // gives 2147483999, above INT32_MAX, so error Overflow; n = 0 gives ub = lb - 1.
  int64_t ub = static_cast<int64_t>(lb) + n - 1;
  if (ub > INT32_MAX) qz::raise(qz::err::kOverflow);
  return static_cast<int32_t>(ub);
}

// The reference points into a.var and is valid only until the variable is reassigned, which is why
// the item methods convert every Python value before calling this.
qz::AnyArray& arrayOf(ArrayVar& a) {
  // A component may have stored a scalar in the variable through a Variant parameter.
  qz::AnyArray* any = a.var.array();
  if (!any) qz::raise(qz::err::kTypeMismatch);
  return *any;
}

// Any object with __index__ is accepted, floats are not; PyNumber_Index returns a new reference,
// hence the steal, and a null result means a Python error is already set. A value beyond long long
// sets overflow, and it or any value outside Long raises error Subscript, as a[2**40] does.
int32_t indexOf(py::handle h) {
  if (!PyIndex_Check(h.ptr())) throw py::type_error("array indices are whole numbers");
  py::object n = py::reinterpret_steal<py::object>(PyNumber_Index(h.ptr()));
  if (!n) throw py::error_already_set();
  int overflow = 0;
  long long i = PyLong_AsLongLongAndOverflow(n.ptr(), &overflow);
  if (overflow || i < INT32_MIN || i > INT32_MAX) qz::raise(qz::err::kSubscript);
  return static_cast<int32_t>(i);
}

// One or two indices of a subscript.
std::vector<int32_t> indicesOf(py::handle key) {
  // a[3] arrives as the plain key 3 and a[1, 2] as the tuple (1, 2); a[(3,)] works like a[3],
  // while an empty tuple or three or more indices raise error Subscript.
  if (!PyTuple_Check(key.ptr())) return {indexOf(key)};
  py::tuple t = py::reinterpret_borrow<py::tuple>(key);
  if (t.size() != 1 && t.size() != 2) qz::raise(qz::err::kSubscript);
  std::vector<int32_t> at;
  for (py::handle h : t) at.push_back(indexOf(h));
  return at;
}

// The items are collected first so that any iterable, a generator included, is read once and its
// length is known before the redim: values [7, 8, 9] with lbound 1 give bounds 1 To 3, and an
// empty list gives upperOf(lbound, 0) = lbound - 1.
ArrayVar makeArray(py::object values, const std::string& type, int32_t lbound) {
  qz::AnyArray any = neverCreated(elementTypeOf(type));
  if (!values.is_none()) {
    std::vector<py::object> items;
    for (py::handle item : values) items.push_back(py::reinterpret_borrow<py::object>(item));
    int32_t ub = upperOf(lbound, static_cast<int64_t>(items.size()));
    std::visit([&](auto& x) { x.redim(lbound, ub); }, any.a);
    // The index is formed in 64 bits and narrowed; it fits because upperOf already checked lbound
    // + size - 1 against Long.
    for (size_t k = 0; k < items.size(); ++k)
      any.set(static_cast<int32_t>(lbound + static_cast<int64_t>(k)), toVariant(items[k]));
  }
  return ArrayVar{qz::Variant(std::move(any))};
}

// No element is set: both dimensions are redimmed, so rows = 3, cols = 4 with lbounds (1, 1) give
// 1 To 3, 1 To 4.
ArrayVar create2d(int64_t rows, int64_t cols, const std::string& type,
                  std::pair<int32_t, int32_t> lbounds) {
  qz::AnyArray any = neverCreated(elementTypeOf(type));
  int32_t ub1 = upperOf(lbounds.first, rows), ub2 = upperOf(lbounds.second, cols);
  std::visit([&](auto& x) { x.redim(lbounds.first, ub1, lbounds.second, ub2); }, any.a);
  return ArrayVar{qz::Variant(std::move(any))};
}

// Only the first dimension is counted, so len of a two-dimensional array is its row count,
// matching the rows of tolist; the 64-bit subtraction keeps bounds INT32_MIN To INT32_MAX from
// overflowing.
int64_t lengthOf(const qz::AnyArray& a) {
  if (!a.created()) return 0;
  return static_cast<int64_t>(a.ubound(1)) - a.lbound(1) + 1;
}

// The counters are 64-bit so that i <= ubound ends even when the upper bound is INT32_MAX, where
// an int32 counter would wrap.
py::list toList(ArrayVar& self) {
  const qz::AnyArray& a = arrayOf(self);
  py::list out;
  if (!a.created()) return out;
  if (a.dims() == 1) {
    for (int64_t i = a.lbound(1); i <= a.ubound(1); ++i)
      out.append(fromVariant(a.at(static_cast<int32_t>(i))));
    return out;
  }
  // Rows follow the first index: a 2 x 3 array from 0 gives [[a(0,0), a(0,1), a(0,2)], [a(1,0),
  // a(1,1), a(1,2)]].
  for (int64_t i = a.lbound(1); i <= a.ubound(1); ++i) {
    py::list row;
    for (int64_t j = a.lbound(2); j <= a.ubound(2); ++j)
      row.append(fromVariant(a.at(static_cast<int32_t>(i), static_cast<int32_t>(j))));
    out.append(row);
  }
  return out;
}

// Gives VB's bounds text, such as "0 To 2, 1 To 4" for two dimensions.
std::string boundsText(const qz::AnyArray& a) {
  std::string s;
  for (int d = 1; d <= a.dims(); ++d) {
    if (d > 1) s += ", ";
    s += std::to_string(a.lbound(d)) + " To " + std::to_string(a.ubound(d));
  }
  return s;
}

// A scalar held by the variable, a never-created array, a one-dimensional array and a
// two-dimensional one each get their own form; the first three never call arrayOf, so repr works
// on a variable holding no array.
std::string repr(ArrayVar& self) {
  const qz::AnyArray* a = self.var.array();
  if (!a) return "<qz.Array holding " + std::string(qz::typeName(self.var.type())) + ">";
  std::string type = nameOf(a->elementType());
  if (!a->created()) return "qz.Array(None, type='" + type + "')";
  std::string items = py::repr(toList(self));
  // The one-dimensional form is a constructor call that rebuilds an equal array when evaluated;
  // two dimensions have no such call, so bounds and rows are shown in angle brackets.
  if (a->dims() == 1)
    return "qz.Array(" + items + ", type='" + type + "', lbound=" + std::to_string(a->lbound(1)) +
           ")";
  return "<qz.Array " + type + "(" + boundsText(*a) + ") " + items + ">";
}

}  // namespace

// The isinstance test comes first so that cast is reached only for a qz.Array; the pointer is into
// the Python object and lives as long as h.
ArrayVar* arrayVar(py::handle h) {
  if (!py::isinstance<ArrayVar>(h)) return nullptr;
  return h.cast<ArrayVar*>();
}

// The new qz.Array starts with lent false.
py::object wrapArray(qz::Variant array) {
  return py::cast(ArrayVar{std::move(array)});
}

// Any iterable is accepted by PySequence_Tuple; the result is always a Variant array from 0, so
// [1, "a"] gives 0 To 1 of Variants.
qz::Variant listToArray(py::handle seq) {
  // A snapshot of the items, each held: converting one may run code that changes the list.
  py::tuple held = py::reinterpret_steal<py::tuple>(PySequence_Tuple(seq.ptr()));
  if (!held) throw py::error_already_set();
  std::vector<qz::Variant> items;
  items.reserve(held.size());
  for (py::handle item : held) items.push_back(toVariant(item));
  return qz::Variant(qz::SafeArray<qz::Variant>::fromVector(std::move(items), 0));
}

// A three-byte object gives a Byte array 0 To 2 holding the same bytes.
qz::Variant bytesToArray(py::handle bytes) {
  std::string raw = py::bytes(py::reinterpret_borrow<py::object>(bytes));
  return qz::Variant(
      qz::SafeArray<uint8_t>::fromVector(std::vector<uint8_t>(raw.begin(), raw.end()), 0));
}

// Every method finds the array through self.var on each call, so a component that re-creates the
// variable between calls is seen by the next one.
void bindArray(py::module_& m) {
  py::class_<ArrayVar>(m, "Array",
                       "A VB array variable: element type, bounds per dimension (one or two), "
                       "indexed with VB indices. Passed to a by-reference parameter it receives "
                       "the component's writes, and a component that re-creates the array "
                       "re-creates it here.")
      .def(py::init(&makeArray), py::arg("values") = py::none(), py::arg("type") = "long",
           py::arg("lbound") = 0,
           "An array of values with bounds lbound to lbound + len - 1, converted to type "
           "(integer, long, double, byte, text, variant) by VB rules; values None gives a "
           "never-created array.")
      .def_static("create2d", &create2d, py::arg("rows"), py::arg("cols"), py::arg("type") = "long",
                  py::arg("lbounds") = std::pair<int32_t, int32_t>(0, 0),
                  "A two-dimensional array of rows x cols zero (or empty) elements.")
      .def(
          "lbound", [](ArrayVar& self, int dim) { return arrayOf(self).lbound(dim); },
          py::arg("dim") = 1)
      .def(
          "ubound", [](ArrayVar& self, int dim) { return arrayOf(self).ubound(dim); },
          py::arg("dim") = 1)
      .def_property_readonly("dims", [](ArrayVar& self) { return arrayOf(self).dims(); })
      .def_property_readonly("type",
                             [](ArrayVar& self) { return nameOf(arrayOf(self).elementType()); })
      .def_property_readonly("created", [](ArrayVar& self) { return arrayOf(self).created(); })
      .def("__getitem__",
           [](ArrayVar& self, py::handle key) {
             // Indices first: their __index__ may run code that re-creates the array.
             std::vector<int32_t> at = indicesOf(key);
             // The array reference is taken only after indicesOf, whose __index__ calls may have
             // re-created it.
             const qz::AnyArray& a = arrayOf(self);
             return fromVariant(at.size() == 2 ? a.at(at[0], at[1]) : a.at(at[0]));
           })
      .def("__setitem__",
           [](ArrayVar& self, py::handle key, py::handle value) {
             // Everything of Python's first: converting may run code that re-creates
             // the array under a reference taken earlier.
             std::vector<int32_t> at = indicesOf(key);
             qz::Variant v = toVariant(value);
             qz::AnyArray& a = arrayOf(self);
             // Two indices go to the two-index set and one to the one-index set; at most two can
             // reach here.
             if (at.size() == 2) return a.set(at[0], at[1], v);
             a.set(at[0], v);
           })
      .def("__len__", [](ArrayVar& self) { return lengthOf(arrayOf(self)); })
      .def("__iter__", [](ArrayVar& self) { return py::iter(toList(self)); })
      .def("tolist", &toList,
           "The elements from the lower to the upper bound; a two-dimensional array as a list "
           "of rows (first index).")
      .def("__bytes__",
           [](ArrayVar& self) {
             // bytes() works on any element type by first converting the elements into a separate
             // Byte array b, whose buffer is then copied into the result.
             qz::SafeArray<uint8_t> b = qz::convertArray<uint8_t>(arrayOf(self));
             return py::bytes(reinterpret_cast<const char*>(b.data()), b.size());
           })
      .def("copy", [](ArrayVar& self) { return ArrayVar{self.var}; })
      .def(
          "__eq__",
          [](ArrayVar& self, py::handle other) -> py::object {
            // Anything but a qz.Array gives NotImplemented, so Python tries the reflected
            // comparison and a == [1, 2] becomes False instead of raising; two arrays compare by
            // the Variant comparison of their variables.
            ArrayVar* o = arrayVar(other);
            if (!o) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            return py::bool_(self.var == o->var);
          },
          py::is_operator())
      .def("__repr__", &repr);
}

}  // namespace qzpy
