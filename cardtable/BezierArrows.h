#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "cardtable/ArrowLayout.h"
#include "cardtable/ObjectTemplate.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Rotation.h"
#include "engine/core/Vector.h"

namespace engine {
class Camera;
class Canvas;
class Image;
class PlacementNode;
class UIRect;
}  // namespace engine

namespace Vesper {

// The curved targeting arrow: a chain of segment sprites on a cubic Bezier curve from the arrow's own
// origin to the pointer, growing towards the head and turned along the curve. While shown it follows
// the pointer every frame; the segments are made once, when the component awakes.
class BezierArrows : public engine::Component {
 public:
  cardtable::ObjectTemplate arrowHeadTemplate;
  cardtable::ObjectTemplate arrowNodeTemplate;
  std::int32_t arrowNodeNum = 20;
  float scaleFactor = 0.7f;
  engine::Color arrowColor{0, 0, 0, 0};
  engine::ObjectRef<engine::Camera> uiCamera;
  engine::ObjectRef<engine::Canvas> uiCanvas;

  // Moves the arrow under `parent` keeping its local placement, and shows it.
  void Show(engine::PlacementNode& parent);
  void Hide();
  // Recolours every segment and the head, unless `color` is the one applied last.
  void SetColor(engine::Color color);
  // Why the set-up at creation failed (no segments made); empty when it succeeded.
  const std::string& setUpError() const { return setUpError_; }

  template <class B>
  static void Describe(B& b) {
    b.Field("arrowHeadTemplate", &BezierArrows::arrowHeadTemplate)
        .Field("arrowNodeTemplate", &BezierArrows::arrowNodeTemplate)
        .Field("arrowNodeNum", &BezierArrows::arrowNodeNum)
        .Field("scaleFactor", &BezierArrows::scaleFactor);
  }

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  bool AddEntry(const cardtable::ObjectTemplate& from);
  // The primary pointer in `origin`'s local space, seen through the UI camera (none for a screen overlay
  // canvas).
  bool PointerInOrigin(engine::Vector2& local);
  // The primary pointer on the screen: the first finger while one touches (a phone has no mouse), else
  // the mouse; a lifted finger leaves the arrow where it pointed until the mouse moves.
  engine::Vector2 PrimaryPointer();

  engine::ObjectRef<engine::UIRect> origin;
  std::vector<engine::ObjectRef<engine::UIRect>> arrowNodes;
  std::vector<engine::ObjectRef<engine::Image>> arrowImages;
  std::vector<engine::Vector2> controlPoints;
  std::vector<engine::Vector2> controlPointFactors{ArrowLayout::kFirstControlFactor, ArrowLayout::kSecondControlFactor};
  std::vector<ArrowPose> poses_;  // one per entry, reused every frame
  // What the last pose was made from, and the geometry version after it was written into the entries'
  // nodes: while the inputs are the same and no node changed since, the pose is too and the frame
  // leaves the arrow as it is.
  struct PoseInputs {
    engine::Vector2 target;
    engine::Rotation parentRotation;
    float scaleFactor = 0;
    std::vector<engine::Vector2> factors;
    bool operator==(const PoseInputs&) const = default;
  };
  bool NodesAsWritten() const;
  std::optional<PoseInputs> posedFrom_;
  unsigned long long writtenAt_ = 0;
  std::string setUpError_;
  engine::Vector2 pointer_;
  std::optional<engine::Vector2> lastMouse_;
};

}  // namespace Vesper
