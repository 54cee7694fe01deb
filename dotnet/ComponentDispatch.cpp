#include "dotnet/ComponentDispatch.h"

#include <mono/metadata/object.h>

#include <memory>

#include "dotnet/ScriptDomain.h"
#include "dotnet/ScriptLogHandler.h"

namespace dotnet {
namespace {
constexpr const char* kDispatcher = "Vesper.Interop.ComponentDispatcher";
}

ComponentDispatch::ComponentDispatch(ScriptDomain& domain) : domain_(domain) {}

bool ComponentDispatch::Resolve(ManagedError* error) {
  if (run_) return true;
  MonoClass* type = domain_.FindType(kDispatcher);
  if (type) {
    register_ = ScriptDomain::FindMethod(type, "Register", 2);
    unregister_ = ScriptDomain::FindMethod(type, "Unregister", 1);
    fire_ = ScriptDomain::FindMethod(type, "Fire", 3);
    run_ = ScriptDomain::FindMethod(type, "Run", 3);
  }
  if (register_ && unregister_ && fire_ && run_) return true;
  run_ = nullptr;
  if (error) *error = ManagedError::Native(std::string("the host assembly lacks ") + kDispatcher);
  return false;
}

std::optional<ComponentDispatch::Registration> ComponentDispatch::Register(MonoObject* component, ManagedError* error) {
  if (!Resolve(error)) return std::nullopt;
  int slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = nextSlot_++;
    for (auto& due : due_) due.resize(nextSlot_, -1);
    for (std::size_t kind = 0; kind < due_.size(); ++kind) dueData_[kind] = due_[kind].data();
  }
  void* args[] = {component, &slot};
  MonoObject* mask = domain_.Call(register_, nullptr, args, error);
  if (!mask) {
    freeSlots_.push_back(slot);
    return std::nullopt;
  }
  return Registration{slot, *static_cast<std::uint32_t*>(mono_object_unbox(mask))};
}

void ComponentDispatch::Unregister(int slot) {
  if (!Resolve(nullptr)) return;
  void* args[] = {&slot};
  ManagedError ignored;
  domain_.Call(unregister_, nullptr, args, &ignored);
  for (auto& due : due_) due[slot] = -1;
  freeSlots_.push_back(slot);
}

bool ComponentDispatch::Fire(int slot, Moment moment, bool argument, ManagedError* error) {
  if (!Resolve(error)) return false;
  std::int32_t which = moment;
  MonoBoolean flag = argument;
  void* args[] = {&slot, &which, &flag};
  ManagedError thrown;
  domain_.Call(fire_, nullptr, args, &thrown);
  if (thrown.type.empty()) return true;
  if (error) *error = thrown;
  return false;
}

void ComponentDispatch::MarkDue(Moment kind, int slot, std::int32_t frame, engine::Event<>& passDone) {
  int index = kind - Frame;
  due_[index][slot] = frame;
  if (scheduledFrame_[index] == frame) return;
  scheduledFrame_[index] = frame;
  // A one-shot listener: it removes itself, so no subscription outlives the frame (or the engine).
  auto id = std::make_shared<int>(0);
  auto* self = this;
  std::weak_ptr<const int> alive = life_;
  *id = passDone.Subscribe([self, alive, index, frame, id, &passDone] {
    passDone.Unsubscribe(*id);
    if (!alive.expired()) self->RunBatch(index, frame);
  });
}

void ComponentDispatch::RunBatch(int kind, std::int32_t frame) {
  if (!Resolve(nullptr)) return;
  void* dueFrames = &dueData_[kind];
  void* args[] = {&kind, &dueFrames, &frame};
  ManagedError thrown;
  domain_.Call(run_, nullptr, args, &thrown);
  if (!thrown.type.empty()) ScriptLogHandler::LogException(thrown);
}

}  // namespace dotnet
