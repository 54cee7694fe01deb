/*
 * Runs all transfers on one thread around a curl multi handle. Start and Cancel only queue work
 * under mutex_ and wake the loop; Run takes the queues, admits or aborts transfers, lets curl make
 * progress and collects what finished. Easy handles are used on that thread while it runs, and
 * each is removed from the multi handle before its transfer cleans it up. Cancel and Shutdown wait
 * for the loop, so neither may be called from it.
 */
#include "engine/web/WebTransferWorker.h"

#include <mutex>

#include "engine/web/CurlLibrary.h"

namespace engine {

namespace {

// Upper limit of one sleep; socket activity, curl's own timers or a wakeup end it sooner.
constexpr int kIdleWaitMs = 1000;

}  // namespace

std::shared_ptr<WebTransferWorker> WebTransferWorker::Shared() {
  static const auto worker = std::make_shared<WebTransferWorker>();
  return worker;
}

WebTransferWorker::WebTransferWorker() { multi_ = Curl().multi_init(); }

WebTransferWorker::~WebTransferWorker() {
  // The thread must be gone before the multi handle it uses is freed.
  Shutdown();
  Curl().multi_cleanup(multi_);
}

void WebTransferWorker::Start(std::shared_ptr<WebTransfer> transfer) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(transfer));
  if (!thread_.joinable()) {
    stopping_ = false;
    thread_ = std::thread(&WebTransferWorker::Run, this);
  }
  Curl().multi_wakeup(multi_);
}

void WebTransferWorker::Cancel(const std::shared_ptr<WebTransfer>& transfer) {
  std::unique_lock lock(mutex_);
  if (transfer->IsDone()) return;
  // Without a thread nobody would answer the cancel, so the caller aborts the transfer itself.
  if (!thread_.joinable()) {
    std::erase(pending_, transfer);
    lock.unlock();
    transfer->Abort();
    return;
  }
  cancels_.push_back(transfer);
  Curl().multi_wakeup(multi_);
  // Waiting releases the mutex, which the loop needs to take the cancel.
  released_.wait(lock, [&] { return transfer->IsDone(); });
}

void WebTransferWorker::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) return;
    stopping_ = true;
    Curl().multi_wakeup(multi_);
  }
  thread_.join();
  std::vector<std::shared_ptr<WebTransfer>> leftovers;  // sent while the thread was stopping
  {
    std::lock_guard lock(mutex_);
    thread_ = std::thread();
    leftovers.swap(pending_);
    cancels_.clear();
  }
  for (const auto& transfer : leftovers) {
    if (!transfer->IsDone()) transfer->Abort();
  }
  // Wakes a Cancel whose transfer was aborted here instead of in the loop.
  NotifyReleased();
}

void WebTransferWorker::Run() {
  for (;;) {
    std::vector<std::shared_ptr<WebTransfer>> starts;
    std::vector<std::shared_ptr<WebTransfer>> cancels;
    bool stopping = false;
    {
      // Both queues are taken under one lock, so a cancel never arrives ahead of its start.
      std::lock_guard lock(mutex_);
      starts.swap(pending_);
      cancels.swap(cancels_);
      stopping = stopping_;
    }
    for (const auto& transfer : starts) Admit(transfer);
    for (const auto& transfer : cancels) AbortTransfer(transfer);
    if (stopping) {
      AbortAll();
      return;
    }
    int running = 0;
    Curl().multi_perform(multi_, &running);
    CollectFinished();
    // A wakeup sent before this call still ends it at once, so work queued during the pass does
    // not wait.
    Curl().multi_poll(multi_, nullptr, 0, kIdleWaitMs, nullptr);
  }
}

void WebTransferWorker::Admit(const std::shared_ptr<WebTransfer>& transfer) {
  if (transfer->IsDone()) return;
  CURL* easy = transfer->Prepare();
  if (easy == nullptr) {
    NotifyReleased();
    return;
  }
  Curl().multi_add_handle(multi_, easy);
  active_.emplace(easy, transfer);
}

void WebTransferWorker::AbortTransfer(const std::shared_ptr<WebTransfer>& transfer) {
  if (transfer->IsDone()) return;  // finished before the cancel arrived
  if (CURL* easy = transfer->Handle(); easy != nullptr) {
    Curl().multi_remove_handle(multi_, easy);
    active_.erase(easy);
  }
  transfer->Abort();
  NotifyReleased();
}

void WebTransferWorker::AbortAll() {
  auto active = std::move(active_);
  active_.clear();
  for (auto& [easy, transfer] : active) {
    Curl().multi_remove_handle(multi_, easy);
    transfer->Abort();
  }
  NotifyReleased();
}

void WebTransferWorker::CollectFinished() {
  int remaining = 0;
  while (CURLMsg* message = Curl().multi_info_read(multi_, &remaining)) {
    if (message->msg != CURLMSG_DONE) continue;
    // The message is invalid once its handle is removed, so its contents are copied first.
    CURL* easy = message->easy_handle;
    const CURLcode result = message->data.result;
    const auto found = active_.find(easy);
    Curl().multi_remove_handle(multi_, easy);
    if (found == active_.end()) continue;
    const auto transfer = found->second;
    active_.erase(found);
    transfer->Complete(result);
    NotifyReleased();
  }
}

void WebTransferWorker::NotifyReleased() {
  // The done flag is set without the mutex. Taking it here keeps the signal from falling between a
  // waiter's check and its sleep, where it would be lost.
  std::lock_guard lock(mutex_);
  released_.notify_all();
}

}  // namespace engine
