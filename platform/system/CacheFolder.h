#pragma once
// The host's own folder in the user's cache folder ($XDG_CACHE_HOME/marune).
#include "platform/text/AnsiString.h"

// The path of `name` in that folder, which is created (mode 0700) when it is missing.
AnsiString HostCacheFile(const AnsiString& name);
