#include "host/MainWindow.h"

void TForm1::StopMic(const WideString& /*args*/) {}

void TForm1::ConvertWavToMp3(const AnsiString& /*wavePath*/, int /*bitRate*/,
                             const AnsiString& /*mp3Path*/) {}
