#pragma once
// Which addresses a movie may hand to the desktop: web pages and mail, nothing else.
#include <string>

// Whether `uri` is an http, https or mailto address (the scheme in any letter case).
bool OpensOnDesktop(const std::string& uri);
