/*
 * Lets managed code read, fill and empty the callback slots of native UI objects through internal
 * calls. A call names an object id and a slot number; WithSlot turns the two into a std::function,
 * which HeldIn reads or Assign fills with a ModuleHandler. When the UI later fires that slot, the
 * handler converts each native argument through a ToModule overload and calls the delegate. The
 * long press takes another way: its listeners join an engine event and are removed by id.
 * DeclareInternalCalls must have run before managed code makes these calls.
 */
#include "scripthost/ModuleCallbackSlots.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "dotnet/HostCall.h"
#include "dotnet/InternalCalls.h"
#include "dotnet/ManagedError.h"
#include "dotnet/delegates/ManagedCallable.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RichText.h"
#include "uiinput/ButtonExtension.h"
#include "uiinput/DimensionChange.h"
#include "uiinput/HotFixEventTrigger.h"
#include "uiinput/MouseEvent.h"
#include "uiinput/TextLinkPointerClick.h"
#include "uiinput/UIEvent.h"

namespace scripthost {
namespace {

using dotnet::HostError;

// Mono answers an unknown field name with null. Throwing here names the field that native and
// managed code disagree on, instead of handing null to mono_field_set_value.
MonoClassField* FieldOf(MonoClass* type, const char* name) {
  MonoClassField* field = mono_class_get_field_from_name(type, name);
  if (!field) throw HostError(std::string("the host type has no field ") + name);
  return field;
}

// A new object of a host data class, its fields still zero.
MonoObject* NewHostData(dotnet::ScriptDomain& domain, const char* typeName, MonoClass*& type) {
  // The class goes back to the caller through `type`, because SetValue needs it to look up each
  // field. mono_object_new runs no constructor, so initial values set in managed code are not
  // there.
  type = domain.FindType(typeName);
  if (!type) throw HostError(std::string("no host type ") + typeName);
  return mono_object_new(domain.monoDomain(), type);
}

// Reference-typed fields take the object itself, value-typed ones a pointer to the value.
void SetValue(MonoObject* target, MonoClass* type, const char* name, void* value) {
  mono_field_set_value(target, FieldOf(type, name), value);
}

// A null object stays null on the managed side, so a handler sees an empty field rather than a
// proxy of nothing.
MonoObject* SceneObjectProxy(dotnet::ScriptDomain& domain, engine::SceneObject* object) {
  return object ? domain.proxies().ProxyFor(object, "Engine.SceneObject") : nullptr;
}

// The managed forms of the callbacks' native arguments: copies of the event records (a handler's
// changes to them stay on the managed side), proxies of scene objects.
MonoObject* ToModule(engine::PointerEvent& e) {
  auto& domain = dotnet::CurrentDomain();
  MonoClass* type = nullptr;
  MonoObject* data = NewHostData(domain, "Engine.PointerEventData", type);
  // mono_field_set_value copies as many bytes as the managed field's type has, whatever the
  // pointer really points to. Each scalar therefore goes through a local of the field's exact
  // width: four bytes for Int32 and Single, one for a Boolean. Changing a managed field's type
  // means changing its local here.
  std::int32_t pointerId = e.pointerId, button = static_cast<std::int32_t>(e.button), clicks = e.clickCount;
  float clickTime = static_cast<float>(e.clickTime);
  MonoBoolean dragging = e.dragging, eligible = e.eligibleForClick;
  SetValue(data, type, "pointerId", &pointerId);
  SetValue(data, type, "button", &button);
  SetValue(data, type, "clickCount", &clicks);
  SetValue(data, type, "clickTime", &clickTime);
  SetValue(data, type, "dragging", &dragging);
  SetValue(data, type, "eligibleForClick", &eligible);
  // The vectors are copied straight out of the native record, so their memory layout must match
  // that of the managed structs.
  SetValue(data, type, "position", &e.position);
  SetValue(data, type, "delta", &e.delta);
  SetValue(data, type, "pressPosition", &e.pressPosition);
  SetValue(data, type, "scrollDelta", &e.scrollDelta);
  // These are reference fields: the proxy itself is passed, not its address, and a null proxy
  // leaves the field null.
  SetValue(data, type, "pointerEnter", SceneObjectProxy(domain, e.enterObject.get()));
  SetValue(data, type, "pointerPress", SceneObjectProxy(domain, e.pressObject.get()));
  SetValue(data, type, "rawPointerPress", SceneObjectProxy(domain, e.rawPressObject.get()));
  SetValue(data, type, "pointerDrag", SceneObjectProxy(domain, e.dragObject.get()));
  return data;
}

MonoObject* ToModule(const engine::RichTextLink& link) {
  auto& domain = dotnet::CurrentDomain();
  MonoClass* type = nullptr;
  MonoObject* info = NewHostData(domain, "Engine.RichTextLinkInfo", type);
  SetValue(info, type, "linkId", dotnet::ToManaged(link.linkId));
  SetValue(info, type, "linkText", dotnet::ToManaged(link.linkText));
  return info;
}

// The argument is a reference, so the handler gets a proxy here and the null branch of
// SceneObjectProxy is not taken.
MonoObject* ToModule(engine::SceneObject& object) { return SceneObjectProxy(dotnet::CurrentDomain(), &object); }

// Lets ModuleHandler treat a plain number like the converted types. An overload for a further type
// from outside this namespace has to stand above the template, since ordinary name lookup sees
// only what is declared before it.
float ToModule(float value) { return value; }

// A module delegate in a native slot of signature void(Native...). A managed exception leaves as a
// native error whose text carries the managed stack, so the event system logs where the module failed.
template <class... Native>
class ModuleHandler {
 public:
  using Callable = dotnet::ManagedCallable<void(decltype(ToModule(std::declval<Native>()))...)>;

  explicit ModuleHandler(Callable callable) : callable_(std::move(callable)) {}

  void operator()(Native... args) const {
    // A handler may empty its own slot (and so destroy this object) while it runs: call through a copy.
    const Callable callable = callable_;
    // Only the managed call error is translated; an exception of another type passes through
    // unchanged.
    try {
      callable(ToModule(args)...);
    } catch (const dotnet::ManagedCallError& e) {
      throw std::runtime_error(dotnet::ManagedError::From(e.exception()).Text());
    }
  }
  // Gives back the delegate object that was assigned, which is how HeldIn can return it to managed
  // code.
  MonoObject* delegate() const { return callable_.held() ? callable_.held()->target() : nullptr; }

 private:
  Callable callable_;
};

// Puts a module delegate into a slot, or empties the slot when the delegate is null. Holding and
// binding can both fail, and both come before the assignment, so after an error the slot still has
// its former callback.
template <class... Native>
void Assign(std::function<void(Native...)>& slot, MonoObject* delegate) {
  using Handler = ModuleHandler<Native...>;
  if (!delegate) {
    slot = nullptr;
    return;
  }
  auto held = dotnet::CurrentDomain().delegates().Hold(delegate);
  if (!held.held) throw HostError(held.error);
  // Bind gives either a callable or an error text; the hold moves into it, so `held` is not to be
  // used after this line.
  auto callable = Handler::Callable::Bind(std::move(held.held));
  if (!callable) throw HostError(callable.error());
  slot = Handler(std::move(*callable));
}

// The module delegate in the slot; null when it is empty or holds a native callback.
template <class... Native>
MonoObject* HeldIn(const std::function<void(Native...)>& slot) {
  // target() answers only when the stored type is exactly this ModuleHandler. The signature must
  // be the one Assign used, and a native lambda in the slot therefore reads as null.
  const auto* handler = slot.template target<ModuleHandler<Native...>>();
  return handler ? handler->delegate() : nullptr;
}

// Each internal call resolves the id again, so no reference to a host object is kept between
// calls.
template <class T>
T& Owner(std::int64_t id, const char* managedName) {
  return dotnet::HostSelf<T>(id, managedName);
}

// Calls `use` with the slot numbered `slot` of the object `id`.
template <class Use>
auto WithSlot(std::int64_t id, std::int32_t slot, Use&& use) {
  using S = ModuleCallbackSlots;
  // The slots differ in signature, so `use` is a generic lambda, and it must return the same type
  // for each of them because the result is deduced. Slot 9, for example, resolves the id as a
  // HotFixEventTrigger and passes its onPointUp, while 13 ends in the HostError "no callback slot
  // 13". A new slot needs an enum value, a case here and the same number on the managed side.
  switch (slot) {
    case S::UIEventOnDown:
      return use(Owner<Vesper::UIEvent>(id, "UIEvent").onDown);
    case S::UIEventOnUp:
      return use(Owner<Vesper::UIEvent>(id, "UIEvent").onUp);
    case S::UIEventOnLongUp:
      return use(Owner<Vesper::UIEvent>(id, "UIEvent").onLongUp);
    case S::UIEventOnBeginDrag:
      return use(Owner<Vesper::UIEvent>(id, "UIEvent").onBeginDrag);
    case S::UIEventOnDrag:
      return use(Owner<Vesper::UIEvent>(id, "UIEvent").onDrag);
    case S::UIEventOnDragOut:
      return use(Owner<Vesper::UIEvent>(id, "UIEvent").onDragOut);
    case S::UIEventOnDownTime:
      return use(Owner<Vesper::UIEvent>(id, "UIEvent").onDownTime);
    case S::TriggerOnEndDrag:
      return use(Owner<HotFixEventTrigger>(id, "HotFixEventTrigger").onEndDrag);
    case S::TriggerOnPointDown:
      return use(Owner<HotFixEventTrigger>(id, "HotFixEventTrigger").onPointDown);
    case S::TriggerOnPointUp:
      return use(Owner<HotFixEventTrigger>(id, "HotFixEventTrigger").onPointUp);
    case S::DimensionChangeCallback:
      return use(Owner<DimensionChange>(id, "DimensionChange").callback);
    case S::MouseEventOnDown:
      return use(Owner<Vesper::MouseEvent>(id, "MouseEvent").onDown);
    case S::TextLinkOnClick:
      return use(Owner<Vesper::TextLinkPointerClick>(id, "TextLinkPointerClick").OnClick);
    default:
      throw HostError("no callback slot " + std::to_string(slot));
  }
}

MonoObject* GetSlot(std::int64_t id, std::int32_t slot, std::int32_t* failed) {
  return dotnet::GuardHostCall(
      failed, [&]() -> MonoObject* { return WithSlot(id, slot, [](auto& callback) { return HeldIn(callback); }); });
}

// A null delegate is valid here and empties the slot, by way of Assign.
void SetSlot(std::int64_t id, std::int32_t slot, MonoObject* delegate, std::int32_t* failed) {
  dotnet::GuardHostCall(failed, [&]() { WithSlot(id, slot, [&](auto& callback) { Assign(callback, delegate); }); });
}

// The long press of a ButtonExtension, a persistent engine event: listeners by the ids it hands out.
std::int32_t AddLongPressListener(std::int64_t id, MonoObject* action, std::int32_t* failed) {
  return dotnet::GuardHostCall(failed, [&]() -> std::int32_t {
    // Assign takes null to mean "empty the slot", so without this check an empty function would be
    // added as a listener.
    if (!action) throw HostError("the listener is null");
    std::function<void()> listener;
    // A local function stands in for the slot, so the long press gets the same holding, binding
    // and error translation as the slots. Its parameter pack is empty.
    Assign(listener, action);
    // The caller has to keep the returned id, the only way to remove the listener through these
    // calls.
    return Owner<ButtonExtension>(id, "ButtonExtension").onLongPress.AddListener(std::move(listener));
  });
}

// Removal goes by id because std::function objects cannot be compared with one another.
void RemoveLongPressListener(std::int64_t id, std::int32_t listener, std::int32_t* failed) {
  dotnet::GuardHostCall(failed,
                        [&]() { Owner<ButtonExtension>(id, "ButtonExtension").onLongPress.RemoveListener(listener); });
}

void InvokeLongPress(std::int64_t id, std::int32_t* failed) {
  dotnet::GuardHostCall(failed, [&]() { Owner<ButtonExtension>(id, "ButtonExtension").onLongPress.Invoke(); });
}

}  // namespace

void ModuleCallbackSlots::DeclareInternalCalls() {
  static bool declared = false;
  if (declared) return;
  declared = true;
  using dotnet::InternalCalls;
  // The name has to equal the managed namespace, class and method. The cast erases the function's
  // signature, so neither compiler notices a mismatch: a changed parameter list must be changed in
  // the managed declaration as well.
  InternalCalls::Add("Vesper.Interop.HostSlots::Get", reinterpret_cast<const void*>(&GetSlot));
  InternalCalls::Add("Vesper.Interop.HostSlots::Set", reinterpret_cast<const void*>(&SetSlot));
  InternalCalls::Add("Vesper.Interop.HostSlots::AddLongPressListener",
                     reinterpret_cast<const void*>(&AddLongPressListener));
  InternalCalls::Add("Vesper.Interop.HostSlots::RemoveLongPressListener",
                     reinterpret_cast<const void*>(&RemoveLongPressListener));
  InternalCalls::Add("Vesper.Interop.HostSlots::InvokeLongPress", reinterpret_cast<const void*>(&InvokeLongPress));
}

}  // namespace scripthost
