#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace scripthost {

// The types that appear in the delegate signatures the module may hand to host code, by role. The .NET
// types keep their names; engine and package types are named after what they are, not after any one
// engine's API. `None` marks an unused parameter slot or the missing result of an action.
enum class TypeRole : std::uint8_t {
  None,
  // .NET types
  Object,
  Int,
  UInt,
  Long,
  Float,
  Bool,
  Char,
  String,
  DateTime,
  Type,
  MethodInfo,
  IAsyncResult,
  UnhandledExceptionEventArgs,
  MemoryStream,
  Task,
  Match,
  // engine and package types
  Component,
  SceneObject,
  EngineObject,
  Camera,
  UIRect,
  Font,
  RawBytesAsset,
  Sprite,
  Selectable,
  RectMask,
  DropdownOption,
  RaycastResult,
  EventTriggerEntry,
  UIEventData,
  PointerEventData,
  Vector2,
  Vector3,
  Vector4,
  Matrix4x4,
  Color,
  Color32,
  Rect,
  BoneWeight,
  UIVertex,
  UICharInfo,
  UILineInfo,
  AnimationClipInfo,
  GpuReadbackRequest,
  Scene,
  SceneLoadMode,
  LogType,
  LayoutElement,
  RichTextLinkInfo,
  AssetLoadable,
  MinorProtectionCallbackData,
  // the script runtime's own
  ModuleObject,
  InterpreterType,
  InterpreterMethod,
  DisposableAdaptor,
  // the seventeen UI event handler interfaces, in handler order
  PointerEnterHandler,
  PointerExitHandler,
  PointerDownHandler,
  PointerUpHandler,
  PointerClickHandler,
  InitializePotentialDragHandler,
  BeginDragHandler,
  DragHandler,
  EndDragHandler,
  DropHandler,
  ScrollHandler,
  UpdateSelectedHandler,
  SelectHandler,
  DeselectHandler,
  MoveHandler,
  SubmitHandler,
  CancelHandler,
};

inline constexpr TypeRole kFirstEventHandler = TypeRole::PointerEnterHandler;
inline constexpr int kEventHandlerCount = 17;

// The role's name as it appears in signatures and error texts.
std::string_view TypeRoleName(TypeRole role);
// The managed type that stands for a role in this build's host API, by full name. Roles the runtime has
// no type for (the interpreter's own type and method descriptors, the disposable adaptor) get names no
// class carries, so their registrations are kept and counted but never match a delegate.
std::string ManagedTypeName(TypeRole role);

}  // namespace scripthost
