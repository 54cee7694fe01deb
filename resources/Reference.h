#pragma once

// The reference counter of every loadable (count, unused, Retain, Release). It lives with the
// version manager's loadables, which rely on it.
#include "versioning/loading/Reference.h"

using Reference = versioning::Reference;
