#include "voice/WaveformPoints.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "host/MainWindow.h"
#include "platform/files/FileRoutines.h"
#include "platform/files/TFileStream.h"
#include "platform/ui/TApplication.h"
#include "voice/RecordingFile.h"
#include "voice/WaveHeader.h"

WideString WaveformText(const unsigned char* samples, int32_t dataSize) {
  WideString text;
  for (int32_t i = 0; i < dataSize; i += kBytesPerPoint) {
    const int point = 256 - samples[i / kBytesPerPoint];
    text += u'-';
    for (const char digit : std::to_string(point)) text += static_cast<char16_t>(digit);
    if (dataSize - i <= kBytesPerPoint) break;  // so that i never overflows near the top
  }
  return text;
}

int32_t UsableDataSize(const unsigned char* bytes, int32_t bytesRead) {
  if (bytesRead < kWaveHeaderSize) return 0;
  return std::clamp(ReadInt32(bytes, kDataSizeOffset), int32_t{0}, bytesRead);
}

namespace {

// The file's length as the 32-bit value the buffers are sized by; -1 when it does not fit.
int32_t FileLength(TFileStream& file) {
  const int64_t end = file.Seek(0, TFileStream::soFromEnd);
  const int64_t start = file.Seek(0, TFileStream::soFromBeginning);
  const int64_t length = end - start;
  if (end < 0 || start < 0 || length >= std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(length);
}

}  // namespace

// A file that cannot be opened, or that is too long to hold, ends the command after the player
// has been closed, setting nothing: like a missing file, it has no points to give.
void TForm1::DrawWave(const AnsiString& name) {
  if (!StaysInTemp(name) || !FileExists(RecordingFile(name))) return;
  MediaPlayer1->Close();
  Application->ProcessMessages();
  int32_t bytesRead = 0;
  try {
    TFileStream file(RecordingFile(name), TFileStream::fmOpenRead);
    const int32_t length = FileLength(file);
    if (length < 0) return;
    WaveBuffer = new char[static_cast<size_t>(length) + 1];
    bytesRead = file.Read(WaveBuffer, length);
  } catch (const EFOpenError&) {
    return;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(WaveBuffer);
  const int32_t dataSize = UsableDataSize(bytes, bytesRead);
  SampleBuffer = new unsigned char[static_cast<size_t>(dataSize)];
  std::memset(SampleBuffer, 0, static_cast<size_t>(dataSize));
  std::memcpy(SampleBuffer, WaveBuffer, static_cast<size_t>(dataSize));
  SetFlashVariable(u"_root.wavePoint", WaveformText(SampleBuffer, dataSize));
  MediaPlayer1->Close();
  delete[] WaveBuffer;
  WaveBuffer = nullptr;
  delete[] SampleBuffer;
  SampleBuffer = nullptr;
}
