#pragma once
// Making a user folder exist, as a desktop session does at login.
#include "platform/text/AnsiString.h"

// Creates `folder` with its missing parents (mode 0755) when it lies inside `home`, the real
// location of both compared, so that a link cannot lead the creation elsewhere. A folder that
// exists already, or lies outside the home, is left as it is. Returns whether the folder exists.
bool MakeFolderInHome(const AnsiString& folder, const AnsiString& home);
