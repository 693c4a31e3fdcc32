/*
 * Gives the host one exception family, so that a catch for Exception takes every class declared
 * here, while a catch for EStreamError takes only failures to create, open, read or write a
 * stream. The message patterns at the end are shared texts; those with printf-style slots are
 * filled by Format where the exception is thrown.
 */
#pragma once
// The class library's exception classes: every failure of the host is one of these.
#include <exception>

#include "platform/text/AnsiString.h"

class Exception : public std::exception {
 public:
  explicit Exception(AnsiString message) : Message(std::move(message)) {}
  // The pointer belongs to Message and goes stale when the exception is destroyed or Message
  // changes.
  const char* what() const noexcept override { return Message.c_str(); }
  AnsiString Message;
};

// Base::Base inherits the explicit message constructor, so the subclasses need no code of their
// own. A base must be listed before the classes that derive from it.
#define MARUNE_EXCEPTION_CLASS(Name, Base) \
  class Name : public Base {               \
   public:                                 \
    using Base::Base;                      \
  };

MARUNE_EXCEPTION_CLASS(EMCIDeviceError, Exception)
MARUNE_EXCEPTION_CLASS(EStreamError, Exception)
MARUNE_EXCEPTION_CLASS(EFCreateError, EStreamError)
MARUNE_EXCEPTION_CLASS(EFOpenError, EStreamError)
MARUNE_EXCEPTION_CLASS(EWriteError, EStreamError)
MARUNE_EXCEPTION_CLASS(EReadError, EStreamError)
MARUNE_EXCEPTION_CLASS(EJPEG, Exception)
MARUNE_EXCEPTION_CLASS(EInvalidOperation, Exception)
MARUNE_EXCEPTION_CLASS(EOutOfResources, Exception)
MARUNE_EXCEPTION_CLASS(EOutOfMemory, Exception)
MARUNE_EXCEPTION_CLASS(EListError, Exception)
MARUNE_EXCEPTION_CLASS(EVariantError, Exception)
MARUNE_EXCEPTION_CLASS(EDOMParseError, Exception)
MARUNE_EXCEPTION_CLASS(EXMLDocError, Exception)

#undef MARUNE_EXCEPTION_CLASS

// The class library's message patterns that several layers raise.
inline constexpr const char* kListIndexError = "List index out of bounds (%d)";
inline constexpr const char* kVariantConvertError =
    "Could not convert variant of type (%s) into type (%s)";
inline constexpr const char* kCreateFileError = "Cannot create file %s";
inline constexpr const char* kOpenFileError = "Cannot open file %s";
inline constexpr const char* kNoDeviceOpen = "No MCI device open";
inline constexpr const char* kOutOfMemory = "Out of memory";
