/*
 * Drives the immediate-mode GUI frame by frame with injected input and judges it by its draw data,
 * its log and a small component that draws a button and a text field. The component records where
 * its widgets landed, and the cases aim their clicks at those recorded centres, so frames must run
 * before a click has a target. Injected events are queued and take effect in later frames, which
 * is why checks follow a frame or two after the input. The last two cases cover fonts and build
 * their own fixture, since the panel's one loads no CJK font.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "gui/GuiFixture.h"

using testing_support::GuiFixture;

namespace {

// A GUI window with a button and a text field, drawn every GUI pass; it remembers where they were.
class ButtonPanel : public engine::Component {
 public:
  int pressed = 0;
  std::string typed;
  ImVec2 buttonCenter{}, fieldCenter{};
  // Makes the next pass throw between Begin and End, leaving the window open.
  bool throwInside = false;

  // The item rectangle belongs to the last widget submitted, so each centre is read straight after
  // its widget.
  void OnImmediateGui() override {
    ImGui::SetNextWindowPos(ImVec2(100, 100));
    ImGui::Begin("panel", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    if (throwInside) throw std::runtime_error("panel failed");
    if (ImGui::Button("Press me")) ++pressed;
    buttonCenter = Center();
    char buffer[64];
    typed.copy(buffer, sizeof buffer - 1);
    // copy() adds no terminator, so one is written here. At most 63 characters are copied, which
    // keeps index 63 free for it.
    buffer[std::min(typed.size(), sizeof buffer - 1)] = 0;
    if (ImGui::InputText("##field", buffer, sizeof buffer)) typed = buffer;
    fieldCenter = Center();
    ImGui::End();
  }

 private:
  // Reads the most recent item's rectangle, in the same coordinates the injected clicks use.
  static ImVec2 Center() {
    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return {(min.x + max.x) / 2, (min.y + max.y) / 2};
  }
};

// The reference is to a component living in the scene; the base fixture is built first, so the
// scene and GUI exist by then.
struct PanelFixture : GuiFixture {
  ButtonPanel& panel = scene().CreateObject("panel").AddComponent<ButtonPanel>();
  PanelFixture() { Frames(3); }  // the window's layout settles
};

TEST(ImmediateGuiTest, ComponentsDrawWindowsEveryFrameWithoutAWindow) {
  PanelFixture f;
  long long before = f.gui->framesRendered();
  f.Frames(5);
  EXPECT_EQ(f.gui->framesRendered(), before + 5);
  ASSERT_NE(f.gui->drawData(), nullptr);
  EXPECT_GT(f.gui->drawData()->TotalVtxCount, 0);
  EXPECT_FALSE(f.gui->frameOpen());
  EXPECT_EQ(f.gui->io().DisplaySize.x, 1920);

  f.engine->screen().Resize(800, 600);
  // The GUI picks up the new screen size when the next frame runs, not at the resize itself.
  f.Frame();
  EXPECT_EQ(f.gui->io().DisplaySize.x, 800);
  EXPECT_EQ(f.gui->io().DisplaySize.y, 600);
}

TEST(ImmediateGuiTest, AnInjectedClickPressesTheButtonOnce) {
  PanelFixture f;
  // The window starts at x = 100, so a larger centre shows the button has been laid out; the
  // initial value is 0.
  ASSERT_GT(f.panel.buttonCenter.x, 100);
  f.gui->input().Click(f.panel.buttonCenter.x, f.panel.buttonCenter.y);  // down and up queued together
  f.Frame();
  // A button counts on release, and a press and release queued together are spread over two
  // frames.
  EXPECT_EQ(f.panel.pressed, 0) << "down in this frame";
  f.Frame();
  EXPECT_EQ(f.panel.pressed, 1) << "up in the next";
  f.Frames(5);
  EXPECT_EQ(f.panel.pressed, 1);

  f.gui->input().Click(10, 10);  // outside the window
  f.Frames(3);
  EXPECT_EQ(f.panel.pressed, 1);
}

TEST(ImmediateGuiTest, TypedTextAndKeysEditAFocusedField) {
  PanelFixture f;
  f.gui->input().Click(f.panel.fieldCenter.x, f.panel.fieldCenter.y);
  // One frame for the press and one for the release, so the field has focus before text arrives.
  f.Frames(2);
  f.gui->input().TypeText("gm 12");
  f.Frame();
  EXPECT_EQ(f.panel.typed, "gm 12");
  f.gui->input().PressKey(engine::GuiKey::Backspace);
  f.gui->input().ReleaseKey(engine::GuiKey::Backspace);
  f.Frames(2);
  EXPECT_EQ(f.panel.typed, "gm 1");
  // The typed text is kept as UTF-8 whether or not the font can draw it, and this fixture's font
  // is Latin only.
  f.gui->input().TypeText("确定");
  f.Frame();
  EXPECT_EQ(f.panel.typed, "gm 1确定");
}

TEST(ImmediateGuiTest, AWindowLeftOpenByAFailingComponentIsClosedWithAWarning) {
  PanelFixture f;
  f.panel.throwInside = true;
  f.Frames(2);
  EXPECT_TRUE(f.LoggedContaining(engine::LogType::Exception, "panel failed"));
  EXPECT_TRUE(f.LoggedContaining(engine::LogType::Warning, "GUI: "));
  f.panel.throwInside = false;
  // The throw comes before the centres are updated, so these frames let the panel draw in full
  // again before the click.
  f.Frames(2);
  f.gui->input().Click(f.panel.buttonCenter.x, f.panel.buttonCenter.y);
  f.Frames(2);
  EXPECT_EQ(f.panel.pressed, 1) << "the GUI keeps working";
}

TEST(ImmediateGuiTest, WithoutACjkFontTheBuiltInFontIsUsedAfterAWarning) {
  engine::GuiFontOptions fonts;
  fonts.cjkFontFiles = {"/nonexistent/font.ttc"};
  GuiFixture f(fonts);
  EXPECT_FALSE(f.gui->fonts().cjkLoaded());
  EXPECT_TRUE(f.LoggedContaining(engine::LogType::Warning, "no CJK font"));
  ASSERT_NE(f.gui->font(), nullptr);
  f.gui->RequireGlyphs("提示");
  EXPECT_FALSE(f.gui->fonts().rebuildPending()) << "the built-in font has no CJK glyphs to add";
  f.Frames(2);
}

TEST(ImmediateGuiTest, TheCjkFontCarriesCommonChineseAndGainsRareCharactersOnRequest) {
  const auto files = engine::DefaultCjkFontFiles();
  if (std::none_of(files.begin(), files.end(), [](const auto& p) { return std::filesystem::exists(p); }))
    GTEST_SKIP() << "no CJK font installed (scripts/install-deps.sh installs fonts-wqy-microhei)";
  // Passes default options explicitly, because the fixture's own default turns the CJK font off.
  GuiFixture f(engine::GuiFontOptions{});
  ASSERT_TRUE(f.gui->fonts().cjkLoaded());
  // These characters all fit one UTF-16 unit, so each unit is a whole code point. The lookup
  // without fallback gives null for a missing glyph instead of the substitute one.
  for (const char16_t c : std::u16string(u"提示下载跳过重试确定取消版本资源"))
    EXPECT_NE(f.gui->font()->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << static_cast<int>(c);

  const ImWchar rare = 0x9F98;  // 龘, outside the common set
  ASSERT_EQ(f.gui->font()->FindGlyphNoFallback(rare), nullptr);
  int rebuilt = 0;
  f.gui->fontsBuilt().Subscribe([&](ImFontAtlas&) { ++rebuilt; });
  f.gui->RequireGlyphs("龘");
  // A repeated request before the next frame must not cause a second rebuild.
  f.gui->RequireGlyphs("龘");
  f.Frames(2);
  EXPECT_EQ(rebuilt, 1);
  EXPECT_NE(f.gui->font()->FindGlyphNoFallback(rare), nullptr);
}

}  // namespace
