#pragma once
#include <cstdint>
#include <string>

#include "dotnet/HostCall.h"

namespace engine {
class PlacementNode;
class SceneObject;
}  // namespace engine

// Calls of the shell utilities' host members that take more than one expression.
namespace scripthost {

// The placement node of a scene object the module passed; a HostError for null.
engine::PlacementNode& Placement(engine::SceneObject* object);

template <class T>
T& Required(T* object, const char* what) {
  if (!object) throw dotnet::HostError(std::string(what) + " is null");
  return *object;
}

// The descendant's scene object at `uri` below `from` (null, logged when `isLog`, when there is none).
engine::SceneObject* FindChild(engine::SceneObject* from, const std::string& uri, bool isLog);

// The date-time of a timestamp as .NET ticks; a HostError when it falls outside the calendar.
std::int64_t TimestampTicks(std::int64_t value);

}  // namespace scripthost
