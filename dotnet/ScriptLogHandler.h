#pragma once
#include "dotnet/ManagedError.h"
#include "engine/core/EngineLog.h"

namespace dotnet {

// The engine log's default handler while a module runs: passes every record on to the handler it
// wraps, and for exception records that come from managed code puts the managed stack trace in front
// of the ordinary one, so that a module failure points at the module's own lines.
class ScriptLogHandler {
 public:
  // Wraps the engine log's current default handler (idempotent per log).
  static void Install(engine::EngineLog& log);
  // Logs a managed exception as an exception record carrying its managed stack trace.
  static void LogException(const ManagedError& error);
};

}  // namespace dotnet
