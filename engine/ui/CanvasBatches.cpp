#include "engine/ui/CanvasBatches.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"

namespace engine {
namespace {

Canvas* EnabledCanvas(const SceneObject& object, bool& disabledCanvas) {
  auto* canvas = object.GetComponent<Canvas>();
  disabledCanvas = canvas && !canvas->enabled();
  return canvas && canvas->enabled() ? canvas : nullptr;
}

}  // namespace

void CanvasBatches::Collect(SceneObject& object, CanvasBatch& batch) {
  batch.objects.emplace_back(&object);
  for (const auto& match : object.MatchesOf<Graphic>()) {
    batch.graphics.emplace_back(static_cast<Graphic*>(match.typed));
    batch.boxes.emplace_back().graphic = static_cast<Graphic*>(match.typed);
  }
  for (const auto& child : object.children()) {
    if (!child->activeSelf() || child->destroyPending()) continue;
    bool disabled = false;
    Canvas* canvas = EnabledCanvas(*child, disabled);
    if (disabled) continue;  // a switched-off canvas hides its whole tree
    if (canvas && canvas->overrideSorting) {
      auto own = std::make_unique<CanvasBatch>();
      own->canvas = canvas;
      own->root = canvas->rootCanvas();
      CanvasBatch& ref = *own;
      batches_.push_back(std::move(own));
      Collect(*child, ref);
    } else {
      Collect(*child, batch);
    }
  }
}

void CanvasBatches::Rebuild(const Scenes& scenes) {
  batches_.clear();
  // Depth-first search for root canvases below objects without one.
  std::vector<SceneObject*> stack;
  for (const Scene* scene : scenes.loaded())
    for (auto it = scene->roots().rbegin(); it != scene->roots().rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    SceneObject* object = stack.back();
    stack.pop_back();
    if (!object->activeSelf() || object->destroyPending()) continue;
    bool disabled = false;
    if (Canvas* canvas = EnabledCanvas(*object, disabled)) {
      auto batch = std::make_unique<CanvasBatch>();
      batch->canvas = canvas;
      batch->root = canvas;
      CanvasBatch& ref = *batch;
      batches_.push_back(std::move(batch));
      Collect(*object, ref);
      continue;
    }
    if (disabled) continue;
    for (auto it = object->children().rbegin(); it != object->children().rend(); ++it) stack.push_back(it->get());
  }
}

const std::vector<const CanvasBatch*>& CanvasBatches::BackToFront(const Scenes& scenes) {
  unsigned long long version = Engine::Current().hierarchyVersion();
  if (version != version_) {
    Rebuild(scenes);
    version_ = version;
  }
  sorted_.clear();
  for (const auto& b : batches_)
    if (b->canvas) sorted_.push_back(b.get());
  // Insertion sort: stable, and without the buffer std::stable_sort allocates (a handful of batches).
  for (size_t i = 1; i < sorted_.size(); ++i)
    for (size_t j = i; j > 0 && sorted_[j]->canvas->sortingOrder < sorted_[j - 1]->canvas->sortingOrder; --j)
      std::swap(sorted_[j], sorted_[j - 1]);
  return sorted_;
}

namespace {

bool InBox(const Rect& r, Vector2 p) { return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height; }

// Whether the point can hit the graphic by its box: false when it misses (or the graphic takes no
// pointers), the box brought up to date first when stale.
bool BoxAdmits(CanvasBatch::Box& box, const ObjectRef<Graphic>& ref, Vector2 screen, unsigned long long version,
               bool unchangedHierarchy) {
  if (box.version != version) {
    const Graphic* graphic = unchangedHierarchy ? box.graphic : ref.get();
    const auto* rect = graphic ? graphic->sceneObject().GetComponent<UIRect>() : nullptr;
    box.target = rect && graphic->raycastTarget();
    if (!box.target) {
      box.version = version;  // until it becomes a target (a change of the flag grows the version)
      return false;
    }
    box.screen = rect->WorldRect();
    box.exact = rect->WorldRectIsExact();
    box.version = Engine::Current().geometryVersion();  // read after: the query may have synced the layout
  }
  return box.target && InBox(box.screen, screen);
}

}  // namespace

template <class F>
void CanvasBatches::ForEachHit(const Scenes& scenes, Vector2 screen, unsigned layerMask, F&& take) {
  const auto& order = BackToFront(scenes);
  const Engine& engine = Engine::Current();
  const unsigned long long hierarchy = engine.hierarchyVersion();  // the one the batches were built at
  for (auto b = order.rbegin(); b != order.rend(); ++b) {
    CanvasBatch& batch = const_cast<CanvasBatch&>(**b);
    const Canvas* canvas = batch.canvas.get();
    if (!canvas) continue;
    const Camera* camera = canvas->eventCamera();
    // Screen, scale or camera changes grow the geometry version before the boxes are compared.
    if (const Canvas* root = batch.root.get(); !camera && root) root->CheckInputs();
    const unsigned long long version = engine.geometryVersion();
    for (size_t i = batch.graphics.size(); i-- > 0;) {
      // Without camera a point outside the box cannot hit; the full test decides the rest. A filter's
      // code may destroy objects: then the kept pointers are no longer read.
      if (!camera && !BoxAdmits(batch.boxes[i], batch.graphics[i], screen, version, engine.hierarchyVersion() == hierarchy))
        continue;
      const Graphic* graphic = batch.graphics[i].get();
      if (!graphic || !Layers::InMask(graphic->sceneObject().layer(), layerMask)) continue;
      if (!graphic->Raycast(screen, camera)) continue;
      RaycastHit hit;
      hit.object = &graphic->sceneObject();
      hit.graphic = const_cast<Graphic*>(graphic);
      hit.camera = camera;
      hit.screenPosition = screen;
      hit.sortingOrder = canvas->sortingOrder;
      if (auto* rect = graphic->sceneObject().GetComponent<UIRect>()) rect->ScreenPointToWorldPoint(screen, camera, hit.worldPosition);
      if (!take(std::move(hit))) return;
    }
  }
}

RaycastHit CanvasBatches::Raycast(const Scenes& scenes, Vector2 screen, unsigned layerMask) {
  RaycastHit top;
  ForEachHit(scenes, screen, layerMask, [&](RaycastHit hit) {
    top = std::move(hit);
    return false;
  });
  return top;
}

std::vector<RaycastHit> CanvasBatches::RaycastAll(const Scenes& scenes, Vector2 screen, unsigned layerMask) {
  std::vector<RaycastHit> hits;
  ForEachHit(scenes, screen, layerMask, [&](RaycastHit hit) {
    hits.push_back(std::move(hit));
    return true;
  });
  return hits;
}

}  // namespace engine
