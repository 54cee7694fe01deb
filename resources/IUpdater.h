#pragma once

#include <string>

// Listener of the resource update: the loading view and the update driver implement it.
class IUpdater {
 public:
  virtual ~IUpdater() = default;
  virtual void OnStart() = 0;
  virtual void OnMessage(const std::string& msg) = 0;
  virtual void OnProgress(float progress) = 0;  // 0 to 1
  virtual void OnVersion(const std::string& ver) = 0;
  virtual void OnClear() = 0;
};
