/*
 * Calls static methods of a managed probe class through the script domain and checks from the
 * native side what they did. The cases cover host calls refused off the main thread, actions
 * queued for the next frame, the frame-rate counter and string encryption. A test calls the probe
 * first, advances the frames itself where an effect is deferred, and then reads the scene, the
 * captured log or the returned value.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scripthost/ModuleFixture.h"

namespace {

struct ModuleFrameworkTest : testing_support::ModuleFixture {
  ModuleFrameworkTest() : ModuleFixture("FrameworkProbe") {}
  dotnet::ScriptValue Call(const char* method) {
    dotnet::ScriptValue result;
    dotnet::ManagedError error;
    EXPECT_TRUE(domain->Invoke("FrameworkProbe.Roles", method, nullptr, {}, &result, &error)) << error.Text();
    return result;
  }
};

TEST_F(ModuleFrameworkTest, AHostCallFromAnotherThreadRaisesHostExceptionSayingSo) {
  // Lines: a generated member, a proxy's null test, its name read and written, a component's kept
  // scene object, the frame time, a node's position.
  std::istringstream lines(std::get<std::string>(Call("FromAWorker")));
  int count = 0;
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test:
  // text after the message is free.
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_EQ(line.rfind("Host members can only be called on the main thread", 0), 0u) << "call " << count << ": " << line;
  // The loop checks just the lines it is given, so without this count an empty or short answer
  // would pass.
  EXPECT_EQ(count, 7);
  EXPECT_EQ(engine->scenes().FindObject("made off the main thread"), nullptr);
  EXPECT_NE(engine->scenes().FindObject("made before the worker"), nullptr) << "not renamed from the worker";
}

TEST_F(ModuleFrameworkTest, ActionsQueuedFromAWorkerRunOnTheMainThreadAtTheNextFrame) {
  Call("QueueFromAWorker");
  EXPECT_EQ(engine->scenes().FindObject("made on the main thread"), nullptr) << "not before the next frame";
  Frame();
  EXPECT_NE(engine->scenes().FindObject("made on the main thread"), nullptr);
  EXPECT_NE(engine->scenes().FindObject("after the failure"), nullptr) << "a failing action stops no other";
  // A fatal check, because the next line indexes the first error.
  ASSERT_EQ(errors().size(), 1u) << testing::PrintToString(errors());
  EXPECT_NE(errors()[0].find("a queued action failed"), std::string::npos);
}

TEST_F(ModuleFrameworkTest, TheFrameRateCounterCountsTheEnginesFrames) {
  EXPECT_EQ(std::get<float>(Call("Fps")), 0) << "nothing measured yet";
  // 40 frames at 1/60 s are about 0.67 s of engine time.
  Frames(40, 1.0 / 60);
  EXPECT_NEAR(std::get<float>(Call("Fps")), 60, 0.5);
  Frames(40, 1.0 / 30);  // the last whole interval is at 30
  EXPECT_NEAR(std::get<float>(Call("Fps")), 30, 0.5);
}

TEST_F(ModuleFrameworkTest, StringsEncryptWithAKeyAndRefuseAnotherKeyOrAlteredText) {
  EXPECT_EQ(std::get<std::string>(Call("Crypto")),
            "出牌 card 42|True|The text could not be decrypted: wrong key or altered text|"
            "The text could not be decrypted: wrong key or altered text|The key is empty|0");
}

}  // namespace
