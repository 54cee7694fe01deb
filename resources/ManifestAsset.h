#pragma once

// One asset of a manifest (id, dir, name, deps, bundle; path filled when the manifest is read),
// read and written with the manifests by the content formats layer.
#include "versioning/format/ManifestAsset.h"

using ManifestAsset = versioning::ManifestAsset;
