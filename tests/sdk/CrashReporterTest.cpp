// The crash reporter: extras through the registered handler, its own log, and the report written when
// an exception escapes to std::terminate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "sdk/CrashReporter.h"

namespace {

using sdk::CrashLogLevel;
using sdk::CrashReporter;

// The tests share one reporter, so it is reset before and after each: handlers, records and debug
// mode must not reach the next test.
struct CrashReporterTest : ::testing::Test {
  void SetUp() override { CrashReporter::Shared().Reset(); }
  void TearDown() override { CrashReporter::Shared().Reset(); }
  CrashReporter& reporter = CrashReporter::Shared();
};

TEST_F(CrashReporterTest, AReportCarriesTheHandlersExtrasAndWhatItLoggedMeanwhile) {
  reporter.Log(CrashLogLevel::Info, "table opened");
  // The handler logs to the reporter that is calling it, so BuildReport must allow that re-entry
  // and take the log only after the handler has returned.
  reporter.RegisterExtrasHandler([this] {
    reporter.Log(CrashLogLevel::Error, "ManifestVersion=1.0.7");
    return std::map<std::string, std::string>{{"ManifestVersion", "1.0.7"}};
  });
  const sdk::CrashReport report = reporter.BuildReport("test");
  EXPECT_EQ(report.extras, (std::map<std::string, std::string>{{"ManifestVersion", "1.0.7"}}));
  EXPECT_EQ(report.ToText(),
            "reason: test\nextra ManifestVersion: 1.0.7\nInfo: table opened\nError: ManifestVersion=1.0.7\n");
}

TEST_F(CrashReporterTest, AFailingExtrasHandlerStillGivesAReport) {
  reporter.RegisterExtrasHandler(
      []() -> std::map<std::string, std::string> { throw std::runtime_error("no manifest"); });
  const sdk::CrashReport report = reporter.BuildReport("test");
  // The handler's exception costs the report its extras and nothing more; its text becomes a log
  // record.
  EXPECT_TRUE(report.extras.empty());
  ASSERT_EQ(report.log.size(), 1u);
  EXPECT_EQ(report.log.back().message, "extras handler failed: no manifest");
}

TEST_F(CrashReporterTest, ItsLogKeepsOnlyTheMostRecentRecords) {
  // Records 0 to 4 are pushed out by the five extra ones, so the oldest left is "5".
  for (std::size_t i = 0; i < CrashReporter::kLogCapacity + 5; ++i)
    reporter.Log(CrashLogLevel::Debug, std::to_string(i));
  ASSERT_EQ(reporter.log().size(), CrashReporter::kLogCapacity);
  EXPECT_EQ(reporter.log().front().message, "5");
}

TEST_F(CrashReporterTest, DebugModeEchoesTheLogToStandardError) {
  ::testing::internal::CaptureStderr();
  reporter.Log(CrashLogLevel::Warning, "quiet");
  reporter.SetDebugMode(true);
  reporter.Log(CrashLogLevel::Warning, "loud");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[crash reporter Warning] loud\n");
}

TEST_F(CrashReporterTest, AnUncaughtExceptionIsReportedWithTheExtrasBeforeTheProcessEnds) {
  // The statement starts a thread, so the child process runs the test binary anew instead of
  // continuing from a fork. The child therefore also repeats the lines before EXPECT_DEATH,
  // including the folder removal.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path folder = std::filesystem::path(VESPER_BUILD_DIR) / "test-crash-reports";
  std::filesystem::remove_all(folder);
  // The throw needs its own thread: an exception leaving a thread's function goes to
  // std::terminate, whereas one leaving the statement itself would be caught by the test
  // framework.
  EXPECT_DEATH(
      {
        reporter.SetReportFolder(folder);
        reporter.RegisterExtrasHandler([] { return std::map<std::string, std::string>{{"ManifestVersion", "2.3"}}; });
        reporter.EnableUncaughtExceptionHandler();
        std::thread([] { throw std::runtime_error("card index out of range"); }).join();
      },
      "uncaught exception: card index out of range");
  // The child wrote this file; the handler and folder set inside the statement do not exist in
  // this process.
  std::ifstream written(folder / "crash-1.txt");
  std::stringstream text;
  text << written.rdbuf();
  EXPECT_EQ(text.str(), "reason: uncaught exception: card index out of range\nextra ManifestVersion: 2.3\n");
}

}  // namespace
