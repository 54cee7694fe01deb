#pragma once
// The engine the scene and template harnesses load into: one per process, with the UI element types,
// the class binder's types and a component that has a field of every kind the scene format knows.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Engine.h"
#include "engine/ui/UIComponents.h"
#include "scripthost/classbind/ClassBindComponents.h"

namespace fuzz_support {

enum class Mode { Off = 0, On = 1 };

struct EveryField : engine::Component {
  int integer = 0;
  float number = 0;
  double wide = 0;
  std::uint8_t byte = 0;
  bool flag = false;
  Mode mode = Mode::Off;
  std::string text;
  engine::Vector2 pair;
  engine::Vector3 triple;
  engine::Color colour;
  std::vector<int> integers;
  std::vector<std::string> texts;
  engine::ObjectRef<EveryField> peer;
  engine::SceneObject* target = nullptr;
  static void Describe(engine::ComponentTypeBuilder<EveryField>& b) {
    b.Field("integer", &EveryField::integer)
        .Field("number", &EveryField::number)
        .Field("wide", &EveryField::wide)
        .Field("byte", &EveryField::byte)
        .Field("flag", &EveryField::flag)
        .Field("mode", &EveryField::mode)
        .Field("text", &EveryField::text)
        .Field("pair", &EveryField::pair)
        .Field("triple", &EveryField::triple)
        .Field("colour", &EveryField::colour)
        .Field("integers", &EveryField::integers)
        .Field("texts", &EveryField::texts)
        .Field("peer", &EveryField::peer)
        .Field("target", &EveryField::target);
  }
};

inline engine::Engine& FuzzEngine() {
  static std::unique_ptr<engine::Engine> instance = [] {
    auto made = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
    made->log().SetDefaultHandler(nullptr);  // problem lines are expected by the thousand
    engine::RegisterUIComponents(made->componentTypes());
    scripthost::RegisterClassBindComponents(made->componentTypes());
    made->componentTypes().Register<EveryField>("EveryField");
    return made;
  }();
  return *instance;
}

}  // namespace fuzz_support
