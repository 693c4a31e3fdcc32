#pragma once
// The main window: the Flash player filling the client area, the hidden media player, and every
// handler and method that the host's subsystems give it.
#include <cstdint>

#include "platform/flash/TShockwaveFlash.h"
#include "platform/media/TMediaPlayer.h"
#include "platform/text/AnsiString.h"
#include "platform/ui/TForm.h"

class TForm1 : public TForm {
 public:
  // Components and handlers of the form description.
  TShockwaveFlash* ShockwaveFlash1 = nullptr;
  TMediaPlayer* MediaPlayer1 = nullptr;
  // Buffers of one "drawWave" command; null outside it.
  char* WaveBuffer = nullptr;
  unsigned char* SampleBuffer = nullptr;

  void FormShow(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void ShockwaveFlash1FSCommand(TObject* Sender, const WideString& command, const WideString& args);
  void MediaPlayer1Notify(TObject* Sender);

  explicit TForm1(TComponent* Owner);

  // Sets one movie variable; name and value pass whole.
  void SetFlashVariable(const WideString& name, const WideString& value);

  // Settings and language files.
  void LoadCourseFiles();
  void ChangeLanguage(const AnsiString& id);
  void ChangeSkin(const AnsiString& id);

  // Voice practice. "mic" and "stopMic" take the raw argument: they narrow and trim it inside
  // their own failure guard.
  void RecordMic(const WideString& args);
  void StopMic(const WideString& args);
  void PlayMicSound(const AnsiString& name);
  void DrawWave(const AnsiString& name);
  void WriteWaveHeader(uint16_t channels, uint16_t bitsPerSample, int32_t sampleRate,
                       const AnsiString& path);
  void ConvertWavToMp3(const AnsiString& wavePath, int bitRate, const AnsiString& mp3Path);

  // "openFile": the program's folder followed by the untrimmed argument, when that names a
  // course file the opener may be given.
  void OpenCourseFile(const WideString& args);

 private:
  void ReadFormDescription();
  void FocusMovie();
};

extern TForm1* Form1;
