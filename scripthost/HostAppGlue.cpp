/*
 * Looks up the current engine's parts anew on each call, so no reference to an engine is stored
 * here. Key numbers and touch indices are checked before use, and a bad one throws HostError.
 */
#include "scripthost/HostAppGlue.h"

#include <string>

#include "dotnet/HostCall.h"
#include "engine/core/Engine.h"

namespace scripthost {

engine::Input& EngineInput() { return engine::Engine::Current().input(); }
engine::Screen& EngineScreen() { return engine::Engine::Current().screen(); }
engine::AppInfo& EngineApp() { return engine::Engine::Current().app(); }
engine::RandomGenerator& EngineRandom() { return engine::Engine::Current().random(); }

engine::KeyCode CheckedKey(engine::KeyCode key) {
  const int number = static_cast<int>(key);
  // Count is an exclusive bound: 0 to Count - 1 pass, while -1 and Count itself throw.
  if (number < 0 || number >= static_cast<int>(engine::KeyCode::Count))
    throw dotnet::HostError("No key has the number " + std::to_string(number));
  return key;
}

const engine::Touch& TouchAt(std::int32_t index) {
  const engine::Input& input = EngineInput();
  // With 2 touches, indices 0 and 1 pass and 2 throws.
  if (index < 0 || index >= input.touchCount())
    throw dotnet::HostError("Touch index " + std::to_string(index) + " is out of range (" +
                            std::to_string(input.touchCount()) + " touches)");
  return input.GetTouch(index);
}

void QuitApp() { engine::Engine::Current().Quit(0); }

}  // namespace scripthost
