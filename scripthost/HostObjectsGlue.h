#pragma once
#include <string>

#include "engine/core/EngineObject.h"
#include "engine/core/FrameTime.h"
#include "resources/AssetMgr.h"

namespace engine {
class Asset;
class SceneObject;
}  // namespace engine

// Hand-written helpers that rows of the host member list call where one native call is not enough.
namespace scripthost {

// A new top-level scene object in the active scene.
engine::SceneObject* CreateSceneObject(const std::string& name);
// Destroys a scene object or component at the end of the frame (an asset at once); null is an error.
void DestroyObject(engine::EngineObject* object);
void DestroyObjectImmediate(engine::EngineObject* object);
engine::SceneObject* FindInPlacement(engine::SceneObject& root, const std::string& path);
engine::SceneObject* FindSceneObject(const std::string& name);
engine::FrameTime& FrameClock();
// AssetMgr.Load with the managed asset type's full name ("" for any type).
engine::Asset* LoadAsset(const std::string& path, const std::string& managedType);
// The asset type a managed asset type's full name asks for; throws HostError for a non-asset type.
AssetMgr::Type AssetTypeOf(const std::string& managedType);

}  // namespace scripthost
