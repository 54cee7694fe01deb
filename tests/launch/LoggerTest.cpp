/*
 * Follows log records from the static Logger calls or the engine's log through the Logger
 * component into its file. A fixed clock, zone and culture make file names and lines comparable as
 * whole strings. Logger keeps its state for the whole process, so the launch fixture resets it
 * before and after each use; the LogClock tests need no engine at all.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "launch/LaunchFixture.h"
#include "support/TempFolder.h"

using testing_support::LaunchFixture;
using Vesper::Logger;

namespace {

struct FixedWallClock : Vesper::WallClock {
  // An hour above 12 with a one-digit minute and second shows both the 24-hour form and the zero
  // padding.
  std::chrono::system_clock::time_point now = std::chrono::sys_days{std::chrono::year{2026} / 12 / 22} +
                                              std::chrono::hours{23} + std::chrono::minutes{5} +
                                              std::chrono::seconds{9};
  std::chrono::system_clock::time_point Now() const override { return now; }
};

struct LoggerFixture : LaunchFixture {
  FixedWallClock wall;
  Vesper::FixedOffsetTimeZone utc{std::chrono::seconds{0}};
  LoggerFixture() {
    Logger::clock().set_clock(wall);
    Logger::clock().set_zone(utc);
    Logger::clock().set_culture(Vesper::LogCulture::Invariant);
  }
  // This body runs before wall and utc are destroyed, so the shared clock no longer uses them when
  // they go.
  ~LoggerFixture() {
    Logger::clock().set_clock(Vesper::WallClock::System());
    Logger::clock().set_zone(Vesper::TimeZone::Local());
  }
  // The log file is opened while the component is added; tests read FilePath straight afterwards,
  // without running a frame.
  Logger& Start() { return engine->scenes().activeScene().CreateObject("Main").AddComponent<Logger>(); }
  // Needs an open log, since FilePath is dereferenced. The file is read while the logger still has
  // it open, so each line must have reached it by the time the write call returns.
  std::string FileText() {
    std::ifstream in(*Logger::FilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST(LoggerTest, FileNameAndLineFormatFollowTheCultureAndTheRecord) {
  LoggerFixture f;
  f.Start();
  ASSERT_TRUE(Logger::FilePath());
  EXPECT_EQ(Logger::DataPath(), (f.dataDir / "appdata").string() + "/Vesper/");
  EXPECT_EQ(*Logger::FilePath(), f.dataDir / "appdata/Vesper/Log/12_22_2026_23_05_09_Log.txt");
  Logger::LogError("a", 1, "b");
  f.engine->log().Write(engine::LogType::Warning, "two\nlines", "at Trace()");
  // The arguments are joined without separators. LogError leaves the second bracket empty, while
  // the direct write below puts its trace there and keeps the line break in its text.
  EXPECT_TRUE(f.Logged(engine::LogType::Error, "a1b"));
  EXPECT_EQ(f.FileText(),
            "12/22/2026 23:05:09 [Error][] : a1b\n"
            "12/22/2026 23:05:09 [Warning][at Trace()] : two\nlines\n");
}

TEST(LoggerTest, ConcatenationWritesElementsAsTheModuleRuntimeDoes) {
  LaunchFixture f;
  const std::uint8_t byte = 200;
  // Floats keep seven significant digits and doubles fifteen: 16777216 has eight digits and turns
  // into 1.677722E+07. The byte must appear as the number 200, not as a character.
  Logger::LogWarning("fps ", 59.99999f, " size ", 16777216.0f, " tiny ", 1e-5f, " third ", 1.0 / 3, " on ", true, " b ",
                     byte);
  EXPECT_TRUE(f.Logged(engine::LogType::Warning,
                       "fps 59.99999 size 1.677722E+07 tiny 1E-05 third 0.333333333333333 on True b 200"));
}

TEST(LoggerTest, CulturesFormatTheGeneralDateTime) {
  Vesper::LogClock clock;
  Vesper::FixedOffsetTimeZone plus8{std::chrono::hours{8}};
  clock.set_zone(plus8);
  // 07:04:03 UTC plus eight hours gives 15:04:03. The one-digit month and day show which cultures
  // pad with zeros.
  auto t = std::chrono::sys_days{std::chrono::year{2026} / 1 / 2} + std::chrono::hours{7} + std::chrono::minutes{4} +
           std::chrono::seconds{3};  // 15:04:03 local
  struct Case {
    Vesper::LogCulture culture;
    const char* text;
  } cases[] = {{Vesper::LogCulture::Invariant, "01/02/2026 15:04:03"},
               {Vesper::LogCulture::EnUS, "1/2/2026 3:04:03 PM"},
               {Vesper::LogCulture::ZhCN, "2026/1/2 15:04:03"}};
  for (const auto& c : cases) {
    clock.set_culture(c.culture);
    EXPECT_EQ(clock.Format(t), c.text);
  }
}

TEST(LoggerTest, TheSystemLocaleNamesTheCulture) {
  // What follows a dot or an at sign is ignored, but language and region must both match: zh_TW
  // does not fall back to ZhCN.
  const std::pair<const char*, Vesper::LogCulture> cases[] = {
      {"zh_CN.UTF-8", Vesper::LogCulture::ZhCN},
      {"zh_CN", Vesper::LogCulture::ZhCN},
      {"en_US.UTF-8", Vesper::LogCulture::EnUS},
      {"en_US@euro", Vesper::LogCulture::EnUS},
      {"zh_TW.UTF-8", Vesper::LogCulture::Invariant},
      {"de_DE.UTF-8", Vesper::LogCulture::Invariant},
      {"C.UTF-8", Vesper::LogCulture::Invariant},
      {"POSIX", Vesper::LogCulture::Invariant},
      {"", Vesper::LogCulture::Invariant},
  };
  for (const auto& [locale, culture] : cases) EXPECT_EQ(Vesper::LogClock::CultureOfLocale(locale), culture) << locale;
}

TEST(LoggerTest, TheSystemLocaleComesFromLcAllThenLcTimeThenLang) {
  struct Case {
    const char* lcAll;
    const char* lcTime;
    const char* lang;
    const char* locale;
  } cases[] = {{"zh_CN.UTF-8", "en_US", "C", "zh_CN.UTF-8"},
               {"", "en_US", "zh_CN", "en_US"},
               {nullptr, nullptr, "zh_CN", "zh_CN"},
               {nullptr, nullptr, nullptr, ""}};
  // A null value removes the variable, so the table can tell a missing variable from an empty one;
  // an empty LC_ALL is passed over just like a missing one.
  auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
  for (const Case& c : cases) {
    set("LC_ALL", c.lcAll);
    set("LC_TIME", c.lcTime);
    set("LANG", c.lang);
    EXPECT_EQ(Vesper::LogClock::SystemLocale(), c.locale);
  }
}

// Level 0 writes nothing, 1 writes all four types, 2 drops plain logs, and 3 or more keeps errors
// and exceptions. A negative level acts like 2.
TEST(LoggerTest, LevelsDecideWhatIsWritten) {
  struct Case {
    int level;
    const char* expected;  // one letter per written record of: Log, Warning, Error, Exception
  } cases[] = {{0, ""}, {1, "LWEX"}, {2, "WEX"}, {3, "EX"}, {9, "EX"}, {-1, "WEX"}};
  for (const auto& c : cases) {
    // A new fixture for each level gives each case an empty file of its own.
    LoggerFixture f;
    Logger& logger = f.Start();
    logger.logFilter = c.level;
    f.engine->log().Write(engine::LogType::Log, "L");
    f.engine->log().Write(engine::LogType::Warning, "W");
    f.engine->log().Write(engine::LogType::Error, "E");
    f.engine->log().Write(engine::LogType::Exception, "X");
    std::string text = f.FileText(), written;
    // The letter is searched with the end of the line prefix and the newline, so letters inside
    // words such as Warning do not count.
    for (const char* m : {"L", "W", "E", "X"})
      if (text.find("] : " + std::string(m) + "\n") != std::string::npos) written += m;
    EXPECT_EQ(written, c.expected) << "level " << c.level;
  }
}

TEST(LoggerTest, AssertionsAtLevelOneBecomeFiveInformationLinesAndHigherLevelsDoNotLoop) {
  LoggerFixture f;
  Logger& logger = f.Start();
  f.engine->log().Write(engine::LogType::Assert, "bad", "trace");
  std::string text = f.FileText();
  EXPECT_EQ(text.find("[Assert]"), std::string::npos);
  EXPECT_NE(text.find("[Log][] : Log content is null\n"), std::string::npos);
  EXPECT_NE(text.find("[Log][] : bad\n"), std::string::npos);
  EXPECT_NE(text.find("[Log][] : trace\n"), std::string::npos);
  EXPECT_NE(text.find("[Log][] : Assert\n"), std::string::npos);
  EXPECT_NE(text.find("[Log][] : 1\n"), std::string::npos);
  // The five lines above are themselves plain logs. At level 2 such a line is not written, and if
  // that caused new diagnostics they would be refused in turn without end; exactly one more record
  // shows that this does not happen.
  logger.logFilter = 2;
  size_t before = f.log.records().size();
  f.engine->log().Write(engine::LogType::Log, "unwritten");
  EXPECT_EQ(f.log.records().size(), before + 1);  // no diagnostics, no loop
}

TEST(LoggerTest, LogDiscardsAndStartupLinesStayOutOfTheFile) {
  LoggerFixture f;
  // Counts what reaches the engine's log, so Log must drop its text before that point and not
  // merely keep it out of the file.
  size_t before = f.log.records().size();
  Logger::Log("ignored", 1);
  EXPECT_EQ(f.log.records().size(), before);
  f.Start();
  EXPECT_TRUE(f.Logged(engine::LogType::Log, "LogStart"));
  EXPECT_TRUE(f.Logged(engine::LogType::Log, "Create StreamingAssets"));
  EXPECT_TRUE(f.Logged(engine::LogType::Log, "Create StreamingAssets Log"));
  EXPECT_EQ(f.FileText(), "");
}

TEST(LoggerTest, ASecondStartInTheSameSecondWritesOverTheFirstFromTheBeginning) {
  // The first run's log is kept aside, then put where the second run (same second, so same name)
  // writes its own.
  testing_support::TempFolder kept("kept-log");
  std::filesystem::path name;
  {
    LoggerFixture f;
    f.Start();
    Logger::LogError("first run, a long line");
    name = Logger::FilePath()->filename();
    std::filesystem::copy_file(*Logger::FilePath(), kept / "log");
  }
  LoggerFixture g;
  std::filesystem::path moved = g.dataDir / "appdata/Vesper/Log" / name;
  std::filesystem::create_directories(moved.parent_path());
  // The old log must be in place before Start, which opens the same name because the clock stands
  // still.
  std::filesystem::copy_file(kept / "log", moved);
  g.Start();
  Logger::LogError("second");
  std::string text = g.FileText();
  EXPECT_EQ(text.rfind("12/22/2026 23:05:09 [Error][] : second\n", 0), 0u);
  // The file is opened without being emptied. The first line takes 55 bytes and the second 39, so
  // the last 16 bytes of the old one, "un, a long line" and its newline, stay behind.
  EXPECT_NE(text.find("long line"), std::string::npos);  // the rest of the first run remains
}

TEST(LoggerTest, AFolderThatCannotBeMadeLeavesTheAppRunningWithOneError) {
  LoggerFixture f;
  std::filesystem::create_directories(f.dataDir);
  // A plain file with the folder's name makes creating the folders below it fail.
  std::ofstream(f.dataDir / "appdata") << "a file where the folder should be";
  f.Start();
  EXPECT_FALSE(Logger::FilePath());
  EXPECT_EQ(f.log.OfType(engine::LogType::Error).size(), 1u);
  f.Frame();
}

TEST(LoggerTest, AfterTheFileClosesALaterLoggerNeitherReopensNorSubscribes) {
  LoggerFixture f;
  Logger& first = f.Start();
  // Copied while the log is open, because the file is read again after its logger is gone.
  auto path = *Logger::FilePath();
  f.engine->Destroy(first.sceneObject());
  // The object is destroyed with this frame, which closes the file. The logger started next stays
  // without a file until the state is reset for a new process.
  f.Frame();
  f.Start();
  Logger::LogError("after");
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text.find("after"), std::string::npos);
}

}  // namespace
