#include "host/MainWindow.h"
#include "host/UnitGlobals.h"

namespace {

int ReadMode(TMediaPlayer& player) {
  const int mode = player.Mode();
  return mode >= 0 && mode < kModeNameCount ? mode : 0;
}

}  // namespace

// Only the mode at the moment the notice is handled counts, not the kind of notice.
void TForm1::MediaPlayer1Notify(TObject* /*Sender*/) {
  const int mode = ReadMode(*MediaPlayer1);
  const bool stopped = ModeNames[mode] == "Stopped" || MediaPlayer1->Mode() == mpStopped;
  if (stopped) {
    SetFlashVariable(u"_root.onUseMidi", u"false");
    SetFlashVariable(u"_root.langText.text", u"false");
    MediaPlayer1->Eject();
  }
  MediaPlayer1->SetNotify(true);
}
