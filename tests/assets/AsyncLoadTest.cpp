#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestImages.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetLoadRequest.h"
#include "engine/assets/BundleOpenRequest.h"
#include "engine/assets/RawBytesAsset.h"
#include "engine/assets/Texture.h"

using namespace engine;
using engine::Bytes;
using engine::EntryType;

namespace {

constexpr int kEntries = 300;

std::string EntryPath(int i) { return "Assets/Data/item" + std::to_string(i) + ".bytes"; }

// Polls like the frame loop does; gives up after a generous bound rather than hanging.
bool PollUntilDone(AsyncRequest& request) {
  for (int i = 0; i < 20000; ++i) {
    if (request.IsDone()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

class AsyncLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::BundleWriter writer;
    for (int i = 0; i < kEntries; ++i) {
      const std::string text = "payload " + std::to_string(i) + std::string(static_cast<std::size_t>(i * 37), 'x');
      ASSERT_TRUE(writer.AddBytes(EntryPath(i), EntryType::RawBytes, Bytes(text.begin(), text.end())));
    }
    ASSERT_TRUE(writer.AddBytes("Assets/img.png", EntryType::Texture, EncodePng(16, 16, 0xAABBCCDD)));
    ASSERT_TRUE(writer.Write(file_));
  }

  std::shared_ptr<AssetBundle> OpenAsync() {
    auto request = AssetBundle::OpenAsync(file_);
    EXPECT_EQ(request->progress(), 0.0f);
    EXPECT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->progress(), 1.0f);
    EXPECT_TRUE(request->error().empty()) << request->error();
    return request->bundle();
  }

  testing_support::TempFolder dir_;
  std::filesystem::path file_ = dir_ / "data.bundle";
};

}  // namespace

TEST_F(AsyncLoadTest, OpensOnAWorkerAndReportsFailures) {
  auto bundle = OpenAsync();
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->assetPaths().size(), static_cast<std::size_t>(kEntries + 1));

  auto missing = AssetBundle::OpenAsync(dir_ / "missing.bundle");
  ASSERT_TRUE(PollUntilDone(*missing));
  EXPECT_FALSE(missing->bundle());
  EXPECT_NE(missing->error().find("cannot open"), std::string::npos) << missing->error();

  auto wrongOffset = AssetBundle::OpenAsync(file_, 3);
  wrongOffset->WaitForCompletion();
  EXPECT_TRUE(wrongOffset->IsDone());
  EXPECT_FALSE(wrongOffset->bundle());
  EXPECT_FALSE(wrongOffset->error().empty());
}

TEST_F(AsyncLoadTest, ManyConcurrentLoadsAllCompleteWithTheirOwnBytes) {
  auto bundle = OpenAsync();
  ASSERT_TRUE(bundle);
  std::vector<std::shared_ptr<AssetLoadRequest>> requests;
  for (int i = 0; i < kEntries; ++i) requests.push_back(bundle->LoadAssetAsync(EntryPath(i)));
  for (int i = 0; i < kEntries; ++i) {
    ASSERT_TRUE(PollUntilDone(*requests[i])) << i;
    auto raw = std::dynamic_pointer_cast<RawBytesAsset>(requests[i]->asset());
    ASSERT_TRUE(raw) << requests[i]->error();
    EXPECT_EQ(raw->text().substr(0, 8 + std::to_string(i).size()), "payload " + std::to_string(i));
    EXPECT_EQ(raw->bytes().size(), 8 + std::to_string(i).size() + static_cast<std::size_t>(i * 37));
    // The synchronous load of a loaded entry gives the same object.
    auto again = bundle->LoadAsset(EntryPath(i));
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(*again, requests[i]->asset());
  }
}

TEST_F(AsyncLoadTest, DecodesTexturesOnTheWorker) {
  auto bundle = OpenAsync();
  auto request = bundle->LoadAssetAsync("Assets/img.png", AssetType::Sprite);
  ASSERT_TRUE(PollUntilDone(*request));
  ASSERT_TRUE(request->asset()) << request->error();
  EXPECT_EQ(request->asset()->type(), AssetType::Sprite);
  auto texture = bundle->LoadAsset<Texture>("Assets/img.png", AssetType::Texture);
  ASSERT_TRUE(texture) << texture.error();
  EXPECT_EQ((*texture)->PixelAt(15, 15), 0xAABBCCDDu);
}

TEST_F(AsyncLoadTest, CachedMissingAndRacingLoadsResolveOnTheMainThread) {
  auto bundle = OpenAsync();
  auto loaded = bundle->LoadAsset(EntryPath(1));
  ASSERT_TRUE(loaded) << loaded.error();
  auto cached = bundle->LoadAssetAsync(EntryPath(1));
  EXPECT_TRUE(cached->IsDone());  // no worker needed
  EXPECT_EQ(cached->asset(), *loaded);

  auto missing = bundle->LoadAssetAsync("Assets/none.bytes");
  EXPECT_TRUE(missing->IsDone());
  EXPECT_FALSE(missing->asset());
  EXPECT_NE(missing->error().find("no asset"), std::string::npos);

  auto wrongType = bundle->LoadAssetAsync(EntryPath(2), AssetType::Texture);
  EXPECT_TRUE(wrongType->IsDone());
  EXPECT_FALSE(wrongType->error().empty());

  // A synchronous load while the asynchronous one is under way: both end with one object.
  auto racing = bundle->LoadAssetAsync(EntryPath(3));
  auto direct = bundle->LoadAsset(EntryPath(3));
  ASSERT_TRUE(direct) << direct.error();
  racing->WaitForCompletion();
  EXPECT_EQ(racing->asset(), *direct);
}

TEST_F(AsyncLoadTest, ALoadFinishingAfterTheBundleIsUnloadedFails) {
  auto bundle = OpenAsync();
  auto request = bundle->LoadAssetAsync(EntryPath(7));
  bundle->Unload(true);
  request->WaitForCompletion();
  EXPECT_FALSE(request->asset());
  EXPECT_NE(request->error().find("unloaded"), std::string::npos) << request->error();

  // A request dropped before it completes does not disturb the workers.
  auto again = OpenAsync();
  { auto dropped = again->LoadAssetAsync(EntryPath(8)); }
  auto next = again->LoadAssetAsync(EntryPath(9));
  ASSERT_TRUE(PollUntilDone(*next));
  EXPECT_TRUE(next->asset());
}
