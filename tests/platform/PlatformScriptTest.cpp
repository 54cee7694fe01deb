// The receiver of Android messages: strict parse, one frame in the queue, delivery by object name,
// and the whole way from a Java thread through the inbox.
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/QuotedPrefix.h"
#include "jni/JavaClass.h"
#include "jni/JavaMessageInbox.h"
#include "platform/AndroidMessageDelivery.h"
#include "support/LogCapture.h"
#include "platform/PlatformScript.h"

namespace {

using Msg = PlatformScript::PlatformMsg;
using LogRecorder = testing_support::LogCapture;

// The three integers are fixed at 0, and the strings argument is spliced in as raw JSON members,
// not escaped. That lets a case drop or mistype a string member: passing just strParam1 and
// strParam2 gives a message without strParam3.
std::string Message(int id, const std::string& strings = R"("strParam1":"a","strParam2":"b","strParam3":"c")") {
  return R"({"iMsgId":)" + std::to_string(id) + R"(,"iPararm1":0,"iPararm2":0,"iPararm3":0,)" + strings + "}";
}

// The member order matters: the log subscribes before the object and its script exist, and script
// is made from object, so object must be initialised first. The callback stores what the script
// takes from its queue, which makes taken the record of handled messages, while pendingCount tells
// what still waits.
struct PlatformObjectFixture : testing_support::EngineFixture {
  PlatformObjectFixture()
      : log(*engine), object(scene().CreateObject("PlatformObject")), script(object.AddComponent<PlatformScript>()) {
    script.messageTaken = [this](const Msg& message) { taken.push_back(message); };
  }
  // Goes straight to the delivery step, without Java or the inbox, so a message is in the script's
  // queue as soon as this returns.
  void Send(const std::string& text) {
    Vesper::AndroidMessageDelivery::Deliver(engine->scenes(), "PlatformObject", "OnMessage", text);
  }

  LogRecorder log;
  engine::SceneObject& object;
  PlatformScript& script;
  std::vector<Msg> taken;
};

TEST(PlatformScript, ParsesTheSevenMembersByTheirExactKeys) {
  // The integers sit at both ends of the 32-bit range, and the unknown member "extra" must be
  // ignored even though it is null.
  const Msg parsed = PlatformScript::ParseMessage(
      R"({"iMsgId":2,"iPararm1":-2147483648,"iPararm2":2147483647,"iPararm3":7,"strParam1":"openid","strParam2":"","strParam3":"令牌","extra":null})");
  // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int before the
  // minus sign is applied.
  EXPECT_EQ(parsed, (Msg{2, -2147483647 - 1, 2147483647, 7, "openid", "", "令牌"}));
}

TEST(PlatformScript, RejectsMalformedMessagesNamingTheProblem) {
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  // Errors quote at most 80 bytes of the offending text and then give its full size. The long
  // member prints as [" plus 200 x plus "], which is 204 bytes, so the quote holds [" and 78 x.
  // The first deep case is 2 * 66396 = 132792 bytes. In the last case the message object is itself
  // one level, so 64 arrays inside it make 65, one above the limit of 64.
  const Case cases[] = {
      {"Param instead of Pararm",
       R"({"iMsgId":1,"iParam1":0,"iParam2":0,"iParam3":0,"strParam1":"","strParam2":"","strParam3":""})",
       R"(platform message: missing key "iPararm1")"},
      {"JSON null string", Message(1, R"("strParam1":"a","strParam2":null,"strParam3":"c")"),
       R"(platform message: "strParam2" is not a string: null)"},
      {"fraction",
       R"({"iMsgId":1.5,"iPararm1":0,"iPararm2":0,"iPararm3":0,"strParam1":"","strParam2":"","strParam3":""})",
       R"(platform message: "iMsgId" is not a 32-bit integer: 1.5)"},
      {"too big for 32 bits",
       R"({"iMsgId":1,"iPararm1":2147483648,"iPararm2":0,"iPararm3":0,"strParam1":"","strParam2":"","strParam3":""})",
       R"(platform message: "iPararm1" is not a 32-bit integer: 2147483648)"},
      {"number as text",
       R"({"iMsgId":"1","iPararm1":0,"iPararm2":0,"iPararm3":0,"strParam1":"","strParam2":"","strParam3":""})",
       R"(platform message: "iMsgId" is not a 32-bit integer: "1")"},
      {"number for a string", Message(1, R"("strParam1":"a","strParam2":"b","strParam3":3)"),
       R"(platform message: "strParam3" is not a string: 3)"},
      {"missing string", Message(1, R"("strParam1":"a","strParam2":"b")"),
       R"(platform message: missing key "strParam3")"},
      {"not JSON", "{iMsgId:1", "platform message: not valid JSON: {iMsgId:1"},
      {"empty", "", "platform message: not valid JSON: "},
      {"array", "[1,0,0,0]", "platform message: not a JSON object: [1,0,0,0]"},
      {"long member quoted short",
       Message(1, R"("strParam1":"a","strParam2":"b","strParam3":[")" + std::string(200, 'x') + R"("])"),
       R"(platform message: "strParam3" is not a string: [")" + std::string(78, 'x') + "... (204 bytes)"},
      // Crashed while the member was printed for the error line.
      {"deep", std::string(66396, '[') + std::string(66396, ']'),
       "platform message: nested more than 64 levels deep: " + std::string(80, '[') + "... (132792 bytes)"},
      {"deep inside a member",
       Message(1, R"("strParam1":"a","strParam2":"b","strParam3":)" + std::string(64, '[') + std::string(64, ']')),
       "platform message: nested more than 64 levels deep: " +
           engine::QuotedPrefix(Message(
               1, R"("strParam1":"a","strParam2":"b","strParam3":)" + std::string(64, '[') + std::string(64, ']')))},
  };
  for (const Case& c : cases) {
    try {
      // An accepted message is reported with ADD_FAILURE, which lets the remaining cases run. An
      // exception of another type is not caught here and ends the test as failed.
      PlatformScript::ParseMessage(c.text);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const PlatformScript::MessageError& error) {
      EXPECT_EQ(error.what(), c.error) << c.what;
    }
  }
}

TEST(PlatformScript, TheNestingLimitIsASetting) {
  // The object is level 1 and the three arrays are levels 2 to 4, so a limit of 4 accepts this
  // text and 3 refuses it.
  const std::string nested = Message(1, R"("strParam1":"a","strParam2":"b","strParam3":"c","x":[[[1]]])");
  EXPECT_NO_THROW(PlatformScript::ParseMessage(nested, 4));
  EXPECT_THROW(PlatformScript::ParseMessage(nested, 3), PlatformScript::MessageError);
  EXPECT_EQ(PlatformScript::MaxNestingFrom(nlohmann::json::parse(R"({"nestingLimits": {"androidMessage": 3}})")), 3u);
  // A setting of the wrong type falls back to the default limit and does not throw.
  EXPECT_EQ(PlatformScript::MaxNestingFrom(nlohmann::json::parse(R"({"nestingLimits": {"androidMessage": "x"}})")),
            PlatformScript::kDefaultMaxNesting);
}

TEST(PlatformScript, ARejectedMessageIsOneErrorRecordAndQueuesNothing) {
  PlatformObjectFixture f;
  f.Send(Message(1));
  // The bad message stands between two good ones to show that its parse error stays within its own
  // delivery: 1 and 3 are still queued, in order.
  f.Send(Message(9, R"("strParam1":"a","strParam2":null,"strParam3":"c")"));
  f.Send(Message(3));
  EXPECT_EQ(f.script.pendingCount(), 2u);
  const auto errors = f.log.OfType(engine::LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  // The delivery puts the target's object and method in front of the parser's own error text.
  EXPECT_EQ(
      errors[0].message,
      R"(Android message for PlatformObject.OnMessage failed: platform message: "strParam2" is not a string: null)");
  f.Frame();
  ASSERT_EQ(f.taken.size(), 2u);
  EXPECT_EQ(f.taken[0].iMsgId, 1);
  EXPECT_EQ(f.taken[1].iMsgId, 3);
}

TEST(PlatformScript, AMessageIsQueuedAndGoneAfterTheNextFrame) {
  PlatformObjectFixture f;
  f.Send(R"({"iMsgId":1,"iPararm1":0,"iPararm2":0,"iPararm3":0,"strParam1":"","strParam2":"","strParam3":""})");
  EXPECT_EQ(f.script.pendingCount(), 1u);
  f.Frame();
  EXPECT_EQ(f.script.pendingCount(), 0u);
  EXPECT_EQ(f.taken, (std::vector<Msg>{{1, 0, 0, 0, "", "", ""}}));
  // A second frame with nothing new sent must not hand the same message over again.
  f.Frame();
  EXPECT_EQ(f.taken.size(), 1u);
}

TEST(PlatformScript, ThreeMessagesOfOneFrameAreAllTakenInTheNextOldestFirst) {
  PlatformObjectFixture f;
  // One frame runs first, so the messages arrive at a script that has already been through a frame
  // with an empty queue.
  f.Frame();
  for (int id : {7, 8, 9}) f.Send(Message(id));
  EXPECT_EQ(f.script.pendingCount(), 3u);
  f.Frame();
  EXPECT_EQ(f.script.pendingCount(), 0u);
  ASSERT_EQ(f.taken.size(), 3u);
  EXPECT_EQ(f.taken[0].iMsgId, 7);
  EXPECT_EQ(f.taken[1].iMsgId, 8);
  EXPECT_EQ(f.taken[2].iMsgId, 9);
}

TEST(AndroidMessageDelivery, UnknownObjectsAndMethodsAreLoggedOnce) {
  PlatformObjectFixture f;
  // Both messages have a valid body, so the errors can come from the address alone: first an
  // object that does not exist, then an existing object without a receiver for OnLogin.
  Vesper::AndroidMessageDelivery::Deliver(f.engine->scenes(), "Nobody", "OnMessage", Message(1));
  Vesper::AndroidMessageDelivery::Deliver(f.engine->scenes(), "PlatformObject", "OnLogin", Message(1));
  const auto errors = f.log.OfType(engine::LogType::Error);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].message, "Android message for Nobody.OnMessage: no such scene object");
  EXPECT_EQ(errors[1].message, "Android message for PlatformObject.OnLogin: no receiver of that method");
  EXPECT_EQ(f.script.pendingCount(), 0u);
}

TEST(AndroidMessageDelivery, MessagesSentFromJavaReachTheReceiverAtTheNextFrame) {
  PlatformObjectFixture f;
  // Connects the Java inbox to this engine. The fixture's Send does not need it, but the messages
  // below start in Java and would not arrive without it.
  Vesper::AndroidMessageDelivery::Install(*f.engine);
  const javabridge::JavaClass sender = javabridge::JavaClass::Find(javabridge::JavaMessageInbox::kDefaultSenderClass);
  // The expected order, 2 before 1, needs the message from the other thread to be in the inbox by
  // the time this call returns.
  sender.CallStatic("sendFromJavaThread", "PlatformObject", "OnMessage", Message(2));
  // An empty object lacks the required keys, so it accounts for the single error record below and
  // must not hold up the message sent after it.
  sender.CallStatic("send", "PlatformObject", "OnMessage", "{}");
  sender.CallStatic("send", "PlatformObject", "OnMessage", Message(1));
  EXPECT_EQ(f.script.pendingCount(), 0u);  // nothing is delivered off the main thread's frame
  // One frame is enough for both steps: the inbox is delivered to the script, and the script then
  // takes its queue, so the messages do not wait for a further frame.
  f.Frame();
  ASSERT_EQ(f.taken.size(), 2u);
  EXPECT_EQ(f.taken[0].iMsgId, 2);
  EXPECT_EQ(f.taken[1].iMsgId, 1);
  EXPECT_EQ(f.log.OfType(engine::LogType::Error).size(), 1u);
}

}  // namespace
