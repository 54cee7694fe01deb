/*
 * Checks what a run leaves behind for the next start, both a last line in the log and a record in
 * LastRun.txt. One test lets a forked child die of a real fault and then plays the next start in
 * the parent; the others write the record by hand and call Begin over it. CrashRecord is used
 * through static calls, so its state is shared by the whole process and the fixture resets it
 * after each test.
 */
#include "launch/CrashRecord.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Vesper::CrashRecord;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct CrashRecordTest : testing::Test {
  testing_support::TempFolder temp{"crash-record"};
  fs::path folder = temp.path();
  ~CrashRecordTest() override { CrashRecord::ResetForTests(); }

  // A child process that starts its record, reaches `phase` with content version `version`, then
  // dereferences null; returns the signal that ended it.
  int CrashingRun(CrashRecord::Phase phase, std::int64_t version, const fs::path& log) {
    // Record, phase and log descriptor are all set before the fork, so the child inherits them and
    // has nothing left to prepare when it faults.
    CrashRecord::Begin(folder, 1000);
    CrashRecord::Enter(phase, version);
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    CrashRecord::SetLogFile(fd);
    const pid_t child = ::fork();
    if (child == 0) {
      ::write(fd, "a line before\n", 14);
      // Volatile keeps the compiler from dropping the store, which must really reach the null
      // address.
      volatile int* nothing = nullptr;
      *nothing = 1;
      // Reached only if the store did not fault; _exit leaves without running the parent's exit
      // handlers or further tests in the child.
      _exit(0);
    }
    CrashRecord::SetLogFile(-1);
    ::close(fd);
    // The parent forgets the run it began, so that its next Begin acts as a fresh start and finds
    // the child's record.
    CrashRecord::ResetForTests();
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that exited normally gives 0, which cannot be mistaken for SIGSEGV.
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
};

TEST_F(CrashRecordTest, AFatalSignalWritesALastLogLineAndTheNextStartSaysWhen) {
  CrashRecord::InstallSignalHandlers();
  const fs::path log = folder / "run_Log.txt";
  ASSERT_EQ(CrashingRun(CrashRecord::Phase::Module, 7, log), SIGSEGV);

  const std::string text = Read(log);
  EXPECT_EQ(text.rfind("a line before\n", 0), 0u) << text;
  EXPECT_NE(text.find(" UTC [Exception][] : Fatal signal 11 (SIGSEGV); the run ends. Native backtrace:\n"),
            std::string::npos)
      << text;
  // 18 is the length of the searched text with its newline, so the rest holds only the frames.
  const std::string frames = text.substr(text.find("Native backtrace:\n") + 18);
  EXPECT_GE(std::count(frames.begin(), frames.end(), '\n'), 3) << "frames of the native stack:\n" << text;
  EXPECT_NE(frames.find("[0x"), std::string::npos) << frames;

  // The child had no earlier crashes and died in the module phase, hence the count of 1 below.
  auto previous = CrashRecord::Begin(folder, 2000);
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous->signal, SIGSEGV);
  EXPECT_EQ(previous->phase, CrashRecord::Phase::Module);
  EXPECT_EQ(previous->contentVersion, 7);
  EXPECT_GT(previous->crashedAt, 0);
  EXPECT_EQ(CrashRecord::ModuleCrashesInARow(), 1);
  EXPECT_EQ(CrashRecord::CrashedContentVersion(), 7);
  const std::string said = CrashRecord::Describe(*previous);
  EXPECT_NE(said.find("crashed with signal 11 (SIGSEGV) at "), std::string::npos) << said;
}

TEST_F(CrashRecordTest, CrashesInARowAfterTheModuleLoadAreCounted) {
  // Each step is how one run ended; the count is what the next start sees.
  struct Step {
    const char* record;  // the previous run's record; null: the previous run ended cleanly here
    int inARow;
    const char* said;  // part of the description of the previous run
  };
  // Only a crash in the module phase raises the count: crashes=1 becomes 2 in the second row. A
  // crash in the game or launch phase, or a run that merely stopped, brings it to 0.
  const Step steps[] = {
      {"started=1\nphase=module\nversion=5\ncrashes=0\nend=crashed\nsignal=11\nat=2\n", 1, "crashed with signal 11"},
      {"started=1\nphase=module\nversion=5\ncrashes=1\nend=crashed\nsignal=6\nat=2\n", 2, "(SIGABRT)"},
      {"started=1\nphase=game\nversion=5\ncrashes=2\nend=crashed\nsignal=11\nat=2\n", 0, "crashed with signal 11"},
      {"started=1\nphase=launch\nversion=0\ncrashes=0\nend=crashed\nsignal=7\nat=2\n", 0, "(SIGBUS)"},
      {"started=1\nphase=module\nversion=5\ncrashes=1\nend=running\n", 0, "did not end cleanly"},
      {"started=1\nphase=module\nversion=5\ncrashes=0\nend=clean\n", 0, "ended cleanly"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.record);
    std::ofstream(folder / "LastRun.txt", std::ios::binary | std::ios::trunc) << step.record;
    auto previous = CrashRecord::Begin(folder, 100);
    ASSERT_TRUE(previous);
    EXPECT_EQ(CrashRecord::ModuleCrashesInARow(), step.inARow);
    EXPECT_NE(CrashRecord::Describe(*previous).find(step.said), std::string::npos) << CrashRecord::Describe(*previous);
    // This run's own record starts as running, carrying the count.
    EXPECT_NE(Read(folder / "LastRun.txt").find("crashes=" + std::to_string(step.inARow) + "\nend=running\n"),
              std::string::npos);
    CrashRecord::EndCleanly();
    auto after = CrashRecord::Parse(Read(folder / "LastRun.txt"));
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->ended);
  }
}

TEST_F(CrashRecordTest, ATornOrMissingRecordMeansNoPreviousRun) {
  EXPECT_FALSE(CrashRecord::Begin(folder, 1));
  CrashRecord::ResetForTests();
  // The text breaks off inside the phase and has no end entry; Begin must then report no previous
  // run instead of a half-read one.
  std::ofstream(folder / "LastRun.txt", std::ios::binary | std::ios::trunc) << "started=1\nphase=mod";
  EXPECT_FALSE(CrashRecord::Begin(folder, 1));
  EXPECT_EQ(CrashRecord::ModuleCrashesInARow(), 0);
}

}  // namespace
