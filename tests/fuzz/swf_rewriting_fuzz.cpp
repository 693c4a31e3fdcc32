// Any file served as the movie: the rewriting (the host's actions, the start-up jump, the device
// fonts' names) and the stage colour's reading never read out of bounds, and what the rewriting
// changes is a whole uncompressed movie whose header states its length.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/flash/HostCallbacks.h"
#include "platform/flash/SwfRewriting.h"

namespace {
void CheckServed(const std::string& movie, const std::string& served) {
  if (served == movie) return;
  if (served.compare(0, 3, "FWS") != 0) abort();
  uint32_t length = 0;
  for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<uint8_t>(served[4 + i]);
  if (length != served.size()) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string actions = HostCallbackActions(), jump = GotoFrameActions(20);
  static const std::map<std::string, std::string> fonts = {{"_sans", "Noto Sans CJK SC"}};
  const std::string movie(reinterpret_cast<const char*>(data), size);
  CheckServed(movie, WithFrameOneActions(movie, actions, jump));
  CheckServed(movie, WithDeviceFontsRenamed(movie, fonts));
  StageColour(movie);
  return 0;
}
