// Loading libcurl on demand (see curl_library.h).
#include "platform/net/curl_library.h"

#include <dlfcn.h>

#include <atomic>
#include <string>

#include "platform/automation/error.h"
#include "platform/net/transfer.h"

namespace qz::net {

namespace {

std::atomic<bool> loaded{false};

template <class F>
void bind(void* handle, F& f, const char* name, std::string& missing) {
  f = reinterpret_cast<F>(::dlsym(handle, name));
  if (!f && missing.empty()) missing = name;
}

CurlLibrary load() {
  // The name the build linked against; the loader searches the system's folders for it.
  void* handle = ::dlopen(QZ_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    throw Error(neterr::kRequestFailed, u"Request failed (" + fromUtf8(QZ_CURL_SONAME) +
                                            u" cannot be loaded: " + fromUtf8(why ? why : "") +
                                            u")");
  }
  CurlLibrary c{};
  std::string missing;
  bind(handle, c.global_init, "curl_global_init", missing);
  bind(handle, c.version_info, "curl_version_info", missing);
  bind(handle, c.multi_init, "curl_multi_init", missing);
  bind(handle, c.multi_setopt, "curl_multi_setopt", missing);
  bind(handle, c.multi_add_handle, "curl_multi_add_handle", missing);
  bind(handle, c.multi_remove_handle, "curl_multi_remove_handle", missing);
  bind(handle, c.multi_socket_action, "curl_multi_socket_action", missing);
  bind(handle, c.multi_info_read, "curl_multi_info_read", missing);
  bind(handle, c.multi_strerror, "curl_multi_strerror", missing);
  bind(handle, c.easy_init, "curl_easy_init", missing);
  bind(handle, c.easy_reset, "curl_easy_reset", missing);
  bind(handle, c.easy_cleanup, "curl_easy_cleanup", missing);
  bind(handle, c.easy_setopt, "curl_easy_setopt", missing);
  bind(handle, c.easy_getinfo, "curl_easy_getinfo", missing);
  bind(handle, c.easy_strerror, "curl_easy_strerror", missing);
  if (!missing.empty()) {
    ::dlclose(handle);
    throw Error(neterr::kRequestFailed, u"Request failed (" + fromUtf8(QZ_CURL_SONAME) +
                                            u" has no " + fromUtf8(missing) + u")");
  }
  // The library stays loaded until exit: the transfer engine's globals live that long.
  return c;
}

}  // namespace

const CurlLibrary& curl() {
  // Loaded once, by whichever thread comes first; a failed load is tried again next time.
  static const CurlLibrary library = [] {
    CurlLibrary c = load();
    loaded = true;
    return c;
  }();
  return library;
}

bool curlLoaded() {
  return loaded;
}

}  // namespace qz::net
