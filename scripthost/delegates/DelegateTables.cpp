/*
 * Holds the constant tables of delegate shapes that the registrars hand to the script runtime, and
 * the text form of a concrete delegate type. Small constexpr helpers build the rows: A and F make
 * plain action and function signatures, and the convertor helpers pair a target delegate type with
 * the signature it is converted from. The accessors at the end expose the tables as spans, and the
 * registrars walk them from front to back, so the order of the rows is the order of registration.
 */
#include "scripthost/delegates/DelegateTables.h"

namespace scripthost {
namespace {

using enum TypeRole;

// A signature has three parameter slots. ActionOf would write past them for a fourth type, which
// is not allowed in a constant expression, so such a row in a constexpr table fails to compile.
constexpr DelegateSignature A(std::initializer_list<TypeRole> parameters) { return ActionOf(parameters); }
// The result must not be None: isFunction tells functions from actions by that value alone, so
// such a row would count as an action.
constexpr DelegateSignature F(std::initializer_list<TypeRole> parameters, TypeRole result) {
  return FunctionOf(parameters, result);
}
// An action of (handler, UI event data): what the UI event functions of the handler interfaces wrap.
constexpr DelegateSignature OnHandler(TypeRole handler) { return A({handler, UIEventData}); }

// Each row is one distinct action signature. The parameterless action has no row here, although
// convertor rows below use it as their source. None must not stand between two parameters, because
// parameterCount stops at the first None and would drop those after it.
constexpr DelegateSignature kMethodDelegates[] = {
    A({Component}),
    A({Object}),
    A({Int}),
    A({GpuReadbackRequest}),
    A({Float}),
    A({Vector4}),
    A({Matrix4x4}),
    A({Camera}),
    A({SceneObject}),
    A({RaycastResult}),
    A({EventTriggerEntry}),
    A({UIEventData}),
    A({PointerEventData}),
    OnHandler(PointerEnterHandler),
    OnHandler(PointerExitHandler),
    OnHandler(PointerDownHandler),
    OnHandler(PointerUpHandler),
    OnHandler(PointerClickHandler),
    OnHandler(InitializePotentialDragHandler),
    OnHandler(BeginDragHandler),
    OnHandler(DragHandler),
    OnHandler(EndDragHandler),
    OnHandler(DropHandler),
    OnHandler(ScrollHandler),
    OnHandler(UpdateSelectedHandler),
    OnHandler(SelectHandler),
    OnHandler(DeselectHandler),
    OnHandler(MoveHandler),
    OnHandler(SubmitHandler),
    OnHandler(CancelHandler),
    A({UIRect}),
    A({Vector3}),
    A({Color}),
    A({Color32}),
    A({Vector2}),
    A({BoneWeight}),
    A({UIVertex}),
    A({Rect}),
    A({Bool}),
    A({AnimationClipInfo}),
    A({Selectable}),
    A({UICharInfo}),
    A({UILineInfo}),
    A({Font}),
    A({DropdownOption}),
    A({String}),
    A({Sprite}),
    A({RectMask}),
    A({Type}),
    A({EngineObject}),
    A({SceneObject, Int}),
    A({RichTextLinkInfo}),
    A({SceneObject, PointerEventData}),
    A({ModuleObject, ModuleObject}),
    A({DisposableAdaptor}),
    A({ModuleObject}),
    A({IAsyncResult}),
    A({Object, UnhandledExceptionEventArgs}),
    A({Scene, SceneLoadMode}),
    A({String, String, LogType}),
    A({RawBytesAsset}),
    A({MemoryStream}),
    A({String, UInt, Int}),
    A({UInt, Int}),
    A({Scene, Scene}),
    A({Long, Int}),
    A({Long, MemoryStream}),
    A({AssetLoadable}),
    A({Bool, String}),
};

// Kept out of the table above because RegisterFunctionDelegates registers it, after the last
// function signature. As a row of kMethodDelegates it would be registered by
// RegisterMethodDelegates instead.
constexpr DelegateSignature kTrailingMethodDelegate = A({MinorProtectionCallbackData});

// Many types appear as a pair, F({T}, Bool) and F({T, T}, Int), the source signatures that Pred(T)
// and Cmp(T) name in the convertor table. DateTime and MethodInfo have only the first of the two.
// Rows with an empty list, such as F({}, Bool), are functions without parameters and still count
// as functions through their result.
constexpr DelegateSignature kFunctionDelegates[] = {
    F({Component}, Bool),
    F({Component, Component}, Int),
    F({}, Bool),
    F({}, Object),
    F({Object}, Bool),
    F({DateTime}, Bool),
    F({Object, Object}, Int),
    F({Int}, Bool),
    F({Int}, String),
    F({Int, Int}, Int),
    F({Float}, Bool),
    F({Float, Float}, Int),
    F({Vector4}, Bool),
    F({Vector4, Vector4}, Int),
    F({Matrix4x4}, Bool),
    F({Matrix4x4, Matrix4x4}, Int),
    F({SceneObject}, Bool),
    F({SceneObject, SceneObject}, Int),
    F({RaycastResult}, Bool),
    F({RaycastResult, RaycastResult}, Int),
    F({EventTriggerEntry}, Bool),
    F({EventTriggerEntry, EventTriggerEntry}, Int),
    F({Vector3}, Bool),
    F({Vector3, Vector3}, Int),
    F({Color}, Bool),
    F({Color, Color}, Int),
    F({Color32}, Bool),
    F({Color32, Color32}, Int),
    F({Vector2}, Bool),
    F({Vector2, Vector2}, Int),
    F({BoneWeight}, Bool),
    F({BoneWeight, BoneWeight}, Int),
    F({UIVertex}, Bool),
    F({UIVertex, UIVertex}, Int),
    F({Rect}, Bool),
    F({Rect, Rect}, Int),
    F({AnimationClipInfo}, Bool),
    F({AnimationClipInfo, AnimationClipInfo}, Int),
    F({Selectable}, Bool),
    F({Selectable, Selectable}, Int),
    F({UICharInfo}, Bool),
    F({UICharInfo, UICharInfo}, Int),
    F({UILineInfo}, Bool),
    F({UILineInfo, UILineInfo}, Int),
    F({DropdownOption}, Bool),
    F({DropdownOption, DropdownOption}, Int),
    F({String}, Bool),
    F({String, String}, Int),
    F({Sprite}, Bool),
    F({Sprite, Sprite}, Int),
    F({String, Int, Char}, Char),
    F({RectMask}, Bool),
    F({RectMask, RectMask}, Int),
    F({LayoutElement}, Float),
    F({Type}, Bool),
    F({Type, Type}, Int),
    F({EngineObject}, Bool),
    F({EngineObject, EngineObject}, Int),
    F({ModuleObject}, ModuleObject),
    F({ModuleObject}, Bool),
    F({Match}, String),
    F({ModuleObject, ModuleObject}, Int),
    F({MethodInfo}, Bool),
    F({}, Task),
    F({ModuleObject}, Int),
    F({}, Float),
};

// Convertor rows. The source follows the rule of the delegate's kind unless the row states it.
constexpr DelegateConvertorEntry Pred(TypeRole t) { return {{DelegateKind::Predicate, {t}}, F({t}, Bool)}; }
// Cmp(Int) pairs Comparison<int> with Func<int, int, int>: two operands of the same type, and an
// int whose sign gives their order, as .NET defines it for Comparison.
constexpr DelegateConvertorEntry Cmp(TypeRole t) { return {{DelegateKind::Comparison, {t}}, F({t, t}, Int)}; }
// The parameter list is used twice, as the source's parameters and as the target's type arguments,
// so the two cannot drift apart. EngineAct({Scene, SceneLoadMode}) gives an EngineAction with
// those two type arguments, converted from an action taking the same two. With an empty list the
// loop does nothing and the target has no type arguments.
constexpr DelegateConvertorEntry EngineAct(std::initializer_list<TypeRole> parameters) {
  DelegateConvertorEntry e{{DelegateKind::EngineAction, {}}, A(parameters)};
  int i = 0;
  for (TypeRole p : parameters) e.target.typeArguments[i++] = p;
  return e;
}
// The target names only the handler, while the source also takes the event data:
// HandlerFn(DragHandler) is a UIEventFunction of DragHandler converted from an action of
// DragHandler and UIEventData, the signature OnHandler also puts into kMethodDelegates.
constexpr DelegateConvertorEntry HandlerFn(TypeRole handler) {
  return {{DelegateKind::UIEventFunction, {handler}}, OnHandler(handler)};
}
// For delegate types without type arguments, parameters or result, such as ThreadStart; the source
// is the plain action.
constexpr DelegateConvertorEntry NoArgs(DelegateKind kind) { return {{kind, {}}, A({})}; }
// For delegate types without type arguments whose signature cannot be derived from the kind, so
// the row has to spell it out, as InputFieldValidator does with three parameters and a Char
// result.
constexpr DelegateConvertorEntry From(DelegateKind kind, DelegateSignature source) { return {{kind, {}}, source}; }

using enum DelegateKind;

// Rows name type roles and delegate kinds unqualified, as both enums are opened in this namespace;
// an enumerator name found in both would clash. RegisterDelegateConvertors stops at the first row
// the registry refuses, so a row's position decides which others are registered before it.
// EngineAct({}) and EngineAct({Bool}) each stand here twice, and both copies are passed on, so
// changing one leaves the other in effect.
constexpr DelegateConvertorEntry kConvertors[] = {
    Pred(Component),
    Cmp(Component),
    NoArgs(Action),
    EngineAct({}),
    NoArgs(CanvasPreRenderCallback),
    NoArgs(FontTextureRebuildCallback),
    Pred(Object),
    Cmp(Object),
    Pred(Int),
    EngineAct({Int}),
    Cmp(Int),
    Pred(Float),
    EngineAct({Float}),
    Cmp(Float),
    Pred(Vector4),
    Cmp(Vector4),
    Pred(Matrix4x4),
    Cmp(Matrix4x4),
    From(CameraCallback, A({Camera})),
    Pred(SceneObject),
    Cmp(SceneObject),
    Pred(RaycastResult),
    Cmp(RaycastResult),
    Pred(EventTriggerEntry),
    Cmp(EventTriggerEntry),
    EngineAct({UIEventData}),
    HandlerFn(PointerEnterHandler),
    HandlerFn(PointerExitHandler),
    HandlerFn(PointerDownHandler),
    HandlerFn(PointerUpHandler),
    HandlerFn(PointerClickHandler),
    HandlerFn(InitializePotentialDragHandler),
    HandlerFn(BeginDragHandler),
    HandlerFn(DragHandler),
    HandlerFn(EndDragHandler),
    HandlerFn(DropHandler),
    HandlerFn(ScrollHandler),
    HandlerFn(UpdateSelectedHandler),
    HandlerFn(SelectHandler),
    HandlerFn(DeselectHandler),
    HandlerFn(MoveHandler),
    HandlerFn(SubmitHandler),
    HandlerFn(CancelHandler),
    From(DrivenPropertiesCallback, A({UIRect})),
    Pred(Vector3),
    Cmp(Vector3),
    Pred(Color),
    Cmp(Color),
    Pred(Color32),
    Cmp(Color32),
    Pred(Vector2),
    EngineAct({Vector2}),
    Cmp(Vector2),
    Pred(BoneWeight),
    Cmp(BoneWeight),
    Pred(UIVertex),
    Cmp(UIVertex),
    Pred(Rect),
    Cmp(Rect),
    EngineAct({Bool}),
    Pred(AnimationClipInfo),
    Cmp(AnimationClipInfo),
    Pred(Selectable),
    Cmp(Selectable),
    Pred(UICharInfo),
    Cmp(UICharInfo),
    Pred(UILineInfo),
    Cmp(UILineInfo),
    Pred(DropdownOption),
    Cmp(DropdownOption),
    Pred(String),
    EngineAct({String}),
    Cmp(String),
    Pred(Sprite),
    Cmp(Sprite),
    From(InputFieldValidator, F({String, Int, Char}, Char)),
    Pred(RectMask),
    Cmp(RectMask),
    Pred(Type),
    Cmp(Type),
    Pred(InterpreterType),
    Cmp(InterpreterType),
    Pred(InterpreterMethod),
    Cmp(InterpreterMethod),
    Pred(EngineObject),
    Cmp(EngineObject),
    Pred(MethodInfo),
    From(UnhandledExceptionEventHandler, A({Object, UnhandledExceptionEventArgs})),
    From(WaitCallback, A({Object})),
    EngineAct({Bool}),
    Cmp(ModuleObject),
    NoArgs(ThreadStart),
    EngineAct({Scene, SceneLoadMode}),
    From(LogMessageCallback, A({String, String, LogType})),
    EngineAct({}),
    NoArgs(UIEventVoidDelegate),
    NoArgs(TweenCallback),
    From(TweenFloatGetter, F({}, Float)),
    From(TweenFloatSetter, A({Float})),
    From(AsyncCallback, A({IAsyncResult})),
    From(MatchEvaluator, F({Match}, String)),
    From(LoopListItemNameCallback, F({Int}, String)),
    EngineAct({Scene, Scene}),
    Pred(ModuleObject),
    From(GallerySaveCallback, A({Bool, String})),
};

// Supplies the leading name for DelegateTypeText. The returned views point at string literals, so
// they stay valid for the whole run.
constexpr std::string_view KindName(DelegateKind kind) {
  // Without a default case, a compiler that checks enum switches can point out a new kind that has
  // no name yet.
  switch (kind) {
    case Predicate:
      return "Predicate";
    case Comparison:
      return "Comparison";
    case EngineAction:
      return "EngineAction";
    case CanvasPreRenderCallback:
      return "CanvasPreRenderCallback";
    case FontTextureRebuildCallback:
      return "FontTextureRebuildCallback";
    case CameraCallback:
      return "CameraCallback";
    case UIEventFunction:
      return "UIEventFunction";
    case DrivenPropertiesCallback:
      return "DrivenPropertiesCallback";
    case InputFieldValidator:
      return "InputFieldValidator";
    case LogMessageCallback:
      return "LogMessageCallback";
    case TweenCallback:
      return "TweenCallback";
    case TweenFloatGetter:
      return "TweenFloatGetter";
    case TweenFloatSetter:
      return "TweenFloatSetter";
    case LoopListItemNameCallback:
      return "LoopListItemNameCallback";
    case GallerySaveCallback:
      return "GallerySaveCallback";
    case Action:
      return "Action";
    case ThreadStart:
      return "ThreadStart";
    case WaitCallback:
      return "WaitCallback";
    case AsyncCallback:
      return "AsyncCallback";
    case UnhandledExceptionEventHandler:
      return "UnhandledExceptionEventHandler";
    case MatchEvaluator:
      return "MatchEvaluator";
    // The one text that differs from its enumerator's name, so the texts cannot simply be taken
    // from the enumerators.
    case UIEventVoidDelegate:
      return "UIEvent.VoidDelegate";
  }
  // Reached only by a value that has no case above.
  return "?";
}

}  // namespace

// The spans view arrays with static storage, so callers may keep them without copying. They are
// read-only.
std::span<const DelegateSignature> MethodDelegateSignatures() { return kMethodDelegates; }
DelegateSignature TrailingMethodDelegateSignature() { return kTrailingMethodDelegate; }
std::span<const DelegateSignature> FunctionDelegateSignatures() { return kFunctionDelegates; }
std::span<const DelegateConvertorEntry> DelegateConvertors() { return kConvertors; }

// Pred(Int) has the target text "Predicate<int>", and NoArgs(ThreadStart) has "ThreadStart".
std::string DelegateTypeText(const ConcreteDelegateType& type) {
  std::string text(KindName(type.kind));
  // None in the first slot means there are no type arguments; without this return the text would
  // end in "<>".
  if (type.typeArguments[0] == TypeRole::None) return text;
  text += '<';
  // The size test ends the loop when every slot is in use, and None ends it earlier. Type
  // arguments therefore have to fill the slots from the front without a gap.
  for (std::size_t i = 0; i < type.typeArguments.size() && type.typeArguments[i] != TypeRole::None; ++i) {
    if (i) text += ", ";
    text += TypeRoleName(type.typeArguments[i]);
  }
  return text + '>';
}

}  // namespace scripthost
