#pragma once
#include <memory>
#include <string>
#include <vector>

#include "dotnet/adapters/CrossBindingAdaptor.h"
#include "dotnet/adapters/CrossBindingMethod.h"
#include "engine/core/EngineObject.h"
#include "engine/ui/VirtualScrollList.h"

namespace dotnet {
class ScriptDomain;
}

namespace scripthost {

// The adapter of the virtualised scroller's delegate interface: a module class implementing it serves a
// host VirtualScrollList as its data source.
class IScrollerDelegateAdapter : public dotnet::CrossBindingAdaptor {
 public:
  static constexpr const char* kBaseType = "Engine.IScrollerDelegate";

  // Forwards the scroller's questions to the module object's methods of the same names; a member the
  // module class lacks gives 0, 0.0 or null, or does nothing.
  class Adapter : public dotnet::Adaptor, public engine::ListDataSource {
   public:
    Adapter(MonoObject* instance, dotnet::ScriptDomain& domain);

    // The list whose questions these are (passed to the module as the scroller).
    void set_scroller(engine::VirtualScrollList* scroller) { scroller_ = scroller; }

    int GetNumberOfCells();
    float GetCellViewSize(int dataIndex);
    engine::EngineObject* GetCellPrefab(int dataIndex, int cellIndex);
    void RefreshCell(engine::SceneObject& cell, int dataIndex, int cellIndex);

    int GetItemCount() override { return GetNumberOfCells(); }
    void SetCell(engine::SceneObject& cell, int index) override { RefreshCell(cell, index, index); }
    // A new cell from the module's GetCellPrefab (a template, or a scene object to copy); null when the
    // module gives none (the list's own template is used then).
    engine::SceneObject* MakeCell(engine::SceneObject& content, int index) override;
    float GetCellSize(int index) override { return GetCellViewSize(index); }

   private:
    MonoObject* ScrollerProxy() const;
    MonoObject* Call(dotnet::CrossBindingMethod& member, void** args);

    dotnet::ScriptDomain& domain_;
    engine::ObjectRef<engine::VirtualScrollList> scroller_;
    dotnet::CrossBindingMethod getNumberOfCells_, getCellViewSize_, getCellPrefab_, refreshCell_;
  };

  explicit IScrollerDelegateAdapter(dotnet::ScriptDomain& domain) : domain_(domain) {}
  // Declares the internal call behind VirtualScrollList.SetDelegate (once per process).
  static void DeclareInternalCalls();
  std::vector<std::string> BaseTypes() const override { return {kBaseType}; }
  std::string AdaptorType() const override { return "IScrollerDelegateAdapter.Adapter"; }
  std::unique_ptr<dotnet::Adaptor> CreateCLRInstance(MonoObject* instance,
                                                     const dotnet::ModuleImages& module) const override;

 private:
  dotnet::ScriptDomain& domain_;
};

}  // namespace scripthost
