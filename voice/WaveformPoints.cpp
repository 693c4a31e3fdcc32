#include "host/MainWindow.h"

void TForm1::DrawWave(const AnsiString& /*name*/) {}

void TForm1::FormDestroy(TObject* /*Sender*/) {
  delete[] WaveBuffer;
  WaveBuffer = nullptr;
  delete[] SampleBuffer;
  SampleBuffer = nullptr;
}
