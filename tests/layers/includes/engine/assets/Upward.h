#pragma once
#include <string>
#include "engine/core/Engine.h"
#include "versioning/manager/VersionManager.h"
