#include "host/LanguageTexts.h"
#include "host/MainWindow.h"
#include "host/UnitGlobals.h"
#include "platform/errors/Exceptions.h"
#include "platform/files/FileRoutines.h"
#include "platform/text/StringRoutines.h"
#include "platform/ui/TApplication.h"
#include "voice/RecordingFile.h"

namespace {

constexpr int kBitRate = 128;

// The device keeps a failed save as its error rather than raising it; a recording that did not
// reach its file must not be converted and reported as saved.
void RequireSavedRecording(const TMediaPlayer& player) {
  if (player.Error() != 0) throw EWriteError("Stream write error");
}

}  // namespace

void TForm1::StopMic(const WideString& args) {
  try {
    MediaPlayer1->Stop();
    MediaPlayer1->Save();
    RequireSavedRecording(*MediaPlayer1);
    const AnsiString name = Trim(WideToAnsi(args));
    RequireNameInTemp(name);  // so that no MP3 is ever written outside "temp"
    Application->ProcessMessages();
    const AnsiString wavePath = "temp" + Delimiter + name + ".wav";
    const AnsiString mp3Path = ChangeFileExt(wavePath, ".mp3");
    // The converter would wait for good on a FIFO or device of that name.
    if (FileExists(wavePath) && !RegularFileExists(wavePath))
      throw EFOpenError(Format(kOpenFileError, wavePath.c_str()));
    ConvertWavToMp3(wavePath, kBitRate, mp3Path);
    MediaPlayer1->Stop();
    MediaPlayer1->Eject();
    const AnsiString caption = LanguageText(0);
    Application->MessageBox(LanguageText(3), caption, MB_ICONINFORMATION);
  } catch (...) {
    const AnsiString caption = LanguageText(1);
    Application->MessageBox(LanguageText(4), caption, MB_ICONINFORMATION);
  }
}
