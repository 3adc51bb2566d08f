// Conversions between Python values and Variants, and run-time errors as qz.Error.
#include "python/values.h"

#include <datetime.h>

#include <climits>
#include <cstring>

#include "python/array.h"
#include "python/proxy.h"

namespace qzpy {

namespace {

PyDateTime_CAPI* dateTimeApi() {
  if (!PyDateTimeAPI) {
    PyDateTime_IMPORT;
    if (!PyDateTimeAPI) throw py::error_already_set();
  }
  return PyDateTimeAPI;
}

qz::Date dateOf(int y, int mo, int d, int h, int mi, int s, int us) {
  qz::Date date = qz::makeDate(y, mo, d, h, mi, s);
  // Before the zero date VB keeps the time of day as a positive fraction of a negative
  // day number, so the fraction of a second moves away from zero as well.
  double frac = us / 86400e6;
  date.serial += date.serial < 0 ? -frac : frac;
  return date;
}

qz::Variant intToVariant(py::handle value) {
  int overflow = 0;
  long long n = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
  // A whole number beyond Long is a Double, as VB types its literals.
  if (!overflow && n >= INT32_MIN && n <= INT32_MAX) return qz::Variant(static_cast<int32_t>(n));
  double d = PyLong_AsDouble(value.ptr());
  if (d == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    qz::raise(qz::err::kOverflow);
  }
  return qz::Variant(d);
}

// The interpreter's own recursion guard around one level of a nested value: a list that
// holds itself, or nesting deeper than the recursion limit, raises RecursionError
// instead of running the C stack out.
class RecursionGuard {
 public:
  explicit RecursionGuard(const char* where) {
    if (Py_EnterRecursiveCall(where)) throw py::error_already_set();
  }
  ~RecursionGuard() { Py_LeaveRecursiveCall(); }
  RecursionGuard(const RecursionGuard&) = delete;
  RecursionGuard& operator=(const RecursionGuard&) = delete;
};

// isinstance() that lets an exception of the object's own code (a __class__ property)
// propagate as itself.
bool isInstance(py::handle value, py::handle type) {
  int r = PyObject_IsInstance(value.ptr(), type.ptr());
  if (r < 0) throw py::error_already_set();
  return r == 1;
}

}  // namespace

bool isRef(py::handle value) {
  return isInstance(value, types().ref);
}

Types& types() {
  // Never destroyed: the module's objects must outlive every proxy torn down at exit.
  static Types* t = new Types();
  return *t;
}

qz::Text toText(py::handle s) {
  if (!PyUnicode_Check(s.ptr())) throw py::type_error("a str is required");
  py::bytes raw = py::reinterpret_steal<py::bytes>(
      PyUnicode_AsEncodedString(s.ptr(), "utf-16-le", "surrogatepass"));
  if (!raw) throw py::error_already_set();
  char* data = nullptr;
  Py_ssize_t size = 0;
  if (PyBytes_AsStringAndSize(raw.ptr(), &data, &size) != 0) throw py::error_already_set();
  qz::Text out(static_cast<size_t>(size) / 2, u'\0');
  if (size) std::memcpy(out.data(), data, static_cast<size_t>(size));
  return out;
}

py::str fromText(qz::TextView t) {
  int byteorder = -1;  // little endian, as the units lie in memory on this platform
  PyObject* s =
      PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(t.data()),
                            static_cast<Py_ssize_t>(t.size() * 2), "surrogatepass", &byteorder);
  if (!s) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

qz::Variant toVariant(py::handle value) {
  PyObject* p = value.ptr();
  if (p == Py_None) return qz::Variant::nothing();
  if (PyBool_Check(p)) return qz::Variant(p == Py_True);
  if (PyLong_Check(p)) return intToVariant(value);
  if (PyFloat_Check(p)) return qz::Variant(PyFloat_AS_DOUBLE(p));
  if (PyUnicode_Check(p)) return qz::Variant(toText(value));
  const Types& t = types();
  if (value.is(t.empty)) return qz::Variant();
  if (value.is(t.missing)) return qz::Variant::missing();
  if (auto* target = proxyTarget(value)) return qz::Variant(*target);
  if (ArrayVar* a = arrayVar(value)) return a->var;
  if (isInstance(value, t.ref)) {
    RecursionGuard guard(" while converting the value of a qz.Ref");
    py::object inner = value.attr("value");  // held: the box may let go of it meanwhile
    return toVariant(inner);
  }
  if (PyList_Check(p) || PyTuple_Check(p)) {
    RecursionGuard guard(" while converting a list");
    return listToArray(value);
  }
  if (PyBytes_Check(p) || PyByteArray_Check(p)) return bytesToArray(value);
  dateTimeApi();
  if (PyDateTime_Check(p))
    return qz::Variant(dateOf(PyDateTime_GET_YEAR(p), PyDateTime_GET_MONTH(p),
                              PyDateTime_GET_DAY(p), PyDateTime_DATE_GET_HOUR(p),
                              PyDateTime_DATE_GET_MINUTE(p), PyDateTime_DATE_GET_SECOND(p),
                              PyDateTime_DATE_GET_MICROSECOND(p)));
  if (PyDate_Check(p))
    return qz::Variant(
        dateOf(PyDateTime_GET_YEAR(p), PyDateTime_GET_MONTH(p), PyDateTime_GET_DAY(p), 0, 0, 0, 0));
  if (PyTime_Check(p))
    return qz::Variant(dateOf(1899, 12, 30, PyDateTime_TIME_GET_HOUR(p),
                              PyDateTime_TIME_GET_MINUTE(p), PyDateTime_TIME_GET_SECOND(p),
                              PyDateTime_TIME_GET_MICROSECOND(p)));
  // Numbers of other libraries (numpy's among them) by the protocols they offer.
  if (PyIndex_Check(p)) {
    py::object n = py::reinterpret_steal<py::object>(PyNumber_Index(p));
    if (!n) throw py::error_already_set();  // the caller's own __index__ raised
    return intToVariant(n);
  }
  if (Py_TYPE(p)->tp_as_number && Py_TYPE(p)->tp_as_number->nb_float) {
    double d = PyFloat_AsDouble(p);
    if (d == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return qz::Variant(d);
  }
  throw py::type_error(std::string("a ") + Py_TYPE(p)->tp_name +
                       " cannot be passed to a component");
}

py::object fromVariant(qz::Variant v) {
  switch (v.type()) {
    case qz::VType::Empty:
      return types().empty;
    case qz::VType::Missing:
      return types().missing;
    case qz::VType::Integer:
      return py::int_(*v.getIf<int16_t>());
    case qz::VType::Long:
      return py::int_(*v.getIf<int32_t>());
    case qz::VType::Byte:
      return py::int_(*v.getIf<uint8_t>());
    case qz::VType::Single:
      return py::float_(*v.getIf<float>());
    case qz::VType::Double:
      return py::float_(*v.getIf<double>());
    case qz::VType::Boolean:
      return py::bool_(*v.getIf<bool>());
    case qz::VType::String:
      return fromText(*v.getIf<qz::Text>());
    case qz::VType::Object:
      return wrapObject(*v.getIf<qz::Ref<qz::Object>>());
    case qz::VType::Date: {
      qz::DateParts d = qz::dateParts(*v.getIf<qz::Date>());
      PyDateTime_CAPI* api = dateTimeApi();
      PyObject* o = api->DateTime_FromDateAndTime(d.year, d.month, d.day, d.hour, d.minute,
                                                  d.second, 0, Py_None, api->DateTimeType);
      if (!o) throw py::error_already_set();
      return py::reinterpret_steal<py::object>(o);
    }
    default:
      if (v.isArray()) return wrapArray(std::move(v));
      throw py::type_error("a value of an unknown type came back from a component");
  }
}

void throwError(const qz::Error& e, py::handle type) {
  py::object t = py::reinterpret_borrow<py::object>(type ? type : types().error);
  py::object exc = t(e.number(), fromText(e.description()));
  PyErr_SetObject(t.ptr(), exc.ptr());
  throw py::error_already_set();
}

}  // namespace qzpy
