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

int32_t UsableDataSize(const unsigned char* header, int32_t headerBytes, int32_t fileBytes) {
  if (headerBytes < kWaveHeaderSize) return 0;
  return std::clamp(ReadInt32(header, kDataSizeOffset), int32_t{0}, fileBytes);
}

int32_t PointCount(int32_t dataSize) {
  return dataSize / kBytesPerPoint + (dataSize % kBytesPerPoint > 0 ? 1 : 0);
}

int32_t BytesForPoints(int32_t dataSize, int32_t fileBytes) {
  return std::min(fileBytes, std::max(kWaveHeaderSize, PointCount(dataSize)));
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

// The text depends only on the header, the file's length and the first byte of every point, so
// only those bytes are read: a long recording costs what its points cost. A file that cannot be
// opened, is not a regular file or is too long to hold ends the command after the player has
// been closed, setting nothing: like a missing file, it has no points to give.
void TForm1::DrawWave(const AnsiString& name) {
  if (!StaysInTemp(name) || !RegularFileExists(RecordingFile(name))) return;
  MediaPlayer1->Close();
  Application->ProcessMessages();
  unsigned char header[kWaveHeaderSize];
  int32_t headerRead = 0, dataSize = 0, wanted = 0, bytesRead = 0;
  try {
    TFileStream file(RecordingFile(name), TFileStream::fmOpenRead);
    const int32_t length = FileLength(file);
    if (length < 0) return;
    headerRead = file.Read(header, std::min(length, kWaveHeaderSize));
    dataSize = UsableDataSize(header, headerRead, length);
    wanted = BytesForPoints(dataSize, length);
    WaveBuffer = new char[static_cast<size_t>(wanted) + 1];
    std::memcpy(WaveBuffer, header, static_cast<size_t>(headerRead));
    bytesRead = headerRead + file.Read(WaveBuffer + headerRead, wanted - headerRead);
  } catch (const EFOpenError&) {
    return;
  }
  // A file cut short since its length was taken has no points beyond the bytes it still held.
  if (bytesRead < wanted) dataSize = UsableDataSize(header, headerRead, bytesRead);
  const auto points = static_cast<size_t>(PointCount(dataSize));
  SampleBuffer = new unsigned char[points];
  std::memset(SampleBuffer, 0, points);
  std::memcpy(SampleBuffer, WaveBuffer, points);
  SetFlashVariable(u"_root.wavePoint", WaveformText(SampleBuffer, dataSize));
  MediaPlayer1->Close();
  delete[] WaveBuffer;
  WaveBuffer = nullptr;
  delete[] SampleBuffer;
  SampleBuffer = nullptr;
}
