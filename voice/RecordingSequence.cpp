#include "host/MainWindow.h"

void TForm1::RecordMic(const WideString& /*args*/) {}

void TForm1::WriteWaveHeader(uint16_t /*channels*/, uint16_t /*bitsPerSample*/,
                             int32_t /*sampleRate*/, const AnsiString& /*path*/) {}
