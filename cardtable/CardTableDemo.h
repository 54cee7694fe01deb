#pragma once
#include <optional>
#include <string>
#include <vector>

#include "cardtable/BezierArrows.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/UIRect.h"

namespace cardtable {

// Drives the card-table scene the way a player and the game would: aims the targeting arrow from
// `source` at `target` with the pointer (injected input), and shows `messages` one after another,
// `messageInterval` seconds apart. Runs the scene at 60 frames per second. Once a real pointer moves
// (a player at a window) the demo leaves the pointer to it.
class CardTableDemo : public engine::Component {
 public:
  engine::ObjectRef<Vesper::BezierArrows> arrow;
  engine::ObjectRef<engine::SceneObject> source;
  engine::ObjectRef<engine::UIRect> target;
  engine::Color arrowColor{1, 0.35f, 0.2f, 1};
  std::vector<std::string> messages;
  float messageInterval = 0.3f;

  template <class B>
  static void Describe(B& b) {
    b.Field("arrow", &CardTableDemo::arrow)
        .Field("source", &CardTableDemo::source)
        .Field("target", &CardTableDemo::target)
        .Field("arrowColor", &CardTableDemo::arrowColor)
        .Field("messages", &CardTableDemo::messages)
        .Field("messageInterval", &CardTableDemo::messageInterval);
  }

 protected:
  void OnBeforeFirstFrame() override;
  void OnFrame() override;

 private:
  bool steering_ = true;           // until a real pointer moves
  std::optional<engine::Vector2> steeredTo_;  // where the demo put the pointer last
  engine::Routine ShowMessages();
};

}  // namespace cardtable
