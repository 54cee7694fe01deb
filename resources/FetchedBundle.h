#pragma once

#include <cstdint>
#include <string>

#include "resources/Bundle.h"

// A bundle fetched from its address into a local file, then opened from there: the state machine
// shared by the bundles that are not on the device yet. Loading starts the fetch (status
// Downloading, progress up to 0.9 by the bytes received); once it is done, a failed fetch
// finishes the load with its error and a good one opens the file (status Loading). A synchronous
// wait blocks until the fetch is done and opens the file at once.
class FetchedBundle : public Bundle {
 protected:
  FetchedBundle() = default;

  // Starts fetching into the file it sets with set_file. False when nothing is to be fetched (the
  // file opens at once) or the fetch cannot start (the load then has been finished with the reason).
  virtual bool StartFetch() = 0;
  virtual bool FetchDone() const = 0;
  virtual std::int64_t FetchedBytes() const = 0;
  // Ends the finished fetch and releases it: the failure's text, empty when the file arrived.
  virtual std::string EndFetch() = 0;
  // Drops a fetch still running when the bundle unloads.
  virtual void DropFetch() = 0;
  // The file arrived (before it is opened).
  virtual void OnFetched() {}

  const std::string& file() const { return file_; }
  void set_file(std::string file) { file_ = std::move(file); }

  void OnLoad() final;
  void OnUpdate() final;
  void OnWaitForCompletion() final;
  void OnUnload() final;

 private:
  // After the fetch ended: false (and finished) when it failed.
  bool AfterFetch();

  std::string file_;
};
