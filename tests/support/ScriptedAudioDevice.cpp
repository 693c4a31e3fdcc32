/*
 * Records the save, then returns the scripted error before touching the file, or replaces the
 * file's content.
 */
#include "tests/support/ScriptedAudioDevice.h"

#include <fstream>

int ScriptedAudioDevice::Save(const AnsiString& path) {
  script_->calls.push_back("Save " + path);
  if (script_->saveError != 0) return script_->saveError;
  if (!script_->savedContent.empty())
    std::ofstream(path, std::ios::binary | std::ios::trunc) << script_->savedContent;
  return 0;
}
