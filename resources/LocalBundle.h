#pragma once

#include <memory>
#include <string>

#include "resources/Bundle.h"

// A bundle read from a file on the device (the download folder or the app package).
class LocalBundle : public Bundle {
 public:
  LocalBundle() = default;
  std::string typeName() const override { return "LocalBundle"; }

 protected:
  void OnUpdate() override { StepOpenFile(pathOrURL()); }
  void OnWaitForCompletion() override { OpenFileNow(pathOrURL()); }
};
