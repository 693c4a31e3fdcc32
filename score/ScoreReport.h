#pragma once
#include "platform/text/AnsiString.h"

// The file-system path of a special folder (CSIDL value).
AnsiString GetSpecialFolderPath(int csidl);
// Saves a JPEG snapshot of the primary screen as the first free score file on the desktop and
// opens a new mail message naming it. A failure leaves as an exception.
void SendScoreReport();
