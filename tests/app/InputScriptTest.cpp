// Input scripts (vesper --input): what a line means, frame by frame, and how a bad line is refused.

#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/EngineFixture.h"
#include "support/TempFolder.h"

namespace {

using vesper_app::InputScript;

// Feeds scripts to an engine with an 800 x 600 screen, the size behind the expected positions
// below. Scripts count y from the top and the engine from the bottom, so a script's y of 50 is
// expected as 600 - 50 = 550.
struct InputScriptTest : testing::Test, testing_support::EngineFixture {
  InputScriptTest() { engine->screen().Resize(800, 600); }

  InputScript Parse(const std::string& text) {
    auto script = InputScript::Parse(text, "script");
    EXPECT_TRUE(script) << script.error();
    // A script that fails to parse has already failed the test above; an empty one lets the test
    // body go on without reading a missing value.
    return script ? std::move(*script) : InputScript::Parse("", "empty").value();
  }
  // Runs one frame, feeding `script` first as the app's pre-frame hook does.
  void FrameWith(InputScript& script) {
    clock->Advance(1.0 / 60);
    // Subscribed for a single step, because the lambda refers to the caller's script and must not
    // stay behind once that script is gone. Feeding inside Step lets the script see the number of
    // the frame being run.
    int hook = engine->preFrameHooks().Subscribe([&] { script.Feed(engine->time().frameCount(), *engine); });
    engine->Step();
    engine->preFrameHooks().Unsubscribe(hook);
  }
  engine::Input& input() { return engine->input(); }
};

// The +1 counts from the previous event's frame, so the click is due in 2 + 1 = 3. Its percentages
// are of the screen: 50% of 800 is 400, and 25% of 600 is 150 from the top, or 450 in engine
// coordinates.
TEST_F(InputScriptTest, EventsTakeEffectInTheFrameTheyNameWithWindowCoordinatesAndPercentages) {
  InputScript script = Parse(
      "# a comment, then a blank line\n"
      "\n"
      "2 move 100 50\n"
      "+1 click 50% 25% right\n"
      "5 key F12\n"
      "5 text addcard 7 # not a comment\n");
  FrameWith(script);  // frame 1: nothing yet
  EXPECT_FALSE(input().mousePresent() && input().mousePosition() == (engine::Vector2{100, 550}));
  FrameWith(script);  // frame 2
  EXPECT_EQ(input().mousePosition(), (engine::Vector2{100, 550})) << "y counts down from the top";
  FrameWith(script);  // frame 3: the click's press
  EXPECT_EQ(input().mousePosition(), (engine::Vector2{400, 450}));
  EXPECT_TRUE(input().GetMouseButtonDown(1));
  FrameWith(script);  // frame 4: its release
  EXPECT_TRUE(input().GetMouseButtonUp(1));
  FrameWith(script);  // frame 5
  EXPECT_TRUE(input().GetKeyDown(engine::KeyCode::F12));
  FrameWith(script);  // the text queued behind the key's release comes with it, in order
  // Text runs to the end of its line, so a # inside it is typed; the # that opens the script's
  // first line starts a comment.
  EXPECT_EQ(input().inputString(), "addcard 7 # not a comment");
}

// The press takes frame 1 at the start point, and the 4 frames of the length follow it, so the
// release comes in frame 5 together with the last move. From (0, 0) to (400, 400) in engine
// coordinates, that is 100 pixels a step on both axes.
TEST_F(InputScriptTest, ADragPressesMovesEveryFrameAndReleasesAtItsEnd) {
  InputScript script = Parse("1 drag 0 600 400 200 4\n");
  FrameWith(script);
  EXPECT_TRUE(input().GetMouseButtonDown(0));
  EXPECT_EQ(input().mousePosition(), (engine::Vector2{0, 0}));
  for (int step = 1; step <= 4; ++step) {
    FrameWith(script);
    EXPECT_EQ(input().mousePosition(), (engine::Vector2{100.0f * step, 100.0f * step})) << step;
    EXPECT_EQ(input().GetMouseButtonUp(0), step == 4) << step;
  }
}

TEST_F(InputScriptTest, ADragThroughSeveralPointsSharesItsFramesAmongTheSegments) {
  InputScript script = Parse("1 drag 100 600 100 400 300 400 4\n");
  FrameWith(script);
  EXPECT_EQ(input().mousePosition(), (engine::Vector2{100, 0}));
  // In engine coordinates the corners are (100, 0), (100, 200) and (300, 200). The two segments
  // are 200 pixels long each, so the 4 frames split into two per segment, 100 pixels a frame.
  const engine::Vector2 path[] = {{100, 100}, {100, 200}, {200, 200}, {300, 200}};
  for (const auto& at : path) {
    FrameWith(script);
    EXPECT_EQ(input().mousePosition(), at);
  }
  EXPECT_TRUE(input().GetMouseButtonUp(0));
}

TEST_F(InputScriptTest, TouchesAndSwipesBecomeEngineTouches) {
  // On the 800 x 600 screen finger 3 goes from 10% (80) to 30% (240) in 2 frames, passing 160
  // halfway. It begins in frame 1 and ends in frame 3, which leaves frame 4 to finger 1 alone.
  InputScript script = Parse("1 swipe 3 10% 50% 30% 50% 2\n4 touch 1 0 0\n5 touch-cancel 1\n");
  FrameWith(script);
  ASSERT_EQ(input().touchCount(), 1);
  EXPECT_EQ(input().GetTouch(0).fingerId, 3);
  EXPECT_EQ(input().GetTouch(0).phase, engine::TouchPhase::Began);
  EXPECT_EQ(input().GetTouch(0).position, (engine::Vector2{80, 300}));
  FrameWith(script);
  EXPECT_EQ(input().GetTouch(0).phase, engine::TouchPhase::Moved);
  EXPECT_EQ(input().GetTouch(0).position, (engine::Vector2{160, 300}));
  FrameWith(script);
  ASSERT_EQ(input().touchCount(), 1);
  EXPECT_EQ(input().GetTouch(0).phase, engine::TouchPhase::Ended);
  EXPECT_EQ(input().GetTouch(0).position, (engine::Vector2{240, 300}));
  FrameWith(script);
  ASSERT_EQ(input().touchCount(), 1);
  EXPECT_EQ(input().GetTouch(0).fingerId, 1);
  FrameWith(script);
  EXPECT_EQ(input().GetTouch(0).phase, engine::TouchPhase::Canceled);
}

TEST_F(InputScriptTest, AWaitHoldsTheRestUntilItsLogLineOrStateAndItsFramesCountFromThere) {
  InputScript script = Parse(
      "1 move 1 1\n"
      "wait-log HotFix: lobby shown\n"
      "+2 click 10 10\n"
      "+1 screenshot shots/lobby.png\n"
      "wait-state None\n"
      "+0 quit\n");
  // The move is fed in frame 1; the remaining frames pass with the wait holding back the click and
  // everything after it.
  for (int frame = 1; frame <= 5; ++frame) FrameWith(script);
  EXPECT_EQ(script.waitingFor(), "the log line \"HotFix: lobby shown\" (line 2)");
  // The record goes on after the awaited text, so a match on part of it is enough.
  script.NoteLog("HotFix: lobby shown, 5 cards");
  EXPECT_EQ(script.waitingFor(), "") << "a matching record ends the wait";
  FrameWith(script);  // 6
  EXPECT_FALSE(input().GetMouseButtonDown(0));
  FrameWith(script);  // 7 = 5 + 2: the wait ended during frame 5, the last one fed
  EXPECT_TRUE(input().GetMouseButtonDown(0));
  // The screenshot is due one frame after the click, in 7 + 1 = 8, so nothing may be asked for
  // yet.
  EXPECT_EQ(script.TakeScreenshots(), std::vector<std::string>{});
  FrameWith(script);  // 8
  EXPECT_EQ(script.TakeScreenshots(), std::vector<std::string>{"shots/lobby.png"});
  EXPECT_EQ(script.TakeScreenshots(), std::vector<std::string>{}) << "each picture is asked for once";
  EXPECT_EQ(script.waitingFor(), "the launch state \"None\" (line 5)");
  // Neither another state nor a log record with the right word may end the wait, so the quit must
  // still be held in the next frame.
  script.NoteState("StartGame");
  script.NoteLog("None");  // a log line is not a state
  FrameWith(script);
  EXPECT_FALSE(engine->quitRequested());
  script.NoteState("None");
  // Meeting the wait does not finish the script: the quit behind it is still to be fed, and with
  // +0 it comes in the very next frame.
  EXPECT_FALSE(script.finished());
  FrameWith(script);
  EXPECT_TRUE(engine->quitRequested());
  EXPECT_TRUE(script.finished());
}

TEST_F(InputScriptTest, ARecordWrittenBeforeTheWaitBeganStillMeetsIt) {
  InputScript script = Parse("1 move 1 1\n+3 move 2 2\nwait-log reward offered\n+1 click 5 5\n");
  FrameWith(script);  // 1
  FrameWith(script);  // 2
  // The second move is due in frame 1 + 3 = 4, so the wait has not begun when this record arrives.
  // The script has to remember it, or a message logged early would leave the wait unmet.
  script.NoteLog("HotFix: reward offered");  // while frame 4's move is still to come
  FrameWith(script);  // 3
  FrameWith(script);  // 4: the part is fed, the wait begins and finds the record of frame 2
  EXPECT_EQ(script.waitingFor(), "");
  FrameWith(script);  // 5
  EXPECT_FALSE(input().GetMouseButtonDown(0)) << "2 + 1 = 3 is past: the click comes with the next frame fed";
}

TEST(InputScriptParse, ABadLineIsRefusedWithItsLineAndTheReason) {
  // The errors are prefixes of the full message. A drag or swipe is read as coordinate pairs
  // followed by one length, so the six values after the finger in "swipe 0 1 1 2 2 3 5" do not
  // fit. Three points with a length of 1 are refused as well, as is a length of 0.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"0 move 1 1", "script:1: \"0\" is not a frame"},
      {"x move 1 1", "script:1: \"x\" is not a frame"},
      {"5 move 1 1\n3 move 1 1", "script:2: frame 3 comes before the previous line's frame 5"},
      {"1", "script:1: a frame must be followed by an event"},
      {"1 jump 1 1", "script:1: unknown event \"jump\""},
      {"1 move 1", "script:1: missing a coordinate"},
      {"1 move 1 a%", "script:1: \"a%\" is not a coordinate"},
      {"1 click 1 1 up", "script:1: \"up\" is not a mouse button"},
      {"1 drag 1 1 2 2 0", "script:1: a drag or a swipe ends with its length in frames"},
      {"1 drag 1 1 2 2 3 3 1", "script:1: a drag or a swipe ends with its length in frames"},
      {"1 drag 1 1 5", "script:1: a drag or a swipe takes two or more points"},
      {"1 swipe 0 1 1 2 x 5", "script:1: \"x\" is not a coordinate"},
      {"1 swipe 0 1 1 2 2 3 5", "script:1: a drag or a swipe takes two or more points"},
      {"1 key Foo", "script:1: unknown key \"Foo\" ("},
      {"1 touch-end", "script:1: a touch needs a finger id"},
      {"1 move 1 1 1", "script:1: unexpected \"1\" after move"},
      {"1 scroll 1% 2", "script:1: \"1%\" is not a coordinate"},
      {"1 text", "script:1: text needs the text to type"},
      {"wait-log", "script:1: wait-log needs what to wait for"},
      {"wait-state None\n5 click 1 1", "script:2: after a wait, frames count from its end: write +N, not 5"},
      {"1 screenshot", "script:1: screenshot needs the PNG file to write"},
  };
  for (const auto& c : cases) {
    auto script = InputScript::Parse(c.text, "script");
    EXPECT_FALSE(script) << c.text;
    // Searching backwards from position 0 can match just at the start, which makes this a prefix
    // test; the "Foo" case relies on it, as its message goes on after the bracket.
    EXPECT_EQ(script.error().rfind(c.error, 0), 0u) << c.text << " -> " << script.error();
  }
}

TEST(InputScriptLoad, AFileLargerThanTheCapIsRefusedBeforeReading) {
  const testing_support::TempFolder temp("input");
  // The two lines take 11 bytes each with their newlines, 22 in all: under the cap of 1024 and
  // over the cap of 10.
  const auto file = temp.Write("input.txt", "1 move 1 1\n2 move 2 2\n");
  auto fits = InputScript::Load(file, 1024);
  EXPECT_TRUE(fits) << fits.error();
  auto tooLarge = InputScript::Load(file, 10);
  EXPECT_FALSE(tooLarge);
  EXPECT_NE(tooLarge.error().find("more than the 10 allowed (setting inputScript.maxBytes)"), std::string::npos)
      << tooLarge.error();
  auto missing = InputScript::Load(file.string() + ".missing", 1024);
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error().find("cannot read the input script"), std::string::npos) << missing.error();
}

}  // namespace
