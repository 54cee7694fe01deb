#include "scripthost/classbind/ClassBindMgr.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "scripthost/classbind/ClassBind.h"

namespace scripthost {

engine::ObjectRef<ClassBindMgr> ClassBindMgr::_instance;
std::vector<engine::Scene*> ClassBindMgr::LoadedScenes;
std::vector<engine::ObjectRef<ClassBind>> ClassBindMgr::_cbs;

namespace {

// The scene events are subscribed once, by the first manager, and given up when that manager goes.
struct Subscription {
  engine::Scenes* scenes = nullptr;
  const ClassBindMgr* owner = nullptr;
  int loaded = 0;
  int unloaded = 0;
} subscription;

void Collect(const engine::SceneObject& object, std::vector<ClassBind*>& out) {
  if (object.destroyPending()) return;
  for (ClassBind* cb : object.GetComponents<ClassBind>()) out.push_back(cb);
  for (const auto& child : object.children()) Collect(*child, out);
}

}  // namespace

void ClassBindMgr::Instantiate() {
  engine::Engine& engine = engine::Engine::Current();
  if (engine.scenes().FindComponent<ClassBindMgr>()) return;
  engine::SceneObject& object = engine.scenes().activeScene().CreateObject("ClassBindMgr");
  ClassBindMgr& manager = object.AddComponent<ClassBindMgr>();
  _instance = &manager;
  object.SurviveSceneChanges();
}

void ClassBindMgr::OnCreate() {
  // A second manager goes away at the end of the frame, but still sets up and scans once more.
  if (_instance) engine::Destroy(*this);
  engine::Scenes& scenes = engine::Engine::Current().scenes();
  // Every scene loaded so far, the active one first: a scene loaded beside it before the manager existed
  // would otherwise never have its binders bound.
  LoadedScenes = {&scenes.activeScene()};
  for (engine::Scene* scene : scenes.loaded())
    if (scene != &scenes.activeScene() && scene != &scenes.persistentScene()) LoadedScenes.push_back(scene);
  _cbs.clear();
  Subscribe();
  DoBind();
}

void ClassBindMgr::OnDestroyed() {
  if (subscription.owner != this) return;
  Unsubscribe();
  LoadedScenes.clear();
  _cbs.clear();
}

void ClassBindMgr::Subscribe() {
  engine::Scenes& scenes = engine::Engine::Current().scenes();
  if (subscription.scenes == &scenes) return;
  Unsubscribe();
  subscription.scenes = &scenes;
  subscription.owner = this;
  subscription.loaded = scenes.sceneLoaded().Subscribe([](engine::Scene& scene, bool /*additive*/) {
    LoadedScenes.push_back(&scene);
    DoBind();
  });
  subscription.unloaded =
      scenes.sceneUnloaded().Subscribe([](engine::Scene& scene) { std::erase(LoadedScenes, &scene); });
}

void ClassBindMgr::Unsubscribe() {
  if (subscription.scenes) {
    subscription.scenes->sceneLoaded().Unsubscribe(subscription.loaded);
    subscription.scenes->sceneUnloaded().Unsubscribe(subscription.unloaded);
  }
  subscription = {};
}

void ClassBindMgr::DoBind() {
  std::vector<ClassBind*> found;
  for (engine::Scene* scene : LoadedScenes)
    for (const auto& root : scene->roots()) Collect(*root, found);
  _cbs.assign(found.begin(), found.end());
  DoBind(found);
}

void ClassBindMgr::DoBind(ClassBind& cb) {
  if (std::find(_cbs.begin(), _cbs.end(), engine::ObjectRef<ClassBind>(&cb)) != _cbs.end()) return;
  DoBind(std::vector<ClassBind*>{&cb});
}

void ClassBindMgr::DoBind(const std::vector<ClassBind*>& cbs) {
  // Each pass visits every binder before the next pass starts; module code that throws ends the binding.
  // Module code run by a step may destroy any binder's object (this one's included), so each binder is
  // held by reference and looked at again after every step.
  const std::vector<engine::ObjectRef<ClassBind>> binders(cbs.begin(), cbs.end());
  auto pass = [&](bool (ClassData::*done)() const, void (ClassBind::*step)(ClassData&)) {
    for (const auto& binder : binders)
      for (std::size_t i = 0; binder && i < binder->scriptsToBind.size(); ++i) {
        ClassData& data = binder->scriptsToBind[i];
        if (!(data.*done)()) (binder.get()->*step)(data);
      }
  };
  try {
    pass(&ClassData::Added, &ClassBind::AddClass);
    pass(&ClassData::BoundData, &ClassBind::SetVal);
    pass(&ClassData::Activated, &ClassBind::Active);
  } catch (const ModuleCallError& e) {
    engine::log::Exception(std::string("ClassBind: binding stopped: ") + e.what());
  }
}

}  // namespace scripthost
