#include "platform/flash/LinkPolicy.h"

#include <strings.h>

bool OpensOnDesktop(const std::string& uri) {
  for (const char* scheme : {"http://", "https://", "mailto:"})
    if (strncasecmp(uri.c_str(), scheme, std::char_traits<char>::length(scheme)) == 0) return true;
  return false;
}
