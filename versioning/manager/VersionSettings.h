#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "versioning/download/DownloadSettings.h"

namespace versioning {

struct VersionSettings {
  std::filesystem::path packageDir;        // the app package's content: versions.json, manifests, bundles
  std::filesystem::path downloadDir;       // the download folder: persistent data + "/DLC"
  std::filesystem::path temporaryDir;      // the app's temporary cache
  std::string platformFolder = "Android";  // folder of this platform's content on the server
  bool webPlayer = false;
  bool offline = false;     // forced offline mode (whatever the version list says)
  bool simulation = false;  // content read from the asset folder instead of bundles
  // Public key (base64 of the raw Ed25519 key) that the content server's version list must be
  // signed with. Without one the version check fails, unless allowUnsignedContent is set: then
  // the list is used unsigned (with a warning once per run).
  std::string signingPublicKey{};
  bool allowUnsignedContent = false;
  // Caps on what the content server may send for the list and its signature, enforced while the
  // bytes arrive (real lists are a few KB).
  std::int64_t maxVersionListBytes = 32 << 20;
  std::int64_t maxSignatureBytes = 4096;
  DownloadSettings download{};
  // Manifests are read and parsed on a worker thread, so frames go on meanwhile; off, they are
  // read inside the per-frame step that starts the load (frame-exact tests).
  bool readManifestsOnWorker = true;
  // Asset paths given to the short-name hook per step while manifests are installed (the hook runs
  // on the main thread); 0: all in one step. Without a hook nothing is sliced.
  std::size_t aliasesPerStep = 4096;
};

}  // namespace versioning
