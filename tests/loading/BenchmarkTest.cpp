/*
 * Drives the benchmark screen from its packaged scene over small packed content, and checks the
 * listed rows, loads, filtering and the cases where version data is late or absent. Each test
 * begins with Open, which prepares the version manager in one of three states, loads the scene and
 * stores the component it finds in bench; the other helpers depend on that pointer. Input goes
 * through the engine's mouse handling, while results are read straight from the rows' labels and
 * loadables. Loads finish on worker threads, so tests run frames until none is left before judging
 * them.
 */
#include <regex>

#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRect.h"
#include "launch/LaunchComponents.h"
#include "loading/LoadingFixture.h"
#include "resources/Benchmark.h"
#include "versioning/loading/Loadable.h"

namespace testing_support {
namespace {

// The package's benchmark scene over content packed as two builds: "first" with three assets,
// "second" with one.
class BenchmarkTest : public LoadingFixture {
 protected:
  // Null until Open has found the component. The scene owns it, so it must not be deleted here.
  Benchmark* bench = nullptr;

  // Read has the version data in place before the scene opens, None points at a folder that is
  // never packed, and BeingRead opens the scene while a worker is still reading.
  enum class Versions { Read, None, BeingRead };
  void Open(bool withContent = true) { Open(withContent ? Versions::Read : Versions::None); }
  void Open(Versions state) {
    const bool withContent = state != Versions::None;
    // The text closes the bundle array and goes on with a builds key, so it is not valid JSON
    // alone and depends on how Pack embeds it. The first build lists bundle a with three assets,
    // the second bundle b with one.
    const fs::path android = Pack({{"Assets/A/one.txt", "1"},
                                   {"Assets/A/two.txt", "22"},
                                   {"Assets/A/three.bytes", "333"},
                                   {"Assets/B/x.txt", "x"}},
                                  R"([{"name": "a", "folders": ["Assets/A"]}, {"name": "b", "folders": ["Assets/B"]}],
                                      "builds": [{"name": "first", "version": "1.0.0", "bundles": ["a"]},
                                                 {"name": "second", "version": "1.0.0", "bundles": ["b"]}])");
    auto settings = Settings(withContent ? android : dir / "no-package");
    settings.readManifestsOnWorker = state == Versions::BeingRead;
    if (state == Versions::Read) {
      Start(settings);
    } else if (state == Versions::BeingRead) {
      // The launch's initialisation is under way, its manifests on a worker, when the screen opens.
      versions = std::make_unique<versioning::VersionManager>(settings);
      scene().CreateObject("Updater").AddComponent<Updater>();
      Bundle::Install(*versions);
      versions->InitializeAsync();
      Frame();
      // Guards the premise of this state: if reading had already ended, the test would pass
      // without covering the wait.
      ASSERT_TRUE(versions->manifestsLoading());
    } else {
      versions = std::make_unique<versioning::VersionManager>(settings);
      scene().CreateObject("Updater").AddComponent<Updater>();
    }
    // The component types have to be known before the scene that uses them is loaded.
    Vesper::RegisterLaunchComponents(engine->componentTypes());
    auto loaded = engine->scenes().LoadScene(fs::path(VESPER_PACKAGE_DIR) / "Scenes/Benchmark.scene.json", true);
    ASSERT_TRUE(loaded) << loaded.error();
    bench = engine->scenes().FindComponent<Benchmark>();
    ASSERT_NE(bench, nullptr);
    Frames(3);
  }
  std::vector<const Benchmark::LoadItem*> Shown() const {
    std::vector<const Benchmark::LoadItem*> shown;
    // Filtered or surplus rows stay in rows() and are merely inactive. The pointers are borrowed
    // from that list, so call this again after the filter or build changes.
    for (const auto& row : bench->rows())
      if (row->go->activeSelf()) shown.push_back(row.get());
    return shown;
  }
  // A real click on a row through the event system.
  void ClickRow(const Benchmark::LoadItem& row) {
    engine::Rect r = row.go->GetComponent<engine::UIRect>()->WorldRect();
    // A row at x = 100 with width 40 is clicked at x = 120, well inside its edges.
    engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    engine->input().MoveMouse(centre);
    engine->input().PressMouse(0);
    engine->input().ReleaseMouse(0);
    // The input is queued on the engine first; the frames let the event system deliver the click.
    Frames(2);
  }
  // Bundles are read on worker threads: frames until the loads end, in real time.
  void WaitForLoads() { ASSERT_TRUE(RunUntil([this] { return bench->loadsRunning() == 0; })); }
};

TEST_F(BenchmarkTest, RowsListTheFirstManifestsAssetsAndAClickLoadsOnceWithItsTiming) {
  Open();
  auto shown = Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0]->name->text, "Assets/A/one.txt");
  EXPECT_EQ(shown[0]->time->text, "Click to load.");
  ClickRow(*shown[1]);
  ASSERT_TRUE(shown[1]->loadable);
  auto first = shown[1]->loadable;
  ClickRow(*shown[1]);
  EXPECT_EQ(shown[1]->loadable, first) << "a second click starts no second load";
  EXPECT_EQ(first->reference().count(), 1);
  WaitForLoads();
  // Timings differ between runs, so just the shape is checked: a number, a slash and a whole
  // number, such as 0.25/12 or 1.5E-05/3.
  EXPECT_TRUE(std::regex_match(shown[1]->time->text, std::regex(R"([0-9.E+-]+/[0-9]+)"))) << shown[1]->time->text;
  EXPECT_EQ(shown[0]->time->text, "Click to load.");
}

TEST_F(BenchmarkTest, UnloadAllReleasesEachLoadOnceAndResetsTheLabels) {
  Open();
  bench->LoadAll();
  WaitForLoads();
  std::vector<std::shared_ptr<versioning::Loadable>> loads;
  // Copies of the pointers are kept because UnloadAll clears them in the rows, and the counts are
  // read afterwards.
  for (const auto* row : Shown()) loads.push_back(row->loadable);
  ASSERT_EQ(loads.size(), 3u);
  bench->UnloadAll();
  for (const auto& load : loads) EXPECT_EQ(load->reference().count(), 0);
  for (const auto* row : Shown()) {
    EXPECT_FALSE(row->loadable);
    EXPECT_EQ(row->time->text, "Click to load.");
  }
  bench->UnloadAll();
  // The second UnloadAll finds no loads. Releasing a loadable once too often would log a line
  // containing "Release ", so zero such lines proves each was released once.
  EXPECT_EQ(log.CountLinesContaining("Release "), 0u) << "no release beyond the loads";
}

TEST_F(BenchmarkTest, AFilterMatchingNothingHidesEveryRowAndAnotherManifestReusesThem) {
  Open();
  auto* field = bench->inputField.get();
  field->set_text("nothing like this");
  EXPECT_TRUE(Shown().empty());
  field->set_text("txt");
  EXPECT_EQ(Shown().size(), 2u) << "one.txt and two.txt";
  // Clearing the filter shows all rows again, so index 0 below is one.txt.
  field->set_text("");

  ClickRow(*Shown()[0]);
  WaitForLoads();
  auto kept = Shown()[0]->loadable;
  const size_t rows = bench->rows().size();
  // Options count from zero, so 1 selects the second build, whose single asset takes over the
  // first row.
  bench->dropdown->set_value(1);
  EXPECT_EQ(bench->rows().size(), rows) << "rows are reused";
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0]->name->text, "Assets/B/x.txt");
  EXPECT_EQ(Shown()[0]->loadable, kept) << "the row keeps its load from before";
  ClickRow(*Shown()[0]);
  EXPECT_EQ(bench->loadsRunning(), 0u) << "so the new path is not loaded until UnloadAll";
}

TEST_F(BenchmarkTest, OpenedWhileTheVersionDataIsReadItWaitsForItAndListsTheRows) {
  Open(Versions::BeingRead);
  // Both conditions matter: the manifests can be read before the initialisation around them has
  // ended. The frames after it give the screen time to fill its rows.
  ASSERT_TRUE(RunUntil([&] { return !versions->manifestsLoading() && !versions->runningInitialization(); }));
  Frames(2);
  EXPECT_EQ(Shown().size(), 3u);
  ASSERT_NE(bench->dropdown.get(), nullptr);
  // One option for each build, first and second.
  EXPECT_EQ(bench->dropdown->options.size(), 2u);
}

TEST_F(BenchmarkTest, AFilterMatchingNothingSaysNoMatch) {
  Open();
  engine::TextLabel* label = bench->noMatchLabel.get();
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->sceneObject().activeInHierarchy());
  bench->inputField->set_text("nothing like this");
  EXPECT_TRUE(label->sceneObject().activeInHierarchy());
  EXPECT_EQ(label->text, "no match");
  bench->inputField->set_text("two");
  EXPECT_FALSE(label->sceneObject().activeInHierarchy());
}

TEST_F(BenchmarkTest, WithoutAManifestOnlyTheHiddenTemplateRowRemains) {
  Open(false);
  // The count is 1 and not 0 because the template itself is kept in rows(), inactive.
  ASSERT_EQ(bench->rows().size(), 1u);
  EXPECT_FALSE(bench->rows()[0]->go->activeSelf());
  EXPECT_TRUE(bench->listedAssets().empty());
}

}  // namespace
}  // namespace testing_support
