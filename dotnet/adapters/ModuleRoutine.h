#pragma once
#include <memory>
#include <optional>

#include "dotnet/adapters/IteratorAdapter.h"
#include "engine/core/Routine.h"

namespace dotnet {

// Runs a module iterator as an engine routine: MoveNext once per turn, and what the iterator yields
// sets the wait before the next turn:
//   null (or anything unrecognised)             the next frame;
//   an object with a float "seconds"            that many seconds of scaled engine time;
//   an object with a bool "isDone" or "IsDone"  until it reads true (an operation to await);
//   another module iterator                     runs that one to its end first.
// The routine ends when MoveNext returns false, when the domain goes (`domainLife` expires), or at a
// module exception, which is logged with its managed stack trace.
engine::Routine RunModuleIterator(std::shared_ptr<IteratorAdapter::Adaptor> iterator, const ModuleImages& module,
                                  std::weak_ptr<const void> domainLife);

}  // namespace dotnet
