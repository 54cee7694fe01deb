#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "dotnet/ManagedError.h"

typedef struct _MonoObject MonoObject;
typedef struct _MonoMethod MonoMethod;

namespace engine {
class Engine;
}

namespace dotnet {

class ScriptDomain;

// The native half of the managed component dispatcher of a domain: gives each module component a
// slot, forwards its one-off moments, and runs the per-frame ones in batches. A module component
// leaves the engine's own per-frame passes; instead its slot in the running table says whether it
// takes part in them (started, active and enabled), kept by its enable, start, disable and destroy
// moments. Once the engine's pass of a kind is over, one call into the runtime runs that kind for
// every running component whose class defines it.
class ComponentDispatch {
 public:
  enum Moment : int { Awake, Enable, Start, Pause, Focus, Disable, Destroy, Frame, LateFrame, Gui, SizeChange, kMomentCount };
  static constexpr std::uint32_t Bit(Moment m) { return 1u << m; }
  static constexpr int kPerFrameKinds = 3;  // Frame, LateFrame, Gui

  explicit ComponentDispatch(ScriptDomain& domain);
  ~ComponentDispatch();

  struct Registration {
    int slot;
    std::uint32_t moments;  // bits of the moments the component's class defines
  };
  // Takes a component into a slot (not running yet) and hooks this dispatch to the current engine's
  // per-frame passes.
  std::optional<Registration> Register(MonoObject* component, ManagedError* error);
  void Unregister(int slot);
  // One moment of one component; false with `error` when the module method threw.
  bool Fire(int slot, Moment moment, bool argument, ManagedError* error);
  // Whether the slot's component takes part in the per-frame moments from now on.
  void SetRunning(int slot, bool running) { running_[slot] = running ? 1 : 0; }
  bool running(int slot) const { return running_[slot] != 0; }
  // Runs one per-frame kind (0 frame, 1 late, 2 GUI) for every running component that defines it.
  void RunBatch(int kind);

 private:
  bool Resolve(ManagedError* error);
  void HookPasses(engine::Engine& engine);

  ScriptDomain& domain_;
  MonoMethod* register_ = nullptr;
  MonoMethod* unregister_ = nullptr;
  MonoMethod* fire_ = nullptr;
  MonoMethod* run_ = nullptr;
  std::vector<int> freeSlots_;
  int nextSlot_ = 0;
  std::vector<std::uint32_t> moments_;
  std::array<int, kPerFrameKinds> defining_{};
  std::vector<std::int32_t> running_;
  // Where the running table's entries are now; a batch reads through this, since module code it runs
  // may add components and so move the table.
  std::int32_t* runningData_ = nullptr;
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace dotnet
