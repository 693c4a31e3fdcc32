#pragma once
#include "platform/text/AnsiString.h"

// The mailto text that opens a new message with the snapshot as attachment: 37 characters
// around the path, nothing encoded.
AnsiString MailText(const AnsiString& snapshotPath);
