#include "host/LanguageTexts.h"
#include "host/MainWindow.h"
#include "platform/files/FileRoutines.h"
#include "platform/ui/TApplication.h"
#include "voice/RecordingFile.h"

// No step lets pending messages run, so every notice that these steps draw or cut short is
// handled only after playback has started.
void TForm1::PlayMicSound(const AnsiString& name) {
  MediaPlayer1->Close();
  // A name that would leave "temp" has no recording there; only a regular file is a recording
  // (a FIFO would hold the device's open for good).
  if (StaysInTemp(name) && RegularFileExists(RecordingFile(name))) {
    MediaPlayer1->DeviceType = dtAutoSelect;
    MediaPlayer1->FileName = RecordingFile(name);
    MediaPlayer1->Close();
    MediaPlayer1->Open();
    MediaPlayer1->Play();
  } else {
    SetFlashVariable(u"_root.onUseMidi", u"false");
    SetFlashVariable(u"_root.langText.text", u"false");
    ShowMessage(LanguageText(9));
  }
}
