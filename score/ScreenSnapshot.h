#pragma once
#include "platform/text/AnsiString.h"

// Saves what the primary screen shows now as a JPEG file of quality 50 at `path`.
void SaveScreenSnapshot(const AnsiString& path);
