/*
 * Declares the host's built-in internal calls and carries native failures over to managed code. A
 * guarded call that fails leaves its message in a per-thread slot and sets the caller's flag;
 * TakeMessage then hands the text over and empties the slot, so it has to run on the same thread.
 * By-name calls go through a process-wide map that AddReflective fills. The text converters and
 * the throw helpers behind HostSelf and CurrentDomain are here too.
 */
#include "dotnet/HostServices.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstddef>
#include <map>

#include "dotnet/HostCall.h"
#include "dotnet/InternalCalls.h"
#include "dotnet/ScriptLogHandler.h"
#include "engine/core/Engine.h"

namespace dotnet {
namespace {
// One per thread, so a call refused on another thread cannot overwrite the message the main thread
// is about to take.
thread_local std::string pendingError;

// Built on first use, so AddReflective also works while other files' static objects are still
// being constructed.
std::map<std::string, HostServices::ReflectiveCall, std::less<>>& Reflective() {
  static std::map<std::string, HostServices::ReflectiveCall, std::less<>> calls;
  return calls;
}

MonoString* TakeMessage() { return ToManaged(TakePendingHostError()); }

// Behind every `== null` of a proxy, so the thread check is the one flag test, no GuardHostCall frame.
MonoBoolean IsAlive(std::int64_t id, std::int32_t* failed) {
  if (!onHostThread) [[unlikely]] {
    SetPendingHostError(kOffMainThread);
    *failed = 1;
    return false;
  }
  // With no current domain the object counts as not alive, and the failure flag stays untouched.
  ScriptDomain* domain = ScriptDomain::Current();
  return domain && domain->proxies().Find(id) != nullptr;
}

// The block managed code reads in place (Vesper.Interop.FrameTimes declares it alike).
using Values = engine::FrameTime::Values;
// Managed code reads by these offsets, so a moved field must stop the build here rather than give
// wrong times.
static_assert(offsetof(Values, frameCount) == 0 && offsetof(Values, time) == 8 && offsetof(Values, unscaledTime) == 16 &&
              offsetof(Values, deltaTime) == 24 && offsetof(Values, unscaledDeltaTime) == 28 &&
              offsetof(Values, timeScale) == 32);

// Where managed code reads the current engine's address, and that engine's frame time block.
const void* CurrentEngineSlot() { return engine::Engine::CurrentSlot(); }
const void* CurrentFrameValues() {
  return engine::Engine::HasCurrent() ? &engine::Engine::Current().time().values() : nullptr;
}

MonoString* GetName(std::int64_t id, std::int32_t* failed) {
  return GuardHostCall(failed, [&] { return ToManaged(HostSelf<engine::EngineObject>(id, "Object").name()); });
}

void SetName(std::int64_t id, MonoString* name, std::int32_t* failed) {
  GuardHostCall(failed, [&] { HostSelf<engine::EngineObject>(id, "Object").set_name(ToUtf8(name)); });
}

MonoObject* CallByName(MonoString* member, MonoObject* receiver, MonoArray* args, std::int32_t* failed) {
  return GuardHostCall(failed, [&]() -> MonoObject* {
    std::string name = ToUtf8(member);
    auto it = Reflective().find(name);
    // Thrown inside the guard, so an unknown name reaches the caller as a pending message and a
    // null result.
    if (it == Reflective().end()) throw HostError("Missing host member " + name);
    return it->second(receiver, args);
  });
}
void ReportException(MonoString* type, MonoString* message, MonoString* stackTrace) {
  ScriptLogHandler::LogException(ManagedError{ToUtf8(type), ToUtf8(message), ToUtf8(stackTrace)});
}
}  // namespace

void SetPendingHostError(std::string message) { pendingError = std::move(message); }

std::string TakePendingHostError() { return std::exchange(pendingError, {}); }

std::string ToUtf8(MonoString* text) {
  if (!text) return {};
  char* utf8 = mono_string_to_utf8(text);
  // Copied as a C string, so the text ends at its first zero character; the runtime's buffer is
  // freed once copied.
  std::string copy = utf8 ? utf8 : "";
  mono_free(utf8);
  return copy;
}

MonoString* ToManaged(std::string_view text) {
  // The length is passed along, so the view needs no terminating zero.
  return mono_string_new_len(mono_domain_get(), text.data(), static_cast<unsigned>(text.size()));
}

void ThrowNoDomain() { throw HostError("no script domain is published"); }

void ThrowBadSelf(std::int64_t id, std::string_view managedName, bool mistyped) {
  // The mistyped case goes first because such an object is alive; of the rest, id 0 means null and
  // other ids mean destroyed.
  if (mistyped) throw HostError("The object is not a " + std::string(managedName));
  throw HostError(id == 0 ? "The " + std::string(managedName) + " is null"
                          : "The object of type " + std::string(managedName) +
                                " has been destroyed but is still being accessed");
}

// A second call with the same member name replaces the first.
void HostServices::AddReflective(std::string member, ReflectiveCall call) { Reflective()[std::move(member)] = call; }

void HostServices::Register() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  InternalCalls::Add("Vesper.Interop.HostError::TakeMessage", reinterpret_cast<const void*>(&TakeMessage));
  InternalCalls::Add("Vesper.Interop.HostObjects::IsAlive", reinterpret_cast<const void*>(&IsAlive), /*leaf=*/true);
  InternalCalls::Add("Vesper.Interop.FrameTimes::CurrentEngineSlot", reinterpret_cast<const void*>(&CurrentEngineSlot),
                     /*leaf=*/true);
  InternalCalls::Add("Vesper.Interop.FrameTimes::CurrentValues", reinterpret_cast<const void*>(&CurrentFrameValues),
                     /*leaf=*/true);
  InternalCalls::Add("Vesper.Interop.HostObjects::GetName", reinterpret_cast<const void*>(&GetName));
  InternalCalls::Add("Vesper.Interop.HostObjects::SetName", reinterpret_cast<const void*>(&SetName));
  InternalCalls::Add("Vesper.Interop.HostReflection::Call", reinterpret_cast<const void*>(&CallByName));
  InternalCalls::Add("Vesper.Interop.ComponentDispatcher::ReportException",
                     reinterpret_cast<const void*>(&ReportException));
}

}  // namespace dotnet
