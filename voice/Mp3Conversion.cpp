#include "voice/Mp3Conversion.h"

#include <string>

#include "host/MainWindow.h"
#include "platform/shell/CommandLine.h"
#include "platform/shell/ProgramRun.h"
#include "platform/system/CacheFolder.h"

namespace {
constexpr const char* kConverter = "wavToMp3.exe";
// The converter once ran in a minimised window; here its progress output would fill the
// learner's terminal.
constexpr const char* kConverterLog = "wavToMp3.log";
}  // namespace

AnsiString Mp3ParameterText(const AnsiString& wavePath, int bitRate, const AnsiString& mp3Path) {
  return "-b " + std::to_string(bitRate) + " " + QuoteArgument(wavePath) + " " +
         QuoteArgument(mp3Path);
}

// Neither the exit code nor the MP3 file is looked at: only the converter's end counts.
void TForm1::ConvertWavToMp3(const AnsiString& wavePath, int bitRate, const AnsiString& mp3Path) {
  ShellExecuteInfo info;
  info.File = kConverter;
  info.Arguments = {"-b", std::to_string(bitRate), wavePath, mp3Path};
  info.Parameters = Mp3ParameterText(wavePath, bitRate, mp3Path);
  info.OutputLog = HostCacheFile(kConverterLog);
  ShellExecuteEx(info);
  info.Process.Wait();
  info.Process.Close();
}
