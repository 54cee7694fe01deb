// The Java bridge against a real in-process JVM. The VM is created once per process, so every case in
// this binary shares it; the environment below configures it before the first case runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "jni/JavaClass.h"
#include "jni/JavaException.h"
#include "jni/JavaMessageInbox.h"
#include "jni/JavaObject.h"
#include "jni/JavaRuntime.h"
#include "jni/JavaStrings.h"
#include "jni/JavaTypes.h"
#include "support/TempFolder.h"

using namespace javabridge;

namespace {

// Configuration is accepted only until the VM starts, so it is done in the environment's set-up,
// which runs ahead of the first case.
class ProbeJvm : public ::testing::Environment {
 public:
  void SetUp() override {
    DesktopJvmOptions options = DesktopJvmOptions::Defaults();
    // The jar is added to the default class path, so whatever the defaults put there stays
    // available.
    options.classPath.push_back(VESPER_JNI_TEST_JAR);
    // A small heap, so that leaked local references to big strings run the VM out of memory.
    options.extraOptions = {"-Xmx32m"};
    JavaRuntime::ConfigureDesktop(std::move(options));
  }
};
// Registering during static initialisation gets the environment in before the tests run. The test
// framework takes ownership and deletes it, so nothing here may.
const auto* const probeJvm = ::testing::AddGlobalTestEnvironment(new ProbeJvm);

// Looks the class up anew at each call, which the class loader case depends on.
JavaClass Probe() { return JavaClass::Find("vesper.test.JniProbe"); }

template <std::size_t N>
constexpr bool Is(const std::array<char, N>& signature, std::string_view expected) {
  // Reading from the pointer stops at the first NUL, so the array may be longer than the text it
  // holds.
  return std::string_view(signature.data()) == expected;
}

// Signatures follow from the C++ types at compile time.
static_assert(Is(MethodSignature<void>(), "()V"));
static_assert(Is(MethodSignature<void, int, std::string>(), "(ILjava/lang/String;)V"));
// An optional string has the same descriptor as a plain one, since any Java string reference can
// be null.
static_assert(Is(MethodSignature<void, double, double, std::string, std::optional<std::string>>(),
                 "(DDLjava/lang/String;Ljava/lang/String;)V"));
static_assert(Is(MethodSignature<bool, bool>(), "(Z)Z"));
// Character pointers, character arrays and nullopt all count as strings, so literals and explicit
// nulls can be passed directly.
static_assert(Is(MethodSignature<std::optional<std::string>, const char*, char[4], std::nullopt_t>(),
                 "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"));
static_assert(!JavaArgument<unsigned>, "no unsigned kind in Java");
static_assert(!JavaArgument<long long>, "64-bit ints are not passed");
static_assert(!JavaArgument<float>, "floats are not silently widened");

// The Java method describes what it received, so each row checks both the chosen kind and the
// value. The C++ argument types select the Java signature, which is why the doubles are written
// 0.0: a plain 0 would ask for an int there.
TEST(JavaBridge, ArgumentsArriveWithTheirJavaKinds) {
  struct Case {
    std::string arrived;
    std::string expected;
  };
  const JavaClass probe = Probe();
  const std::string text = "lvl-3";
  const std::optional<std::string> unset;
  // Results are dereferenced because a description is always expected. An unset optional, nullopt
  // and a null character pointer all arrive as null, while "" arrives as an empty string and must
  // stay distinct from them.
  const Case cases[] = {
      {*probe.CallStatic<std::optional<std::string>>("kinds", 7, 2.5, true, text),
       R"(int 7, double 2.5, boolean true, String "lvl-3")"},
      {*probe.CallStatic<std::optional<std::string>>("kinds", -1, 0.0, false, "literal"),
       R"(int -1, double 0.0, boolean false, String "literal")"},
      {*probe.CallStatic<std::optional<std::string>>("kinds", 0, 1e300, false, std::string_view("view")),
       R"(int 0, double 1.0E300, boolean false, String "view")"},
      {*probe.CallStatic<std::optional<std::string>>("kinds", 0, 0.0, false, unset),
       "int 0, double 0.0, boolean false, null"},
      {*probe.CallStatic<std::optional<std::string>>("kinds", 0, 0.0, false, std::nullopt),
       "int 0, double 0.0, boolean false, null"},
      {*probe.CallStatic<std::optional<std::string>>("kinds", 0, 0.0, false, static_cast<const char*>(nullptr)),
       "int 0, double 0.0, boolean false, null"},
      {*probe.CallStatic<std::optional<std::string>>("kinds", 0, 0.0, false, ""),
       R"(int 0, double 0.0, boolean false, String "")"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.arrived, c.expected);
}

TEST(JavaBridge, ResultsComeBackInTheirCppKinds) {
  const JavaClass probe = Probe();
  // Java int arithmetic wraps, so the largest int plus one is the smallest. That is spelled
  // -2147483647 - 1 because 2147483648 does not fit an int literal.
  EXPECT_EQ(probe.CallStatic<std::int32_t>("add", 2147483647, 1), -2147483647 - 1);
  EXPECT_DOUBLE_EQ(probe.CallStatic<double>("half", 3.0), 1.5);
  EXPECT_FALSE(probe.CallStatic<bool>("not", true));
  EXPECT_TRUE(probe.CallStatic<bool>("not", false));
  EXPECT_EQ(probe.CallStatic<std::optional<std::string>>("echo", "back"), "back");
  // A null result comes back as an unset optional, not as an empty string.
  EXPECT_EQ(probe.CallStatic<std::optional<std::string>>("echo", std::nullopt), std::nullopt);
}

// The text has 8 code points but 9 UTF-16 units, because the playing card lies above U+FFFF and
// takes a surrogate pair.
TEST(JavaBridge, TextCrossesAsUtf16BothWays) {
  const JavaClass probe = Probe();
  const std::string text = "牌局 🂡 \"q\"";
  EXPECT_EQ(probe.CallStatic<std::optional<std::string>>("codePoints", text), "724c 5c40 20 1f0a1 20 22 71 22");
  EXPECT_EQ(probe.CallStatic<std::int32_t>("utf16Length", text), 9);
  EXPECT_EQ(probe.CallStatic<std::optional<std::string>>("echo", text), text);
  // An embedded NUL survives; modified UTF-8 would have needed a special form for it.
  EXPECT_EQ(probe.CallStatic<std::optional<std::string>>("codePoints", std::string("a\0b", 3)), "61 0 62");
}

TEST(JavaBridge, MalformedUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  // Replacement is per rejected byte where no valid sequence has begun: C0 can never start one,
  // and ED may not be followed by A0, so those rows yield two and three marks. E2 82 AC is
  // accepted and decodes to U+20AC.
  const Case cases[] = {
      {"\xFF", u"\uFFFD"},                      // never a UTF-8 byte
      {"a\xC3", u"a\uFFFD"},                    // truncated sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {"\xE2\x82\xAC", u"\u20AC"},              // well formed
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // lone surrogate from Java
}

TEST(JavaBridge, JavaExceptionsBecomeCppErrorsWithClassAndMessage) {
  const JavaClass probe = Probe();
  try {
    // Without a template argument the call expects a void method, so the error is all it can
    // deliver.
    probe.CallStatic("fail", "table is full");
    FAIL() << "no exception";
  } catch (const JavaException& error) {
    EXPECT_EQ(error.JavaClass(), "java.lang.IllegalStateException");
    EXPECT_EQ(error.JavaMessage(), "table is full");
    EXPECT_STREQ(error.what(), "java.lang.IllegalStateException: table is full");
  }
  try {
    probe.CallStatic("failWithoutMessage");
    FAIL() << "no exception";
  } catch (const JavaException& error) {
    EXPECT_EQ(error.JavaClass(), "java.lang.UnsupportedOperationException");
    // A missing message stays unset, so callers can tell it from an empty one.
    EXPECT_EQ(error.JavaMessage(), std::nullopt);
  }
  // The exception was cleared: the next call works.
  EXPECT_EQ(probe.CallStatic<std::int32_t>("add", 1, 1), 2);
}

// Lookup uses the exact descriptor built from the call, with no conversion between int and double
// and no search for a near match.
TEST(JavaBridge, WrongSignatureOrMissingClassIsAJavaError) {
  const JavaClass probe = Probe();
  try {
    probe.CallStatic("add", 1, 2.0);  // there is add(int, int) returning int, not add(int, double) returning void
    FAIL() << "no exception";
  } catch (const JavaException& error) {
    EXPECT_EQ(error.JavaClass(), "java.lang.NoSuchMethodError");
    // The descriptor in the message shows both mismatches: D for the second parameter and V for
    // the result.
    EXPECT_EQ(error.JavaMessage(), "no static method vesper.test.JniProbe.add(ID)V");
  }
  EXPECT_THROW(probe.NewObject().Call<std::int32_t>("add", 1, 2), JavaException);  // static, not an instance method
  try {
    JavaClass::Find("vesper.test.NoSuchClass");
    FAIL() << "no exception";
  } catch (const JavaException& error) {
    EXPECT_EQ(error.JavaClass(), "java.lang.NoClassDefFoundError");
  }
}

// Copying the C++ object copies a reference, so both handles see the same Java state.
TEST(JavaBridge, ObjectsAreMadeWithTheParameterlessConstructorAndKeepState) {
  const JavaClass probe = Probe();
  const std::int32_t before = probe.CallStatic<std::int32_t>("constructedCount");
  const JavaObject first = probe.NewObject();
  const JavaObject copy = first;
  first.Call("remember", "kept");
  EXPECT_EQ(copy.Call<std::optional<std::string>>("recalled"), "kept");
  EXPECT_EQ(probe.NewObject().Call<std::optional<std::string>>("recalled"), std::nullopt);
  // Two constructions are counted, the first object and the temporary one; the copy adds none.
  EXPECT_EQ(probe.CallStatic<std::int32_t>("constructedCount"), before + 2);
}

TEST(JavaBridge, ConstructorExceptionsAndUnsetObjectsAreReported) {
  try {
    JavaClass::Find("vesper.test.ThrowingConstructor").NewObject();
    FAIL() << "no exception";
  } catch (const JavaException& error) {
    EXPECT_EQ(error.JavaClass(), "java.lang.IllegalArgumentException");
    EXPECT_EQ(error.JavaMessage(), "refused to be made");
  }
  // An object that was never set fails with the bridge's own error, before there is any Java
  // exception to report.
  EXPECT_THROW(JavaObject().Call("remember", "x"), JniError);
}

// The class handle made on the main thread is used by all workers, and each worker writes only its
// own slot of a vector that is sized beforehand.
TEST(JavaBridge, OtherThreadsAreAttachedWhileTheyCallAndDetachedWhenTheyEnd) {
  const JavaClass probe = Probe();
  std::vector<std::thread> workers;
  std::vector<std::int32_t> sums(4, 0);
  for (std::size_t t = 0; t < sums.size(); ++t) {
    workers.emplace_back([&probe, &sums, t] {
      // Each step feeds the last sum back through Java, so a lost or mixed-up result would show in
      // the total: 0 + 1 + ... + 99 = 4950.
      for (int i = 0; i < 100; ++i) sums[t] = probe.CallStatic<std::int32_t>("add", sums[t], i);
      // At least one, because the calling worker is itself attached; the others may have finished
      // or not yet begun.
      EXPECT_GE(probe.CallStatic<std::int32_t>("attachedNativeThreads"), 1);
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (std::int32_t sum : sums) EXPECT_EQ(sum, 4950);
  // Joining waits for the threads to end completely, detaching included. The main thread makes
  // this call and is not counted.
  EXPECT_EQ(probe.CallStatic<std::int32_t>("attachedNativeThreads"), 0);
}

TEST(JavaBridge, LocalReferencesAreReleasedAfterEveryCall) {
  // 50 calls with a string of 1 Mi characters each, about 2 MB of this small heap: kept local references
  // would hold 100 MB on a 32 MB heap, which holds a dozen such strings at most. The main thread has no
  // Java frame that would free them for us.
  constexpr int kCalls = 50;
  const JavaClass probe = Probe();
  const std::string big(1 << 20, 'x');
  for (int i = 0; i < kCalls; ++i) ASSERT_EQ(probe.CallStatic<std::int32_t>("utf16Length", big), 1 << 20);
  // Here the string crosses twice per call, as argument and as result, so both references have to
  // be released.
  for (int i = 0; i < kCalls; ++i)
    ASSERT_EQ(probe.CallStatic<std::optional<std::string>>("echo", big)->size(), big.size());
  // An attached thread's local references would otherwise last until it detaches, so releasing
  // them at thread end would come too late for this loop.
  std::thread worker([&] {
    for (int i = 0; i < kCalls; ++i) ASSERT_EQ(probe.CallStatic<std::int32_t>("utf16Length", big), 1 << 20);
  });
  worker.join();
}

TEST(JavaBridge, ClassLookupsGoThroughTheAppClassLoaderWhenOneIsSet) {
  const JavaObject loader = JavaClass::Find("vesper.test.RecordingClassLoader").NewObject();
  JavaRuntime::SetAppClassLoader(loader.Get());
  // Both the lookup and the call have to work: the recording loader must still deliver a usable
  // class.
  EXPECT_EQ(Probe().CallStatic<std::int32_t>("add", 20, 22), 42);
  // Reset before the recorder is looked up, or that lookup would go through the loader as well.
  // The VM is shared, so later cases also need the loader gone.
  JavaRuntime::SetAppClassLoader(nullptr);
  const JavaClass recorder = JavaClass::Find("vesper.test.RecordingClassLoader");
  EXPECT_EQ(recorder.CallStatic<std::optional<std::string>>("requested"), "vesper.test.JniProbe");
}

TEST(JavaBridge, MessagesFromJavaWaitInTheInboxOldestFirst) {
  JavaMessageInbox::Install();
  JavaMessageInbox::Install();  // binding twice is harmless
  const JavaClass sender = JavaClass::Find(JavaMessageInbox::kDefaultSenderClass);
  sender.CallStatic("send", "PlatformObject", "OnMessage", "{\"iMsgId\":1}");
  // This message is queued from another thread, yet the inbox is read without waiting; the case
  // relies on it being queued when the call returns.
  sender.CallStatic("sendFromJavaThread", "PlatformObject", "OnMessage", std::nullopt);
  sender.CallStatic("send", std::nullopt, "OnMessage", "牌");
  const std::vector<JavaMessage> taken = JavaMessageInbox::TakeAll();
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[0].target, "PlatformObject");
  EXPECT_EQ(taken[0].method, "OnMessage");
  EXPECT_EQ(taken[0].argument, "{\"iMsgId\":1}");
  // A null argument or target from Java is delivered as an empty string.
  EXPECT_EQ(taken[1].argument, "");
  EXPECT_EQ(taken[2].target, "");
  EXPECT_EQ(taken[2].argument, "牌");
  // Taking the messages empties the inbox, so each one is handed out once.
  EXPECT_TRUE(JavaMessageInbox::TakeAll().empty());
  EXPECT_THROW(JavaMessageInbox::Install("vesper.test.JniProbe"), JavaException);  // has no native send
}

TEST(JavaBridge, SettingsOverrideTheDesktopVmDefaults) {
  const DesktopJvmOptions defaults = DesktopJvmOptions::Defaults();
  // The null pointer becomes a JSON null, meaning no settings at all, and leaves the defaults
  // standing.
  EXPECT_EQ(DesktopJvmOptions::FromSettings(nullptr).javaHome, defaults.javaHome);
  const DesktopJvmOptions set = DesktopJvmOptions::FromSettings(
      nlohmann::json::parse(R"({"home":"/opt/jdk","classPath":["a.jar","classes"],"options":["-Xmx32m"]})"));
  EXPECT_EQ(set.javaHome, "/opt/jdk");
  EXPECT_EQ(set.classPath, (std::vector<std::string>{"a.jar", "classes"}));
  // The fixed options come first, then the class path joined with colons, then the configured
  // options in their order.
  EXPECT_EQ(DesktopJvmArguments(set),
            (std::vector<std::string>{"-Xrs", "-XX:-UsePerfData", "-XX:+UnlockExperimentalVMOptions",
                                      "-XX:+DisablePrimordialThreadGuardPages", "-Djava.class.path=a.jar:classes",
                                      "-Xmx32m"}));
  // Settings apply key by key, so giving only a home keeps the default class path.
  EXPECT_EQ(DesktopJvmOptions::FromSettings(nlohmann::json::parse(R"({"home":"/opt/jdk"})")).classPath,
            defaults.classPath);
  // Well-formed JSON with a value of the wrong type is refused, not ignored or converted.
  EXPECT_THROW(DesktopJvmOptions::FromSettings(nlohmann::json::parse(R"({"classPath":"a.jar"})")),
               std::invalid_argument);
  EXPECT_THROW(DesktopJvmOptions::FromSettings(nlohmann::json::parse(R"({"home":17})")), std::invalid_argument);
}

TEST(JavaBridge, JavaHomeChoosesTheVmUnlessItHasNone) {
  namespace fs = std::filesystem;
  const char* before = std::getenv("JAVA_HOME");
  // Copied at once, since changing the environment may invalidate the pointer; afterwards the
  // pointer serves only to tell set from unset.
  const std::string saved = before ? before : "";
  unsetenv("JAVA_HOME");
  // Taken with the variable removed, so it is the fallback the rows without a VM library must
  // give.
  const std::string standard = DesktopJvmOptions::Defaults().javaHome;
  const testing_support::TempFolder temp("java-home");
  const fs::path& root = temp.path();
  fs::create_directories(root / "jdk/lib/server");
  // An empty file is enough, because choosing a home only looks for the library and does not load
  // it.
  std::ofstream(root / "jdk/lib/server/libjvm.so") << "";
  fs::create_directories(root / "jre-only/bin");
  const std::pair<std::string, std::string> cases[] = {
      {(root / "jdk").string(), (root / "jdk").string()},
      {(root / "jre-only").string(), standard},
      {(root / "missing").string(), standard},
      {"", standard},
  };
  for (const auto& [javaHome, chosen] : cases) {
    setenv("JAVA_HOME", javaHome.c_str(), 1);
    EXPECT_EQ(DesktopJvmOptions::Defaults().javaHome, chosen) << javaHome;
    // A home given in the settings wins whatever the variable says.
    EXPECT_EQ(DesktopJvmOptions::FromSettings(nlohmann::json::parse(R"({"home":"/opt/jdk"})")).javaHome, "/opt/jdk");
  }
  // Restores the unset state too, so other cases and the process see the environment as it was.
  before ? setenv("JAVA_HOME", saved.c_str(), 1) : unsetenv("JAVA_HOME");
}

TEST(JavaBridge, TheDesktopVmRunsWithReducedSignalUseAndCannotBeReconfigured) {
  // The VM reports its own arguments, which shows the options reached it; this call also starts
  // the VM if no earlier case has, as the checks below need.
  const std::string arguments = *Probe().CallStatic<std::optional<std::string>>("vmArguments");
  EXPECT_NE(arguments.find("-Xrs"), std::string::npos) << arguments;
  EXPECT_NE(arguments.find("-Xmx32m"), std::string::npos) << arguments;
  EXPECT_TRUE(JavaRuntime::IsRunning());
  EXPECT_THROW(JavaRuntime::ConfigureDesktop(DesktopJvmOptions::Defaults()), JniError);
}

}  // namespace
