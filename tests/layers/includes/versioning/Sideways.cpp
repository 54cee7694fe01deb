#include "versioning/format/Manifest.h"
#include "dotnet/ScriptDomain.h"
