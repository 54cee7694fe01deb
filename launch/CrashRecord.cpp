/*
 * Keeps a small key=value file that tells the next start how this run ended, and adds a last entry
 * to the log on a fatal signal. Begin parses the previous run's file and then has Write replace it
 * with a record ending in "end=running"; Enter rewrites it at each phase, and EndCleanly or the
 * signal handler replaces that ending. Normal code passes data to the handler through atomics and
 * fixed buffers. Begin must come before Enter, because Write does nothing while no record file is
 * open.
 */
#include "launch/CrashRecord.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace Vesper {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Write refuses a head of this size or more; Begin reads up to twice as much, which leaves room
// for the ending lines.
constexpr std::size_t kRecordCapacity = 512;

// Read by the signal handler: plain values and fixed buffers only.
std::atomic<int> logFd{-1};
// Opened by Begin and closed here; -1 means no record, and both Write and the handler then skip
// it. The log's descriptor is only borrowed and is not closed here.
std::atomic<int> recordFd{-1};
// The record's lines but the last, in two buffers: the main thread fills the one not in use, then
// publishes it, so the handler always sees a whole text.
char recordHead[2][kRecordCapacity];
std::atomic<std::size_t> recordHeadLength[2];
std::atomic<int> recordHeadIndex{0};

// ---- async-signal-safe helpers ----

void Put(int fd, const char* text, std::size_t length) {
  // Goes on after a short write and gives up on an error, which a signal handler has no way to
  // report.
  while (length > 0) {
    const ssize_t n = ::write(fd, text, length);
    if (n <= 0) return;
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}
void Put(int fd, const char* text) { Put(fd, text, std::strlen(text)); }

// Decimal digits of `value` into `out` (room for 24), returns the length.
std::size_t Digits(long long value, char* out) {
  char reversed[24];
  std::size_t n = 0;
  const bool negative = value < 0;
  // Negated as unsigned, because the most negative value has no positive counterpart in long long.
  unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  do {
    reversed[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0 && n < sizeof reversed);
  std::size_t length = 0;
  if (negative) out[length++] = '-';
  while (n > 0) out[length++] = reversed[--n];
  return length;
}

void PutNumber(int fd, long long value, int width = 0) {
  char digits[24];
  std::size_t n = Digits(value, digits);
  // Pads with leading zeros: 7 with width 2 is written as "07".
  for (int pad = width - static_cast<int>(n); pad > 0; --pad) Put(fd, "0", 1);
  Put(fd, digits, n);
}

// "YYYY-MM-DD hh:mm:ss UTC" of a time in seconds since the epoch, from its civil date.
void PutUtc(int fd, long long seconds) {
  long long days = seconds / 86400, rest = seconds % 86400;
  // Division rounds toward zero, so times before 1970 need a correction: -1 second becomes day -1,
  // second 86399.
  if (rest < 0) rest += 86400, --days;
  // Counts days from 1 March of year 0, which puts a leap day at the end of its year. An era is
  // 400 years, or 146097 days.
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  // Takes out the leap days before dividing by 365. For 1970-01-01, days is 719468, era 4 and
  // dayOfEra 135080, which gives yearOfEra 369 and dayOfYear 306.
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March as 0, and five of them in a row span 153 days. Day 306 gives mp 10 and
  // day 1, so January; January and February belong to the next calendar year, hence 369 + 1600 + 1
  // = 1970.
  const long long mp = (5 * dayOfYear + 2) / 153;
  const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  PutNumber(fd, year, 4), Put(fd, "-"), PutNumber(fd, month, 2), Put(fd, "-"), PutNumber(fd, day, 2);
  Put(fd, " "), PutNumber(fd, rest / 3600, 2), Put(fd, ":"), PutNumber(fd, rest / 60 % 60, 2), Put(fd, ":");
  PutNumber(fd, rest % 60, 2), Put(fd, " UTC");
}

const char* SignalText(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
  }
  return "signal";
}

long long NowSeconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

void WriteLastLine(int fd, int signal, long long at) {
  // Starts on a fresh line, even if the log stopped in the middle of one.
  Put(fd, "\n");
  PutUtc(fd, at);
  Put(fd, " [Exception][] : Fatal signal ");
  PutNumber(fd, signal);
  Put(fd, " (");
  Put(fd, SignalText(signal));
  Put(fd, "); the run ends. Native backtrace:\n");
  void* frames[64];
  const int count = backtrace(frames, 64);
  // Writes straight to the descriptor, whereas backtrace_symbols would allocate memory, which a
  // crashed process may no longer be able to do.
  backtrace_symbols_fd(frames, count, fd);
  fsync(fd);
}

void CompleteRecord(int fd, int signal, long long at) {
  // Read once, so that the text and its length come from the same buffer.
  const int index = recordHeadIndex.load();
  const std::size_t head = recordHeadLength[index].load();
  // Writes the head again, since the signal may have interrupted Write before the file matched the
  // published buffer.
  if (::pwrite(fd, recordHead[index], head, 0) != static_cast<ssize_t>(head)) return;
  // pwrite leaves the file offset alone, so it has to be moved behind the head before Put
  // continues there.
  if (::lseek(fd, static_cast<off_t>(head), SEEK_SET) < 0) return;
  Put(fd, "end=crashed\nsignal=");
  PutNumber(fd, signal);
  Put(fd, "\nat=");
  PutNumber(fd, at);
  Put(fd, "\n");
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  // Cuts off what remains of a longer earlier text.
  if (end > 0) ftruncate(fd, end);
  fsync(fd);
}

void OnFatalSignal(int signal, siginfo_t*, void*) {
  // A different fatal signal during the writing, such as a fault while taking the backtrace, finds
  // this set and goes straight to the default action.
  static volatile sig_atomic_t entered = 0;
  if (!entered) {
    entered = 1;
    const long long at = NowSeconds();
    if (const int fd = logFd.load(); fd >= 0) WriteLastLine(fd, signal, at);
    if (const int fd = recordFd.load(); fd >= 0) CompleteRecord(fd, signal, at);
  }
  // The default action ends the process: at once for a raised signal, by running the faulting
  // instruction again for a fault.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  // When the kernel calls this handler directly, the signal is blocked until it returns, so the
  // raised one takes effect only then.
  raise(signal);
}

// These words are what Parse compares against, so the two must change together.
const char* PhaseName(CrashRecord::Phase phase) {
  switch (phase) {
    case CrashRecord::Phase::Launch: return "launch";
    case CrashRecord::Phase::Module: return "module";
    case CrashRecord::Phase::Game: return "game";
  }
  return "launch";
}

// For messages built in normal code by Describe; the handler uses PutUtc instead.
std::string LocalTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

void CrashRecord::InstallSignalHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // The first backtrace loads the unwinder (which allocates); do that now, not in the handler.
  void* warm[1];
  backtrace(warm, 1);
  // A stack overflow in native code leaves no stack for the handler: give this thread another one.
  static char alternate[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternate;
  stack.ss_size = sizeof alternate;
  stack_t existing{};
  // An alternate stack that the thread already has is left in place. The setting belongs to the
  // calling thread alone.
  if (sigaltstack(nullptr, &existing) == 0 && (existing.ss_flags & SS_DISABLE)) sigaltstack(&stack, nullptr);
  for (int signal : kFatalSignals) {
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    // Without SA_ONSTACK the handler would run on the overflowed stack and fault again.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

void CrashRecord::SetLogFile(int fd) { logFd.store(fd); }

void CrashRecord::WriteToLog(const std::string& text) {
  if (const int fd = logFd.load(); fd >= 0) Put(fd, text.data(), text.size());
}

// Lines without "=" and unknown keys are skipped. A number that does not parse, or a missing
// "started" or "end" line, rejects the whole record. "end=running" counts as an ending but leaves
// `ended` false and `signal` 0, which Describe reports as killed or lost power.
std::optional<CrashRecord::PreviousRun> CrashRecord::Parse(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  PreviousRun run;
  bool sawStart = false, sawEnd = false;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    try {
      if (key == "started") run.started = std::stoll(value), sawStart = true;
      else if (key == "phase") run.phase = value == "module" ? Phase::Module : value == "game" ? Phase::Game : Phase::Launch;
      else if (key == "version") run.contentVersion = std::stoll(value);
      else if (key == "crashes") run.moduleCrashes = std::stoi(value);
      else if (key == "end") run.ended = value == "clean", sawEnd = true;
      else if (key == "signal") run.signal = std::stoi(value);
      else if (key == "at") run.crashedAt = std::stoll(value);
    } catch (const std::exception&) {
      return std::nullopt;  // a torn record
    }
  }
  if (!sawStart || !sawEnd) return std::nullopt;
  return run;
}

std::optional<CrashRecord::PreviousRun> CrashRecord::Begin(const std::filesystem::path& folder, std::int64_t now) {
  // Also closes a record left open by an earlier Begin and sets the crash count back to 0.
  ResetForTests();
  path_ = folder / "LastRun.txt";
  std::optional<PreviousRun> previous;
  {
    std::ifstream in(path_, std::ios::binary);
    if (in) {
      std::string text(kRecordCapacity * 2, '\0');
      in.read(text.data(), static_cast<std::streamsize>(text.size()));
      text.resize(static_cast<std::size_t>(in.gcount()));
      previous = Parse(text);
    }
  }
  // Only a caught signal in the Module phase extends the row: a record with crashes=2 makes it 3
  // here. After any other ending the count stays at 0.
  if (previous && previous->signal != 0 && previous->phase == Phase::Module) {
    moduleCrashesInARow_ = previous->moduleCrashes + 1;
    crashedVersion_ = previous->contentVersion;
  }
  // Opened without truncation, and only after the old text has been read; Write then replaces it.
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) recordFd.store(fd);
  started_ = now;
  Write();
  return previous;
}

void CrashRecord::Enter(Phase phase, std::int64_t contentVersion) {
  phase_ = phase;
  version_ = contentVersion;
  Write();
}

void CrashRecord::Write() {
  const int fd = recordFd.load();
  if (fd < 0) return;
  std::ostringstream head;
  head << "started=" << started_ << "\nphase=" << PhaseName(phase_) << "\nversion=" << version_
       << "\ncrashes=" << moduleCrashesInARow_ << "\n";
  const std::string text = head.str();
  // A text too long for the buffers leaves both the published head and the file as they were.
  if (text.size() >= kRecordCapacity) return;
  const int spare = 1 - recordHeadIndex.load();
  std::memcpy(recordHead[spare], text.data(), text.size());
  recordHeadLength[spare].store(text.size());
  // Published before the file is written, so a crash between the two still records the new phase.
  recordHeadIndex.store(spare);
  const std::string whole = text + "end=running\n";
  // Overwrites first and cuts the rest afterwards, so the file is never empty in between.
  if (::pwrite(fd, whole.data(), whole.size(), 0) == static_cast<ssize_t>(whole.size()))
    (void)ftruncate(fd, static_cast<off_t>(whole.size()));
}

void CrashRecord::EndCleanly() {
  // Withdrawn before the final text is written, so a signal from here on no longer marks the
  // record as crashed, and a later Enter changes nothing.
  const int fd = recordFd.exchange(-1);
  if (fd < 0) return;
  std::ostringstream text;
  // The count is written as 0, because a clean end breaks the row of crashes.
  text << "started=" << started_ << "\nphase=" << PhaseName(phase_) << "\nversion=" << version_
       << "\ncrashes=0\nend=clean\n";
  const std::string whole = text.str();
  if (::pwrite(fd, whole.data(), whole.size(), 0) == static_cast<ssize_t>(whole.size()))
    (void)ftruncate(fd, static_cast<off_t>(whole.size()));
  ::close(fd);
}

void CrashRecord::ResetForTests() {
  if (const int fd = recordFd.exchange(-1); fd >= 0) ::close(fd);
  path_.clear();
  phase_ = Phase::Launch;
  started_ = 0;
  version_ = 0;
  moduleCrashesInARow_ = 0;
  crashedVersion_ = 0;
}

std::string CrashRecord::SignalName(int signal) { return SignalText(signal); }

std::string CrashRecord::Describe(const PreviousRun& run) {
  const std::string started = "The previous run (started " + LocalTime(run.started) + ")";
  // The signal is tested first, as a crashed run also has `ended` false.
  if (run.signal != 0)
    return started + " crashed with signal " + std::to_string(run.signal) + " (" + SignalName(run.signal) + ") at " +
           LocalTime(run.crashedAt) + (run.phase == Phase::Module ? ", after loading the game module" : "");
  if (!run.ended) return started + " did not end cleanly (it was killed or lost power)";
  return started + " ended cleanly";
}

}  // namespace Vesper
