/*
 * Keeps the loading and unused loadables in two vectors, with a task in the manager's pass for
 * each entry. Taking a loadable off a list does not cancel its task; the task notices from the
 * loadable's flag or ticket at its next visit and ends. Tasks share a token whose expiry shows
 * that none is left, and the methods that add, count or query check it before relying on the
 * lists.
 */
#include "versioning/loading/LoadablePump.h"

#include "versioning/loading/Loadable.h"
#include "versioning/manager/VersionManager.h"

namespace versioning {

template <class Visit>
void LoadablePump::Schedule(Visit visit) {
  std::shared_ptr<const int> token = tasks_.lock();
  if (!token) {
    token = std::make_shared<const int>(0);
    tasks_ = token;
  }
  // The task holds the token but only a weak pointer to the pump, so it does not keep the pump
  // alive and ends once the pump is gone.
  versions_.loads().Add([self = weak_from_this(), token, visit = std::move(visit)] {
    auto pump = self.lock();
    return !pump || visit(*pump);
  });
}

void LoadablePump::NoticeClearedPass() {
  // Listed loadables have a task holding the token, so after expiry nothing would visit them;
  // resetting their flags lets them be added again.
  if (!tasks_.expired()) return;
  for (auto& loadable : loading_) loadable->onLoadingList_ = false;
  for (auto& loadable : unused_) loadable->onUnusedList_ = false;
  loading_.clear();
  unused_.clear();
}

void LoadablePump::Insert(std::vector<std::shared_ptr<Loadable>>& list, size_t Loadable::*slot,
                          const std::shared_ptr<Loadable>& loadable) {
  (*loadable).*slot = list.size();
  list.push_back(loadable);
}

void LoadablePump::Remove(std::vector<std::shared_ptr<Loadable>>& list, size_t Loadable::*slot, Loadable& loadable) {
  const size_t index = loadable.*slot;
  if (index >= list.size() || list[index].get() != &loadable) return;
  // Removing A from [A, B, C] moves C to index 0 and updates its slot, giving [C, B]; the last
  // entry is simply popped.
  if (index + 1 != list.size()) {
    list[index] = std::move(list.back());
    (*list[index]).*slot = index;
  }
  list.pop_back();
}

void LoadablePump::AddLoading(const std::shared_ptr<Loadable>& loadable) {
  NoticeClearedPass();
  if (loadable->onLoadingList_) return;
  loadable->onLoadingList_ = true;
  Insert(loading_, &Loadable::loadingSlot_, loadable);
  Schedule([loadable](LoadablePump& pump) { return pump.VisitLoading(loadable); });
}

void LoadablePump::AddUnused(const std::shared_ptr<Loadable>& loadable) {
  NoticeClearedPass();
  if (loadable->onUnusedList_) return;
  loadable->onUnusedList_ = true;
  // If a loadable is released, reused and released again before its first task runs, that task
  // carries 1 and the new one 2; the older sees the mismatch and ends.
  const unsigned ticket = ++loadable->unusedTicket_;
  Insert(unused_, &Loadable::unusedSlot_, loadable);
  Schedule([loadable, ticket](LoadablePump& pump) { return pump.VisitUnused(loadable, ticket); });
}

void LoadablePump::TakeOffUnused(Loadable& loadable) {
  if (!loadable.onUnusedList_) return;
  loadable.onUnusedList_ = false;  // its task sees this and ends
  Remove(unused_, &Loadable::unusedSlot_, loadable);
}

void LoadablePump::RunAtNextPump(std::function<void()> call) {
  Schedule([call = std::move(call)](LoadablePump&) {
    if (call) call();
    return true;
  });
}

size_t LoadablePump::loadingCount() {
  NoticeClearedPass();
  return loading_.size();
}

size_t LoadablePump::unusedCount() {
  NoticeClearedPass();
  return unused_.size();
}

bool LoadablePump::IsLoading(const Loadable& loadable) {
  NoticeClearedPass();
  return loadable.onLoadingList_;
}

bool LoadablePump::IsUnused(const Loadable& loadable) {
  NoticeClearedPass();
  return loadable.onUnusedList_;
}

bool LoadablePump::VisitLoading(const std::shared_ptr<Loadable>& loadable) {
  if (!loadable->onLoadingList_) return true;
  loadable->Update();
  if (!loadable->isDone()) return false;
  // Taken off the list before Complete, so a Load made from OnComplete can list it again with a
  // new task.
  loadable->onLoadingList_ = false;
  Remove(loading_, &Loadable::loadingSlot_, *loadable);
  loadable->Complete();
  return true;
}

bool LoadablePump::VisitUnused(const std::shared_ptr<Loadable>& loadable, unsigned ticket) {
  if (!loadable->onUnusedList_ || loadable->unusedTicket_ != ticket) return true;  // used again meanwhile
  // Returning false keeps the task for a later visit, so a load still running is not unloaded
  // midway.
  if (sceneBusy() || !loadable->isDone()) return false;
  loadable->onUnusedList_ = false;
  Remove(unused_, &Loadable::unusedSlot_, *loadable);
  if (loadable->reference().unused()) loadable->Unload();
  // Checked after Unload, because unloading a scene raises this request and may be what empties
  // the list.
  if (unused_.empty() && unloadUnusedAssetsPending_) {
    // Cleared before the call, so a request made during it stays pending.
    unloadUnusedAssetsPending_ = false;
    ++unusedAssetsUnloads_;
    if (unloadUnusedAssets) unloadUnusedAssets();
  }
  return true;
}

}  // namespace versioning
