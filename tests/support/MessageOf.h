#pragma once
// The message of the class-library exception E that `work` raises, or "(nothing raised)".
#include <functional>

#include "platform/text/AnsiString.h"

template <class E>
AnsiString MessageOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const E& e) {
    return e.Message;
  }
  return "(nothing raised)";
}
