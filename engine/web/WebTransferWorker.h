#pragma once

#include <curl/curl.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/web/WebTransfer.h"

namespace engine {

// The one thread that runs every web transfer, multiplexed with curl's multi interface.
// The thread starts with the first transfer and is joined by Shutdown() (or at exit).
class WebTransferWorker {
 public:
  // The process-wide worker shared by all requests.
  static std::shared_ptr<WebTransferWorker> Shared();

  WebTransferWorker();
  ~WebTransferWorker();

  WebTransferWorker(const WebTransferWorker&) = delete;
  WebTransferWorker& operator=(const WebTransferWorker&) = delete;

  void Start(std::shared_ptr<WebTransfer> transfer);

  // Stops a transfer and returns once its native resources are released and it is done.
  void Cancel(const std::shared_ptr<WebTransfer>& transfer);

  // Aborts every transfer in flight and joins the thread; a later Start() starts it again.
  // Called by the thread that owns the engine, never concurrently with itself.
  void Shutdown();

 private:
  void Run();
  void Admit(const std::shared_ptr<WebTransfer>& transfer);
  void AbortTransfer(const std::shared_ptr<WebTransfer>& transfer);
  void AbortAll();
  void CollectFinished();
  void NotifyReleased();

  std::mutex mutex_;
  std::condition_variable released_;
  std::vector<std::shared_ptr<WebTransfer>> pending_;  // sent, not yet handed to curl
  std::vector<std::shared_ptr<WebTransfer>> cancels_;
  bool stopping_ = false;
  std::thread thread_;

  CURLM* multi_ = nullptr;
  std::unordered_map<CURL*, std::shared_ptr<WebTransfer>> active_;  // worker thread only
};

}  // namespace engine
