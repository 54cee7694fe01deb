/*
 * Keeps a fixed table of layer names and maps names to indices, and from there to bit masks, by
 * linear search.
 */
#include "engine/core/Layers.h"

namespace engine {

Layers::Layers() {
  names_[0] = "Default";
  names_[2] = "Ignore Raycast";
  names_[5] = "UI";
}

int Layers::NameToLayer(std::string_view name) const {
  // Unnamed layers hold an empty string, so without this test an empty name would match the first
  // of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[i] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) const { return layer >= 0 && layer < kCount ? names_[layer] : ""; }

bool Layers::SetName(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) return false;
  names_[layer] = std::move(name);
  return true;
}

// With the constructor's names, "Default" and "UI" give 1 | 32 = 33.
unsigned Layers::GetMask(std::initializer_list<std::string_view> names) const {
  unsigned mask = 0;
  for (auto name : names)
    if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
  return mask;
}

}  // namespace engine
