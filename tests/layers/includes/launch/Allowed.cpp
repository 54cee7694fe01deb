#include "engine/core/Engine.h"
#include "resources/Updater.h"
#include "versioning/manager/VersionManager.h"
#include "../engine/core/Engine.h"
