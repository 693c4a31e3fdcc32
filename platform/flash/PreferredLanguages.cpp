/*
 * Turns locale names into language tags: a name is cut down and checked, then added unless it came
 * out empty or is already listed. "en-US" goes through the same check, so it keeps an earlier
 * place if the locale gave it one. The overload without arguments feeds in GLib's list for the
 * process.
 */
#include "platform/flash/PreferredLanguages.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

namespace {

// "ll_CC.codeset@modifier" → "ll-CC"; empty when it is no language name.
std::string LanguageTag(const std::string& localeName) {
  std::string tag = localeName.substr(0, localeName.find_first_of(".@"));
  std::replace(tag.begin(), tag.end(), '_', '-');
  const size_t languageLength = tag.find('-') == std::string::npos ? tag.size() : tag.find('-');
  // "C" has one letter and "POSIX" five, so both are dropped here.
  if (languageLength < 2 || languageLength > 3) return "";
  for (size_t i = 0; i < tag.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(tag[i]);
    if (i < languageLength ? !std::isalpha(c) : !(std::isalnum(c) || c == '-')) return "";
  }
  return tag;
}

}  // namespace

std::vector<std::string> PreferredLanguages(const std::vector<std::string>& localeNames) {
  std::vector<std::string> tags;
  auto add = [&tags](const std::string& tag) {
    if (!tag.empty() && std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
  };
  for (const std::string& name : localeNames) add(LanguageTag(name));
  add("en-US");
  return tags;
}

std::vector<std::string> PreferredLanguages() {
  std::vector<std::string> names;
  for (const char* const* name = g_get_language_names(); *name; ++name) names.emplace_back(*name);
  return PreferredLanguages(names);
}
