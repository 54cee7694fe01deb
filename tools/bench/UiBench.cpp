// vesper-bench ui: the cost of one pointer event through the event system against its floor.
//   raycast_vs_floor        one pointer event (raycast and delivery) through 1,000 flat elements, over a
//                           loop testing the same 1,000 rectangles precomputed in screen space
//   raycast_depth3_vs_flat  the same event with every element three levels below the canvas, over flat
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventDispatch.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UIRect.h"
#include "tools/bench/BenchGroup.h"

namespace {

constexpr int kElements = 1000;
constexpr int kEvents = 2000;
constexpr int kRounds = 15;

struct Counter : engine::Component, engine::PointerDownHandler {
  long long downs = 0;
  void OnPointerDown(engine::PointerEvent&) override { ++downs; }
};

engine::UIRect& StretchedGroup(engine::SceneObject& parent, const std::string& name) {
  auto& rect = parent.CreateChild(name).AddComponent<engine::UIRect>();
  rect.set_anchorMin({0, 0});
  rect.set_anchorMax({1, 1});
  rect.set_sizeDelta({0, 0});
  return rect;
}

// A 1920 x 1080 canvas with 1,000 small images in a grid, each with a pointer-down receiver; with
// `nested`, each element lies under two stretched groups (10 x 10 groups of 10), at the same place on
// screen. The probe point lies on the first one, which draws lowest: the raycast tries every other
// element first.
struct Scene {
  engine::Engine engine{std::make_unique<engine::ManualClock>()};
  engine::EventSystem* events = nullptr;
  std::vector<engine::UIRect*> rects;
  Counter* first = nullptr;
  engine::Vector2 probe;

  explicit Scene(bool nested) {
    engine.log().SetDefaultHandler(nullptr);
    engine.screen().Resize(1920, 1080);
    auto& scene = engine.scenes().activeScene();
    events = &scene.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    auto& root = scene.CreateObject("Canvas");
    root.AddComponent<engine::Canvas>();
    engine::SceneObject* parent = &root;
    for (int i = 0; i < kElements; ++i) {
      if (nested && i % 100 == 0) parent = &StretchedGroup(root, "group " + std::to_string(i / 100)).sceneObject();
      if (nested && i % 10 == 0)
        parent = &StretchedGroup(i % 100 == 0 ? *parent : *parent->parent(), "subgroup " + std::to_string(i / 10))
                      .sceneObject();
      auto& object = parent->CreateChild("element " + std::to_string(i));
      auto& rect = object.AddComponent<engine::UIRect>();
      rect.SetAnchors({0, 0}, {0, 0});
      rect.set_sizeDelta({40, 20});
      rect.set_anchoredPosition({30.0f + (i % 40) * 46.0f, 20.0f + (i / 40) * 26.0f});
      object.AddComponent<engine::Image>();
      auto& counter = object.AddComponent<Counter>();
      if (i == 0) first = &counter;
      rects.push_back(&rect);
    }
    probe = rects[0]->anchoredPosition();
    engine.Step();
  }

  // One pointer event as the event system handles a press: the raycast, then the delivery.
  bool Event() {
    engine::PointerEvent record;
    record.position = probe;
    record.currentHit = events->RaycastAt(probe);
    return engine::ExecuteHierarchy<engine::PointerDownHandler>(
        record.currentHit.object.get(), record, &engine::PointerDownHandler::OnPointerDown, "pointer down");
  }
};

template <class F>
double NanosPerCall(F&& call) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kEvents; ++i) call();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kEvents;
}

int RunUi() {
  // One engine runs at a time: the flat scene with its floor first, then the nested one.
  long long delivered = 0, nestedDelivered = 0, downs = 0, nestedDowns = 0;
  int hits = 0;
  bench::Rounds event, floor, depth3;
  {
    Scene flat(false);
    // The floor: the same rectangles in screen space, computed once.
    std::vector<engine::Rect> screenRects;
    for (engine::UIRect* rect : flat.rects) screenRects.push_back(rect->WorldRect());
    for (int round = 0; round < kRounds; ++round) {
      event.push_back(NanosPerCall([&] { delivered += flat.Event(); }));
      floor.push_back(NanosPerCall([&] {
        // Topmost first, as the raycast looks.
        for (auto r = screenRects.rbegin(); r != screenRects.rend(); ++r)
          if (flat.probe.x >= r->x && flat.probe.x <= r->x + r->width && flat.probe.y >= r->y &&
              flat.probe.y <= r->y + r->height)
            ++hits;
      }));
    }
    downs = flat.first->downs;
  }
  {
    Scene nested(true);
    for (int round = 0; round < kRounds; ++round)
      depth3.push_back(NanosPerCall([&] { nestedDelivered += nested.Event(); }));
    nestedDowns = nested.first->downs;
  }
  if (delivered == 0 || downs != delivered || nestedDowns != nestedDelivered || nestedDelivered != delivered ||
      hits == 0) {
    std::fprintf(stderr, "vesper-bench ui: the event did not reach the element under the pointer\n");
    return 1;
  }
  bench::Print("raycast_event_ns", event, "ns");
  bench::Print("raycast_floor_ns", floor, "ns");
  bench::Print("raycast_vs_floor", bench::Ratio(event, floor), "x");
  bench::Print("raycast_depth3_event_ns", depth3, "ns");
  bench::Print("raycast_depth3_vs_flat", bench::Ratio(depth3, event), "x");
  return 0;
}

bench::GroupRegistration registration{"ui", "UI event system: a pointer event through 1,000 elements", &RunUi};

}  // namespace
