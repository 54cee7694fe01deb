// A scene object template from a bundle: instantiated under an object of the scene, then destroyed.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/assets/SceneObjectTemplate.h"
#include "fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Engine& engine = fuzz_support::FuzzEngine();
  nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return 0;
  engine::Scene& scene = engine.scenes().activeScene();
  engine::SceneObject& parent = scene.CreateObject("Parent");
  engine::SceneObjectTemplate made("Fuzz", "Assets/Fuzz.prefab.json", std::move(doc));
  made.Instantiate(scene, &parent);
  engine.Step();
  engine.DestroyImmediate(parent);
  return 0;
}
