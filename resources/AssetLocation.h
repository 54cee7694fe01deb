#pragma once

// A file packed in the app package and the byte offset of its content there, read with the
// version list by the content formats layer.
#include "versioning/format/AssetLocation.h"

using AssetLocation = versioning::AssetLocation;
