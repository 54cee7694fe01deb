#pragma once

namespace scripthost {

// The native side of AssetMgr.LoadAsync: starts the asynchronous load and completes the module's task
// with the asset (null for a failed load) when the load ends, on the main thread.
class HostAssetLoads {
 public:
  // Declares the internal call (once per process).
  static void DeclareInternalCalls();
};

}  // namespace scripthost
