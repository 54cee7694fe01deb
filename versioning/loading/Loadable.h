#pragma once

#include <memory>
#include <string>

#include "versioning/loading/LoadableStatus.h"
#include "versioning/loading/Reference.h"

namespace versioning {

class LoadablePump;
class VersionManager;

// Something the version manager loads on behalf of users who each hold a reference: a bundle,
// an asset, a scene. The pump of its manager advances it frame by frame (see LoadablePump).
//
// Load adds a user and starts the first load; Release drops one, and the last release hands
// the loadable to the pump, which unloads it in a later frame unless someone loads it again
// first. Subclasses supply the steps: OnLoad (first load), OnUpdate (every frame until done),
// OnWaitForCompletion (finish now, for synchronous loads), OnComplete (tell users it is done),
// OnUnused (the count reached 0) and OnUnload. Main thread only.
class Loadable : public std::enable_shared_from_this<Loadable> {
 public:
  virtual ~Loadable();
  Loadable(const Loadable&) = delete;
  Loadable& operator=(const Loadable&) = delete;

  LoadableStatus status() const { return status_; }
  bool isDone() const { return versioning::IsDone(status_); }
  bool IsDone() const { return isDone(); }  // lets a routine wait for it
  const std::string& pathOrURL() const { return pathOrURL_; }
  void set_pathOrURL(std::string location) { pathOrURL_ = std::move(location); }
  const std::string& error() const { return error_; }
  float progress() const { return progress_; }
  const Reference& reference() const { return reference_; }
  // Real seconds and frames from the start of the load to its end (so far, while it runs).
  float elapsedSeconds() const;
  int elapsedFrames() const;
  // The class name, for log lines.
  virtual std::string typeName() const = 0;
  // The last part of pathOrURL, for log lines.
  std::string fileName() const;

  // One more user; the first load starts loading. The pump notifies the user when it is done.
  void Load();
  // One user less; more releases than loads are refused with a warning.
  void Release();
  // Finishes loading now, blocking if need be (synchronous loads). Does nothing once done.
  void WaitForCompletion();
  // One more user, with the load finished before returning (synchronous loads): the users
  // waiting for it are notified at once, so it need not wait on the loading list.
  void LoadNow();

 protected:
  // Belongs to the pump of the version manager that is current.
  Loadable();
  explicit Loadable(std::weak_ptr<LoadablePump> pump);

  virtual void OnLoad() {}
  virtual void OnUpdate() {}
  virtual void OnWaitForCompletion() {}
  virtual void OnComplete() {}
  virtual void OnUnused() {}
  virtual void OnUnload() {}

  // Ends the load: SuccessToLoad with an empty error, else FailedToLoad; progress 1.
  void Finish(std::string error = {});
  void set_status(LoadableStatus status) { status_ = status; }
  void set_progress(float progress) { progress_ = progress; }
  // The pump this loadable belongs to; null once its version manager is gone.
  std::shared_ptr<LoadablePump> pump() const { return pump_.lock(); }
  // The version manager of that pump; null once it is gone.
  VersionManager* versions() const;
  void LogWarning(const std::string& message) const;

 private:
  friend class LoadablePump;
  // The pump's calls.
  void Update();
  void Complete();
  void Unload();
  // Revives a loadable waiting to be unloaded, adds the user and starts the first load.
  void AddUser();

  std::weak_ptr<LoadablePump> pump_;
  LoadableStatus status_ = LoadableStatus::Wait;
  std::string pathOrURL_;
  std::string error_;
  float progress_ = 0;
  Reference reference_;
  void MarkStart();
  double startTime_ = 0, endTime_ = -1;
  long long startFrame_ = 0, endFrame_ = -1;

  // List membership, kept by the pump: whether on a list, and where.
  bool onLoadingList_ = false;
  bool onUnusedList_ = false;
  size_t loadingSlot_ = 0;
  size_t unusedSlot_ = 0;
  unsigned unusedTicket_ = 0;
};

}  // namespace versioning
