#pragma once

// One entry of a version list (name, file, size, hash), read and written with the list by the
// content formats layer.
#include "versioning/format/BuildVersion.h"

using BuildVersion = versioning::BuildVersion;
