#pragma once
// The converter's parameter text: "-b " + bit rate + " " + wave path + " " + MP3 path.
#include "platform/text/AnsiString.h"

AnsiString Mp3ParameterText(const AnsiString& wavePath, int bitRate, const AnsiString& mp3Path);
