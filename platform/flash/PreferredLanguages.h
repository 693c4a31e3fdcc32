#pragma once
// The web view's preferred languages, from the locale: Ruffle refuses to start on a tag such as
// "C", which is what WebKit reports under LANG=C.
#include <string>
#include <vector>

// Language tags for locale names as the C library lists them ("de_DE.UTF-8@euro" gives
// "de-DE"), in their order, without duplicates; "C", "POSIX" and malformed names are left out,
// and "en-US" ends the list so that it is never empty.
std::vector<std::string> PreferredLanguages(const std::vector<std::string>& localeNames);

// The same for the running process's locale.
std::vector<std::string> PreferredLanguages();
