#pragma once
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "dotnet/ProxyTable.h"
#include "dotnet/ScriptDomain.h"

typedef struct _MonoString MonoString;
typedef struct _MonoArray MonoArray;

// Helpers of the internal calls that managed code makes into the host. An internal call never lets a
// C++ exception (or a longjmp) reach the managed frame that called it: GuardHostCall catches what
// the body throws, keeps the message for the calling thread and flags the failure; the generated C#
// then raises a managed exception carrying the message, which the module can catch.
namespace dotnet {

// A failure of a host call that the module caused (a destroyed object, a bad argument...).
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void SetPendingHostError(std::string message);
// The pending message of this thread, cleared.
std::string TakePendingHostError();

// Whether this thread is the one the script domain was published on (the engine's main thread): only
// there may host members run. One thread-local flag, set by ScriptDomain::Publish.
inline thread_local bool onHostThread = false;
inline constexpr const char* kOffMainThread =
    "Host members can only be called on the main thread, and this call came from another thread; "
    "queue the work with MainThreadDispatcher.Enqueue";

template <class F>
[[gnu::always_inline]] inline auto GuardHostCall(std::int32_t* failed, F&& body) noexcept -> decltype(body()) {
  using R = decltype(body());
  if (!onHostThread) [[unlikely]] {
    SetPendingHostError(kOffMainThread);
    if (failed) *failed = 1;
    if constexpr (!std::is_void_v<R>) return R{};
    else return;
  }
  try {
    return body();
  } catch (const std::exception& e) {
    SetPendingHostError(e.what());
  } catch (...) {
    SetPendingHostError("unknown native error");
  }
  if (failed) *failed = 1;
  if constexpr (!std::is_void_v<R>) return R{};
}

// Strings convert once per crossing.
std::string ToUtf8(MonoString* text);
MonoString* ToManaged(std::string_view text);

[[noreturn]] void ThrowNoDomain();
// The domain that managed code runs in; a host call outside any domain is a native error.
inline ScriptDomain& CurrentDomain() {
  ScriptDomain* domain = ScriptDomain::Current();
  if (!domain) [[unlikely]]
    ThrowNoDomain();
  return *domain;
}

// The live native object of a proxy id, as T; throws HostError for a destroyed or mistyped object.
// One slot index and compare; the type check is searched once per object and type, then remembered.
[[noreturn]] void ThrowBadSelf(std::int64_t id, std::string_view managedName, bool mistyped);
template <class T>
[[gnu::always_inline]] inline T& HostSelf(std::int64_t id, std::string_view managedName) {
  bool mistyped = false;
  if (T* self = CurrentDomain().proxies().FindAs<T>(id, &mistyped)) [[likely]]
    return *self;
  ThrowBadSelf(id, managedName, mistyped);
}

// As HostSelf, but a null (id 0) argument is allowed and gives null.
template <class T>
T* HostArgument(std::int64_t id, std::string_view managedName) {
  return id == 0 ? nullptr : &HostSelf<T>(id, managedName);
}

}  // namespace dotnet
