#pragma once
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 object layers and their names. Layer 0 is "Default" and layer 5 "UI"; the others get names
// from the app (settings or code). A mask has bit n set for layer n.
class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr unsigned kEverything = 0xFFFFFFFFu;

  Layers();
  // -1 for a name no layer has.
  int NameToLayer(std::string_view name) const;
  // "" for an unnamed or invalid layer.
  std::string LayerToName(int layer) const;
  // False for an index outside 0..31.
  bool SetName(int layer, std::string name);
  // The mask of the named layers; unknown names add nothing.
  unsigned GetMask(std::initializer_list<std::string_view> names) const;
  static bool InMask(int layer, unsigned mask) { return layer >= 0 && layer < kCount && (mask >> layer) & 1u; }

 private:
  std::array<std::string, kCount> names_;
};

}  // namespace engine
