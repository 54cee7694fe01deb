// AssetMgr: one cached asset per path, the reference each load takes or does not take, the
// state, progress and error of a path, and the error lines of unloads of unknown paths.

#include "engine/assets/RawBytesAsset.h"
#include "engine/assets/Texture.h"
#include "loading/LoadingFixture.h"
#include "loading/TestPng.h"
#include "versioning/loading/AssetLoadable.h"

namespace {

using testing_support::Files;
using testing_support::LoadingFixture;
using versioning::LoadableStatus;

const std::string kLogin = "Assets/Res/UI/Login.txt";
const std::string kIcon = "Assets/Res/UI/Icon.png";

// Each test starts from a package with one bundle that holds a text file and a 4 by 2 picture. The
// base SetUp has to run first, because Pack and StartWithPackage use what it prepares.
class AssetMgrTest : public LoadingFixture {
 protected:
  void SetUp() override {
    LoadingFixture::SetUp();
    const Files files = {{kLogin, "login"}, {kIcon, testing_support::EncodePng(4, 2)}};
    StartWithPackage(Pack(files, R"([{"name": "ui", "folders": ["Assets/Res/UI"]}])"));
  }
  // Zero has two meanings here: the path has no cached loadable, or the loadable exists with no
  // references. Tests that must tell them apart check the state as well.
  int Count(const std::string& path) {
    auto loadable = Loading().FindLoaded(path);
    return loadable ? loadable->reference().count() : 0;
  }
};

TEST_F(AssetMgrTest, LoadingTwiceGivesTheSameObjectAndHoldsOneReference) {
  auto first = AssetMgr::Load(kLogin);
  // The second Load is answered from the cache and leaves the count at 1. Repeated Load calls
  // therefore do not add up, and a single Unload releases the path however often it was loaded.
  auto second = AssetMgr::Load(kLogin);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(Count(kLogin), 1);
  EXPECT_EQ(AssetMgr::State(kLogin), static_cast<int>(LoadableStatus::SuccessToLoad));
  EXPECT_FLOAT_EQ(AssetMgr::Progress(kLogin), 1.0f);
  EXPECT_EQ(AssetMgr::Error(kLogin), "");
}

TEST_F(AssetMgrTest, LoadUnloadAndLoadAcrossPumpFramesLoadsAgainWithOneReference) {
  auto first = AssetMgr::Load(kLogin);
  // Unload only gives the reference back. The object is destroyed later by the pump, so frames
  // must run before the state becomes Unloaded.
  AssetMgr::Unload(kLogin);
  Frames(3);
  EXPECT_EQ(AssetMgr::State(kLogin), static_cast<int>(LoadableStatus::Unloaded));
  EXPECT_FALSE(engine::IsAlive(first));
  auto second = AssetMgr::Load(kLogin);
  ASSERT_TRUE(engine::IsAlive(second));
  // The test still holds the first pointer, so its memory cannot be reused and the comparison
  // really shows a new object.
  EXPECT_NE(second, first);
  EXPECT_EQ(Count(kLogin), 1);
  EXPECT_EQ(AssetMgr::State(kLogin), static_cast<int>(LoadableStatus::SuccessToLoad));
}

TEST_F(AssetMgrTest, LoadingAgainRightAfterTheLastUnloadKeepsTheObject) {
  auto first = AssetMgr::Load(kLogin);
  AssetMgr::Unload(kLogin);
  // No frame runs between these calls, so the count goes 1, 0, 1 on the same cached object.
  auto second = AssetMgr::Load(kLogin);  // before the pump's unused pass
  EXPECT_EQ(second, first);
  EXPECT_EQ(Count(kLogin), 1);
  // These frames give the unused pass its chance to collect the object. It must see the count of 1
  // and leave the path loaded.
  Frames(3);
  EXPECT_TRUE(engine::IsAlive(second));
  EXPECT_EQ(AssetMgr::State(kLogin), static_cast<int>(LoadableStatus::SuccessToLoad));
}

TEST_F(AssetMgrTest, TwoLoadAsyncCallsBeforeTheFirstCompletesHoldTwoReferences) {
  auto a = AssetMgr::LoadAsync(kLogin);
  // Unlike a repeated Load, a LoadAsync on a path that is still loading takes a reference of its
  // own, so both callers owe an Unload.
  auto b = AssetMgr::LoadAsync(kLogin);
  EXPECT_FALSE(a.IsDone());
  EXPECT_EQ(Count(kLogin), 2);
  ASSERT_TRUE(RunUntil([&] { return a.IsDone() && b.IsDone(); }));
  ASSERT_NE(a.result(), nullptr);
  EXPECT_EQ(a.result(), b.result());
  EXPECT_EQ(Count(kLogin), 2);
  // Once cached and alive, a further LoadAsync completes at once and takes nothing.
  auto c = AssetMgr::LoadAsync(kLogin);
  EXPECT_TRUE(c.IsDone());
  EXPECT_EQ(c.result(), a.result());
  EXPECT_EQ(Count(kLogin), 2);
  // Two unloads are needed.
  AssetMgr::Unload(kLogin);
  // The count went from 2 to 1, so frames alone must not destroy the asset yet.
  Frames(2);
  EXPECT_TRUE(engine::IsAlive(a.result()));
  AssetMgr::Unload(kLogin);
  Frames(2);
  // The task still holds the shared pointer here. IsAlive reports whether the engine object was
  // destroyed, not whether its memory is gone.
  EXPECT_FALSE(engine::IsAlive(a.result()));
}

TEST_F(AssetMgrTest, AnEmptyTypeLoadsWithTheBaseObjectType) {
  // No type is passed, so the entry itself decides the class. The cast proves a real texture came
  // back, while the loadable below still records the requested type, Any.
  auto icon = AssetMgr::Load(kIcon);
  auto texture = std::dynamic_pointer_cast<engine::Texture>(icon);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 4);
  EXPECT_EQ(Loading().FindLoaded(kIcon)->type(), engine::AssetType::Any);
}

TEST_F(AssetMgrTest, AFailedLoadIsCachedWithItsStateAndError) {
  // The text file exists, but asking for it as a sprite atlas fails on the type. Load returns
  // null, and the failed loadable stays cached so that State and Error can be read afterwards.
  EXPECT_EQ(AssetMgr::Load(kLogin, engine::AssetType::SpriteAtlas), nullptr);
  EXPECT_EQ(AssetMgr::State(kLogin), static_cast<int>(LoadableStatus::FailedToLoad));
  const std::string error = AssetMgr::Error(kLogin);
  EXPECT_NE(error.find("cannot be loaded as"), std::string::npos) << error;
  // The logged line is built from the same text that Error returns, and it must appear exactly
  // once.
  EXPECT_EQ(CountLog("Error: Error when loading '" + kLogin + "': " + error), 1u);
  // The asynchronous load of a failed asset completes, empty.
  auto task = AssetMgr::LoadAsync(kLogin, engine::AssetType::SpriteAtlas);
  ASSERT_TRUE(RunUntil([&] { return task.IsDone(); }));
  EXPECT_EQ(task.result(), nullptr);
}

TEST_F(AssetMgrTest, APathNeverLoadedReportsNothing) {
  // A path without a cached loadable answers with neutral values, and asking does not fail.
  EXPECT_EQ(AssetMgr::State("Assets/Res/UI/Other.txt"), 0);
  EXPECT_FLOAT_EQ(AssetMgr::Progress("Assets/Res/UI/Other.txt"), 0.0f);
  EXPECT_EQ(AssetMgr::Error("Assets/Res/UI/Other.txt"), "");
}

// The bundle flag chooses between UnloadBundle and Unload, and the ignore flag is passed on to
// silence the error line.
struct UnloadCase {
  const char* name;
  bool bundle;
  bool ignore;
  const char* line;  // expected error line, or empty for none
};
// Cases print as their label in test names and failures.
[[maybe_unused]] void PrintTo(const UnloadCase& c, std::ostream* os) { *os << c.name; }

class UnknownUnloadTest : public AssetMgrTest, public ::testing::WithParamInterface<UnloadCase> {};

TEST_P(UnknownUnloadTest, WritesItsErrorLineUnlessIgnored) {
  const UnloadCase& c = GetParam();
  // Starting the package may already have logged lines. Only lines after this position are
  // compared, so the test sees exactly what the unload wrote.
  const size_t before = log.Lines().size();
  if (c.bundle)
    AssetMgr::UnloadBundle("Assets/Res/UI/Login.txt", c.ignore);
  else
    AssetMgr::Unload("Assets/Res/UI/Never.txt", c.ignore);
  const std::vector<std::string> logLines = log.Lines();
  const std::vector<std::string> written(logLines.begin() + static_cast<std::ptrdiff_t>(before), logLines.end());
  if (std::string(c.line).empty())
    EXPECT_TRUE(written.empty());
  else
    EXPECT_EQ(written, std::vector<std::string>{c.line});
}

INSTANTIATE_TEST_SUITE_P(Lines, UnknownUnloadTest,
                         ::testing::Values(UnloadCase{"Resource", false, false,
                                                      "Error: Resource 'Assets/Res/UI/Never.txt' has not loaded yet"},
                                           UnloadCase{"ResourceIgnored", false, true, ""},
                                           UnloadCase{"Bundle", true, false,
                                                      "Error: Bundle 'Assets/Res/UI/Login.txt' has not loaded yet"},
                                           UnloadCase{"BundleIgnored", true, true, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
