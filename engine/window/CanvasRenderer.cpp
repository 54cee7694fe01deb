/*
 * Flattens the scene's canvases into a list of primitives in GUI pixels and replays that list into
 * an ImGui draw list. Collect goes through the batches from back to front, and a Walk turns each
 * object's components into fills and texts. Nothing is sorted afterwards: the order in which
 * primitives are appended is the order in which they cover each other. Positions, masks and
 * colours are settled during collection, so Paint needs neither scene nor camera.
 */
#include "engine/window/CanvasRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/core/Scene.h"
#include "engine/core/Scenes.h"
#include "engine/core/Screen.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIRect.h"

namespace engine {
namespace {

ImU32 ToU32(Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// Plain text is treated as a single run, so it shares the wrapping path with rich text that parses
// to one run. Text of several runs is laid out on one line without wrapping.
void PaintText(const CanvasPrimitive& p, ImDrawList& list, const ImFont& font) {
  std::vector<RichTextRun> runs;
  if (p.rich)
    runs = ParseRichText(p.text, p.color, p.fontSize);
  else
    runs.push_back({p.text, p.color, p.fontSize});
  if (runs.empty()) return;
  const ImVec2 min(p.rect.x, p.rect.y);
  const float share = AlignmentShare(p.alignment);
  if (runs.size() == 1) {
    const RichTextRun& run = runs.front();
    const char* text = run.text.c_str();
    // ImGui takes a wrap width of 0 as "do not wrap", so an empty rectangle still gets one pixel.
    const float wrap = std::max(p.rect.width, 1.0f);
    ImVec2 size = font.CalcTextSizeA(run.size, FLT_MAX, wrap, text);
    // Centred vertically: text 16 high in a rectangle of 40 starts 12 below its top. Text taller
    // than the rectangle sticks out equally above and below.
    float y = min.y + (p.rect.height - size.y) * 0.5f;
    // An input field's caret and selection (its one line, left-aligned).
    const int length = static_cast<int>(run.text.size());
    // The x position of a byte offset is the width of the text before it. Offsets outside the text
    // are clamped, so a stale caret lands at an end instead of reading past the string.
    auto xAt = [&](int offset) {
      return min.x + font.CalcTextSizeA(run.size, FLT_MAX, 0, text, text + std::clamp(offset, 0, length)).x;
    };
    const float lineTop = min.y + (p.rect.height - run.size) * 0.5f;
    // Drawn before the text, so the glyphs stay on top of the highlight.
    if (p.selectionTo > p.selectionFrom)
      list.AddRectFilled(ImVec2(xAt(p.selectionFrom), lineTop), ImVec2(xAt(p.selectionTo), lineTop + run.size),
                         ToU32({0.3f, 0.55f, 1.0f, 0.45f}));
    // A negative index means no caret. The line is a sixteenth of the text size thick, 2 pixels at
    // size 32, and never thinner than 1.
    if (p.caret >= 0)
      list.AddLine(ImVec2(xAt(p.caret), lineTop), ImVec2(xAt(p.caret), lineTop + run.size), ToU32(run.color),
                   std::max(1.0f, run.size / 16));
    // A share of 0 is left alignment, which ImGui's own wrapping already gives.
    if (share == 0) {
      list.AddText(&font, run.size, ImVec2(min.x, y), ToU32(run.color), text, nullptr, wrap);
      return;
    }
    // Aligned: line by line, each placed across the rectangle by its own width.
    const char* end = text + run.text.size();
    for (const char* line = text; line < end;) {
      // ImGui wants a scale here, not a size: drawing at 26 with a font made at 13 passes 2.
      const char* next = font.CalcWordWrapPositionA(run.size / font.FontSize, line, end, wrap);
      // Steps on by at least one byte, or a width too small for any glyph would loop forever.
      if (next == line) next = line + 1;
      const char* stop = next;
      while (stop > line && (stop[-1] == ' ' || stop[-1] == '\n')) --stop;
      float width = font.CalcTextSizeA(run.size, FLT_MAX, 0, line, stop).x;
      list.AddText(&font, run.size, ImVec2(min.x + std::max(0.0f, p.rect.width - width) * share, y), ToU32(run.color),
                   line, stop);
      y += run.size;
      line = next;
      while (line < end && (*line == ' ' || *line == '\n')) {
        if (*line == '\n') {
          ++line;
          break;
        }
        ++line;
      }
    }
    return;
  }
  // Several runs: one line, each run after the other, centred on the line's tallest run.
  float lineHeight = 0, lineWidth = 0;
  // Measured in a first pass, because alignment needs the full width before the first run can be
  // placed.
  for (const auto& run : runs) {
    lineHeight = std::max(lineHeight, run.size);
    lineWidth += font.CalcTextSizeA(run.size, FLT_MAX, 0, run.text.c_str()).x;
  }
  float x = min.x + std::max(0.0f, p.rect.width - lineWidth) * share;
  for (const auto& run : runs) {
    const char* text = run.text.c_str();
    // Smaller runs are pushed down to share the tallest one's bottom edge. In a rectangle 40 high
    // with a tallest run of 20, a run of 12 starts at 10 + 8 = 18 and ends at 30, as the tall one
    // does.
    float y = min.y + (p.rect.height - lineHeight) * 0.5f + (lineHeight - run.size);
    list.AddText(&font, run.size, ImVec2(x, y), ToU32(run.color), text);
    x += font.CalcTextSizeA(run.size, FLT_MAX, 0, text).x;
  }
}

}  // namespace

// One collection pass: world corners go through the canvas's camera to the screen, then to GUI pixels.
struct CanvasRenderer::Walk {
  const CanvasStyle& style;
  float screenHeight;
  const Camera* camera;
  std::vector<CanvasPrimitive>& out;

  Vector2 ToGui(Vector3 world) const {
    Vector3 s = Camera::WorldToScreen(camera, world);
    // Screen y grows upwards and GUI y downwards: on a screen 600 high, y 500 becomes 100.
    return {s.x, screenHeight - s.y};
  }

  // The GUI bounding box of a rectangle's world corners.
  Rect GuiBounds(const UIRect& rect) const {
    // All four corners are needed, since a rotated rectangle may have its extremes at any of them.
    auto corners = rect.GetWorldCorners();
    Vector2 first = ToGui(corners[0]);
    float minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
    for (const auto& c : corners) {
      Vector2 g = ToGui(c);
      minX = std::min(minX, g.x);
      maxX = std::max(maxX, g.x);
      minY = std::min(minY, g.y);
      maxY = std::max(maxY, g.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
  }

  // The intersection of the masks at and above `object`, if any.
  bool ClipOf(const SceneObject& object, Rect& clip) const {
    // Climbs from the object to the root, so its own mask counts too. When no mask applies, clip
    // is left untouched and the caller must go by the returned flag.
    bool clipped = false;
    for (const SceneObject* o = &object; o; o = o->parent()) {
      auto* mask = o->GetComponent<RectMask>();
      auto* rect = o->GetComponent<UIRect>();
      if (!mask || !mask->enabled() || !rect) continue;
      Rect r = GuiBounds(*rect);
      if (!clipped) {
        clip = r;
        clipped = true;
        continue;
      }
      float x0 = std::max(clip.x, r.x), y0 = std::max(clip.y, r.y);
      float x1 = std::min(clip.x + clip.width, r.x + r.width), y1 = std::min(clip.y + clip.height, r.y + r.height);
      // Masks that do not overlap give a size of zero, not a negative one: spans 0 to 100 and 150
      // to 200 give x0 = 150, x1 = 100 and width 0. The result still counts as clipped, so the
      // content is hidden.
      clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return clipped;
  }

  // The common part of fills and texts. The quad runs from the local origin corner up the left
  // side, across and down the right; Paint pairs its texture corners with this order. The source
  // is kept as a plain pointer, so it is valid only while the scene object lives.
  CanvasPrimitive Shape(const UIRect& rect, const Rect& local, const SceneObject& source) const {
    const PlacementNode& node = rect.placement();
    CanvasPrimitive p;
    p.quad = {ToGui(node.TransformPoint({local.x, local.y, 0})),
              ToGui(node.TransformPoint({local.x, local.y + local.height, 0})),
              ToGui(node.TransformPoint({local.x + local.width, local.y + local.height, 0})),
              ToGui(node.TransformPoint({local.x + local.width, local.y, 0}))};
    float minX = p.quad[0].x, maxX = minX, minY = p.quad[0].y, maxY = minY;
    for (const auto& c : p.quad) {
      minX = std::min(minX, c.x);
      maxX = std::max(maxX, c.x);
      minY = std::min(minY, c.y);
      maxY = std::max(maxY, c.y);
    }
    p.rect = {minX, minY, maxX - minX, maxY - minY};
    p.source = &source;
    p.clipped = ClipOf(source, p.clip);
    return p;
  }

  void Fill(const UIRect& rect, const Rect& local, Color color, const SceneObject& source,
            const Sprite* sprite = nullptr) {
    // Drops what would be invisible, including the filled part of a slider at 0.
    if (color.a <= 0 || local.width <= 0 || local.height <= 0) return;
    CanvasPrimitive p = Shape(rect, local, source);
    p.kind = CanvasPrimitive::Kind::Fill;
    p.color = color;
    // Without a texture of real size the shape stays a plain coloured quad, which also keeps the
    // divisions below away from zero.
    if (sprite && sprite->texture() && sprite->texture()->width() > 0 && sprite->texture()->height() > 0) {
      const Texture& texture = *sprite->texture();
      const float w = static_cast<float>(texture.width()), h = static_cast<float>(texture.height());
      // A 64 by 64 sprite at (0, 0) of a 256 by 256 texture gets v = (256 - 0 - 64) / 256 = 0.75
      // and a height of 0.25, the bottom quarter of the rows.
      const Rect r = sprite->rect();
      // Sprite rectangles count from the texture's lower left; texture rows from its top.
      p.uv = {r.x / w, (h - r.y - r.height) / h, r.width / w, r.height / h};
      p.texture = sprite->texture();
    }
    out.push_back(std::move(p));
  }

  template <class Label>
  void Text(const Label& label, const UIRect& rect, bool rich, const SceneObject& source) {
    bool caret = false;
    // Only label types that have a caretIndex compile this part. An empty input field with a caret
    // must still be collected, or its caret would vanish.
    if constexpr (requires { label.caretIndex; }) caret = label.caretIndex >= 0;
    if (!label.enabled() || (label.text.empty() && !caret)) return;
    Color color = label.drawnColor();
    if (color.a <= 0) return;
    const Rect local = rect.rect();
    CanvasPrimitive p = Shape(rect, local, source);
    p.kind = CanvasPrimitive::Kind::Text;
    p.color = color;
    p.text = label.text;
    // Text grows and shrinks with its placement (a scaled canvas), as the shapes do.
    const float scale = local.height > 0 ? p.rect.height / local.height : 1.0f;
    p.fontSize = static_cast<float>(label.fontSize) * scale;
    if constexpr (requires { label.caretIndex; }) {
      p.caret = label.caretIndex;
      p.selectionFrom = label.selectionFrom;
      p.selectionTo = label.selectionTo;
    }
    p.rich = rich;
    p.alignment = label.alignment;
    out.push_back(std::move(p));
  }

  // Appends image, slider and labels in this order, so text lies over the shapes of its own
  // object. Objects without a UIRect draw nothing.
  void Visit(const SceneObject& object) {
    auto* rect = object.GetComponent<UIRect>();
    if (!rect) return;
    // Comes first because the rectangle and the placement are read by everything below.
    rect->SyncPlacement();
    const Rect local = rect->rect();
    if (auto* image = object.GetComponent<Image>(); image && image->enabled() && image->drawsGeometry())
      Fill(*rect, local, image->drawnColor(), object, image->activeSprite());
    if (auto* slider = object.GetComponent<Slider>(); slider && slider->enabled()) {
      float alpha = CanvasGroup::AlphaOf(object);
      // The style is shared by all sliders, so the group's alpha is applied to copies of its
      // colours.
      Color track = style.sliderTrack, fill = style.sliderFill;
      track.a *= alpha;
      fill.a *= alpha;
      Fill(*rect, local, track, object);
      Rect part = local;
      // The fill keeps the left edge and shrinks in width: a track of 200 at value 0.25 fills 50.
      // Clamping keeps it inside the track.
      part.width = local.width * std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
      Fill(*rect, part, fill, object);
    }
    if (auto* label = object.GetComponent<TextLabel>()) Text(*label, *rect, false, object);
    if (auto* label = object.GetComponent<RichTextLabel>()) Text(*label, *rect, true, object);
  }
};

std::vector<CanvasPrimitive> CanvasRenderer::Collect(const Scenes& scenes, const Screen& screen) const {
  std::vector<CanvasPrimitive> primitives;
  for (const CanvasBatch* batch : batches_.BackToFront(scenes)) {
    const Canvas* canvas = batch->canvas.get();
    // A batch whose canvas is gone is skipped, as are single objects that no longer exist.
    if (!canvas) continue;
    Walk walk{style_, static_cast<float>(screen.height), canvas->eventCamera(), primitives};
    for (const auto& object : batch->objects)
      if (const SceneObject* o = object.get()) walk.Visit(*o);
  }
  return primitives;
}

void CanvasRenderer::Paint(const std::vector<CanvasPrimitive>& primitives, ImDrawList& list, const ImFont& font) {
  for (const auto& p : primitives) {
    // The clip is intersected with the one already active in the list, and must be popped again
    // below under the same condition, or it would affect later primitives.
    if (p.clipped)
      list.PushClipRect(ImVec2(p.clip.x, p.clip.y), ImVec2(p.clip.x + p.clip.width, p.clip.y + p.clip.height), true);
    if (p.kind == CanvasPrimitive::Kind::Fill && p.texture) {
      // The quad's first corner is the lower left, while v grows downwards, so it takes v1. For a
      // sprite with v 0.75 and height 0.25, the lower corners get 1.0 and the upper ones 0.75.
      const float u0 = p.uv.x, v0 = p.uv.y, u1 = p.uv.x + p.uv.width, v1 = p.uv.y + p.uv.height;
      list.AddImageQuad(static_cast<ImTextureID>(p.texture.get()), ImVec2(p.quad[0].x, p.quad[0].y),
                        ImVec2(p.quad[1].x, p.quad[1].y), ImVec2(p.quad[2].x, p.quad[2].y),
                        ImVec2(p.quad[3].x, p.quad[3].y), ImVec2(u0, v1), ImVec2(u0, v0), ImVec2(u1, v0),
                        ImVec2(u1, v1), ToU32(p.color));
    } else if (p.kind == CanvasPrimitive::Kind::Fill)
      list.AddQuadFilled(ImVec2(p.quad[0].x, p.quad[0].y), ImVec2(p.quad[1].x, p.quad[1].y),
                         ImVec2(p.quad[2].x, p.quad[2].y), ImVec2(p.quad[3].x, p.quad[3].y), ToU32(p.color));
    else
      PaintText(p, list, font);
    if (p.clipped) list.PopClipRect();
  }
}

}  // namespace engine
