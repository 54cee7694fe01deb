/*
 * Lets a managed object serve as the data source of a native VirtualScrollList. SetDelegate wraps
 * the object in an Adapter made by the registered IScrollerDelegateAdapter and gives it to a
 * ScrollerDelegateSlot, a component beside the list that owns it. From then on the list's
 * questions pass through the Adapter to the managed methods, and the answers are converted back to
 * native values. DeclareInternalCalls must run before managed code sets a delegate.
 */
#include "scripthost/IScrollerDelegateAdapter.h"

#include <mono/metadata/object.h>

#include "dotnet/HostCall.h"
#include "dotnet/InternalCalls.h"
#include "dotnet/ScriptDomain.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/core/EngineLog.h"
#include "engine/core/ObjectCopy.h"
#include "engine/core/SceneObject.h"

namespace scripthost {
namespace {
constexpr const char* kScroller = "Engine.VirtualScrollList";
constexpr const char* kCellView = "Engine.SceneObject";
constexpr const char* kInt = "System.Int32";

// Owns the adapter that serves a list on the same scene object, and detaches it when either goes.
class ScrollerDelegateSlot : public engine::Component {
 public:
  void Attach(engine::VirtualScrollList& list, std::unique_ptr<IScrollerDelegateAdapter::Adapter> adapter) {
    // The old adapter must go first, while list_ still names the list it was attached to.
    Detach();
    list_ = &list;
    adapter_ = std::move(adapter);
    // The adapter learns its list before the list learns of the adapter, so every question it gets
    // can already pass the scroller along.
    adapter_->set_scroller(&list);
    list.dataSource = adapter_.get();
  }
  void Detach() {
    // The list is cleared only if it still uses this adapter, so a data source set by someone else
    // stays. This has to come before the reset, or the list would keep a pointer to a deleted
    // adapter.
    if (auto* list = list_.get(); list && list->dataSource == adapter_.get()) list->dataSource = nullptr;
    adapter_.reset();
  }
  void OnDestroyed() override { Detach(); }

 private:
  engine::ObjectRef<engine::VirtualScrollList> list_;
  std::unique_ptr<IScrollerDelegateAdapter::Adapter> adapter_;
};

void SetDelegate(std::int64_t listId, MonoObject* source, std::int32_t* failed) {
  dotnet::GuardHostCall(failed, [&] {
    auto& list = dotnet::HostSelf<engine::VirtualScrollList>(listId, kScroller);
    dotnet::ScriptDomain& domain = dotnet::CurrentDomain();
    auto* slot = list.sceneObject().GetComponent<ScrollerDelegateSlot>();
    // The slot is added on first use and found again by later calls on the same scene object.
    if (!slot) slot = &list.sceneObject().AddComponent<ScrollerDelegateSlot>();
    // A null source takes the delegate away; on a slot that was just added, Detach has nothing to
    // undo.
    if (!source) {
      slot->Detach();
    } else {
      const auto* adapter = dynamic_cast<const IScrollerDelegateAdapter*>(
          domain.registries().FindAdaptor(IScrollerDelegateAdapter::kBaseType));
      if (!adapter) throw dotnet::HostError("no adapter is registered for Engine.IScrollerDelegate");
      // The new adapter is complete before Attach drops the old one, so an exception up to this
      // point leaves the previous delegate in place.
      auto made = adapter->CreateCLRInstance(source, domain.delegates().moduleImages());
      // The downcast holds because CreateCLRInstance makes nothing but Adapter objects. release()
      // moves ownership from the base pointer to the new one, which the slot then keeps.
      slot->Attach(list, std::unique_ptr<IScrollerDelegateAdapter::Adapter>(
                             static_cast<IScrollerDelegateAdapter::Adapter*>(made.release())));
    }
    // Runs after attaching and after detaching, so the list does not go on showing cells of the
    // former source.
    list.ReloadData();
  });
}

}  // namespace

void IScrollerDelegateAdapter::DeclareInternalCalls() {
  static bool declared = false;
  if (declared) return;
  declared = true;
  dotnet::InternalCalls::Add("Vesper.Interop.HostScrollers::SetDelegate", reinterpret_cast<const void*>(&SetDelegate));
}

// Each member is described by its name, parameter types and return type. The args arrays in the
// methods below are untyped, so their count and order must follow these parameter lists.
IScrollerDelegateAdapter::Adapter::Adapter(MonoObject* instance, dotnet::ScriptDomain& domain)
    : dotnet::Adaptor(instance, domain.delegates().moduleImages()),
      domain_(domain),
      getNumberOfCells_("GetNumberOfCells", {kScroller}, kInt, module()),
      getCellViewSize_("GetCellViewSize", {kScroller, kInt}, "System.Single", module()),
      getCellPrefab_("GetCellPrefab", {kScroller, kInt, kInt}, kCellView, module()),
      refreshCell_("RefreshCell", {kCellView, kInt, kInt}, "", module()) {}

MonoObject* IScrollerDelegateAdapter::Adapter::ScrollerProxy() const {
  return domain_.proxies().ProxyFor(scroller_.get(), kScroller);
}

MonoObject* IScrollerDelegateAdapter::Adapter::Call(dotnet::CrossBindingMethod& member, void** args) {
  MonoObject* instance = ILInstance();
  // Null stands for a member the class lacks as well as for a null result, and the callers turn
  // both into their default.
  return member.Exists(instance) ? member.Invoke(instance, args) : nullptr;
}

int IScrollerDelegateAdapter::Adapter::GetNumberOfCells() {
  void* args[] = {ScrollerProxy()};
  MonoObject* result = Call(getNumberOfCells_, args);
  // The number comes back as a boxed object, and unboxing gives a pointer to the value inside.
  // Null must be caught first, as there is nothing to unbox.
  return result ? *static_cast<std::int32_t*>(mono_object_unbox(result)) : 0;
}

float IScrollerDelegateAdapter::Adapter::GetCellViewSize(int dataIndex) {
  // Mono takes an object argument as the object pointer itself and a value type as the address of
  // the value, hence the & on the index only.
  void* args[] = {ScrollerProxy(), &dataIndex};
  MonoObject* result = Call(getCellViewSize_, args);
  return result ? *static_cast<float*>(mono_object_unbox(result)) : 0.0f;
}

engine::EngineObject* IScrollerDelegateAdapter::Adapter::GetCellPrefab(int dataIndex, int cellIndex) {
  void* args[] = {ScrollerProxy(), &dataIndex, &cellIndex};
  MonoObject* result = Call(getCellPrefab_, args);
  // The managed result is only a proxy: its id is read and looked up to get the native object.
  return result ? domain_.proxies().Find(domain_.proxies().ReadId(result)) : nullptr;
}

engine::SceneObject* IScrollerDelegateAdapter::Adapter::MakeCell(engine::SceneObject& content, int index) {
  // The list knows one index per cell, so it serves as both data and cell index: cell 7 asks for
  // GetCellPrefab(7, 7).
  engine::EngineObject* prefab = GetCellPrefab(index, index);
  if (!prefab) return nullptr;
  if (auto* templ = dynamic_cast<engine::SceneObjectTemplate*>(prefab)) {
    // Problems are only warnings here, and whatever Instantiate returned goes back to the list.
    std::vector<std::string> problems;
    engine::SceneObject* cell = templ->Instantiate(content.scene(), &content, &problems);
    for (const auto& problem : problems) engine::log::Warning("Cell of " + templ->path() + ": " + problem);
    return cell;
  }
  if (auto* original = dynamic_cast<engine::SceneObject*>(prefab)) {
    engine::SceneObject* cell = engine::InstantiateCopy(*original, &content);
    if (!cell) engine::log::Error("Virtual list cell prefab " + original->name() + " was made in code and cannot be copied");
    return cell;
  }
  // A prefab that is neither a template nor a scene object counts as none given.
  return nullptr;
}

void IScrollerDelegateAdapter::Adapter::RefreshCell(engine::SceneObject& cell, int dataIndex, int cellIndex) {
  // The cell is passed as its proxy, of the type named first in the signature of refreshCell_.
  void* args[] = {domain_.proxies().ProxyFor(&cell, kCellView), &dataIndex, &cellIndex};
  Call(refreshCell_, args);
}

std::unique_ptr<dotnet::Adaptor> IScrollerDelegateAdapter::CreateCLRInstance(MonoObject* instance,
                                                                             const dotnet::ModuleImages&) const {
  return std::make_unique<Adapter>(instance, domain_);
}

}  // namespace scripthost
