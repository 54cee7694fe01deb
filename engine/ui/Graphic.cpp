/*
 * Works out a graphic's painted colour and whether a pointer hits it, combining its own state with
 * that of the groups and filters around it.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/UIRect.h"

namespace engine {

// Alphas multiply: colour 0.8, tint 0.5 and groups 0.5 give 0.2.
Color Graphic::drawnColor() const {
  float alpha = CanvasGroup::AlphaOf(sceneObject());
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha};
}

void Graphic::set_raycastTarget(bool target) {
  if (target == raycastTarget_) return;
  raycastTarget_ = target;
  if (Engine::HasCurrent()) Engine::Current().NoteGeometryVersion();
}

bool Graphic::ContainsScreenPoint(Vector2 screen, const Camera* eventCamera) const {
  auto* rect = sceneObject().GetComponent<UIRect>();
  return rect && rect->ContainsScreenPoint(screen, eventCamera);
}

bool Graphic::Raycast(Vector2 screen, const Camera* eventCamera) const {
  if (!raycastTarget_ || !isActiveAndEnabled() || !ContainsScreenPoint(screen, eventCamera)) return false;
  if (!CanvasGroup::AllowsRaycasts(sceneObject())) return false;
  // Climbs from the graphic itself to the root, and one refusal by an enabled filter is enough.
  // The matches are copied first, so the loop runs over its own list while filters are called.
  for (SceneObject* o = &sceneObject(); o; o = o->parent())
    for (const auto& match : std::vector(o->MatchesOf<RaycastFilter>())) {
      if (!match.component->isActiveAndEnabled()) continue;
      if (!static_cast<RaycastFilter*>(match.typed)->IsRaycastLocationValid(screen, eventCamera)) return false;
    }
  return true;
}

}  // namespace engine
