/*
 * Lists the asset paths of one manifest as rows and times the loading of each. Start waits for the
 * version data and then hooks up the dropdown and the filter field. A selection or filter change
 * rebuilds `assets`, and ReloadAssets matches rows to that list by index. LoadAsset puts a row
 * into `loadingItems`, which OnFrame polls until the load is done. Those entries are raw pointers
 * to the LoadItems that `loadItems` owns, so rows are reused or hidden, not deleted.
 */
#include "resources/Benchmark.h"

#include <algorithm>

#include "engine/bundle/BundleFormat.h"
#include "engine/core/Engine.h"
#include "engine/core/FloatText.h"
#include "engine/core/ObjectCopy.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextLabel.h"
#include "resources/Bundle.h"
#include "versioning/loading/AssetLoadable.h"
#include "versioning/loading/AssetLoading.h"
#include "versioning/loading/SceneLoadable.h"
#include "versioning/manager/InitializeVersions.h"
#include "versioning/manager/VersionManager.h"

namespace {

constexpr const char* kClickToLoad = "Click to load.";
constexpr const char* kNoMatch = "no match";

void SetText(const engine::ObjectRef<engine::TextLabel>& label, std::string text) {
  if (engine::TextLabel* l = label.get()) l->text = std::move(text);
}

// "{0}" and "{1}" replaced in `pattern`.
std::string Format(std::string pattern, const std::string& first, const std::string& second) {
  // Replaces the first occurrence of each placeholder; 3 is the length of "{0}". For example
  // "{0}/{1}" with "2" and "30" becomes "2/30".
  if (auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, first);
  if (auto at = pattern.find("{1}"); at != std::string::npos) pattern.replace(at, 3, second);
  return pattern;
}

}  // namespace

std::unique_ptr<Benchmark::LoadItem> Benchmark::MakeLoadItem(engine::SceneObject& row) {
  auto item = std::make_unique<LoadItem>();
  item->go = &row;
  item->button = row.GetComponent<engine::Button>();
  item->name = row.GetComponent<engine::TextLabel>();
  // A row without a "Time" node still works: its time reference stays unset and SetText skips it.
  if (engine::PlacementNode* time = row.placement().Find("Time"))
    item->time = time->sceneObject().GetComponent<engine::TextLabel>();
  return item;
}

// The buttons can be clicked before Start has finished. `assets` is still empty then, so LoadAll
// does nothing.
void Benchmark::OnBeforeFirstFrame() {
  if (engine::Button* b = loadAllButton.get()) b->onClick.AddListener([this] { LoadAll(); });
  if (engine::Button* b = unloadAllButton.get()) b->onClick.AddListener([this] { UnloadAll(); });
  StartRoutine(Start());
}

engine::Routine Benchmark::Start() {
  versioning::VersionManager& versions = versioning::VersionManager::Current();
  // An initialisation started elsewhere (the launch's update run) is waited for, not raced.
  if (auto running = versions.runningInitialization()) {
    co_await running;
  } else if (versions.manifests().empty() && !versions.manifestsLoading()) {
    // Reached when no initialisation is running, no manifest is present and none is being loaded,
    // so opening this screen does not initialise a second time.
    auto init = versions.InitializeAsync();
    co_await init;
  }
  while (versions.manifestsLoading()) co_await engine::NextFrame();
  const std::vector<std::string>& order = versions.manifestOrder();
  if (engine::Dropdown* d = dropdown.get()) {
    d->ClearOptions();
    // The options follow manifestOrder, so a dropdown index is also an index into that list, which
    // is how ApplySelection uses it.
    d->AddOptions(order);
    d->set_value(-1);
    d->set_value(0);
    // Added after the set_value calls above, so that they do not trigger a selection; the call at
    // the end of Start does the first fill. A manifest change passes no filter and lists every
    // path.
    d->onValueChanged.AddListener([this](int index) { ApplySelection(index, std::nullopt); });
  }
  if (engine::InputField* field = inputField.get())
    field->onValueChanged.AddListener([this](const std::string& text) {
      // Without a dropdown the filter applies to the first manifest.
      engine::Dropdown* d = dropdown.get();
      ApplySelection(d ? d->value() : 0, text);
    });
  // The template itself serves as row 0, so it must be registered before the first ReloadAssets;
  // three assets then need just two copies.
  if (engine::SceneObject* row = loadItemTemplate.get()) loadItems.push_back(MakeLoadItem(*row));
  ApplySelection(0, std::nullopt);
}

// The filter is a case-sensitive substring test: "ui" keeps "Assets/ui/a.png" but not
// "Assets/UI/a.png". An empty filter matches every path. An index out of range or an unknown
// manifest leaves the list empty.
void Benchmark::ApplySelection(int selected, const std::optional<std::string>& filter) {
  assets.clear();
  versioning::VersionManager& versions = versioning::VersionManager::Current();
  const auto& order = versions.manifestOrder();
  if (selected >= 0 && selected < static_cast<int>(order.size()))
    if (const versioning::LoadedManifest* loaded = versions.FindManifest(order[selected]))
      for (std::size_t i = 0; i < loaded->manifest.assetCount(); ++i) {
        std::string path = loaded->manifest.asset(i).path();
        if (!filter || path.find(*filter) != std::string::npos) assets.push_back(std::move(path));
      }
  ReloadAssets();
  std::size_t total = 0;
  if (selected >= 0 && selected < static_cast<int>(order.size()))
    if (const versioning::LoadedManifest* loaded = versions.FindManifest(order[selected]))
      total = loaded->manifest.assetCount();
  engine::log::Info("Benchmark: " + std::to_string(assets.size()) + " of " + std::to_string(total) +
                    " assets match \"" + filter.value_or("") + "\"");
  if (engine::TextLabel* label = noMatchLabel.get()) {
    label->text = kNoMatch;
    // An empty list counts as "no match" when a filter text was entered; a manifest without assets
    // does not show the label.
    label->sceneObject().SetActive(filter && !filter->empty() && assets.empty());
  }
}

// Grows the rows to the number of assets and hides the surplus. With 3 rows and 5 assets, two
// copies are made; if the next filter leaves 1 asset, rows 1 to 4 are hidden and kept for later.
void Benchmark::ReloadAssets() {
  engine::SceneObject* row = loadItemTemplate.get();
  while (row && loadItems.size() < assets.size()) {
    engine::SceneObject* copy = engine::InstantiateCopy(*row, row->parent());
    if (!copy) {
      engine::log::Error("Benchmark: the row template cannot be copied");
      break;
    }
    loadItems.push_back(MakeLoadItem(*copy));
  }
  for (std::size_t i = 0; i < loadItems.size(); ++i) {
    LoadItem& item = *loadItems[i];
    engine::SceneObject* go = item.go.get();
    if (!go) continue;
    if (i >= assets.size()) {
      go->SetActive(false);
      continue;
    }
    SetText(item.name, assets[i]);
    SetText(item.time, kClickToLoad);
    if (engine::Button* button = item.button.get()) {
      // A reused row still has its listener from the previous fill, and they would pile up with
      // each filter change.
      button->onClick.RemoveAllListeners();
      // Capturing `item` by reference holds up when `loadItems` grows, because each LoadItem has
      // its own heap allocation and the vector moves just the pointers.
      button->onClick.AddListener([this, &item] { LoadAsset(item); });
    }
    go->SetActive(true);
  }
}

void Benchmark::LoadAsset(LoadItem& item) {
  // The loadable stays set after the load has finished, so further clicks do nothing until
  // UnloadAll. That keeps one load per row for the one Release there.
  if (item.loadable) return;
  engine::TextLabel* name = item.name.get();
  if (!name) return;
  const std::string path = name->text;
  versioning::AssetLoading& loading = versioning::AssetLoading::Of(versioning::VersionManager::Current());
  // The version data has no raw-file marks: a path is a scene or an asset.
  if (engine::EntryTypeForPath(path) == engine::EntryType::Scene)
    item.loadable = loading.LoadSceneAsync(path, true);
  else
    item.loadable = loading.LoadAssetAsync(path, engine::AssetType::Any);
  // The row is not entered in `loadingItems`, whose entries must have a loadable, and it can be
  // clicked again.
  if (!item.loadable) {
    SetText(item.time, "FileNotFoundException " + path);
    return;
  }
  loadingItems.push_back(&item);
}

void Benchmark::LoadAll() {
  // Both bounds are needed: a narrower filter leaves more rows than assets, and a failed template
  // copy leaves fewer.
  for (std::size_t i = 0; i < assets.size() && i < loadItems.size(); ++i) LoadAsset(*loadItems[i]);
}

// Goes through hidden rows as well, since a row can hold a load from before the filter changed.
void Benchmark::UnloadAll() {
  for (auto& item : loadItems) {
    if (item->loadable) {
      item->loadable->Release();
      item->loadable.reset();
    }
    SetText(item->time, kClickToLoad);
  }
  // Must go together with the resets above: OnFrame dereferences the loadable of each entry
  // without a null check.
  loadingItems.clear();
}

void Benchmark::OnFrame() {
  for (std::size_t i = 0; i < loadingItems.size();) {
    LoadItem& item = *loadingItems[i];
    const versioning::Loadable& load = *item.loadable;
    if (load.isDone()) {
      SetText(item.time,
              Format("{0}/{1}", engine::FloatText(load.elapsedSeconds()), std::to_string(load.elapsedFrames())));
      // The next entry moves into slot i, so i is not advanced. The row keeps its loadable and its
      // timing text stays as written here.
      loadingItems.erase(loadingItems.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    SetText(item.time, Format("Loading {0}%{1}", "0", engine::FloatText(load.progress() * 100)));
    ++i;
  }
}
