#pragma once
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
// `source` at `target` with the pointer (injected input) unless a person drives the input (a window, an
// input script), and shows `messages` one after another, `messageInterval` seconds apart. Runs the scene at
// 60 frames per second.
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
  engine::Routine ShowMessages();
};

}  // namespace cardtable
