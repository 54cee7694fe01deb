#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// Plain text on a canvas.
class TextLabel : public Graphic {
 public:
  std::string text;
  int fontSize = 24;

  template <class B>
  static void Describe(B& b) {
    b.Field("text", &TextLabel::text).Field("fontSize", &TextLabel::fontSize).Field("color", &TextLabel::color);
  }
};

// Text with inline markup (colours, sprites, links), rendered by the rich-text renderer.
class RichTextLabel : public Graphic {
 public:
  std::string text;
  int fontSize = 24;

  template <class B>
  static void Describe(B& b) {
    b.Field("text", &RichTextLabel::text)
        .Field("fontSize", &RichTextLabel::fontSize)
        .Field("color", &RichTextLabel::color);
  }
};

}  // namespace engine
