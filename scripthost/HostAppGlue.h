#pragma once
#include <cstdint>

#include "engine/core/AppInfo.h"
#include "engine/core/Input.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/Screen.h"

// Hand-written helpers of the input, screen, app and random rows of the host member list: the
// current engine's parts, with argument checks.
namespace scripthost {

engine::Input& EngineInput();
engine::Screen& EngineScreen();
engine::AppInfo& EngineApp();
engine::RandomGenerator& EngineRandom();
// The key; HostError for a number that names no key.
engine::KeyCode CheckedKey(engine::KeyCode key);
// The touch at `index` of this frame; HostError when out of range.
const engine::Touch& TouchAt(std::int32_t index);
// Ends the app after this frame.
void QuitApp();

}  // namespace scripthost
