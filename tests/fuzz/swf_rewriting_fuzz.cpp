// Any file served as the movie: the rewriting never reads out of bounds, and what it changes
// is a whole uncompressed movie whose header states its length.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/flash/HostCallbacks.h"
#include "platform/flash/SwfRewriting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string actions = HostCallbackActions();
  const std::string movie(reinterpret_cast<const char*>(data), size);
  const std::string served = WithFrameOneActions(movie, actions);
  if (served == movie) return 0;
  if (served.compare(0, 3, "FWS") != 0) abort();
  uint32_t length = 0;
  for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<uint8_t>(served[4 + i]);
  if (length != served.size()) abort();
  return 0;
}
