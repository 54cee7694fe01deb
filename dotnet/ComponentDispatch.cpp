/*
 * Connects components written in managed code to the engine through a dispatcher class reached
 * over Mono. Register gives a component a slot and gets back a mask of the moments it defines;
 * Fire delivers a single moment to one slot. Per-frame work goes in batches instead: ModulePasses
 * calls RunBatch after each engine pass, and one managed call covers that kind. Slot numbers index
 * the native tables and are reused after Unregister.
 */
#include "dotnet/ComponentDispatch.h"

#include <mono/metadata/object.h>

#include <memory>

#include "dotnet/ScriptDomain.h"
#include "dotnet/ScriptLogHandler.h"
#include "engine/core/Engine.h"

namespace dotnet {
namespace {
constexpr const char* kDispatcher = "Vesper.Interop.ComponentDispatcher";

// Per engine: once each per-frame pass of the engine is over, runs that kind's batch of every
// dispatch hooked to it (dispatches that are gone drop out).
class ModulePasses {
 public:
  explicit ModulePasses(engine::Engine& engine) {
    engine.framePassDone().Subscribe([this] { RunAll(0); });
    engine.latePassDone().Subscribe([this] { RunAll(1); });
    engine.guiCallsDone().Subscribe([this] { RunAll(2); });
  }

  void Add(ComponentDispatch& dispatch, std::weak_ptr<const int> life) {
    // The address alone is not enough: a new dispatch may sit where a dead one was, so the entry
    // must also be alive.
    for (const Hooked& h : hooked_)
      if (h.dispatch == &dispatch && !h.life.expired()) return;
    hooked_.push_back({&dispatch, std::move(life)});
  }

 private:
  struct Hooked {
    ComponentDispatch* dispatch;
    std::weak_ptr<const int> life;
  };
  // By index, on a copy of each entry: a batch may hook another dispatch.
  void RunAll(int kind) {
    // The size is read again each round, so a dispatch hooked during a batch still runs in this
    // pass; dead entries are erased only afterwards, which keeps the indices valid.
    for (std::size_t i = 0; i < hooked_.size(); ++i) {
      Hooked h = hooked_[i];
      if (h.life.expired()) continue;
      h.dispatch->RunBatch(kind);
    }
    std::erase_if(hooked_, [](const Hooked& h) { return h.life.expired(); });
  }
  std::vector<Hooked> hooked_;
};
}  // namespace

ComponentDispatch::ComponentDispatch(ScriptDomain& domain) : domain_(domain) {}

ComponentDispatch::~ComponentDispatch() = default;

bool ComponentDispatch::Resolve(ManagedError* error) {
  // `run_` doubles as the mark that all four methods were found, which is why a partial lookup
  // clears it below and the next call tries again.
  if (run_) return true;
  MonoClass* type = domain_.FindType(kDispatcher);
  if (type) {
    register_ = ScriptDomain::FindMethod(type, "Register", 2);
    unregister_ = ScriptDomain::FindMethod(type, "Unregister", 1);
    fire_ = ScriptDomain::FindMethod(type, "Fire", 3);
    run_ = ScriptDomain::FindMethod(type, "Run", 2);
  }
  if (register_ && unregister_ && fire_ && run_) return true;
  run_ = nullptr;
  if (error) *error = ManagedError::Native(std::string("the host assembly lacks ") + kDispatcher);
  return false;
}

void ComponentDispatch::HookPasses(engine::Engine& engine) { engine.service<ModulePasses>().Add(*this, life_); }

std::optional<ComponentDispatch::Registration> ComponentDispatch::Register(MonoObject* component, ManagedError* error) {
  if (!Resolve(error)) return std::nullopt;
  int slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = nextSlot_++;
    running_.resize(nextSlot_, 0);
    moments_.resize(nextSlot_, 0);
    // Growing the vector may move its buffer, so the published pointer is refreshed.
    runningData_ = running_.data();
  }
  void* args[] = {component, &slot};
  MonoObject* mask = domain_.Call(register_, nullptr, args, error);
  if (!mask) {
    // A failed registration gives its slot back, before any count was raised.
    freeSlots_.push_back(slot);
    return std::nullopt;
  }
  const auto moments = *static_cast<std::uint32_t*>(mono_object_unbox(mask));
  moments_[slot] = moments;
  running_[slot] = 0;
  // Counts the components per kind, so RunBatch can skip the managed call at zero; Unregister
  // lowers the same counts from the stored mask.
  for (int kind = 0; kind < kPerFrameKinds; ++kind)
    if (moments & Bit(static_cast<Moment>(Frame + kind))) ++defining_[kind];
  if (engine::Engine::HasCurrent()) HookPasses(engine::Engine::Current());
  return Registration{slot, moments};
}

void ComponentDispatch::Unregister(int slot) {
  if (!Resolve(nullptr)) return;
  running_[slot] = 0;
  for (int kind = 0; kind < kPerFrameKinds; ++kind)
    if (moments_[slot] & Bit(static_cast<Moment>(Frame + kind))) --defining_[kind];
  moments_[slot] = 0;
  void* args[] = {&slot};
  ManagedError ignored;
  domain_.Call(unregister_, nullptr, args, &ignored);
  // Released last, so a Register made during the managed call cannot receive this slot.
  freeSlots_.push_back(slot);
}

bool ComponentDispatch::Fire(int slot, Moment moment, bool argument, ManagedError* error) {
  if (!Resolve(error)) return false;
  std::int32_t which = moment;
  MonoBoolean flag = argument;
  void* args[] = {&slot, &which, &flag};
  ManagedError thrown;
  domain_.Call(fire_, nullptr, args, &thrown);
  // Success is judged by the local error, so it works even when the caller passes no `error`.
  if (thrown.type.empty()) return true;
  if (error) *error = thrown;
  return false;
}

void ComponentDispatch::RunBatch(int kind) {
  if (defining_[kind] == 0 || !Resolve(nullptr)) return;
  // Passes the address of `runningData_`, not of the buffer, so a buffer moved during the batch
  // can still be found through it.
  void* table = &runningData_;
  void* args[] = {&kind, &table};
  ManagedError thrown;
  domain_.Call(run_, nullptr, args, &thrown);
  if (!thrown.type.empty()) ScriptLogHandler::LogException(thrown);
}

}  // namespace dotnet
