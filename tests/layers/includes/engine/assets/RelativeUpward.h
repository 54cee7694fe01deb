#pragma once
// Reaches a layer above through a relative path.
#include "../../versioning/download/DownloadInfo.h"
