/*
 * Runs when the window is shown: fills the path globals, sees to the user's data folder, starts
 * the movie and then loads the settings and language files, whose paths are built from those
 * globals.
 */
#include "host/MainWindow.h"
#include "host/UnitGlobals.h"
#include "host/UserDataFolder.h"
#include "platform/files/FileRoutines.h"
#include "platform/text/StringRoutines.h"
#include "platform/ui/TApplication.h"

namespace {
constexpr const char* kMovieFile = "version.txt";
constexpr int kStartFrame = 20;
}  // namespace

void TForm1::FormShow(TObject* /*Sender*/) {
  AppPath = ExtractFilePath(Application->ExeName());
  // AppPath keeps its closing delimiter, so its last character is the delimiter itself.
  Delimiter = AnsiLastChar(AppPath);

  SystemQueries& system = *Application->Backends().System;
  UserDataPath = ComposeUserDataPath(system.WindowsDirectory(), system.UserName(), Delimiter);
  if (!DirectoryExists(UserDataPath)) CreateDir(UserDataPath);

  ShockwaveFlash1->SetMovie(AnsiToWide(AppPath + kMovieFile));
  ShockwaveFlash1->GotoFrame(kStartFrame);

  LoadCourseFiles();
}
