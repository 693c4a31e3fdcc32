#include "host/MainWindow.h"

void TForm1::PlayMicSound(const AnsiString& /*name*/) {}

void TForm1::MediaPlayer1Notify(TObject* /*Sender*/) {}
