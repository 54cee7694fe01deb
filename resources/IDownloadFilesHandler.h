#pragma once

// The handler interface of the download-files operation (Start, Update, Retry, Cancel, in this
// slot order). The operation is the version manager's, so the interface is declared beside it.
#include "versioning/ops/IDownloadFilesHandler.h"

using IDownloadFilesHandler = versioning::IDownloadFilesHandler;
