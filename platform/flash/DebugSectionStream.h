#pragma once
// Ruffle's wasm as the web view receives it: read from its file as it streams, without the
// sections that only debuggers read (see WasmDebugSections.h).
#include <gio/gio.h>

#include "platform/flash/GObjectRef.h"

GObjectRef<GInputStream> WithoutDebugSections(GInputStream* wasm);
