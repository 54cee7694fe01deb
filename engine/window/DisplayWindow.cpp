/*
 * Opens a desktop window through SDL and ties it to the engine's frame. Open creates the SDL
 * window and renderer and passes them to the constructor, which subscribes to hooks of the engine
 * and the GUI. From then on those hooks drive the work: pending events go to the GUI's input and
 * the engine's input, the canvas is painted when a GUI frame begins, and the finished draw data is
 * rendered and presented after the frame. The GUI counts y downwards and the engine upwards, so
 * pointer positions are converted separately for each, with scales that SyncScreenSize keeps
 * current.
 */
#include "engine/window/DisplayWindow.h"

#include <SDL.h>
#include <imgui.h>

#include <cstdlib>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/gui/ImmediateGui.h"
#include "engine/window/GuiDrawDataRenderer.h"
#include "engine/window/ScreenCapture.h"

namespace engine {
namespace {

// A variable that is set but empty counts as unset.
bool HasEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Left and right modifiers fold into one GUI key here, while ToKeyCode keeps the two sides of
// Shift and Control apart. A key without an entry gives nullopt, and the GUI is then told nothing.
std::optional<GuiKey> ToGuiKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_TAB:
      return GuiKey::Tab;
    case SDLK_LEFT:
      return GuiKey::LeftArrow;
    case SDLK_RIGHT:
      return GuiKey::RightArrow;
    case SDLK_UP:
      return GuiKey::UpArrow;
    case SDLK_DOWN:
      return GuiKey::DownArrow;
    case SDLK_PAGEUP:
      return GuiKey::PageUp;
    case SDLK_PAGEDOWN:
      return GuiKey::PageDown;
    case SDLK_HOME:
      return GuiKey::Home;
    case SDLK_END:
      return GuiKey::End;
    case SDLK_INSERT:
      return GuiKey::Insert;
    case SDLK_DELETE:
      return GuiKey::Delete;
    case SDLK_BACKSPACE:
      return GuiKey::Backspace;
    case SDLK_SPACE:
      return GuiKey::Space;
    case SDLK_RETURN:
      return GuiKey::Enter;
    case SDLK_ESCAPE:
      return GuiKey::Escape;
    case SDLK_KP_ENTER:
      return GuiKey::KeypadEnter;
    case SDLK_a:
      return GuiKey::A;
    case SDLK_c:
      return GuiKey::C;
    case SDLK_v:
      return GuiKey::V;
    case SDLK_x:
      return GuiKey::X;
    case SDLK_y:
      return GuiKey::Y;
    case SDLK_z:
      return GuiKey::Z;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return GuiKey::Ctrl;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return GuiKey::Shift;
    case SDLK_LALT:
    case SDLK_RALT:
      return GuiKey::Alt;
    case SDLK_LGUI:
    case SDLK_RGUI:
      return GuiKey::Super;
    default:
      break;
  }
  // SDL numbers F1 to F12 consecutively, so the distance from F1 carries over: SDLK_F5 becomes F1
  // + 4. GuiKey has to list these keys in the same unbroken order.
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<GuiKey>(static_cast<int>(GuiKey::F1) + (key - SDLK_F1));
  return std::nullopt;
}

// The engine takes a smaller set than the GUI: Alt, Super, Insert, the page keys, Y and Z have no
// entry and reach only the GUI.
std::optional<KeyCode> ToKeyCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_KP_ENTER:
      return KeyCode::KeypadEnter;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_a:
      return KeyCode::A;
    case SDLK_c:
      return KeyCode::C;
    case SDLK_v:
      return KeyCode::V;
    case SDLK_x:
      return KeyCode::X;
    default:
      break;
  }
  // Relies on KeyCode listing F1 to F12 without gaps.
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  return std::nullopt;
}

// SDL numbers the middle button 2 and the right one 3, but here right is 1 and middle is 2, so
// subtracting one from SDL's number would swap them.
std::optional<int> ToGuiButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    case SDL_BUTTON_X1:
      return 3;
    case SDL_BUTTON_X2:
      return 4;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Each failure path releases what was acquired before it, in reverse order. On success the
// returned object owns the window, the renderer and one reference to SDL's video subsystem, which
// its destructor gives back.
Expected<std::unique_ptr<DisplayWindow>> DisplayWindow::Open(Engine& engine, ImmediateGui& gui,
                                                             const WindowOptions& options) {
  auto fail = [](std::string reason) { return Expected<std::unique_ptr<DisplayWindow>>::Failure(std::move(reason)); };
  if (!HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY"))
    return fail("no display: $DISPLAY and $WAYLAND_DISPLAY are unset");
  // SDL counts these initialisations, so each success needs one matching SDL_QuitSubSystem; the
  // failed call here needs none.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("SDL cannot open the display: ") + SDL_GetError());
  // When the display cannot be reached SDL falls back to drivers that show nothing; only a user who
  // asks for one of them (SDL_VIDEODRIVER) gets it.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !HasEnv("SDL_VIDEODRIVER")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("SDL cannot connect to the display named by $DISPLAY or $WAYLAND_DISPLAY");
  }
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    // The message is copied before the clean-up, because further SDL calls can replace SDL's error
    // text.
    std::string reason = std::string("SDL cannot create a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(reason);
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  // Index -1 lets SDL pick the first driver that meets the flags; software rendering is tried only
  // after no accelerated one could be created.
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::string reason = std::string("SDL cannot create a renderer: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(reason);
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<DisplayWindow>(new DisplayWindow(engine, gui, window, renderer));
}

// Textures and screen size are set up before the hooks are subscribed, so the first callback finds
// them ready.
DisplayWindow::DisplayWindow(Engine& engine, ImmediateGui& gui, SDL_Window* window, SDL_Renderer* renderer)
    : engine_(engine), gui_(gui), window_(window), renderer_(renderer) {
  gui_.io();  // the GUI's context is current while the renderer announces itself
  guiRenderer_ = std::make_unique<GuiDrawDataRenderer>(renderer_);
  // The fontsBuilt subscription below only hears of later builds, so the present atlas is uploaded
  // directly.
  guiRenderer_->UploadFonts(*gui_.io().Fonts);
  SyncScreenSize();
  engine_.input().set_userDriven(true);
  // The callbacks capture this; the ids are kept so that the destructor can remove them.
  preFrame_ = engine_.preFrameHooks().Subscribe([this] { PumpEvents(); });
  frameBegun_ = gui_.frameBegun().Subscribe([this] { PaintCanvas(); });
  postFrame_ = engine_.postFrameHooks().Subscribe([this] { Present(); });
  fontsBuilt_ = gui_.fontsBuilt().Subscribe([this](ImFontAtlas& atlas) { guiRenderer_->UploadFonts(atlas); });
  engine_.input().clipboardGet = [] {
    // SDL allocates this text, so it is copied and then released with SDL_free; null becomes an
    // empty string.
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
  };
  engine_.input().clipboardSet = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
}

// Callbacks go first, so none can reach a half-destroyed window. The GUI renderer then frees its
// textures while the SDL renderer they belong to still exists; the renderer, the window and the
// video subsystem follow.
DisplayWindow::~DisplayWindow() {
  engine_.input().clipboardGet = nullptr;
  engine_.input().clipboardSet = nullptr;
  engine_.preFrameHooks().Unsubscribe(preFrame_);
  engine_.postFrameHooks().Unsubscribe(postFrame_);
  gui_.frameBegun().Unsubscribe(frameBegun_);
  gui_.fontsBuilt().Unsubscribe(fontsBuilt_);
  guiRenderer_.reset();
  // The atlas may still hold the address of the font texture just destroyed.
  gui_.io().Fonts->SetTexID(nullptr);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

const char* DisplayWindow::rendererName() const {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

// On a high-DPI display the renderer has more pixels than the window has points. With 2560 pixels
// across 1280 points the scale is 2, so a mouse x of 100 becomes 200. A window size of zero gives
// scale 1 instead of a division by zero.
void DisplayWindow::SyncScreenSize() {
  int pixelsW = 0, pixelsH = 0, pointsW = 0, pointsH = 0;
  SDL_GetRendererOutputSize(renderer_, &pixelsW, &pixelsH);
  SDL_GetWindowSize(window_, &pointsW, &pointsH);
  mouseScaleX_ = pointsW > 0 ? static_cast<float>(pixelsW) / pointsW : 1;
  mouseScaleY_ = pointsH > 0 ? static_cast<float>(pixelsH) / pointsH : 1;
  Screen& screen = engine_.screen();
  // A zero output size leaves the last screen size in place, and an unchanged size causes no
  // Resize.
  if (pixelsW > 0 && pixelsH > 0 && (screen.width != pixelsW || screen.height != pixelsH))
    screen.Resize(pixelsW, pixelsH);
}

// Empties the whole queue before the frame, so the frame sees all input that has arrived by then.
void DisplayWindow::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
}

// The engine's input wants screen pixels with the origin bottom left.
Vector2 DisplayWindow::ToScreen(float x, float y) const {
  // With a screen height of 1440 and a scale of 2, a window y of 100 becomes 1440 - 200 = 1240.
  return {x * mouseScaleX_, static_cast<float>(engine_.screen().height) - y * mouseScaleY_};
}

// Pointer, wheel, key and text events go to both inputs, whichever of them ends up using the
// event; touches go to the engine alone.
void DisplayWindow::Handle(const SDL_Event& event) {
  GuiInput& input = gui_.input();
  Input& engineInput = engine_.input();
  switch (event.type) {
    case SDL_QUIT:
      engine_.Quit(0);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          engine_.Quit(0);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          SyncScreenSize();
          break;
        case SDL_WINDOWEVENT_LEAVE:
          input.MouseLeft();
          engineInput.MouseLeft();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
          bool focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          input.SetFocused(focused);
          engine_.SetAppFocused(focused);
          break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          // One change of the window can bring several of these events; the check passes on only
          // the first.
          if (!engine_.appPaused()) engine_.SetAppPaused(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          if (engine_.appPaused()) engine_.SetAppPaused(false);
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers come as touches
      input.MoveMouse(event.motion.x * mouseScaleX_, event.motion.y * mouseScaleY_);
      engineInput.MoveMouse(ToScreen(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Without this check a tap would reach the engine both as a click and as a touch.
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      if (auto button = ToGuiButton(event.button.button)) {
        // The position is updated first, so the press or release lands where it happened even if
        // no motion event came before it.
        input.MoveMouse(event.button.x * mouseScaleX_, event.button.y * mouseScaleY_);
        engineInput.MoveMouse(ToScreen(event.button.x, event.button.y));
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (down)
          input.PressMouse(*button);
        else
          input.ReleaseMouse(*button);
        // The GUI gets all five mapped buttons, the engine only those below its own limit.
        if (*button < Input::kMouseButtons) down ? engineInput.PressMouse(*button) : engineInput.ReleaseMouse(*button);
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Screen& screen = engine_.screen();
      // SDL gives finger positions as fractions of the window with y down, so no mouse scale
      // applies: y 0.25 on a 720 pixel high screen becomes 0.75 * 720 = 540.
      Vector2 at{event.tfinger.x * screen.width, (1 - event.tfinger.y) * screen.height};
      int id = static_cast<int>(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN)
        engineInput.BeginTouch(id, at);
      else if (event.type == SDL_FINGERMOTION)
        engineInput.MoveTouch(id, at);
      else
        engineInput.EndTouch(id);
      break;
    }
    case SDL_MOUSEWHEEL: {
      // With a flipped direction SDL reports the opposite sign; multiplying by -1 undoes that.
      float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      input.ScrollWheel(sign * event.wheel.preciseX, sign * event.wheel.preciseY);
      engineInput.Scroll({sign * event.wheel.preciseX, sign * event.wheel.preciseY});
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (auto key = ToGuiKey(event.key.keysym.sym)) {
        if (event.type == SDL_KEYDOWN)
          input.PressKey(*key);
        else
          input.ReleaseKey(*key);
      }
      // A held key reaches the engine as one press, while the GUI above also receives the repeats.
      if (auto key = ToKeyCode(event.key.keysym.sym); key && !event.key.repeat) {
        if (event.type == SDL_KEYDOWN)
          engineInput.PressKey(*key);
        else
          engineInput.ReleaseKey(*key);
      }
      break;
    case SDL_TEXTINPUT:
      // Typed characters arrive here as UTF-8, apart from the key events, with keyboard layout and
      // input method already applied.
      input.TypeText(event.text.text);
      engineInput.TypeText(event.text.text);
      break;
    default:
      break;
  }
}

// The assignment drops the previous primitives and their hold on textures. The new ones must last
// until Present, since the draw data names textures by address.
void DisplayWindow::PaintCanvas() { shown_ = PaintCanvasBackground(engine_, gui_, canvas_); }

void DisplayWindow::Announce() {
  // After the first frame, so that a log capture installed at start-up records it.
  announced_ = true;
  const std::string font = gui_.fonts().cjkLoaded() ? gui_.fonts().cjkFile().string() : "built-in (no CJK)";
  log::Info("Window: " + std::to_string(engine_.screen().width) + "x" + std::to_string(engine_.screen().height) +
            " on " + SDL_GetCurrentVideoDriver() + ", renderer " + rendererName() + ", font " + font);
}

void DisplayWindow::Present() {
  // Comes before the pause check, so the line is logged even if the window starts out hidden.
  if (!announced_) Announce();
  if (engine_.appPaused()) return;  // nothing to show while minimised or hidden
  // The back buffer's contents are undefined after a present, so each frame starts from black;
  // without draw data it stays black.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (const ImDrawData* data = gui_.drawData()) guiRenderer_->Render(*data);
  SDL_RenderPresent(renderer_);
}

}  // namespace engine
