// Python values <-> Variants for the qz module: the rules a late-bound VB caller applies
// to its own variables (None is Nothing, str is UTF-16 code units one to one, ...).
#pragma once

#include <pybind11/pybind11.h>

#include "platform/automation/variant.h"

namespace qzpy {

namespace py = pybind11;

// The module's own Python types and singletons, set once when the module loads.
struct Types {
  py::object error;        // qz.Error
  py::object memberError;  // an unknown attribute: qz.Error and AttributeError at once
  py::object ref;          // qz.Ref, a by-reference box
  py::object empty;        // qz.Empty
  py::object missing;      // qz.Missing
};
Types& types();

// A str as UTF-16 code units, lone surrogates included; TypeError for anything else.
qz::Text toText(py::handle s);
py::str fromText(qz::TextView t);

// True for a qz.Ref box (of a subclass too); an exception of the object's own code
// propagates.
bool isRef(py::handle value);

// A Python value as a Variant passed by value: arrays and boxes are copied.
qz::Variant toVariant(py::handle value);
// A Variant as a Python value; an array becomes a new qz.Array holding it.
py::object fromVariant(qz::Variant v);

// Raises a Python exception of type (qz.Error by default) for a run-time error.
[[noreturn]] void throwError(const qz::Error& e, py::handle type = py::handle());

}  // namespace qzpy
