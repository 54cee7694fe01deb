#include "versioning/manager/InitializeVersions.h"

#include "versioning/manager/LoadManifests.h"

namespace versioning {

void InitializeVersions::OnStart() {
  manager_.RemoveLeftovers();
  manager_.ClearManifests();
  // The lists are read and the manifests checked on the worker too: checking a manifest means
  // hashing it.
  auto plan = plan_ = std::make_shared<VersionManager::LocalVersionPlan>();
  const VersionManager* manager = &manager_;
  manifests_ = manager_.LoadManifestsAsync([plan, manager] {
    *plan = manager->PlanLocalVersionData();
    return plan->manifests;
  });
  OnUpdate();  // done already when read in this step
}

void InitializeVersions::OnUpdate() {
  if (!manifests_->isDone()) return;
  const engine::Status loaded = manager_.CompleteLocalVersionData(std::move(*plan_), manifests_->error());
  manifests_.reset();
  Finish(loaded ? std::string() : loaded.error());
}

}  // namespace versioning
