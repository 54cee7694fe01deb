#pragma once
#include <imgui.h>

#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

namespace engine {

// Where Debian's CJK font packages put their fonts, most preferred first.
std::vector<std::filesystem::path> DefaultCjkFontFiles();

struct GuiFontOptions {
  // Glyphs are rasterised at this size; text of other sizes is scaled from it.
  float pixelSize = 32;
  bool loadCjkFont = true;
  std::vector<std::filesystem::path> cjkFontFiles = DefaultCjkFontFiles();
};

// The GUI's font atlas. One font: the first CJK font found (it covers Latin too) with the common
// simplified Chinese set, or, when none is installed, the GUI's built-in font (Latin only) after a
// warning. Characters outside the built set are added by a rebuild once something asks for them.
class GuiFonts {
 public:
  explicit GuiFonts(GuiFontOptions options);

  // Clears `atlas` and builds it with the font and every character asked for so far.
  void Build(ImFontAtlas& atlas);
  // Notes the characters of `utf8` that `font` lacks (each is asked for once, so a character the
  // font file does not have never causes a second rebuild).
  void Require(std::string_view utf8, const ImFont& font);
  bool rebuildPending() const { return rebuildPending_; }
  bool cjkLoaded() const { return cjkLoaded_; }
  const std::filesystem::path& cjkFile() const { return cjkFile_; }
  float pixelSize() const { return options_.pixelSize; }

 private:
  void LoadCjkFile();
  bool AddCjkFont(ImFontAtlas& atlas, ImFontConfig config);

  GuiFontOptions options_;
  bool triedCjkFile_ = false;
  bool cjkLoaded_ = false;
  std::filesystem::path cjkFile_;
  std::vector<unsigned char> cjkBytes_;  // the atlas reads the font from here; it does not own it
  std::set<ImWchar> requested_;
  bool rebuildPending_ = false;
  ImVector<ImWchar> ranges_;  // must outlive the atlas build
};

}  // namespace engine
