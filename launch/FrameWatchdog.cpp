/*
 * Detects a stalled frame loop from a second thread and reports what the stalled thread was
 * executing. Watch compares the frame counter with the value it last saw; after a stall, StacksOf
 * signals the watched thread, whose handler fills the one shared Capture and sets `ready`, and the
 * caller then turns the raw frames into text. Name lookup and string building stay out of the
 * handler, because it can interrupt the thread anywhere, even inside the allocator. captureMutex
 * keeps captures from overlapping across watchdogs, while mutex_ guards the stop flag of a single
 * one.
 */
#include "launch/FrameWatchdog.h"

#include <execinfo.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/loader.h>
#include <signal.h>

#include <cstdlib>
#include <sstream>

#include "dotnet/MonoRuntime.h"

namespace Vesper {
namespace {

constexpr int kMaxFrames = 64;

// Filled by the signal handler on the watched thread, read by the watchdog once `ready` is set.
struct Capture {
  void* native[kMaxFrames];
  int nativeCount = 0;
  MonoMethod* managed[kMaxFrames];
  int offsets[kMaxFrames];
  int managedCount = 0;
  std::atomic<bool> ready{false};
};
Capture capture;
std::mutex captureMutex;  // one capture at a time
int captureSignal = 0;

mono_bool RecordManagedFrame(MonoMethod* method, MonoDomain*, void*, int offset, void* data) {
  auto* into = static_cast<Capture*>(data);
  // A nonzero return ends the walk, so a deeper managed stack keeps only the first 64 frames
  // delivered.
  if (into->managedCount >= kMaxFrames) return 1;
  into->managed[into->managedCount] = method;
  into->offsets[into->managedCount] = offset;
  ++into->managedCount;
  return 0;
}

void OnCaptureSignal(int, siginfo_t*, void* context) {
  capture.nativeCount = backtrace(capture.native, kMaxFrames);
  capture.managedCount = 0;
  if (dotnet::MonoRuntime::IsRunning()) mono_stack_walk_async_safe(RecordManagedFrame, context, &capture);
  // Stored last: once the waiting thread reads true, the counts and arrays written above are
  // visible to it as well.
  capture.ready.store(true);
}

// A real-time signal no one handles yet, taken for the captures (0 when none is free).
int TakeCaptureSignal() {
  if (captureSignal) return captureSignal;
  for (int signal = SIGRTMAX; signal > SIGRTMIN + 2; --signal) {
    struct sigaction existing {};
    if (sigaction(signal, nullptr, &existing) != 0 || existing.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_sigaction = OnCaptureSignal;
    // SA_RESTART lets many system calls that a capture interrupts resume instead of failing with
    // EINTR.
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (sigaction(signal, &action, nullptr) == 0) return captureSignal = signal;
  }
  return 0;
}

}  // namespace

FrameWatchdog::FrameWatchdog(double stallSeconds, std::function<void(const std::string&)> report)
    : stall_(stallSeconds), report_(std::move(report)), watched_(pthread_self()) {
  {
    std::lock_guard lock(captureMutex);
    TakeCaptureSignal();
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder now, not inside the handler
  }
  thread_ = std::thread([this] { Watch(); });
}

FrameWatchdog::~FrameWatchdog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void FrameWatchdog::Watch() {
  using Clock = std::chrono::steady_clock;
  unsigned long long seen = frames_.load();
  auto since = Clock::now();
  bool reported = false;
  // A quarter of the stall time, capped at 250 ms: a 0.4 s limit polls every 100 ms, a 10 s limit
  // every 250 ms.
  const auto poll = std::min<std::chrono::duration<double>>(stall_ / 4, std::chrono::milliseconds(250));
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, poll, [this] { return stopping_; })) {
    const unsigned long long now = frames_.load();
    if (now != seen) {
      seen = now;
      since = Clock::now();
      reported = false;
      continue;
    }
    if (reported || Clock::now() - since < stall_) continue;
    reported = true;
    std::ostringstream text;
    text << "No frame has finished for " << std::chrono::duration<double>(Clock::now() - since).count()
         << " s: the main thread is busy or blocked. Its stacks:\n"
         << StacksOf(watched_);
    // Released so that a slow report does not keep the destructor from setting stopping_; its join
    // still waits for the report to return.
    lock.unlock();
    report_(text.str());
    reports_.fetch_add(1);
    lock.lock();
  }
}

std::string FrameWatchdog::StacksOf(pthread_t thread) {
  std::lock_guard lock(captureMutex);
  const int signal = TakeCaptureSignal();
  if (!signal) return "(no signal free to stop the thread)\n";
  capture.ready.store(false);
  if (pthread_kill(thread, signal) != 0) return "(the thread cannot be signalled)\n";
  // Gives the handler about one second to answer, 200 waits of 5 ms.
  for (int waited = 0; !capture.ready.load() && waited < 200; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!capture.ready.load()) return "(the thread did not answer)\n";
  std::ostringstream text;
  text << "Managed stack:\n";
  if (capture.managedCount == 0) text << "  (no managed frames)\n";
  for (int i = 0; i < capture.managedCount; ++i) {
    char* name = mono_method_full_name(capture.managed[i], 1);
    text << "  at " << (name ? name : "?") << " [+0x" << std::hex << capture.offsets[i] << std::dec << "]\n";
    std::free(name);
  }
  text << "Native stack:\n";
  char** symbols = backtrace_symbols(capture.native, capture.nativeCount);
  for (int i = 0; i < capture.nativeCount; ++i) text << "  " << (symbols ? symbols[i] : "?") << "\n";
  // The array and its strings are one allocation, so a single free releases both.
  std::free(symbols);
  return text.str();
}

}  // namespace Vesper
