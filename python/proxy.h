// qz.Object: the proxy of a component object. Attribute reads, assignments, calls,
// indexing and iteration all go through late-bound dispatch by name.
#pragma once

#include <pybind11/pybind11.h>

#include "platform/automation/object.h"

namespace qzpy {

namespace py = pybind11;

// The proxy of an object (one per object while any is alive), or None for Nothing.
py::object wrapObject(qz::Ref<qz::Object> obj);
// The object behind a proxy, or nullptr when h is not one.
const qz::Ref<qz::Object>* proxyTarget(py::handle h);

void bindProxy(py::module_& m);

}  // namespace qzpy
