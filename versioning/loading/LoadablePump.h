#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace versioning {

class Loadable;
class VersionManager;

// The loading list and the unused list of a version manager's loadables, advanced in the
// manager's `loads()` pump pass (so the frame's time budget is checked before each item).
//
// Loading list: each frame the loadable's per-frame step runs; once done it leaves the list
// and its users are notified. Unused list: loadables whose count reached 0. While no scene is
// loading or unloading, a done loadable leaves the list and, if its count is still below 1,
// is unloaded ("Unload {0} {1}." in the manager's log). Once the unused list has become empty,
// a pending request to unload unused engine assets is passed on to the engine once.
class LoadablePump : public std::enable_shared_from_this<LoadablePump> {
 public:
  explicit LoadablePump(VersionManager& versions) : versions_(versions) {}
  LoadablePump(const LoadablePump&) = delete;
  LoadablePump& operator=(const LoadablePump&) = delete;

  VersionManager& versions() const { return versions_; }

  void AddLoading(const std::shared_ptr<Loadable>& loadable);
  void AddUnused(const std::shared_ptr<Loadable>& loadable);
  // Takes a loadable that is used again off the unused list.
  void TakeOffUnused(Loadable& loadable);

  size_t loadingCount();
  size_t unusedCount();
  bool IsLoading(const Loadable& loadable);
  bool IsUnused(const Loadable& loadable);

  // Scene loads in progress hold back every unload.
  void BeginSceneOperation() { ++sceneOperations_; }
  void EndSceneOperation() {
    if (sceneOperations_ > 0) --sceneOperations_;
  }
  bool sceneBusy() const { return sceneOperations_ > 0; }

  // Runs `call` once, at the next pump visit.
  void RunAtNextPump(std::function<void()> call);

  // Asks for the engine's unused assets to be freed once the unused list is empty.
  void RequestUnloadUnusedAssets() { unloadUnusedAssetsPending_ = true; }
  bool unloadUnusedAssetsPending() const { return unloadUnusedAssetsPending_; }
  // How the engine is asked; engine objects are shared, so by default there is nothing more
  // to free than what the last holders already let go.
  std::function<void()> unloadUnusedAssets;
  int unusedAssetsUnloads() const { return unusedAssetsUnloads_; }

 private:
  bool VisitLoading(const std::shared_ptr<Loadable>& loadable);
  bool VisitUnused(const std::shared_ptr<Loadable>& loadable, unsigned ticket);
  // Adds a task to the manager's pass; `visit` returns true once the task is over.
  template <class Visit>
  void Schedule(Visit visit);
  // The manager's pass may have been cleared (shutdown): then the lists start again empty.
  void NoticeClearedPass();
  // Lists keep no order: a loadable leaves its list by swapping with the last one.
  void Insert(std::vector<std::shared_ptr<Loadable>>& list, size_t Loadable::*slot,
              const std::shared_ptr<Loadable>& loadable);
  void Remove(std::vector<std::shared_ptr<Loadable>>& list, size_t Loadable::*slot, Loadable& loadable);

  VersionManager& versions_;
  std::vector<std::shared_ptr<Loadable>> loading_;
  std::vector<std::shared_ptr<Loadable>> unused_;
  // Shared by every task this pump has in the pass: expires when the pass drops them all.
  std::weak_ptr<const int> tasks_;
  int sceneOperations_ = 0;
  bool unloadUnusedAssetsPending_ = false;
  int unusedAssetsUnloads_ = 0;
};

}  // namespace versioning
