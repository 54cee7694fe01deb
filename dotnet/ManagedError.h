#pragma once
#include <string>

typedef struct _MonoObject MonoObject;

namespace dotnet {

// A managed exception as the native side reports it.
struct ManagedError {
  std::string type;  // full name of the exception's class
  std::string message;
  std::string stackTrace;

  // "Type: message" followed by the stack trace on the next lines.
  std::string Text() const;
  // Reads type, message and stack trace from a managed exception object.
  static ManagedError From(MonoObject* exception);
  static ManagedError Native(std::string message) { return {"", std::move(message), ""}; }
};

}  // namespace dotnet
