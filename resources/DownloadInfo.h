#pragma once

// One file to download (bundle, encryption, hash, savePath, size, url; downloadedSize and
// downloadSize). The record is the download manager's own, so that the platform's
// download-files operation and this layer's handlers share it.
#include "versioning/download/DownloadInfo.h"

using DownloadInfo = versioning::DownloadInfo;
