#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "dotnet/ComponentDispatch.h"
#include "dotnet/ManagedError.h"
#include "dotnet/ScriptRegistries.h"
#include "engine/core/Component.h"
#include "engine/ui/UIRect.h"

typedef struct _MonoObject MonoObject;

namespace dotnet {
class ScriptDomain;
}

namespace scripthost {

// The adapter of the engine's scripted component base: lets module classes derived from it live on
// scene objects.
class ComponentAdapter final : public dotnet::CrossBindingAdaptor {
 public:
  std::vector<std::string> BaseTypes() const override { return {"Engine.ScriptComponent"}; }
  std::string AdaptorType() const override { return "scripthost.ComponentAdapter+Adaptor"; }

  // The engine component that stands for one module object: linked both ways with it (the domain's
  // proxy table holds the module object for as long as the component exists, and the module object
  // carries this component's id), and forwarding the engine's moments to the methods its class defines.
  // The engine creates a component only once its object is active, so the module's awake waits for
  // that, and enable and start follow it in this order. The per-frame moments run in the dispatcher's
  // batches: the component leaves the engine's own passes and keeps its running flag instead.
  class Adaptor final : public engine::Component, public engine::RectSizeListener {
   public:
    explicit Adaptor(dotnet::ScriptDomain& domain);
    ~Adaptor() override;

    // Binds the module object; false with `error` when the dispatcher refuses it.
    bool Link(MonoObject* moduleObject, dotnet::ManagedError* error);
    // The module object, null once it is gone (component destroyed, domain unloaded).
    MonoObject* instance() const;
    dotnet::ScriptDomain* appdomain() const;

    bool isComponent = true;
    bool destroyed = false;
    bool awaked = false;
    bool isAwaking = false;

   protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnBeforeFirstFrame() override;
    void OnAppPause(bool paused) override;
    void OnAppFocus(bool focused) override;
    void OnDisable() override;
    void OnDestroyed() override;
    // The object's UI rectangle changed size (sent by the canvas's layout pass).
    void OnRectSizeChanged() override;

   private:
    using Moment = dotnet::ComponentDispatch::Moment;
    bool Defines(Moment moment) const;
    void Forward(Moment moment, bool argument = false);
    // Whether the dispatcher's per-frame batches call this component from now on.
    void SetRunning(bool running);

    dotnet::ScriptDomain* domain_;
    std::weak_ptr<const void> domainLife_;
    int slot_ = -1;
    std::uint32_t moments_ = 0;
  };
};

}  // namespace scripthost
