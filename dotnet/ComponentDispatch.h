#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "dotnet/ManagedError.h"
#include "engine/core/Event.h"

typedef struct _MonoObject MonoObject;
typedef struct _MonoMethod MonoMethod;

namespace dotnet {

class ScriptDomain;

// The native half of the managed component dispatcher of a domain: gives each module component a
// slot, forwards its one-off moments, and batches the per-frame ones: a component that is due marks
// its slot with the frame number, and once the engine's pass of that kind is over one call into the
// runtime runs every marked component.
class ComponentDispatch {
 public:
  enum Moment : int { Awake, Enable, Start, Pause, Focus, Disable, Destroy, Frame, LateFrame, Gui, SizeChange, kMomentCount };
  static constexpr std::uint32_t Bit(Moment m) { return 1u << m; }

  explicit ComponentDispatch(ScriptDomain& domain);

  struct Registration {
    int slot;
    std::uint32_t moments;  // bits of the moments the component's class defines
  };
  std::optional<Registration> Register(MonoObject* component, ManagedError* error);
  void Unregister(int slot);
  // One moment of one component; false with `error` when the module method threw.
  bool Fire(int slot, Moment moment, bool argument, ManagedError* error);
  // Marks the slot due for a per-frame moment of this frame; the batch runs when `passDone` fires.
  void MarkDue(Moment kind, int slot, std::int32_t frame, engine::Event<>& passDone);

 private:
  bool Resolve(ManagedError* error);
  void RunBatch(int kind, std::int32_t frame);

  ScriptDomain& domain_;
  MonoMethod* register_ = nullptr;
  MonoMethod* unregister_ = nullptr;
  MonoMethod* fire_ = nullptr;
  MonoMethod* run_ = nullptr;
  std::vector<int> freeSlots_;
  int nextSlot_ = 0;
  std::array<std::vector<std::int32_t>, 3> due_;
  // Where each due table's entries are now; a batch reads through these, since module code it runs
  // may add components and so move the tables.
  std::array<std::int32_t*, 3> dueData_{};
  std::array<std::int32_t, 3> scheduledFrame_{-1, -1, -1};
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace dotnet
