#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextLabel.h"

namespace versioning {
class Loadable;
}

// A developer screen for timing asset loads: the assets of the manifest chosen in `dropdown`, filtered
// by the text of `inputField`, as rows made from `loadItemTemplate`; clicking a row loads its asset
// through the version manager and shows, when done, the seconds and frames the load took.
class Benchmark : public engine::Component {
 public:
  // One row: its button starts the load of the path in `name`; `time` shows status and timing.
  struct LoadItem {
    engine::ObjectRef<engine::SceneObject> go;
    engine::ObjectRef<engine::Button> button;
    engine::ObjectRef<engine::TextLabel> name;
    engine::ObjectRef<engine::TextLabel> time;
    std::shared_ptr<versioning::Loadable> loadable;
  };

  engine::ObjectRef<engine::InputField> inputField;
  engine::ObjectRef<engine::Dropdown> dropdown;
  engine::ObjectRef<engine::SceneObject> loadItemTemplate;
  // The screen's buttons for LoadAll and UnloadAll (optional).
  engine::ObjectRef<engine::Button> loadAllButton;
  engine::ObjectRef<engine::Button> unloadAllButton;
  // Shown, reading "no match", while the filter matches no path (optional).
  engine::ObjectRef<engine::TextLabel> noMatchLabel;

  void LoadAll();
  void UnloadAll();
  void LoadAsset(LoadItem& item);
  void ReloadAssets();

  const std::vector<std::string>& listedAssets() const { return assets; }
  const std::vector<std::unique_ptr<LoadItem>>& rows() const { return loadItems; }
  size_t loadsRunning() const { return loadingItems.size(); }

  template <class B>
  static void Describe(B& b) {
    b.Field("inputField", &Benchmark::inputField)
        .Field("dropdown", &Benchmark::dropdown)
        .Field("loadItemTemplate", &Benchmark::loadItemTemplate)
        .Field("loadAllButton", &Benchmark::loadAllButton)
        .Field("unloadAllButton", &Benchmark::unloadAllButton)
        .Field("noMatchLabel", &Benchmark::noMatchLabel);
  }

 protected:
  void OnBeforeFirstFrame() override;
  void OnFrame() override;

 private:
  engine::Routine Start();
  void ApplySelection(int selected, const std::optional<std::string>& filter);
  static std::unique_ptr<LoadItem> MakeLoadItem(engine::SceneObject& row);

  std::vector<std::string> assets;
  std::vector<LoadItem*> loadingItems;
  std::vector<std::unique_ptr<LoadItem>> loadItems;
};
