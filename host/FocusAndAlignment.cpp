#include "host/MainWindow.h"

// Clearing the active control first makes the next line give the movie the focus anew.
void TForm1::FocusMovie() {
  SetActiveControl(nullptr);
  SetActiveControl(ShockwaveFlash1);
  ShockwaveFlash1->SetAlign(alClient);
}

void TForm1::FormPaint(TObject* /*Sender*/) { FocusMovie(); }

void TForm1::FormResize(TObject* /*Sender*/) { FocusMovie(); }
