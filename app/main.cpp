// The entry point: initialise the application, create the main window, run the loop.
#include "host/MainWindow.h"
#include "platform/errors/Exceptions.h"
#include "platform/ui/TApplication.h"

int main() {
  TApplication application(MakeDesktopBackends());
  try {
    application.Initialize();
    application.CreateForm(Form1);
    application.Run();
  } catch (const Exception& e) {
    application.ShowException(e);
  } catch (...) {
    try {
      throw Exception("");
    } catch (const Exception& e) {
      application.ShowException(e);
    }
  }
  return 0;
}
