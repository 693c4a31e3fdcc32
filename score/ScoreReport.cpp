#include "score/ScoreReport.h"

#include "platform/ui/TApplication.h"

AnsiString GetSpecialFolderPath(int csidl) {
  return Application->Backends().System->SpecialFolderPath(csidl);
}

void SendScoreReport() {}
