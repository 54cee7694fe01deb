#include "scripthost/ComponentAdapter.h"

#include "dotnet/ScriptDomain.h"
#include "dotnet/ScriptLogHandler.h"
#include "engine/core/Engine.h"

namespace scripthost {

using Adaptor = ComponentAdapter::Adaptor;
using Dispatch = dotnet::ComponentDispatch;

Adaptor::Adaptor(dotnet::ScriptDomain& domain) : domain_(&domain), domainLife_(domain.LifeToken()) {}

Adaptor::~Adaptor() {
  if (slot_ >= 0 && appdomain()) appdomain()->components().Unregister(slot_);
}

dotnet::ScriptDomain* Adaptor::appdomain() const { return domainLife_.expired() ? nullptr : domain_; }

bool Adaptor::Link(MonoObject* moduleObject, dotnet::ManagedError* error) {
  auto registration = domain_->components().Register(moduleObject, error);
  if (!registration) return false;
  slot_ = registration->slot;
  moments_ = registration->moments;
  domain_->proxies().Bind(*this, moduleObject, /*strong=*/true);
  return true;
}

MonoObject* Adaptor::instance() const {
  dotnet::ScriptDomain* domain = appdomain();
  return domain && !IsDestroyed() ? domain->proxies().ProxyFor(const_cast<Adaptor*>(this), nullptr) : nullptr;
}

bool Adaptor::Defines(Moment moment) const { return slot_ >= 0 && (moments_ & Dispatch::Bit(moment)) && appdomain(); }

void Adaptor::Forward(Moment moment, bool argument) {
  if (!isComponent || !Defines(moment)) return;
  dotnet::ManagedError error;
  if (!domain_->components().Fire(slot_, moment, argument, &error)) dotnet::ScriptLogHandler::LogException(error);
}

void Adaptor::SetRunning(bool running) {
  if (slot_ >= 0 && appdomain()) domain_->components().SetRunning(slot_, running && isComponent && !destroyed);
}

// The awake step. The engine creates a component only once its object is active, so on an inactive
// object the step waits for the activation, and a component destroyed meanwhile never wakes. When the
// module's awake throws, the step ends without enable and start: a missing engine object (a destroyed
// one) ends it silently; a null reference starts it over, which finds the step still in progress and
// ends it as well; both that and any other error are logged. The module may destroy this component's
// object from its awake (freeing this adaptor): nothing here is touched once that happened.
void Adaptor::OnCreate() {
  if (awaked || slot_ < 0 || destroyed || isAwaking) return;
  isAwaking = true;
  const std::weak_ptr<const void> life = LifeToken();
  dotnet::ManagedError error;
  const bool failed = Defines(Dispatch::Awake) && !domain_->components().Fire(slot_, Dispatch::Awake, false, &error);
  if (failed) {
    const bool missingObject =
        error.type == "Vesper.HostException" && error.message.find("has been destroyed") != std::string::npos;
    if (!missingObject) dotnet::ScriptLogHandler::LogException(error);
  }
  if (life.expired()) return;
  if (failed) {
    if (error.type == "System.NullReferenceException") OnCreate();
    return;
  }
  awaked = true;
  isAwaking = false;
}

// Enable and start set the running flag before the module's method runs, so a component that
// disables itself there (which clears it) stays out of the batches.
void Adaptor::OnEnable() {
  if (started()) SetRunning(true);
  if (awaked) Forward(Dispatch::Enable);
}

void Adaptor::OnBeforeFirstFrame() {
  SetRunning(isActiveAndEnabled());
  if (awaked) Forward(Dispatch::Start);
}

void Adaptor::OnAppPause(bool paused) { Forward(Dispatch::Pause, paused); }
void Adaptor::OnAppFocus(bool focused) { Forward(Dispatch::Focus, focused); }
void Adaptor::OnDisable() {
  SetRunning(false);
  Forward(Dispatch::Disable);
}
void Adaptor::OnRectSizeChanged() { Forward(Dispatch::SizeChange); }

void Adaptor::OnDestroyed() {
  SetRunning(false);
  destroyed = true;
  Forward(Dispatch::Destroy);
  if (dotnet::ScriptDomain* domain = appdomain()) {
    if (slot_ >= 0) domain->components().Unregister(slot_);
    domain->proxies().Forget(*this);
  }
  slot_ = -1;
}

}  // namespace scripthost
