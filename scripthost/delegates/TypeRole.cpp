/*
 * Gives a type role its two names: a short one for signatures and error texts, and the full name
 * of the managed type. Both come from one constant table indexed by the role's numeric value, and
 * compile-time checks keep that table in step with the enumeration.
 */
#include "scripthost/delegates/TypeRole.h"

#include <array>
#include <string>

#include "dotnet/delegates/ManagedSignature.h"

namespace scripthost {
namespace {

// Engine and package types of the host API live in one namespace, under their role names.
constexpr std::string_view kEngineNamespace = "Engine.";

// A type outside the engine namespace must spell out its managed name, or ManagedTypeName would
// prefix the short one: String with an empty `managed` would become "Engine.string".
struct RoleNames {
  TypeRole role;
  std::string_view name;     // in signatures and error texts
  std::string_view managed;  // the managed type's full name; empty: the engine namespace + `name`
                             // (None, the missing type, has no managed name)
};

// Every role once, in the enumeration's order.
constexpr RoleNames kRoles[] = {
    {TypeRole::None, "void", ""},
    {TypeRole::Object, "object", "System.Object"},
    {TypeRole::Int, "int", "System.Int32"},
    {TypeRole::UInt, "uint", "System.UInt32"},
    {TypeRole::Long, "long", "System.Int64"},
    {TypeRole::Float, "float", "System.Single"},
    {TypeRole::Bool, "bool", "System.Boolean"},
    {TypeRole::Char, "char", "System.Char"},
    {TypeRole::String, "string", "System.String"},
    {TypeRole::DateTime, "DateTime", "System.DateTime"},
    {TypeRole::Type, "Type", "System.Type"},
    {TypeRole::MethodInfo, "MethodInfo", "System.Reflection.MethodInfo"},
    {TypeRole::IAsyncResult, "IAsyncResult", "System.IAsyncResult"},
    {TypeRole::UnhandledExceptionEventArgs, "UnhandledExceptionEventArgs", "System.UnhandledExceptionEventArgs"},
    {TypeRole::MemoryStream, "MemoryStream", "System.IO.MemoryStream"},
    {TypeRole::Task, "Task", "System.Threading.Tasks.Task"},
    {TypeRole::Match, "Match", "System.Text.RegularExpressions.Match"},
    {TypeRole::Component, "Component", ""},
    {TypeRole::SceneObject, "SceneObject", ""},
    {TypeRole::EngineObject, "EngineObject", ""},
    {TypeRole::Camera, "Camera", ""},
    {TypeRole::UIRect, "UIRect", ""},
    {TypeRole::Font, "Font", ""},
    {TypeRole::RawBytesAsset, "RawBytesAsset", ""},
    {TypeRole::Sprite, "Sprite", ""},
    {TypeRole::Selectable, "Selectable", ""},
    {TypeRole::RectMask, "RectMask", ""},
    {TypeRole::DropdownOption, "DropdownOption", ""},
    {TypeRole::RaycastResult, "RaycastResult", ""},
    {TypeRole::EventTriggerEntry, "EventTriggerEntry", ""},
    {TypeRole::UIEventData, "UIEventData", ""},
    {TypeRole::PointerEventData, "PointerEventData", ""},
    {TypeRole::Vector2, "Vector2", ""},
    {TypeRole::Vector3, "Vector3", ""},
    {TypeRole::Vector4, "Vector4", ""},
    {TypeRole::Matrix4x4, "Matrix4x4", ""},
    {TypeRole::Color, "Color", ""},
    {TypeRole::Color32, "Color32", ""},
    {TypeRole::Rect, "Rect", ""},
    {TypeRole::BoneWeight, "BoneWeight", ""},
    {TypeRole::UIVertex, "UIVertex", ""},
    {TypeRole::UICharInfo, "UICharInfo", ""},
    {TypeRole::UILineInfo, "UILineInfo", ""},
    {TypeRole::AnimationClipInfo, "AnimationClipInfo", ""},
    {TypeRole::GpuReadbackRequest, "GpuReadbackRequest", ""},
    {TypeRole::Scene, "Scene", ""},
    {TypeRole::SceneLoadMode, "SceneLoadMode", ""},
    {TypeRole::LogType, "LogType", ""},
    {TypeRole::LayoutElement, "LayoutElement", ""},
    {TypeRole::RichTextLinkInfo, "RichTextLinkInfo", ""},
    {TypeRole::AssetLoadable, "AssetLoadable", ""},
    {TypeRole::MinorProtectionCallbackData, "MinorProtectionCallbackData", ""},
    {TypeRole::ModuleObject, "ModuleObject", dotnet::ManagedSignature::kModuleObject},
    {TypeRole::InterpreterType, "InterpreterType", "<interpreter type>"},
    {TypeRole::InterpreterMethod, "InterpreterMethod", "<interpreter method>"},
    {TypeRole::DisposableAdaptor, "DisposableAdaptor", "<IDisposableAdapter.Adaptor>"},
    {TypeRole::PointerEnterHandler, "IPointerEnterHandler", ""},
    {TypeRole::PointerExitHandler, "IPointerExitHandler", ""},
    {TypeRole::PointerDownHandler, "IPointerDownHandler", ""},
    {TypeRole::PointerUpHandler, "IPointerUpHandler", ""},
    {TypeRole::PointerClickHandler, "IPointerClickHandler", ""},
    {TypeRole::InitializePotentialDragHandler, "IInitializePotentialDragHandler", ""},
    {TypeRole::BeginDragHandler, "IBeginDragHandler", ""},
    {TypeRole::DragHandler, "IDragHandler", ""},
    {TypeRole::EndDragHandler, "IEndDragHandler", ""},
    {TypeRole::DropHandler, "IDropHandler", ""},
    {TypeRole::ScrollHandler, "IScrollHandler", ""},
    {TypeRole::UpdateSelectedHandler, "IUpdateSelectedHandler", ""},
    {TypeRole::SelectHandler, "ISelectHandler", ""},
    {TypeRole::DeselectHandler, "IDeselectHandler", ""},
    {TypeRole::MoveHandler, "IMoveHandler", ""},
    {TypeRole::SubmitHandler, "ISubmitHandler", ""},
    {TypeRole::CancelHandler, "ICancelHandler", ""},
};

// Compares each row's position with its role's numeric value. Int has the value 2, so it must be
// the third row; swapped or repeated rows make this false.
constexpr bool InEnumerationOrder() {
  for (std::size_t i = 0; i < std::size(kRoles); ++i)
    if (static_cast<std::size_t>(kRoles[i].role) != i) return false;
  return true;
}
// Find indexes the table without comparing roles, so a misplaced row would silently give one type
// the name of another.
static_assert(InEnumerationOrder(), "kRoles lists every role once, in the enumeration's order");
// The order check alone would accept a table that stops early, since it looks only at rows that
// exist. The size is measured up to CancelHandler, so that has to stay the last enumerator.
static_assert(std::size(kRoles) == static_cast<std::size_t>(TypeRole::CancelHandler) + 1, "a role has no names");

// Looks a role up by position, without a search. A value beyond the table, possible through a cast
// from an integer, gives null, so callers check before reading.
const RoleNames* Find(TypeRole role) {
  const auto index = static_cast<std::size_t>(role);
  return index < std::size(kRoles) ? &kRoles[index] : nullptr;
}

}  // namespace

// The view points at a string literal and stays valid for the whole run. An out-of-range role
// reads "?", which keeps error texts printable.
std::string_view TypeRoleName(TypeRole role) {
  const RoleNames* names = Find(role);
  return names ? names->name : "?";
}

// The table's own managed name wins; the prefixed short name is the fallback. Int gives
// "System.Int32", Camera gives "Engine.Camera".
std::string ManagedTypeName(TypeRole role) {
  // The managed name of None is empty in the table too, so without this test it would come out as
  // "Engine.void".
  if (role == TypeRole::None) return {};
  const RoleNames* names = Find(role);
  if (names && !names->managed.empty()) return std::string(names->managed);
  // An out-of-range role also ends up here and gives "Engine.?".
  return std::string(kEngineNamespace) + std::string(TypeRoleName(role));
}

}  // namespace scripthost
