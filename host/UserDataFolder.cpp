/*
 * Composes the path as text only, without touching the disk: /w/Windows, ann and / give
 * /w/Documents and Settings/ann/Application Data/marune/.
 */
#include "host/UserDataFolder.h"

#include "platform/text/StringRoutines.h"

AnsiString ComposeUserDataPath(const AnsiString& windowsFolder, const AnsiString& logonName,
                               const AnsiString& delimiter) {
  return ExtractFilePath(windowsFolder) + "Documents and Settings" + delimiter + logonName +
         delimiter + "Application Data" + delimiter + "marune" + delimiter;
}
