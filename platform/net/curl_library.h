// libcurl, loaded the first time a transfer runs rather than when the program starts:
// libcurl brings some thirty libraries (TLS, Kerberos, LDAP, IDN, ...) whose loading
// took four fifths of the start of every qz command, fetching or not.
#pragma once

#include <curl/curl.h>

namespace qz::net {

// The functions of libcurl this backend calls.
struct CurlLibrary {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_version_info) version_info;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_setopt) multi_setopt;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_socket_action) multi_socket_action;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_strerror) multi_strerror;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_reset) easy_reset;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
};

// libcurl's functions, loading it (once, any thread) on the first call. Raises the
// request-failed error naming the library when it cannot be loaded or lacks one of them.
const CurlLibrary& curl();

// True once curl() has loaded libcurl in this process.
bool curlLoaded();

}  // namespace qz::net
