#pragma once
// The course's settings file and the start-up message for missing course files.
#include "platform/text/AnsiString.h"

inline constexpr const char* kMissingCourseFiles =
    "Can not find some files , Pls exit this course!";

// AppPath + "conf" + Delimiter + "common.xml", built afresh from the globals.
AnsiString SettingsPath();
