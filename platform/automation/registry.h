// Registry: creation of objects by class name ("qzcalc.clsJBJS"). A library registers
// its classes when it loads; asking for a class of a library not yet loaded loads
// lib<library>.so from the folder of the asking module, then from the folder of the
// running program, never from the system's search path.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/object.h"

namespace qz {

class Registry {
 public:
  static Registry& instance();

  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Makes a class known under its prog id (library.name). Called from a library's
  // load-time registration; the ClassInfo must outlive the process. Thread-safe.
  void add(const ClassInfo& info);

  // The class registered under a prog id (any letter case), or nullptr. Does not load.
  const ClassInfo* find(std::string_view progId) const;

  // Creates an object of a class, loading its library first when needed. `caller` is
  // an address inside the asking module; its folder is searched first. Raises 429 when
  // the class cannot be found or created.
  Ref<Object> create(std::string_view progId, const void* caller);

  // Every registered class, in registration order.
  std::vector<const ClassInfo*> classes() const;

 private:
  Registry() = default;
  bool load(const std::string& library, const void* caller);

  mutable std::mutex mu_;
  std::vector<const ClassInfo*> classes_;
};

// Creates an object by prog id, searching beside the module that calls this function.
Ref<Object> createObject(std::string_view progId);

// Creates an object and checks its class (13 when it is another class).
template <class T>
Ref<T> createObjectAs(std::string_view progId) {
  auto obj = std::dynamic_pointer_cast<T>(createObject(progId));
  if (!obj) raise(err::kTypeMismatch);
  return obj;
}

// Registers a library's classes when it loads:
//   QZ_REGISTER_CLASSES(clsNum, ColPGet, ...)
template <class... C>
bool registerClasses() {
  (Registry::instance().add(C::staticClassInfo()), ...);
  return true;
}

}  // namespace qz

#define QZ_REGISTER_CLASSES(...) \
  static const bool qzClassesRegistered [[maybe_unused]] = ::qz::registerClasses<__VA_ARGS__>();
