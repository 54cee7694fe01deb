#pragma once
#include <curl/curl.h>

#include <string>

namespace engine {

// libcurl's entry points, from the library loaded on first use instead of at process start: a process
// that makes no transfer never pays for loading it and its TLS, Kerberos and LDAP libraries (about
// 10 ms of their constructors, before main). Loading it also runs curl_global_init once. When the
// library cannot be loaded, each entry point fails as curl does when out of resources (a null
// handle, CURLE_FAILED_INIT), and loadError() says why.
struct CurlLibrary {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_reset) easy_reset;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_wakeup) multi_wakeup;
  decltype(&curl_multi_info_read) multi_info_read;
  std::string loadError;  // empty when the library is loaded

  // ": " and the load error, to end a failure message with; empty when the library is loaded.
  static std::string Why(const CurlLibrary& curl) { return curl.loadError.empty() ? "" : ": " + curl.loadError; }
};

// The process's libcurl, loaded (and globally initialised) by the first call; thread-safe.
const CurlLibrary& Curl();

// Loads the libcurl at `file` (a name the dynamic linker looks up, or a path); the stand-ins when it
// cannot. Curl() is this with the system's libcurl, once.
CurlLibrary LoadCurlLibrary(const char* file);

}  // namespace engine
