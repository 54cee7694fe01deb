#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

typedef struct _MonoObject MonoObject;
typedef struct _MonoString MonoString;

namespace dotnet {

struct ManagedError;

// Managed code called from C++ threw. The exception object itself is kept (by a GC handle) so that host
// code can hand it on to a managed caller unchanged; what() reads "Type: message".
class ManagedCallError : public std::runtime_error {
 public:
  explicit ManagedCallError(MonoObject* exception);

  // The exception object, alive as long as any copy of this error.
  MonoObject* exception() const;
  const std::string& typeName() const { return typeName_; }
  const std::string& message() const { return message_; }

  // Throws a ManagedCallError when `exception` is set.
  static void ThrowIfSet(MonoObject* exception);

 private:
  ManagedCallError(MonoObject* exception, const ManagedError& error);
  struct Handle;
  std::shared_ptr<Handle> handle_;
  std::string typeName_;
  std::string message_;
};

// The text of a managed string; empty for null (declared with the host-call helpers).
std::string ToUtf8(MonoString* text);
inline std::string ToUtf8(MonoObject* managedString) { return ToUtf8(reinterpret_cast<MonoString*>(managedString)); }

}  // namespace dotnet
