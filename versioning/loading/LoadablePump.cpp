#include "versioning/loading/LoadablePump.h"

#include <algorithm>

#include "versioning/loading/Loadable.h"
#include "versioning/manager/VersionManager.h"

namespace versioning {

void LoadablePump::Schedule(std::function<bool(LoadablePump&)> visit) {
  std::shared_ptr<const int> token = tasks_.lock();
  if (!token) {
    token = std::make_shared<const int>(0);
    tasks_ = token;
  }
  versions_.loads().Add([self = weak_from_this(), token, visit = std::move(visit)] {
    auto pump = self.lock();
    return !pump || visit(*pump);
  });
}

void LoadablePump::NoticeClearedPass() {
  if (!tasks_.expired()) return;
  for (auto& loadable : loading_) loadable->onLoadingList_ = false;
  for (auto& loadable : unused_) loadable->onUnusedList_ = false;
  loading_.clear();
  unused_.clear();
}

void LoadablePump::Remove(std::vector<std::shared_ptr<Loadable>>& list, const Loadable& loadable) {
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.get() == &loadable; });
  if (found != list.end()) list.erase(found);
}

void LoadablePump::AddLoading(const std::shared_ptr<Loadable>& loadable) {
  NoticeClearedPass();
  if (loadable->onLoadingList_) return;
  loadable->onLoadingList_ = true;
  loading_.push_back(loadable);
  Schedule([loadable](LoadablePump& pump) { return pump.VisitLoading(loadable); });
}

void LoadablePump::AddUnused(const std::shared_ptr<Loadable>& loadable) {
  NoticeClearedPass();
  if (loadable->onUnusedList_) return;
  loadable->onUnusedList_ = true;
  const unsigned ticket = ++loadable->unusedTicket_;
  unused_.push_back(loadable);
  Schedule([loadable, ticket](LoadablePump& pump) { return pump.VisitUnused(loadable, ticket); });
}

void LoadablePump::TakeOffUnused(Loadable& loadable) {
  if (!loadable.onUnusedList_) return;
  loadable.onUnusedList_ = false;  // its task sees this and ends
  Remove(unused_, loadable);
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
  loadable->onLoadingList_ = false;
  Remove(loading_, *loadable);
  loadable->Complete();
  return true;
}

bool LoadablePump::VisitUnused(const std::shared_ptr<Loadable>& loadable, unsigned ticket) {
  if (!loadable->onUnusedList_ || loadable->unusedTicket_ != ticket) return true;  // used again meanwhile
  if (sceneBusy() || !loadable->isDone()) return false;
  loadable->onUnusedList_ = false;
  Remove(unused_, *loadable);
  if (loadable->reference().unused()) loadable->Unload();
  if (unused_.empty() && unloadUnusedAssetsPending_) {
    unloadUnusedAssetsPending_ = false;
    ++unusedAssetsUnloads_;
    if (unloadUnusedAssets) unloadUnusedAssets();
  }
  return true;
}

}  // namespace versioning
