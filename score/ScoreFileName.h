#pragma once
// The snapshot's file name: the first free one of score1.JPG, score2.JPG, ... on the desktop.
#include <functional>

#include "platform/text/AnsiString.h"

// The folder text unchanged, then the delimiter, "score", n in decimal and ".JPG".
AnsiString ScoreFilePath(const AnsiString& folder, int n);
// The path for the lowest n from 1 whose file does not exist; a folder of that name does not
// count. The folder is asked afresh for every n tried.
AnsiString FirstFreeScorePath(const std::function<AnsiString()>& folder);
