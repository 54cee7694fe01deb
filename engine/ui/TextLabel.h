#pragma once
#include <string>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Camera;

// Plain text on a canvas, wrapped to its rectangle's width, each line aligned across it (left unless
// set), the lines vertically centred.
class TextLabel : public Graphic {
 public:
  std::string text;
  int fontSize = 24;
  TextAlignment alignment = TextAlignment::Left;
  // Set by an input field while it has the focus: the caret's byte offset (-1: none shown) and the
  // selected bytes [selectionFrom, selectionTo).
  int caretIndex = -1;
  int selectionFrom = 0, selectionTo = 0;

  template <class B>
  static void Describe(B& b) {
    b.Field("text", &TextLabel::text)
        .Field("fontSize", &TextLabel::fontSize)
        .Field("alignment", &TextLabel::alignment)
        .Field("color", &TextLabel::color)
        .Field("raycastTarget", &TextLabel::raycastTarget, &TextLabel::set_raycastTarget);
  }
};

// Text with inline markup (colours, sizes, links), laid out on one line. Links are the stretches in
// <link=ID>...</link> or <a href=ID>...</a>; the label reports them in order of appearance.
class RichTextLabel : public Graphic {
 public:
  std::string text;
  int fontSize = 24;
  TextAlignment alignment = TextAlignment::Left;

  // The links of the current text.
  std::vector<RichTextLink> links() const;
  // Index of the link under a screen point seen through `camera` (null: screen overlay); -1 none.
  int GetLinkIndexAtPosition(Vector3 screenPosition, const Camera* camera) const;

  template <class B>
  static void Describe(B& b) {
    b.Field("text", &RichTextLabel::text)
        .Field("fontSize", &RichTextLabel::fontSize)
        .Field("alignment", &RichTextLabel::alignment)
        .Field("color", &RichTextLabel::color)
        .Field("raycastTarget", &RichTextLabel::raycastTarget, &RichTextLabel::set_raycastTarget);
  }
};

}  // namespace engine
