// vesper-bench ui: the cost of one pointer event through the event system against plain hit tests.
#include <algorithm>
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

// A 1920 x 1080 canvas with 1,000 small images in a grid, each with a pointer-down receiver. The probe
// point lies on the first one, which draws lowest: the raycast tries every other element first.
struct Scene {
  engine::Engine engine{std::make_unique<engine::ManualClock>()};
  engine::EventSystem* events = nullptr;
  std::vector<engine::UIRect*> rects;
  Counter* first = nullptr;
  engine::Vector2 probe;

  Scene() {
    engine.log().SetDefaultHandler(nullptr);
    engine.screen().Resize(1920, 1080);
    auto& scene = engine.scenes().activeScene();
    events = &scene.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    auto& root = scene.CreateObject("Canvas");
    root.AddComponent<engine::Canvas>();
    for (int i = 0; i < kElements; ++i) {
      auto& object = root.CreateChild("element " + std::to_string(i));
      auto& rect = object.AddComponent<engine::UIRect>();
      rect.anchorMin = rect.anchorMax = {0, 0};
      rect.sizeDelta = {40, 20};
      rect.anchoredPosition = {30.0f + (i % 40) * 46.0f, 20.0f + (i / 40) * 26.0f};
      object.AddComponent<engine::Image>();
      auto& counter = object.AddComponent<Counter>();
      if (i == 0) first = &counter;
      rects.push_back(&rect);
    }
    probe = rects[0]->anchoredPosition;
    engine.Step();
  }
};

template <class F>
double BestNanosPerCall(F&& call) {
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kEvents; ++i) call();
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, ns / kEvents);
  }
  return best;
}

int RunUi() {
  Scene s;
  engine::PointerEvent record;
  record.position = s.probe;
  long long delivered = 0;
  double event = BestNanosPerCall([&] {
    record.currentHit = s.events->RaycastAt(s.probe);
    if (engine::ExecuteHierarchy<engine::PointerDownHandler>(
            record.currentHit.object.get(), record, &engine::PointerDownHandler::OnPointerDown, "pointer down"))
      ++delivered;
  });
  int hits = 0;
  double plain = BestNanosPerCall([&] {
    for (engine::UIRect* rect : s.rects)
      if (rect->ContainsScreenPoint(s.probe, nullptr)) ++hits;
  });
  if (delivered == 0 || s.first->downs != delivered || hits == 0) {
    std::fprintf(stderr, "vesper-bench ui: the event did not reach the element under the pointer\n");
    return 1;
  }
  bench::Print("ui_event_ns", event, "ns");
  bench::Print("ui_hittest_loop_ns", plain, "ns");
  bench::Print("ui_event_vs_hittest", event / plain, "x");
  return 0;
}

bench::GroupRegistration registration{"ui", "UI event system: a pointer event through 1,000 elements", &RunUi};

}  // namespace
