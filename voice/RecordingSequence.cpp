#include "host/LanguageTexts.h"
#include "host/MainWindow.h"
#include "platform/files/FileRoutines.h"
#include "platform/text/StringRoutines.h"
#include "platform/ui/TApplication.h"
#include "voice/RecordingFile.h"

namespace {

// The recording format: the header written before recording is the only place it appears.
constexpr uint16_t kChannels = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr int32_t kSampleRate = 44100;

}  // namespace

void TForm1::RecordMic(const WideString& args) {
  try {
    const AnsiString name = Trim(WideToAnsi(args));
    RequireNameInTemp(name);  // before anything is closed, deleted or written
    MediaPlayer1->Close();
    if (FileExists(RecordingFile(name))) DeleteFile(RecordingFile(name));
    Application->ProcessMessages();
    WriteWaveHeader(kChannels, kBitsPerSample, kSampleRate, RecordingFile(name));
    MediaPlayer1->DeviceType = dtAutoSelect;
    MediaPlayer1->FileName = RecordingFile(name);
    MediaPlayer1->Close();
    MediaPlayer1->Open();
    MediaPlayer1->StartRecording();
  } catch (...) {
    const AnsiString caption = LanguageText(1);
    Application->MessageBox(LanguageText(2), caption, MB_ICONERROR);
  }
}
