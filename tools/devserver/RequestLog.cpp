/*
 * Keeps arrival counts and answered-request records behind one mutex, so threads that answer
 * requests can write while others read; readers get copies, not references into the log.
 */
#include "tools/devserver/RequestLog.h"

namespace devserver {

void RequestLog::CountArrival(const std::string& path) {
  std::lock_guard lock(mutex_);
  ++arrivals_[path];
  ++totalArrivals_;
}

void RequestLog::Record(RequestRecord record) {
  // The observer is copied under the lock and called after its release, so a callback may read or
  // clear this log without deadlocking on the non-recursive mutex.
  Observer observer;
  {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
    observer = observer_;
  }
  if (observer) observer(record);
}

std::size_t RequestLog::Arrivals(std::string_view path) const {
  std::lock_guard lock(mutex_);
  const auto found = arrivals_.find(path);
  return found == arrivals_.end() ? 0 : found->second;
}

std::size_t RequestLog::TotalArrivals() const {
  std::lock_guard lock(mutex_);
  return totalArrivals_;
}

std::vector<RequestRecord> RequestLog::Records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

void RequestLog::Clear() {
  std::lock_guard lock(mutex_);
  arrivals_.clear();
  totalArrivals_ = 0;
  records_.clear();
}

void RequestLog::SetObserver(Observer observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

}  // namespace devserver
