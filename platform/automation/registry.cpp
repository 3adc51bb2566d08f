// Class registry and loading of component libraries from known folders only.
#include "platform/automation/registry.h"

#include "platform/paths.h"
#include "platform/platform.h"

namespace qz {

namespace {
// Folds ASCII letters only; other bytes must match exactly. For example, "QZData.ClsNum" equals
// "qzdata.clsnum".
bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A library name that cannot leave its folder: letters, digits and '_' only.
bool plainName(std::string_view s) {
  if (s.empty()) return false;
  // Any '.', '/' or other character fails. So "../x" is refused at its first '.', and
  // "lib<name>.so" stays inside the folder it is joined to.
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}
}  // namespace

Registry& Registry::instance() {
  // A function-local static, initialised once even if several threads ask first.
  static Registry* r = new Registry();  // never destroyed: libraries register until exit
  return *r;
}

void Registry::add(const ClassInfo& info) {
  std::lock_guard lock(mu_);
  for (const ClassInfo* c : classes_)
    if (sameIgnoringAsciiCase(c->progId(), info.progId())) return;
  classes_.push_back(&info);
}

const ClassInfo* Registry::find(std::string_view progId) const {
  std::lock_guard lock(mu_);
  for (const ClassInfo* c : classes_)
    if (sameIgnoringAsciiCase(c->progId(), progId)) return c;
  return nullptr;
}

// Returns a copy made under the lock, so the caller can walk it without holding mu_.
std::vector<const ClassInfo*> Registry::classes() const {
  std::lock_guard lock(mu_);
  return classes_;
}

bool Registry::load(const std::string& library, const void* caller) {
  Platform& platform = Platform::current();
  // For example, "qzcalc" gives "libqzcalc.so".
  std::string file = "lib" + library + ".so";
  for (const std::string& folder : {platform.moduleFolder(caller), platform.programFolder()}) {
    // The caller's module folder is tried first, then the program folder. An empty folder, meaning
    // none is known, is skipped.
    if (folder.empty()) continue;
    std::string path = joinPath(folder, file);
    // An absolute path: the system's search path is never consulted.
    if (platform.fileExists(path) && platform.loadLibrary(path)) return true;
  }
  // A successful load does not prove the class was registered; create looks it up again.
  return false;
}

Ref<Object> Registry::create(std::string_view progId, const void* caller) {
  const ClassInfo* info = find(progId);
  if (!info) {
    // The library is the text before the first dot: "qzcalc.clsJBJS" gives "qzcalc". Without a
    // dot, no library can be named.
    auto dot = progId.find('.');
    if (dot == std::string_view::npos) raise(err::kCantCreateObject);
    std::string library(progId.substr(0, dot));
    if (!plainName(library) || !load(library, caller)) raise(err::kCantCreateObject);
    info = find(progId);
  }
  // Reached when the library loaded but did not register this class, or when the class has no
  // factory.
  if (!info || !info->create) raise(err::kCantCreateObject);
  try {
    Ref<Object> obj = info->create();
    if (!obj) raise(err::kCantCreateObject);
    return obj;
  } catch (const std::bad_alloc&) {
    raise(err::kOutOfMemory);
  }
}

__attribute__((noinline)) Ref<Object> createObject(std::string_view progId) {
  // noinline keeps this frame real, so the return address lies in the code that called
  // createObject. Its module's folder is then searched first. If the function were inlined, the
  // address would belong to the caller's caller.
  return Registry::instance().create(progId, __builtin_return_address(0));
}

}  // namespace qz
