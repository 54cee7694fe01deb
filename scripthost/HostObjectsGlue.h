#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/assets/Asset.h"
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
// Destroys a scene object or component at the end of the frame (an asset at once); a module tween is
// killed where it stands and a module web request disposed, so their handles read as null. Null, or a
// kind of engine object the module cannot destroy, is an error.
void DestroyObject(engine::EngineObject* object);
void DestroyObjectImmediate(engine::EngineObject* object);
engine::SceneObject* FindInPlacement(engine::SceneObject& root, const std::string& path);
engine::SceneObject* FindSceneObject(const std::string& name);
engine::FrameTime& FrameClock();
// AssetMgr.Load with the managed asset type's full name ("" for any type); a type that is no asset
// type is a failed load (null and an error line), as is any other failure.
engine::EngineObject* LoadAsset(const std::string& path, const std::string& managedType);
// The asset type a managed type's full name asks for; nothing for a type that is no asset type.
std::optional<AssetMgr::Type> AssetTypeOf(const std::string& managedType);

// What a load asked for as the managed class of native type T looks for: any asset for the bases,
// a template where a scene object is asked for, an asset class's own type; nothing (no asset type)
// for every other class.
template <class T>
constexpr std::optional<AssetMgr::Type> AssetLoadTypeOf() {
  if constexpr (std::is_same_v<T, engine::EngineObject> || std::is_same_v<T, engine::Asset>)
    return AssetMgr::Type{};
  else if constexpr (std::is_same_v<T, engine::SceneObject>)
    return AssetMgr::Type{engine::AssetType::SceneObjectTemplate};
  else if constexpr (requires { T::kAssetType; })
    return AssetMgr::Type{T::kAssetType};
  else
    return std::nullopt;
}
struct ManagedAssetType {
  std::string_view managed;  // the class's full name
  std::optional<AssetMgr::Type> type;
};
namespace glue {
// Generated from the member list: every class with a native type, with AssetLoadTypeOf that type.
std::span<const ManagedAssetType> ManagedAssetTypes();
}  // namespace glue
// A new object made from a template, or a copy of a scene object (built from its description), under
// `parent` (null: the top of the parent's or the active scene). HostError when it cannot be made.
engine::SceneObject* Instantiate(engine::EngineObject* original, engine::SceneObject* parent);
// The child at `index` (HostError when out of range).
engine::SceneObject* ChildAt(engine::SceneObject& object, std::int32_t index);
void SetPlacementParent(engine::SceneObject& object, engine::SceneObject* parent, bool keepWorldPosition);
engine::SceneObject* FindSceneObject(const std::string& name, bool includeInactive);

}  // namespace scripthost
