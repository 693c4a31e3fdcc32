/*
 * Reads a variant's text; a null one raises EVariantError instead of passing as empty.
 */
#include "platform/errors/Exceptions.h"
#include "platform/text/StringRoutines.h"
#include "platform/xml/XMLDocument.h"

AnsiString OleVariant::AsString() const {
  if (null_) throw EVariantError(Format(kVariantConvertError, "Null", "String"));
  return text_;
}
