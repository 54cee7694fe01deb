/*
 * Compares the rectangle's size delta with the stored one and stores the new value before calling
 * back, so a notice raised inside the callback is compared with it.
 */
#include "uiinput/DimensionChange.h"

void DimensionChange::OnRectSizeChanged() {
  if (!rect) rect = GetComponent<engine::UIRect>();
  engine::UIRect* own = rect.get();
  if (!own || own->sizeDelta() == sizeDelta) return;
  sizeDelta = own->sizeDelta();
  if (callback) callback();
}
