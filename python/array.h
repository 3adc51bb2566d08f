// qz.Array: a Python handle on a VB array variable, so that a component can write into it
// or re-create it in place through a by-reference parameter.
#pragma once

#include <pybind11/pybind11.h>

#include "platform/automation/variant.h"

namespace qzpy {

namespace py = pybind11;

struct ArrayVar {
  // The variable itself. It holds an array unless a component stored something else in
  // it through a by-reference Variant parameter.
  qz::Variant var;
  // Set while the variable is lent to a call.
  bool lent = false;
};

// The qz.Array behind a Python object, or nullptr.
ArrayVar* arrayVar(py::handle h);
// A new qz.Array taking over an array Variant.
py::object wrapArray(qz::Variant array);
// A temporary array with lower bound 0 from a list or tuple (VB's Array()) or bytes.
qz::Variant listToArray(py::handle seq);
qz::Variant bytesToArray(py::handle bytes);

void bindArray(py::module_& m);

}  // namespace qzpy
