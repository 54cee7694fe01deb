#include "engine/window/CanvasRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "engine/core/Scene.h"
#include "engine/core/Scenes.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIRect.h"
#include "engine/window/RichText.h"

namespace engine {
namespace {

constexpr const char* kHandleArea = "Handle Slide Area";

bool Shown(const SceneObject& object) { return object.activeSelf() && !object.destroyPending(); }

// The rectangle of `rect` in `parent` with its horizontal anchors moved to `anchorX`: a slider handle.
Rect AtHorizontalAnchor(const UIRect& rect, const Rect& parent, float anchorX) {
  Rect r = rect.RectIn(parent);
  r.width = rect.sizeDelta.x;
  r.x = parent.x + parent.width * anchorX + rect.anchoredPosition.x - r.width * rect.pivot.x;
  return r;
}

void FindCanvases(const SceneObject& object, std::vector<const Canvas*>& out) {
  if (!Shown(object)) return;
  if (auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->enabled()) {
    out.push_back(canvas);
    return;  // nested canvases are drawn as part of their parent's tree
  }
  for (const auto& child : object.children()) FindCanvases(*child, out);
}

ImU32 ToU32(Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

void PaintText(const CanvasPrimitive& p, ImDrawList& list, const ImFont& font) {
  std::vector<RichTextRun> runs;
  if (p.rich)
    runs = ParseRichText(p.text, p.color, p.fontSize);
  else
    runs.push_back({p.text, p.color, p.fontSize});
  if (runs.empty()) return;
  const ImVec2 min(p.rect.x, p.rect.y);
  if (runs.size() == 1) {
    const RichTextRun& run = runs.front();
    const char* text = run.text.c_str();
    const float wrap = std::max(p.rect.width, 1.0f);
    ImVec2 size = font.CalcTextSizeA(run.size, FLT_MAX, wrap, text);
    ImVec2 at(min.x, min.y + (p.rect.height - size.y) * 0.5f);
    list.AddText(&font, run.size, at, ToU32(run.color), text, nullptr, wrap);
    return;
  }
  // Several runs: one line, each run after the other, centred on the line's tallest run.
  float lineHeight = 0;
  for (const auto& run : runs) lineHeight = std::max(lineHeight, run.size);
  float x = min.x;
  for (const auto& run : runs) {
    const char* text = run.text.c_str();
    float y = min.y + (p.rect.height - lineHeight) * 0.5f + (lineHeight - run.size);
    list.AddText(&font, run.size, ImVec2(x, y), ToU32(run.color), text);
    x += font.CalcTextSizeA(run.size, FLT_MAX, 0, text).x;
  }
}

}  // namespace

// One collection pass: canvas rectangles turn into GUI rectangles against the screen's height.
struct CanvasRenderer::Walk {
  const CanvasStyle& style;
  float screenHeight;
  std::vector<CanvasPrimitive>& out;

  Rect ToGui(const Rect& r) const { return {r.x, screenHeight - (r.y + r.height), r.width, r.height}; }

  void Emit(CanvasPrimitive::Kind kind, const Rect& world, Color color, const SceneObject& source) {
    if (color.a <= 0 || world.width <= 0 || world.height <= 0) return;
    CanvasPrimitive p;
    p.kind = kind;
    p.rect = ToGui(world);
    p.color = color;
    p.source = &source;
    out.push_back(std::move(p));
  }

  template <class Label>
  void EmitText(const Label& label, const Rect& world, bool rich, const SceneObject& source) {
    if (!label.enabled() || label.text.empty() || label.color.a <= 0) return;
    CanvasPrimitive p;
    p.kind = CanvasPrimitive::Kind::Text;
    p.rect = ToGui(world);
    p.color = label.color;
    p.text = label.text;
    p.fontSize = static_cast<float>(label.fontSize);
    p.rich = rich;
    p.source = &source;
    out.push_back(std::move(p));
  }

  void EmitSlider(const Slider& slider, const Rect& world, const SceneObject& source) {
    Emit(CanvasPrimitive::Kind::Fill, world, style.sliderTrack, source);
    Rect fill = world;
    fill.width = world.width * std::clamp(slider.normalizedValue(), 0.0f, 1.0f);
    Emit(CanvasPrimitive::Kind::Fill, fill, style.sliderFill, source);
  }

  // `handleAnchor` >= 0 places the object at that horizontal anchor (a child of a handle area).
  void Visit(const SceneObject& object, const Rect& parentWorld, float handleAnchor) {
    if (!Shown(object)) return;
    Rect world = parentWorld;
    if (auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->enabled())
      world = canvas->pixelRect();
    else if (auto* rect = object.GetComponent<UIRect>())
      world = handleAnchor >= 0 ? AtHorizontalAnchor(*rect, parentWorld, handleAnchor) : rect->RectIn(parentWorld);

    if (auto* image = object.GetComponent<Image>(); image && image->enabled())
      Emit(CanvasPrimitive::Kind::Fill, world, image->color, object);
    const Slider* slider = object.GetComponent<Slider>();
    if (slider && slider->enabled()) EmitSlider(*slider, world, object);
    if (auto* label = object.GetComponent<TextLabel>()) EmitText(*label, world, false, object);
    if (auto* label = object.GetComponent<RichTextLabel>()) EmitText(*label, world, true, object);

    for (const auto& child : object.children()) {
      bool handleArea = slider && child->name() == kHandleArea;
      if (!handleArea) {
        Visit(*child, world, -1);
        continue;
      }
      // The handle area itself lies normally; its children ride at the slider's value.
      if (!Shown(*child)) continue;
      Rect area = world;
      if (auto* rect = child->GetComponent<UIRect>()) area = rect->RectIn(world);
      for (const auto& handle : child->children())
        Visit(*handle, area, std::clamp(slider->normalizedValue(), 0.0f, 1.0f));
    }
  }
};

std::vector<CanvasPrimitive> CanvasRenderer::Collect(const Scenes& scenes, const Screen& screen) const {
  std::vector<const Canvas*> canvases;
  for (const Scene* scene : scenes.loaded())
    for (const auto& root : scene->roots()) FindCanvases(*root, canvases);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<CanvasPrimitive> primitives;
  Walk walk{style_, static_cast<float>(screen.height), primitives};
  for (const Canvas* canvas : canvases) walk.Visit(canvas->sceneObject(), canvas->pixelRect(), -1);
  return primitives;
}

void CanvasRenderer::Paint(const std::vector<CanvasPrimitive>& primitives, ImDrawList& list, const ImFont& font) {
  for (const auto& p : primitives) {
    if (p.kind == CanvasPrimitive::Kind::Fill)
      list.AddRectFilled(ImVec2(p.rect.x, p.rect.y), ImVec2(p.rect.x + p.rect.width, p.rect.y + p.rect.height),
                         ToU32(p.color));
    else
      PaintText(p, list, font);
  }
}

}  // namespace engine
