/*
 * Fills the GUI's font atlas from the first readable, non-empty CJK file, or from ImGui's built-in
 * font when that fails. Build() looks for the file once and keeps its bytes for later rebuilds.
 * Require() collects characters the current font lacks and raises rebuildPending_; the next
 * Build() folds them into the glyph ranges and lowers the flag.
 */
#include "engine/gui/GuiFonts.h"

#include <imgui_internal.h>

#include <fstream>
#include <iterator>

#include "engine/core/EngineLog.h"

namespace engine {

std::vector<std::filesystem::path> DefaultCjkFontFiles() {
  return {
      "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
      "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
  };
}

GuiFonts::GuiFonts(GuiFontOptions options) : options_(std::move(options)) {}

void GuiFonts::LoadCjkFile() {
  // Set before the early returns, so a missing font is searched for and warned about once, not on
  // every rebuild.
  triedCjkFile_ = true;
  if (!options_.loadCjkFont) return;
  for (const auto& file : options_.cjkFontFiles) {
    std::ifstream in(file, std::ios::binary);
    if (!in) continue;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) continue;
    cjkBytes_ = std::move(bytes);
    cjkFile_ = file;
    return;
  }
  log::Warning("GUI: no CJK font found (install fonts-wqy-microhei); Chinese text cannot be shown");
}

// Takes `config` by value, so the ownership change below does not reach the built-in font that
// Build() may add with its own copy.
bool GuiFonts::AddCjkFont(ImFontAtlas& atlas, ImFontConfig config) {
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(atlas.GetGlyphRangesChineseSimplifiedCommon());
  builder.AddRanges(atlas.GetGlyphRangesDefault());
  for (ImWchar c : requested_) builder.AddChar(c);
  // BuildRanges appends and ends its list with a zero. Without the clear, the atlas would stop at
  // the old terminator and miss newly requested characters.
  ranges_.clear();
  builder.BuildRanges(&ranges_);
  config.FontDataOwnedByAtlas = false;
  return atlas.AddFontFromMemoryTTF(cjkBytes_.data(), static_cast<int>(cjkBytes_.size()), options_.pixelSize, &config,
                                    ranges_.Data) != nullptr;
}

void GuiFonts::Build(ImFontAtlas& atlas) {
  if (!triedCjkFile_) LoadCjkFile();
  atlas.Clear();
  ImFontConfig config;
  // Thousands of CJK glyphs: no horizontal oversampling keeps the atlas small; the text stays sharp
  // at its rasterised size and is scaled for others.
  config.OversampleH = 1;
  config.OversampleV = 1;
  config.PixelSnapH = true;
  config.SizePixels = options_.pixelSize;
  cjkLoaded_ = !cjkBytes_.empty() && AddCjkFont(atlas, config);
  if (!cjkLoaded_) {
    if (!cjkBytes_.empty()) {
      log::Warning("GUI: cannot read the font " + cjkFile_.string() + "; Chinese text cannot be shown");
      // With the bytes gone, later builds go straight to the built-in font without repeating the
      // warning.
      cjkBytes_.clear();
    }
    atlas.Clear();
    atlas.AddFontDefault(&config);
  }
  atlas.Build();
  rebuildPending_ = false;
}

void GuiFonts::Require(std::string_view utf8, const ImFont& font) {
  if (!cjkLoaded_) return;  // the built-in font has nothing more to offer
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    unsigned int c = 0;
    int length = ImTextCharFromUtf8(&c, p, end);
    if (length <= 0) break;
    p += length;
    if (c < 0x80 || c > 0xFFFF) continue;  // ASCII is always there; the atlas holds 16-bit characters
    auto wide = static_cast<ImWchar>(c);
    if (font.FindGlyphNoFallback(wide) || !requested_.insert(wide).second) continue;
    rebuildPending_ = true;
  }
}

}  // namespace engine
