/*
 * Probes numbered paths upward: with score1.JPG and score3.JPG present, the search stops at
 * score2.JPG.
 */
#include "score/ScoreFileName.h"

#include "platform/files/FileRoutines.h"
#include "platform/text/StringRoutines.h"

AnsiString ScoreFilePath(const AnsiString& folder, int n) {
  // The folder stays outside the format string, so a percent sign in it is kept.
  return folder + Format("/%s%d.JPG", "score", n);
}

AnsiString FirstFreeScorePath(const std::function<AnsiString()>& folder) {
  for (int n = 1;; ++n) {
    const AnsiString path = ScoreFilePath(folder(), n);
    if (!FileExists(path)) return path;
  }
}
