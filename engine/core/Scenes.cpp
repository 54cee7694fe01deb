/*
 * Owns the loaded scenes plus one persistent scene kept outside the list, and tracks which scene
 * is active. Loading validates the document first, then unloads the old scenes unless additive,
 * creates the new scene, fills it and finally announces it. Unloading takes a scene out of the
 * list before destroying its objects, and frees it only after listeners were told. Shutdown
 * empties the list first and the persistent scene last.
 */
#include "engine/core/Scenes.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/EngineLog.h"
#include "engine/core/SceneLoader.h"

namespace engine {

Scenes::Scenes(ComponentRegistry& registry, const nlohmann::json& settings) : registry_(registry), settings_(settings) {
  persistentOwned_ = std::make_unique<Scene>("SurvivesSceneChanges", "");
  persistent_ = persistentOwned_.get();
  // Gives callers an active scene before anything is loaded.
  active_ = &CreateScene("Untitled");
}

Scenes::~Scenes() { Shutdown(); }

void Scenes::Shutdown() {
  // The flag and the null active_ keep Unload from creating a new "Untitled" scene, which would
  // stop the loop below from ending. A second call, as from the destructor, finds the list empty.
  shuttingDown_ = true;
  active_ = nullptr;
  while (!scenes_.empty()) Unload(scenes_.end() - 1);
  if (persistentOwned_) persistentOwned_->DestroyAll();
}

std::vector<Scene*> Scenes::loaded() const {
  std::vector<Scene*> all;
  for (const auto& s : scenes_) all.push_back(s.get());
  all.push_back(persistent_);
  return all;
}

Scene& Scenes::CreateScene(std::string name, std::string path) {
  scenes_.push_back(std::make_unique<Scene>(std::move(name), std::move(path)));
  return *scenes_.back();
}

Expected<Scene*> Scenes::LoadScene(const std::filesystem::path& file, bool additive) {
  std::ifstream in(file);
  // With exceptions off, a syntax error gives a discarded value instead of throwing, so an
  // unreadable file and malformed JSON share one failure path.
  auto doc = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  if (!in || doc.is_discarded()) {
    std::string message = "cannot read scene " + file.string();
    log::Error(message);
    return Expected<Scene*>::Failure(message);
  }
  return LoadSceneFromJson(doc, file.string(), additive);
}

Expected<Scene*> Scenes::LoadSceneFromJson(const nlohmann::json& doc, std::string path, bool additive,
                                           const std::string& unnamed) {
  SceneLoader loader(registry_, SceneLoader::MaxNestingFrom(settings_));
  std::vector<std::string> problems;
  auto report = [&](const std::string& name) {
    for (const auto& p : problems) log::Error("Scene " + name + ": " + p);
  };
  // Checked before the loaded scenes go: a file that cannot become a scene leaves them as they are.
  if (!loader.CanLoadScene(doc, problems)) {
    report(path.empty() ? unnamed : path);
    return Expected<Scene*>::Failure(problems.empty() ? std::string() : problems.front());
  }
  auto named = doc.find("name");
  // A missing or non-string name falls back to `unnamed`; the latter is also reported but does not
  // stop the load.
  std::string name = named != doc.end() && named->is_string() ? named->get<std::string>() : unnamed;
  if (named != doc.end() && !named->is_string()) problems.push_back("name: expected a string");
  if (!additive) UnloadAllForReplacement();
  Scene& scene = CreateScene(name, std::move(path));
  // Set before LoadInto, because component creation code runs inside it and should see the new
  // scene as active.
  if (!additive) active_ = &scene;
  loader.LoadInto(scene, doc, problems);
  report(name);
  sceneLoaded_.Invoke(scene, additive);
  return &scene;
}

Scene* Scenes::FindScene(std::string_view nameOrPath) const {
  for (const auto& s : scenes_)
    if (s->name() == nameOrPath || s->path() == nameOrPath) return s.get();
  return nullptr;
}

bool Scenes::UnloadScene(std::string_view name) {
  // Takes the first match by name or path, so with duplicates one call unloads one scene. The
  // persistent scene is not in this list and cannot be unloaded here.
  auto it = std::find_if(scenes_.begin(), scenes_.end(),
                         [&](const auto& s) { return s->name() == name || s->path() == name; });
  if (it == scenes_.end()) return false;
  Unload(it);
  return true;
}

void Scenes::Unload(std::vector<std::unique_ptr<Scene>>::iterator it) {
  // Holding the scene locally keeps it alive for the listeners below, while lookups made by
  // tear-down code no longer find it.
  std::unique_ptr<Scene> scene = std::move(*it);
  scenes_.erase(it);
  scene->DestroyAll();
  // There is always an active scene while the engine runs.
  if (active_ == scene.get() && !shuttingDown_)
    active_ = scenes_.empty() ? &CreateScene("Untitled") : scenes_.front().get();
  sceneUnloaded_.Invoke(*scene);
}

void Scenes::UnloadAllForReplacement() {
  // Moving the list out lets tear-down code or listeners create scenes without disturbing this
  // loop. The old scenes are freed together when `old` goes out of scope.
  auto old = std::move(scenes_);
  scenes_.clear();
  active_ = persistent_;  // until the replacement exists
  for (auto& scene : old) {
    scene->DestroyAll();
    sceneUnloaded_.Invoke(*scene);
  }
}

SceneObject* Scenes::FindObject(std::string_view name, bool includeInactive) const {
  // Searches scenes in load order and the persistent one last, so a match in a normal scene wins.
  for (Scene* s : loaded())
    if (SceneObject* o = s->Find(name, includeInactive)) return o;
  return nullptr;
}

}  // namespace engine
