/*
 * Saves the snapshot under a free desktop name, then opens a mail text naming it; the save comes
 * first so that the attachment exists.
 */
#include "score/ScoreReport.h"

#include "platform/shell/ShellOpen.h"
#include "platform/ui/TApplication.h"
#include "score/MailText.h"
#include "score/ScoreFileName.h"
#include "score/ScreenSnapshot.h"

AnsiString GetSpecialFolderPath(int csidl) {
  return Application->Backends().System->SpecialFolderPath(csidl);
}

void SendScoreReport() {
  const AnsiString path =
      FirstFreeScorePath([] { return GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY); });
  SaveScreenSnapshot(path);
  ShellOpen(MailText(path));
}
