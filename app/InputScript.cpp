/*
 * Reads a text script of timed input events and plays it into the engine and, when there is one,
 * the GUI. Parse cuts the text into parts, a new one at each wait line, and LineParser turns a
 * line into events with frames counted inside the part. Feed, called with rising frame numbers,
 * applies what is due and then moves on to the next part and its wait. NoteLog and NoteState
 * report what happened, which ends a wait at once or, through seen_, when Feed gets there. mutex_
 * guards the playing state they share.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/gui/GuiInput.h"

namespace vesper_app {
namespace {

using Kind = ScriptEvent::Kind;

// Names are case-sensitive, and Enter is a second name for Return. The map is built on the first
// call and sorted by name, which is also the order KeyList prints.
const std::map<std::string, engine::KeyCode>& KeyNames() {
  using engine::KeyCode;
  static const std::map<std::string, KeyCode> names = {
      {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab},         {"Return", KeyCode::Return},
      {"Enter", KeyCode::Return},        {"KeypadEnter", KeyCode::KeypadEnter}, {"Escape", KeyCode::Escape},
      {"Space", KeyCode::Space},         {"Delete", KeyCode::Delete},   {"Left", KeyCode::LeftArrow},
      {"Right", KeyCode::RightArrow},    {"Up", KeyCode::UpArrow},      {"Down", KeyCode::DownArrow},
      {"Home", KeyCode::Home},           {"End", KeyCode::End},         {"F1", KeyCode::F1},
      {"F2", KeyCode::F2},               {"F3", KeyCode::F3},           {"F4", KeyCode::F4},
      {"F5", KeyCode::F5},               {"F6", KeyCode::F6},           {"F7", KeyCode::F7},
      {"F8", KeyCode::F8},               {"F9", KeyCode::F9},           {"F10", KeyCode::F10},
      {"F11", KeyCode::F11},             {"F12", KeyCode::F12}};
  return names;
}

// Gives nullopt for a key with no counterpart here; Apply then sends that key to the engine input
// alone.
std::optional<engine::GuiKey> ToGuiKey(engine::KeyCode key) {
  using engine::GuiKey;
  using engine::KeyCode;
  switch (key) {
    case KeyCode::Backspace: return GuiKey::Backspace;
    case KeyCode::Tab: return GuiKey::Tab;
    case KeyCode::Return: return GuiKey::Enter;
    case KeyCode::KeypadEnter: return GuiKey::KeypadEnter;
    case KeyCode::Escape: return GuiKey::Escape;
    case KeyCode::Space: return GuiKey::Space;
    case KeyCode::Delete: return GuiKey::Delete;
    case KeyCode::LeftArrow: return GuiKey::LeftArrow;
    case KeyCode::RightArrow: return GuiKey::RightArrow;
    case KeyCode::UpArrow: return GuiKey::UpArrow;
    case KeyCode::DownArrow: return GuiKey::DownArrow;
    case KeyCode::Home: return GuiKey::Home;
    case KeyCode::End: return GuiKey::End;
    default:
      // F keys are mapped by their distance from F1, F3 being F1 + 2 on both sides, so both enums
      // must keep F1 to F12 in one unbroken run.
      if (key >= KeyCode::F1 && key <= KeyCode::F12)
        return static_cast<GuiKey>(static_cast<int>(GuiKey::F1) + static_cast<int>(key) - static_cast<int>(KeyCode::F1));
      return std::nullopt;
  }
}

std::string KeyList() {
  std::string list;
  for (const auto& [name, code] : KeyNames()) list += (list.empty() ? "" : " ") + name;
  return list;
}

// One line's words after the frame; `rest` keeps the text after the verb (for `text`).
class Words {
 public:
  // Holds only a view: the text behind line must outlive this object and the words taken from it.
  Words(std::string_view line) : line_(line) {}
  bool Next(std::string_view& word) {
    while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t')) ++at_;
    if (at_ >= line_.size()) return false;
    size_t end = at_;
    while (end < line_.size() && line_[end] != ' ' && line_[end] != '\t') ++end;
    word = line_.substr(at_, end - at_);
    at_ = end;
    return true;
  }
  // Drops just one separator, so further blanks belong to the text: two spaces and hi after the
  // verb give one space and hi.
  std::string_view Rest() {
    if (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t')) ++at_;
    return line_.substr(std::min(at_, line_.size()));
  }

 private:
  std::string_view line_;
  size_t at_ = 0;
};

// Succeeds only if the number uses up the whole text: 12x, a leading + or blank, and a value out
// of T's range fail.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Turns the words after the frame into events appended to out. The helpers read from one shared
// cursor, words_, so the order of their calls is the order of the words in the line. Events may
// already be in out when a trailing word is refused; InputScript::Parse then gives up the whole
// script.
class LineParser {
 public:
  LineParser(std::string_view text, int line, long long frame, std::vector<ScriptEvent>& out)
      : words_(text), line_(line), frame_(frame), out_(out) {}

  // Empty on success, else the reason.
  std::string Parse() {
    std::string_view verb;
    if (!words_.Next(verb)) return "a frame must be followed by an event";
    std::string why = ParseVerb(std::string(verb));
    if (!why.empty()) return why;
    std::string_view extra;
    // text and screenshot are left out because Rest does not move past what it returns, so Next
    // would find their text again.
    if (verb != "text" && verb != "screenshot" && words_.Next(extra)) return "unexpected \"" + std::string(extra) + "\" after " + std::string(verb);
    return {};
  }

 private:
  std::string ParseVerb(const std::string& verb) {
    ScriptPoint a;
    int n = 0;
    std::string why;
    if (verb == "move") {
      if (!(why = Point(a)).empty()) return why;
      Add(frame_, Kind::Move, a);
    } else if (verb == "leave") {
      Add(frame_, Kind::Leave);
    } else if (verb == "press" || verb == "release") {
      if (!(why = Button(n)).empty()) return why;
      Add(frame_, verb == "press" ? Kind::Press : Kind::Release, {}, n);
    } else if (verb == "click") {
      if (!(why = Point(a)).empty() || !(why = Button(n)).empty()) return why;
      // Queued together, the press falls in this frame and the release in the next (engine input rule).
      Add(frame_, Kind::Move, a);
      Add(frame_, Kind::Press, {}, n);
      Add(frame_, Kind::Release, {}, n);
    } else if (verb == "drag") {
      // Example at frame 10: drag 0 0 100 0 4 moves to the first point and presses in frame 10,
      // moves to x 25, 50, 75 and 100 in frames 11 to 14, and releases in frame 14 after the last
      // move.
      std::vector<ScriptPoint> points;
      long long frames = 0;
      if (!(why = Polyline(points, frames)).empty()) return why;
      Add(frame_, Kind::Move, points.front());
      Add(frame_, Kind::Press, {}, 0);
      Path(points, frames, Kind::Move, 0);
      Add(frame_ + frames, Kind::Release, {}, 0);
    } else if (verb == "scroll") {
      // The two numbers are wheel amounts and not a place, so a percentage is refused.
      if (!(why = Point(a, false)).empty()) return why;
      Add(frame_, Kind::Scroll, a);
    } else if (verb == "touch" || verb == "touch-move") {
      if (!(why = Finger(n)).empty() || !(why = Point(a)).empty()) return why;
      Add(frame_, verb == "touch" ? Kind::TouchBegin : Kind::TouchMove, a, n);
    } else if (verb == "touch-end" || verb == "touch-cancel") {
      if (!(why = Finger(n)).empty()) return why;
      Add(frame_, verb == "touch-end" ? Kind::TouchEnd : Kind::TouchCancel, {}, n);
    } else if (verb == "swipe") {
      std::vector<ScriptPoint> points;
      long long frames = 0;
      if (!(why = Finger(n)).empty() || !(why = Polyline(points, frames)).empty()) return why;
      Add(frame_, Kind::TouchBegin, points.front(), n);
      Path(points, frames, Kind::TouchMove, n);
      Add(frame_ + frames, Kind::TouchEnd, {}, n);
    } else if (verb == "key" || verb == "key-down" || verb == "key-up") {
      if (!(why = Key(n)).empty()) return why;
      if (verb != "key-up") Add(frame_, Kind::KeyDown, {}, n);
      if (verb != "key-down") Add(frame_, Kind::KeyUp, {}, n);
    } else if (verb == "text") {
      std::string_view rest = words_.Rest();
      if (rest.empty()) return "text needs the text to type";
      Add(frame_, Kind::Text).text = std::string(rest);
    } else if (verb == "pause" || verb == "resume") {
      Add(frame_, verb == "pause" ? Kind::Pause : Kind::Resume);
    } else if (verb == "screenshot") {
      std::string_view rest = words_.Rest();
      if (rest.empty()) return "screenshot needs the PNG file to write";
      Add(frame_, Kind::Screenshot).text = std::string(rest);
    } else if (verb == "quit") {
      Add(frame_, Kind::Quit);
    } else {
      return "unknown event \"" + verb +
             "\" (move, leave, press, release, click, drag, scroll, touch, touch-move, touch-end, touch-cancel, "
             "swipe, key, key-down, key-up, text, pause, resume, screenshot, quit)";
    }
    return {};
  }

  // The reference points into out_ and may dangle after the next Add, which can move the vector's
  // storage. Use it at once, as text and screenshot do.
  ScriptEvent& Add(long long frame, Kind kind, ScriptPoint at = {}, int index = 0) {
    ScriptEvent& e = out_.emplace_back();
    e.frame = frame;
    e.kind = kind;
    e.at = at;
    e.index = index;
    e.line = line_;
    return e;
  }

  // The moves of a drag or a swipe: one per frame after the first, along each segment in turn (each gets
  // an equal share of the frames), ending on the last point.
  void Path(const std::vector<ScriptPoint>& points, long long frames, Kind kind, int index) {
    const long long segments = static_cast<long long>(points.size()) - 1;
    long long at = 0;
    for (long long k = 0; k < segments; ++k) {
      const ScriptPoint& a = points[k];
      const ScriptPoint& b = points[k + 1];
      // The last segment takes what the division leaves: 7 frames over 2 segments are 3 and then
      // 4. Polyline ensures at least one frame a segment, so steps is not zero below.
      const long long steps = k + 1 == segments ? frames - at : frames / segments;
      for (long long i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        ScriptPoint p = a;
        // The last step copies b instead of computing it, so that rounding cannot miss the point.
        p.x = i == steps ? b.x : a.x + (b.x - a.x) * t;
        p.y = i == steps ? b.y : a.y + (b.y - a.y) * t;
        Add(frame_ + at + i, kind, p, index);
      }
      at += steps;
    }
  }

  // Two or more points, then the length in frames (at least one a segment).
  std::string Polyline(std::vector<ScriptPoint>& points, long long& frames) {
    std::vector<std::string_view> words;
    for (std::string_view word; words_.Next(word);) words.push_back(word);
    // Pairs plus the length make an odd count, at least 5 for two points.
    if (words.size() < 5 || words.size() % 2 == 0)
      return "a drag or a swipe takes two or more points (X Y X Y ...) and then its length in frames";
    for (size_t i = 0; i + 1 < words.size(); i += 2) {
      ScriptPoint& p = points.emplace_back();
      std::string why = Coordinate(words[i], p.x, p.xPercent, true);
      if (why.empty()) why = Coordinate(words[i + 1], p.y, p.yPercent, true);
      if (!why.empty()) return why;
    }
    const long long segments = static_cast<long long>(points.size()) - 1;
    if (!ParseNumber(words.back(), frames) || frames < segments || frames > 100000)
      return "a drag or a swipe ends with its length in frames (1 to 100000, at least one a segment)";
    return {};
  }

  std::string Coordinate(std::string_view word, float& value, bool& percent, bool allowPercent) {
    // 50% gives 50 with percent set. A lone % fails as a number, as does 50% where percentages are
    // not allowed.
    percent = allowPercent && word.size() > 1 && word.back() == '%';
    std::string_view number = percent ? word.substr(0, word.size() - 1) : word;
    if (!ParseNumber(number, value)) return "\"" + std::string(word) + "\" is not a coordinate (pixels, or N%)";
    return {};
  }
  std::string Coordinate(float& value, bool& percent, bool allowPercent) {
    std::string_view word;
    if (!words_.Next(word)) return "missing a coordinate";
    return Coordinate(word, value, percent, allowPercent);
  }
  std::string Point(ScriptPoint& p, bool allowPercent = true) {
    std::string why = Coordinate(p.x, p.xPercent, allowPercent);
    if (why.empty()) why = Coordinate(p.y, p.yPercent, allowPercent);
    return why;
  }
  std::string Button(int& button) {
    std::string_view word;
    button = 0;
    // No word means the left button, so click X Y is enough.
    if (!words_.Next(word) || word == "left") return {};
    if (word == "right") return button = 1, std::string();
    if (word == "middle") return button = 2, std::string();
    return "\"" + std::string(word) + "\" is not a mouse button (left, right, middle)";
  }
  std::string Finger(int& id) {
    std::string_view word;
    if (!words_.Next(word) || !ParseNumber(word, id) || id < 0) return "a touch needs a finger id (0, 1, ...)";
    return {};
  }
  std::string Key(int& code) {
    std::string_view word;
    if (!words_.Next(word)) return "a key event needs a key name (" + KeyList() + ")";
    auto it = KeyNames().find(std::string(word));
    if (it == KeyNames().end()) return "unknown key \"" + std::string(word) + "\" (" + KeyList() + ")";
    code = static_cast<int>(it->second);
    return {};
  }

  Words words_;
  int line_;
  long long frame_;
  std::vector<ScriptEvent>& out_;
};

}  // namespace

// Script points count down from the top edge, engine points up from the bottom. On a 540x960
// screen, 50% 25% is 270 across and 240 down, so the result is (270, 720). Percentages are worked
// out at the time of the call, with the screen size of that moment.
engine::Vector2 ScriptPoint::OnScreen(const engine::Screen& screen) const {
  float px = xPercent ? x * static_cast<float>(screen.width) / 100.0f : x;
  float py = yPercent ? y * static_cast<float>(screen.height) / 100.0f : y;
  return {px, static_cast<float>(screen.height) - py};
}

engine::Expected<InputScript> InputScript::Parse(std::string_view text, const std::string& name) {
  InputScript script;
  long long previous = 0;
  int lineNumber = 0;
  auto fail = [&](const std::string& why) {
    return engine::Expected<InputScript>::Failure(name + ":" + std::to_string(lineNumber) + ": " + why);
  };
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank lines and comments are skipped, so messages give the line's true number
    // in the file.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Words words(line);
    std::string_view when;
    if (!words.Next(when) || when.front() == '#') continue;  // blank or a comment
    // A wait opens a new part, and the events after it go to parts_.back(). Rest keeps the blanks
    // inside the text waited for.
    if (when == "wait-log" || when == "wait-state") {
      Part& part = script.parts_.emplace_back();
      part.wait = when == "wait-log" ? Part::Wait::Log : Part::Wait::State;
      part.waitFor = std::string(words.Rest());
      part.line = lineNumber;
      if (part.waitFor.empty()) return fail(std::string(when) + " needs what to wait for");
      // Frames start again from the end of the wait, so +0 is the frame in which it ended.
      previous = 0;
      continue;
    }
    const bool relative = when.front() == '+';
    long long frame = 0;
    // An absolute frame starts at 1, while a relative step may be 0. ParseNumber takes no plus
    // sign, hence the substr(1).
    if (!ParseNumber(relative ? when.substr(1) : when, frame) || frame < (relative ? 0 : 1))
      return fail("\"" + std::string(when) + "\" is not a frame (N from 1, or +N after the previous line's frame)");
    if (!relative && script.parts_.size() > 1)
      return fail("after a wait, frames count from its end: write +N, not " + std::string(when));
    // After a line at frame 10, +5 means 15. previous is where that line began, even if it was a
    // drag that runs on for longer.
    if (relative) frame += previous;
    if (frame < previous) return fail("frame " + std::to_string(frame) + " comes before the previous line's frame " +
                                      std::to_string(previous));
    previous = frame;
    std::string why = LineParser(words.Rest(), lineNumber, frame, script.parts_.back().events).Parse();
    if (!why.empty()) return fail(why);
  }
  // A drag adds events beyond the frame of the next line, so the list can be out of order, and
  // Feed stops at the first event not yet due. The stable sort keeps script order within a frame,
  // so a press stays after its move.
  for (Part& part : script.parts_)
    std::stable_sort(part.events.begin(), part.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return script;
}

engine::Expected<InputScript> InputScript::Load(const std::filesystem::path& file, std::size_t maxBytes) {
  using Result = engine::Expected<InputScript>;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return Result::Failure("cannot read the input script " + file.string() + ": " + ec.message());
  // Checked before the text is allocated. A file of exactly maxBytes passes.
  if (size > maxBytes)
    return Result::Failure("the input script " + file.string() + " has " + std::to_string(size) +
                           " bytes, more than the " + std::to_string(maxBytes) +
                           " allowed (setting inputScript.maxBytes)");
  std::ifstream in(file, std::ios::binary);
  std::string text(static_cast<size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(size)))
    return Result::Failure("cannot read the input script " + file.string());
  return Parse(text, file.string());
}

// Loops because one call can finish a part, find the next wait already met and go on with that
// part's events.
void InputScript::Feed(long long frame, engine::Engine& engine, engine::GuiInput* gui) {
  std::lock_guard lock(*mutex_);
  // Set during a wait too: Note stamps records with it and starts the next part from it.
  lastFed_ = frame;
  while (!waiting_) {
    const Part& part = parts_[part_];
    // The test is <= and not ==, so events whose frame has already passed are caught up in order.
    for (; next_ < part.events.size() && start_ + part.events[next_].frame <= frame; ++next_)
      Apply(part.events[next_], engine, gui);
    if (next_ < part.events.size() || part_ + 1 >= parts_.size()) return;
    ++part_;  // the next part's wait begins once this part is fed; what came since the last wait counts
    next_ = 0;
    waiting_ = true;
    // Oldest first. If the record came in frame 40 and this part ended in frame 60, the next part
    // starts at 40, and its +5 event, due in 45, is applied in this same call.
    for (auto it = seen_.begin(); it != seen_.end(); ++it)
      if (Meets(it->record)) {
        waiting_ = false;
        start_ = it->frame;
        // Cleared so that one record does not end two waits. The iterator is invalid after this,
        // hence the break.
        seen_.clear();
        break;
      }
  }
}

// gui may be null, and then only the engine gets the event. Touches, pause, resume and quit go to
// the engine in either case.
void InputScript::Apply(const ScriptEvent& e, engine::Engine& engine, engine::GuiInput* gui) {
  engine::Input& input = engine.input();
  const engine::Screen& screen = engine.screen();
  auto guiKey = [gui](int code, bool down) {
    if (!gui) return;
    if (auto key = ToGuiKey(static_cast<engine::KeyCode>(code))) down ? gui->PressKey(*key) : gui->ReleaseKey(*key);
  };
  const engine::Vector2 at = e.at.OnScreen(screen);
  switch (e.kind) {
    case Kind::Move:
      input.MoveMouse(at);
      // Undoes the flip of OnScreen, since the GUI counts from the top.
      if (gui) gui->MoveMouse(at.x, static_cast<float>(screen.height) - at.y);
      break;
    case Kind::Leave:
      input.MouseLeft();
      if (gui) gui->MouseLeft();
      break;
    case Kind::Press:
      input.PressMouse(e.index);
      if (gui) gui->PressMouse(e.index);
      break;
    case Kind::Release:
      input.ReleaseMouse(e.index);
      if (gui) gui->ReleaseMouse(e.index);
      break;
    case Kind::Scroll:
      input.Scroll({e.at.x, e.at.y});
      if (gui) gui->ScrollWheel(e.at.x, e.at.y);
      break;
    case Kind::KeyDown:
      input.PressKey(static_cast<engine::KeyCode>(e.index));
      guiKey(e.index, true);
      break;
    case Kind::KeyUp:
      input.ReleaseKey(static_cast<engine::KeyCode>(e.index));
      guiKey(e.index, false);
      break;
    case Kind::Text:
      input.TypeText(e.text);
      if (gui) gui->TypeText(e.text);
      break;
    case Kind::TouchBegin: input.BeginTouch(e.index, at); break;
    case Kind::TouchMove: input.MoveTouch(e.index, at); break;
    case Kind::TouchEnd: input.EndTouch(e.index); break;
    case Kind::TouchCancel: input.CancelTouch(e.index); break;
    case Kind::Pause: engine.SetAppPaused(true); break;
    case Kind::Resume: engine.SetAppPaused(false); break;
    case Kind::Screenshot: shots_.push_back(e.text); break;
    case Kind::Quit: engine.Quit(0); break;
  }
}

std::vector<std::string> InputScript::TakeScreenshots() {
  std::lock_guard lock(*mutex_);
  // Leaves the queue empty, so each requested file is handed out once.
  return std::exchange(shots_, {});
}

bool InputScript::wantsScreenshots() const {
  for (const Part& part : parts_)
    for (const ScriptEvent& e : part.events)
      if (e.kind == Kind::Screenshot) return true;
  return false;
}

bool InputScript::finished() const {
  std::lock_guard lock(*mutex_);
  // An unmet wait or a later part means there is more to do, even when the current events are used
  // up.
  return !waiting_ && part_ + 1 >= parts_.size() && next_ >= parts_[part_].events.size();
}

void InputScript::NoteLog(std::string_view message) { Note(std::string(message)); }

// The leading newline marks a state, which lets one queue hold both kinds and Meets tell them
// apart.
void InputScript::NoteState(std::string_view state) { Note("\n" + std::string(state)); }

// A record that ends the wait is not stored. The new part counts from the last fed frame: after
// Feed with 120, +1 is due in 121, and +0 is picked up by the next Feed.
void InputScript::Note(std::string record) {
  std::lock_guard lock(*mutex_);
  if (waiting_ && Meets(record)) {
    waiting_ = false;
    start_ = lastFed_;
    seen_.clear();
    return;
  }
  seen_.push_back({lastFed_, std::move(record)});
  // The oldest goes first, so a wait reached late may no longer find a record from far back.
  if (seen_.size() > kMaxSeen) seen_.pop_front();
}

// Takes no lock itself; its callers hold mutex_. A state must match in full, while a log line need
// only contain the text. For a part without a wait the result is false.
bool InputScript::Meets(const std::string& record) const {
  const Part& part = parts_[part_];
  if (part.wait == Part::Wait::State) return record.size() > 1 && record[0] == '\n' && record.substr(1) == part.waitFor;
  return part.wait == Part::Wait::Log && record[0] != '\n' && record.find(part.waitFor) != std::string::npos;
}

std::string InputScript::waitingFor() const {
  std::lock_guard lock(*mutex_);
  if (!waiting_) return {};
  const Part& part = parts_[part_];
  return (part.wait == Part::Wait::Log ? "the log line \"" : "the launch state \"") + part.waitFor +
         "\" (line " + std::to_string(part.line) + ")";
}

}  // namespace vesper_app
