#include "engine/web/CurlLibrary.h"

#include <dlfcn.h>

#include <new>

namespace engine {
namespace {

// Stand-ins used when the library is missing: each fails the way curl does without resources.
CURLcode NoGlobalInit(long) { return CURLE_FAILED_INIT; }
CURL* NoEasyInit() { return nullptr; }
// Variadic like the real function, since the pointer type is taken from curl's own declaration.
CURLcode NoSetopt(CURL*, CURLoption, ...) { return CURLE_FAILED_INIT; }
CURLcode NoGetinfo(CURL*, CURLINFO, ...) { return CURLE_FAILED_INIT; }
void NoEasyReset(CURL*) {}
void NoEasyCleanup(CURL*) {}
const char* NoStrerror(CURLcode) { return "libcurl is not available"; }
curl_slist* NoSlistAppend(curl_slist*, const char*) { return nullptr; }
void NoSlistFreeAll(curl_slist*) {}
CURLM* NoMultiInit() { return nullptr; }
CURLMcode NoMultiCleanup(CURLM*) { return CURLM_BAD_HANDLE; }
// Serves both adding and removing a handle, which share one signature.
CURLMcode NoMultiHandle(CURLM*, CURL*) { return CURLM_BAD_HANDLE; }
// The out value is set as well, so a caller that loops on the running count sees zero rather than
// an uninitialised number.
CURLMcode NoMultiPerform(CURLM*, int* running) {
  if (running) *running = 0;
  return CURLM_BAD_HANDLE;
}
CURLMcode NoMultiPoll(CURLM*, curl_waitfd*, unsigned int, int, int* ready) {
  if (ready) *ready = 0;
  return CURLM_BAD_HANDLE;
}
CURLMcode NoMultiWakeup(CURLM*) { return CURLM_BAD_HANDLE; }
CURLMsg* NoInfoRead(CURLM*, int* remaining) {
  if (remaining) *remaining = 0;
  return nullptr;
}

// The initialiser is positional: its order must follow the field order of CurlLibrary. Neighbours
// with the same signature could be swapped without a compile error.
CurlLibrary StandIns(std::string why) {
  return {NoGlobalInit,  NoEasyInit,     NoSetopt,       NoGetinfo,     NoEasyReset,    NoEasyCleanup,
          NoStrerror,    NoSlistAppend,  NoSlistFreeAll, NoMultiInit,   NoMultiCleanup, NoMultiHandle,
          NoMultiHandle, NoMultiPerform, NoMultiPoll,    NoMultiWakeup, NoInfoRead,     std::move(why)};
}

// Function is deduced from the slot, so the symbol is cast to the exact type the field has.
template <class Function>
bool Bind(void* library, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(::dlsym(library, name));
  return slot != nullptr;
}

}  // namespace

CurlLibrary LoadCurlLibrary(const char* file) {
  // Kept loaded for the life of the process, as a linked library would be.
  void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return StandIns(std::string("cannot load ") + file + ": " + ::dlerror());
  CurlLibrary curl{};
  // The chain stops at the first missing symbol, so the dlerror text below describes that one.
  const bool bound =
      Bind(library, "curl_global_init", curl.global_init) && Bind(library, "curl_easy_init", curl.easy_init) &&
      Bind(library, "curl_easy_setopt", curl.easy_setopt) && Bind(library, "curl_easy_getinfo", curl.easy_getinfo) &&
      Bind(library, "curl_easy_reset", curl.easy_reset) && Bind(library, "curl_easy_cleanup", curl.easy_cleanup) &&
      Bind(library, "curl_easy_strerror", curl.easy_strerror) &&
      Bind(library, "curl_slist_append", curl.slist_append) &&
      Bind(library, "curl_slist_free_all", curl.slist_free_all) && Bind(library, "curl_multi_init", curl.multi_init) &&
      Bind(library, "curl_multi_cleanup", curl.multi_cleanup) &&
      Bind(library, "curl_multi_add_handle", curl.multi_add_handle) &&
      Bind(library, "curl_multi_remove_handle", curl.multi_remove_handle) &&
      Bind(library, "curl_multi_perform", curl.multi_perform) && Bind(library, "curl_multi_poll", curl.multi_poll) &&
      Bind(library, "curl_multi_wakeup", curl.multi_wakeup) &&
      Bind(library, "curl_multi_info_read", curl.multi_info_read);
  if (!bound) {
    // The message is built before dlclose, which may replace the pending dlerror text.
    CurlLibrary standIns = StandIns(std::string(file) + " lacks an entry point: " + ::dlerror());
    ::dlclose(library);
    return standIns;
  }
  if (const CURLcode init = curl.global_init(CURL_GLOBAL_DEFAULT); init != CURLE_OK) {
    // The error text comes from the library itself, so it is copied into the string before the
    // library is unloaded.
    CurlLibrary standIns = StandIns(std::string("curl_global_init failed: ") + curl.easy_strerror(init));
    ::dlclose(library);
    return standIns;
  }
  return curl;
}

const CurlLibrary& Curl() {
  // Never destroyed: static objects made before the first call (download managers, the web worker)
  // still clean their handles up through it while the process exits.
  alignas(CurlLibrary) static unsigned char storage[sizeof(CurlLibrary)];
  // The initialiser of a local static runs once even when several threads make the first call
  // together; the others wait for it.
  static const CurlLibrary* const curl = ::new (storage) CurlLibrary(LoadCurlLibrary("libcurl.so.4"));
  return *curl;
}

}  // namespace engine
