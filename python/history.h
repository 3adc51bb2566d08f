// qz.read_history and qz.omission: draw histories from files and their per-number
// tables, as Python objects with to_pandas() when pandas is installed.
#pragma once

#include <pybind11/pybind11.h>

namespace qzpy {

void bindHistory(pybind11::module_& m);

}  // namespace qzpy
