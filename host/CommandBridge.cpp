/*
 * Turns the movie's FSCommand events into calls on the form. The command name is narrowed and
 * compared exactly, case included, and a name that matches no branch does nothing. Values go the
 * other way, into the movie, through SetFlashVariable.
 */
#include "host/LanguageTexts.h"
#include "host/MainWindow.h"
#include "platform/shell/OpenablePath.h"
#include "platform/shell/ShellOpen.h"
#include "platform/text/StringRoutines.h"
#include "platform/ui/TApplication.h"
#include "score/ScoreReport.h"

namespace {

AnsiString TrimmedArgument(const WideString& args) { return Trim(WideToAnsi(args)); }

// A failure of any type in the report ends here as language text 0. LanguageText itself throws
// when no language list was loaded, and that exception leaves this function.
void SendScore() {
  try {
    SendScoreReport();
  } catch (...) {
    ShowMessage(LanguageText(0));
  }
}

}  // namespace

void TForm1::ShockwaveFlash1FSCommand(TObject* /*Sender*/, const WideString& command,
                                      const WideString& args) {
  const AnsiString name = WideToAnsi(command);
  if (name == "mic") {
    RecordMic(args);
  } else if (name == "stopMic") {
    StopMic(args);
  } else if (name == "playMicSound") {
    PlayMicSound(TrimmedArgument(args));
  } else if (name == "changeLanguage") {
    ChangeLanguage(TrimmedArgument(args));
  } else if (name == "changeSkin") {
    ChangeSkin(TrimmedArgument(args));
  } else if (name == "sendScore") {
    SendScore();
  } else if (name == "exitExe") {
    Form1->Close();
  } else if (name == "openFile") {
    OpenCourseFile(args);
  } else if (name == "drawWave") {
    DrawWave(TrimmedArgument(args));
  }
}

void TForm1::OpenCourseFile(const WideString& args) {
  const AnsiString folder = ExtractFilePath(Application->ExeName());
  // The argument is appended as it came, so a space at either end becomes part of the path that is
  // checked and opened.
  const AnsiString path = folder + WideToAnsi(args);
  // A path the opener may not be given goes the way of a file it cannot open: nothing is said.
  if (IsOpenableInside(folder, path)) ShellOpen(path);
}

void TForm1::SetFlashVariable(const WideString& name, const WideString& value) {
  ShockwaveFlash1->SetVariable(name, value);
}
