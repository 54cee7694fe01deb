/*
 * Builds the targeting arrow once and bends it towards the pointer frame by frame. OnCreate makes
 * a chain of hidden entries, with one slot in poses_ for each. OnFrame converts the pointer into
 * origin's local space, lets ArrowLayout compute the poses and writes them into the entries'
 * nodes. It skips the work while neither the inputs nor the nodes have changed. A failed set-up
 * leaves poses_ empty, which keeps OnFrame idle.
 */
#include "cardtable/BezierArrows.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/PlacementNode.h"
#include "engine/core/Rotation.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace Vesper {

void BezierArrows::OnCreate() {
  engine::Engine& engine = engine::Engine::Current();
  if (engine::SceneObject* cameraObject = engine.scenes().FindObject("UICamera"))
    uiCamera = cameraObject->GetComponent<engine::Camera>();
  uiCanvas = GetComponent<engine::Canvas>();
  if (uiCanvas) uiCanvas->set_enabled(false);
  origin = GetComponent<engine::UIRect>();
  // The spacing divides by the segment count and the first entry copies the second one's turn.
  if (arrowNodeNum < 1) {
    setUpError_ = "arrowNodeNum must be at least 1, is " + std::to_string(arrowNodeNum);
    engine::log::Error("BezierArrows: " + setUpError_);
    return;
  }
  for (std::int32_t i = 0; i < arrowNodeNum; ++i)
    if (!AddEntry(arrowNodeTemplate)) return;
  // The head goes last because Compute gives the final pose the full scale. The default 20
  // segments make 21 entries.
  if (!AddEntry(arrowHeadTemplate)) return;
  controlPoints.assign(4, engine::Vector2{});
  // Sized only once the whole chain exists, since OnFrame runs only when this size matches
  // arrowNodes.
  poses_.resize(arrowNodes.size());
}

bool BezierArrows::AddEntry(const cardtable::ObjectTemplate& from) {
  engine::SceneObject* entry = from.Instantiate(sceneObject().scene(), &sceneObject());
  if (!entry) {
    setUpError_ = "cannot make the arrow's segments from its templates";
    engine::log::Error("BezierArrows: " + setUpError_);
    arrowNodes.clear();
    arrowImages.clear();
    return false;
  }
  // Stays hidden until OnFrame has given it a first pose.
  entry->SetActive(false);
  auto* rect = entry->GetComponent<engine::UIRect>();
  // Laid out once now, so that the rectangle takes over the positions the arrow writes into the node.
  if (rect) rect->SyncPlacement();
  // Added even when the component is missing, so that index i keeps matching poses_[i]; users of
  // both lists test for null.
  arrowNodes.emplace_back(rect);
  arrowImages.emplace_back(entry->GetComponent<engine::Image>());
  return true;
}

void BezierArrows::Show(engine::PlacementNode& parent) {
  placement().SetParent(&parent, false);
  sceneObject().SetActive(true);
  if (uiCanvas) uiCanvas->set_enabled(true);
}

void BezierArrows::Hide() {
  sceneObject().SetActive(false);
  if (uiCanvas) uiCanvas->set_enabled(false);
}

void BezierArrows::SetColor(engine::Color color) {
  if (color == arrowColor) return;
  arrowColor = color;
  for (auto& image : arrowImages)
    if (image) image->color = color;
}

engine::Vector2 BezierArrows::PrimaryPointer() {
  const engine::Input& input = engine::Engine::Current().input();
  const engine::Vector2 mouse = input.mousePosition();
  if (input.touchCount() > 0)
    pointer_ = input.GetTouch(0).position;
  else if (!lastMouse_ || *lastMouse_ != mouse)
    pointer_ = mouse;
  // Also recorded during a touch, so that mouse movement from that time does not take over
  // pointer_ once the finger lifts.
  lastMouse_ = mouse;
  return pointer_;
}

bool BezierArrows::PointerInOrigin(engine::Vector2& local) {
  if (!origin) return false;
  const engine::Canvas* canvas = engine::Canvas::FindInParents(sceneObject());
  // The root canvas decides the mode, and a missing canvas counts as an overlay.
  const bool overlay = !canvas || canvas->rootCanvas()->renderMode == engine::CanvasRenderMode::ScreenOverlay;
  return origin->ScreenPointToLocalPoint(PrimaryPointer(), overlay ? nullptr : uiCamera.get(), local);
}

bool BezierArrows::NodesAsWritten() const {
  // A change of a segment's placement, rectangle or activation stamps its object with a newer version.
  for (const auto& ref : arrowNodes)
    if (const engine::UIRect* node = ref.get(); node && node->sceneObject().geometryStamp() > writtenAt_) return false;
  return true;
}

void BezierArrows::OnFrame() {
  if (poses_.size() < 2 || poses_.size() != arrowNodes.size()) return;
  engine::Vector2 target;
  if (!PointerInOrigin(target)) return;
  // The parent's rotation belongs to the inputs because the local turns written below depend on
  // it.
  PoseInputs inputs{target, placement().rotation(), scaleFactor, controlPointFactors};
  if (posedFrom_ && *posedFrom_ == inputs && NodesAsWritten()) return;  // the same pose as last frame
  const auto points = ArrowLayout::PlaceControlPoints(target, controlPointFactors[0], controlPointFactors[1]);
  std::copy(points.begin(), points.end(), controlPoints.begin());
  ArrowLayout::Compute(points, scaleFactor, poses_);
  // The entries hang below this object: their local turn is this object's inverse turn times the pose's.
  const engine::Rotation parentInverse = inputs.parentRotation.Inverse();
  for (size_t i = 0; i < poses_.size(); ++i) {
    engine::UIRect* node = arrowNodes[i].get();
    if (!node) continue;
    const ArrowPose& pose = poses_[i];
    engine::PlacementNode& place = node->placement();
    place.set_localPosition(engine::ToVector3(pose.position));
    const engine::Rotation turn = engine::Rotation::FromEuler({0, 0, pose.angle});
    // If this object is turned by 30 degrees and the pose asks for 50, the local turn is 20. An
    // entry under another parent cannot use parentInverse, so its turn is set directly.
    if (node->sceneObject().parent() == &sceneObject())
      place.set_localRotation(parentInverse * turn);
    else
      place.set_rotation(turn);
    place.set_localScale({pose.scale, pose.scale, 1});
    // Activated after the placement is written, so the entry first appears at its pose.
    if (!node->sceneObject().activeSelf()) node->sceneObject().SetActive(true);
  }
  // Read after the loop, because the writes above stamp the nodes themselves. An earlier value
  // would make NodesAsWritten report them as foreign changes in the next frame.
  writtenAt_ = engine::Engine::Current().geometryVersion();
  posedFrom_ = std::move(inputs);
}

}  // namespace Vesper
