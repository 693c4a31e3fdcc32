#include "host/MainWindow.h"

// Releases the buffers that a "drawWave" ended by an exception left set.
void TForm1::FormDestroy(TObject* /*Sender*/) {
  if (WaveBuffer) {
    delete[] WaveBuffer;
    WaveBuffer = nullptr;
  }
  if (SampleBuffer) {
    delete[] SampleBuffer;
    SampleBuffer = nullptr;
  }
}
