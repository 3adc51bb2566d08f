// qz.combinations, qz.count_combinations and qz.filter: the streamed combination lines
// and the condition filter of qz combos and qz filter, as Python iterators.
#pragma once

#include <pybind11/pybind11.h>

namespace qzpy {

void bindStreams(pybind11::module_& m);

}  // namespace qzpy
