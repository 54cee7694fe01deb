// A scene file from a bundle: loaded in place of the current scene, then one frame runs.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Engine& engine = fuzz_support::FuzzEngine();
  const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return 0;
  engine.scenes().LoadSceneFromJson(doc, "Fuzz", false);
  engine.Step();
  return 0;
}
