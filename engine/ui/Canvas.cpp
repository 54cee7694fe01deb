#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UIRect.h"

namespace engine {
namespace {

// One layout pass over a root canvas's tree.
struct LayoutPass {
  // Once a size-change listener has run (it may change any rectangle), every later rectangle is laid
  // out from its whole parent chain again instead of from the parent rectangle handed down.
  bool listenersRan = false;
};

// Whether `object` or one above it is marked as changed (after their marks were cleared for the pass).
bool MarkedAtOrAbove(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o->geometryChanged()) return true;
  return false;
}

// Lays out `object` and its active descendants (parents first) and sends size-change notices: the
// marked part of the tree (every object below one that changed itself, or all of it when `forced`),
// clearing the marks. `parentRect` is what UIRect::ParentRect() gives for the object's rectangle;
// `root`: the canvas's own object (below it no canvas drives its rectangle: every nested one has the
// root above it). Inactive objects keep their marks; activating one marks it again.
void LayOut(SceneObject& object, const Rect& parentRect, bool root, bool forced, const Canvas& canvas,
            LayoutPass& pass) {
  if (!object.activeSelf()) return;
  forced = forced || object.geometryChanged();
  // Cleared before the work: a listener's change during it marks the path again for the next frame.
  object.ClearGeometryMarks();
  Rect own{};
  if (auto* rect = object.GetComponent<UIRect>()) {
    own = root || pass.listenersRan ? rect->SyncChain() : rect->SyncPlacementIn(parentRect);
    if (rect->TakeSizeChange(own))
      for (const auto& match : std::vector(object.MatchesOf<RectSizeListener>()))
        if (match.component->isActiveAndEnabled()) {
          pass.listenersRan = true;
          static_cast<RectSizeListener*>(match.typed)->OnRectSizeChanged();
        }
  } else if (root && canvas.drivesOwnRect()) {
    own = canvas.LocalRect();
  }
  for (size_t i = 0; i < object.children().size(); ++i) {
    // A listener that changed this object or one above it mid-pass: the rest below is laid out again.
    if (!forced && pass.listenersRan && MarkedAtOrAbove(object)) forced = true;
    SceneObject& child = *object.children()[i];
    if (forced || child.geometryChanged() || child.geometryChangedBelow()) LayOut(child, own, false, forced, canvas, pass);
  }
}

}  // namespace

Rect Canvas::pixelRect() const {
  if (hasOwnRect_) return pixelRect_;
  const Screen& screen = Engine::Current().screen();
  return {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

bool Canvas::isRootCanvas() const {
  for (SceneObject* p = sceneObject().parent(); p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() { return const_cast<Canvas*>(static_cast<const Canvas*>(this)->rootCanvas()); }

const Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  for (SceneObject* p = sceneObject().parent(); p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

const Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == CanvasRenderMode::ScreenOverlay) return nullptr;
  return root->worldCamera.get();
}

float Canvas::scaleFactor() const {
  if (!isRootCanvas()) return 1;
  const auto* scaler = GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1;
  const Rect r = pixelRect();
  return scaler->ScaleFor({r.width, r.height});
}

Rect Canvas::LocalRect() const {
  Rect r = pixelRect();
  const float scale = scaleFactor();
  return {-r.width * 0.5f / scale, -r.height * 0.5f / scale, r.width / scale, r.height / scale};
}

void Canvas::SyncRootPlacement() const {
  if (!drivesOwnRect()) return;
  GeometryMarksMuted muted;  // the canvas places itself: no change by its user
  PlacementNode& node = placement();
  Rect r = pixelRect();
  Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  const Camera* camera = renderMode == CanvasRenderMode::ScreenCamera ? worldCamera.get() : nullptr;
  const float scale = scaleFactor();
  if (!camera) {
    node.set_position({centre.x, centre.y, 0});
    node.set_rotation({});
    node.set_localScale({scale, scale, scale});
    return;
  }
  float upp = camera->UnitsPerPixel() * scale;
  node.set_position(camera->ScreenToWorldPoint({centre.x, centre.y, planeDistance}));
  node.set_rotation(camera->placement().rotation());
  node.set_localScale({upp, upp, upp});
}

Canvas* Canvas::FindInParents(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

Canvas::Settings Canvas::CurrentSettings(const CanvasScaler* scaler) const {
  Settings in;
  in.pixels = pixelRect();
  const Screen& screen = Engine::Current().screen();
  in.screenWidth = screen.width;
  in.screenHeight = screen.height;
  in.mode = renderMode;
  in.planeDistance = planeDistance;
  if (const Camera* camera = worldCamera.get()) {
    in.camera = camera;
    in.cameraSize = camera->orthographicSize;
  }
  if (scaler) {
    in.scaler = scaler;
    in.reference = scaler->referenceResolution;
    in.matchMode = static_cast<int>(scaler->screenMatchMode);
    in.match = scaler->matchWidthOrHeight;
  }
  return in;
}

Canvas::Inputs Canvas::CurrentInputs() const {
  auto* scaler = const_cast<CanvasScaler*>(GetComponent<CanvasScaler>());
  if (scaler && !scaler->enabled()) scaler = nullptr;
  scaler_ = scaler;
  Inputs in;
  in.settings = CurrentSettings(scaler);
  if (const Camera* camera = worldCamera.get()) {
    in.cameraPosition = camera->placement().position();
    in.cameraRotation = camera->placement().rotation();
  }
  return in;
}

bool Canvas::CheckInputs() const {
  if (!Engine::HasCurrent()) return false;
  Engine& engine = Engine::Current();
  // While the geometry version is the one `inputs_` was read at, the camera's placement and which
  // scaler the object has did not change: the plain settings, read with the kept scaler, tell.
  if (inputsSeen_ && engine.geometryVersion() == inputsVersion_ && CurrentSettings(scaler_.get()) == inputs_.settings)
    return false;
  Inputs now = CurrentInputs();
  const bool changed = !inputsSeen_ || !(now == inputs_);
  if (changed) {
    inputs_ = now;
    inputsSeen_ = true;
    sceneObject().NoteGeometryChange();
  }
  inputsVersion_ = engine.geometryVersion();
  return changed;
}

void Canvas::OnLateFrame() {
  if (!isRootCanvas()) return;
  if (const auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    scaler->FitSafeArea(pixelRect(), Engine::Current().screen().safeArea);
  CheckInputs();
  SceneObject& object = sceneObject();
  if (!object.geometryChanged() && !object.geometryChangedBelow()) return;  // nothing changed
  SyncRootPlacement();
  LayoutPass pass;
  LayOut(object, {}, true, false, *this, pass);
}

}  // namespace engine
