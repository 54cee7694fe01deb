// The loadable base and its pump lists: references, the release warning, revival before the
// unused pass, unloading, scene loads holding unloads back, and a cleared pump pass.

#include <memory>
#include <string>

#include "loading/LoadingFixture.h"
#include "versioning/loading/Loadable.h"
#include "versioning/loading/LoadablePump.h"

namespace {

using testing_support::LoadingFixture;
using versioning::LoadableStatus;

// Finishes at its next per-frame step once `ready` is set.
class TestLoadable : public versioning::Loadable {
 public:
  // Log lines show the last part of this path, thing.bin, which the tests below match.
  TestLoadable() { set_pathOrURL("some/folder/thing.bin"); }
  std::string typeName() const override { return "TestLoadable"; }

  // Set by a test to let the load end; until then OnUpdate leaves it in the Loading state, however
  // many frames run.
  bool ready = false;
  int loads = 0, unloads = 0, unusedCalls = 0, completions = 0;

 protected:
  void OnLoad() override { ++loads; }
  void OnUpdate() override {
    if (ready) Finish();
  }
  // Finishes without looking at ready, so waiting never depends on a frame.
  void OnWaitForCompletion() override { Finish(); }
  void OnComplete() override { ++completions; }
  void OnUnused() override { ++unusedCalls; }
  void OnUnload() override { ++unloads; }
};

class LoadableTest : public LoadingFixture {
 protected:
  void SetUp() override {
    LoadingFixture::SetUp();
    // No content is packed, because these tests use the pump and not any real asset.
    versions = std::make_unique<versioning::VersionManager>(Settings(dir / "package"));
    scene().CreateObject("Updater").AddComponent<Updater>();
    Frame();
  }
  versioning::LoadablePump& Pump() { return Loading().pump(); }

  // Loaded and done.
  std::shared_ptr<TestLoadable> Loaded() {
    auto loadable = std::make_shared<TestLoadable>();
    loadable->Load();
    // Setting the flag does not finish the load; the frame after it does, through OnUpdate.
    loadable->ready = true;
    Frame();
    EXPECT_EQ(loadable->status(), LoadableStatus::SuccessToLoad);
    return loadable;
  }
};

TEST_F(LoadableTest, ReleasingMoreOftenThanLoadingWarnsAndChangesNothing) {
  auto loadable = Loaded();
  loadable->Release();
  loadable->Release();
  EXPECT_EQ(loadable->reference().count(), 0);
  EXPECT_EQ(CountLog("Warning: Release TestLoadable thing.bin."), 1u);
  // The surplus release stops at the warning: the count stays 0 instead of going to -1, and
  // OnUnused is not called again.
  EXPECT_EQ(loadable->unusedCalls, 1);
}

TEST_F(LoadableTest, TheLastReleaseUnloadsAtTheNextPump) {
  auto loadable = Loaded();
  EXPECT_EQ(loadable->completions, 1);
  loadable->Release();
  // Release just puts it on the unused list. The status stays loaded until the next frame, which
  // leaves room for a revival.
  EXPECT_TRUE(Pump().IsUnused(*loadable));
  EXPECT_EQ(loadable->status(), LoadableStatus::SuccessToLoad);
  Frame();
  EXPECT_EQ(loadable->status(), LoadableStatus::Unloaded);
  EXPECT_EQ(CountLog("Log: Unload TestLoadable thing.bin."), 1u);
  // Further frames must not unload it a second time.
  Frames(3);
  EXPECT_EQ(loadable->unloads, 1);
  EXPECT_EQ(Pump().unusedCount(), 0u);
}

TEST_F(LoadableTest, LoadedAgainBeforeTheUnusedPassItIsRevivedWithoutReloading) {
  auto loadable = Loaded();
  loadable->Release();
  loadable->Load();
  // The new Load has to take it off the unused list, or the next pass would unload something in
  // use.
  EXPECT_FALSE(Pump().IsUnused(*loadable));
  Frames(3);
  EXPECT_EQ(loadable->status(), LoadableStatus::SuccessToLoad);
  EXPECT_EQ(loadable->reference().count(), 1);
  EXPECT_EQ(loadable->loads, 1);
  EXPECT_EQ(loadable->unloads, 0);
  EXPECT_EQ(loadable->completions, 2);  // the second user heard it is done too
  // Released again later, it goes as usual.
  loadable->Release();
  Frame();
  EXPECT_EQ(loadable->unloads, 1);
}

TEST_F(LoadableTest, ReleasedWhileLoadingItIsUnloadedOnceDone) {
  auto loadable = std::make_shared<TestLoadable>();
  loadable->Load();
  loadable->Release();
  Frames(3);
  // It has no users left, but an unfinished load is not unloaded; it waits until the load has
  // ended.
  EXPECT_EQ(loadable->status(), LoadableStatus::Loading);
  loadable->ready = true;
  Frames(2);
  EXPECT_EQ(loadable->status(), LoadableStatus::Unloaded);
  EXPECT_EQ(loadable->unloads, 1);
}

TEST_F(LoadableTest, SceneLoadsHoldUnloadsBackAndThePendingEngineUnloadRunsOnceAfterwards) {
  auto first = Loaded();
  auto second = Loaded();
  int engineUnloads = 0;
  // A counter stands in for the engine call, so the test can tell how often the pump makes it.
  Pump().unloadUnusedAssets = [&] { ++engineUnloads; };
  // Requested before the scene operation begins, so it must stay pending throughout and not be
  // lost.
  Pump().RequestUnloadUnusedAssets();
  Pump().BeginSceneOperation();
  first->Release();
  second->Release();
  Frames(3);
  EXPECT_EQ(first->status(), LoadableStatus::SuccessToLoad);
  EXPECT_EQ(engineUnloads, 0);
  Pump().EndSceneOperation();
  Frame();
  EXPECT_EQ(first->status(), LoadableStatus::Unloaded);
  EXPECT_EQ(second->status(), LoadableStatus::Unloaded);
  // One frame after the scene operation ends, both loadables are gone and the single request has
  // been served; the later frames show it is not repeated.
  EXPECT_EQ(engineUnloads, 1);
  Frames(2);
  EXPECT_EQ(engineUnloads, 1);
  EXPECT_FALSE(Pump().unloadUnusedAssetsPending());
}

TEST_F(LoadableTest, AfterTheManagerClearedItsLoadsNewLoadsAreStillPumped) {
  auto stale = std::make_shared<TestLoadable>();
  stale->Load();
  EXPECT_EQ(Pump().loadingCount(), 1u);
  versions->ClearLoads();
  // Clearing empties the list but does not finish the loadable, which this test still holds.
  EXPECT_EQ(Pump().loadingCount(), 0u);
  stale->ready = true;
  stale->Load();  // back on the list
  Frame();
  EXPECT_EQ(stale->status(), LoadableStatus::SuccessToLoad);
  // Its first load was cleared before it finished, so just one completion is heard.
  EXPECT_EQ(stale->completions, 1);
}

TEST_F(LoadableTest, WaitForCompletionFinishesAtOnce) {
  auto loadable = std::make_shared<TestLoadable>();
  loadable->Load();
  // The flag is never set and no frame runs, so the load can end solely through
  // OnWaitForCompletion.
  loadable->WaitForCompletion();
  EXPECT_EQ(loadable->status(), LoadableStatus::SuccessToLoad);
  EXPECT_FLOAT_EQ(loadable->progress(), 1.0f);
}

}  // namespace
