#pragma once
// While it lives, libxml2's errors that belong to no parser context (encoding and output
// errors) are kept here instead of being printed; the previous handler comes back with its end,
// so nothing is shared between one load or save and the next.
#include <libxml/xmlerror.h>

#include "platform/text/AnsiString.h"

class XmlErrorScope {
 public:
  XmlErrorScope() : previous_(xmlStructuredError), previousContext_(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(this, Record);
  }
  ~XmlErrorScope() { xmlSetStructuredErrorFunc(previousContext_, previous_); }
  XmlErrorScope(const XmlErrorScope&) = delete;
  XmlErrorScope& operator=(const XmlErrorScope&) = delete;

  // The first error's message, without its line break; empty when there was none.
  const AnsiString& FirstError() const { return first_; }

 private:
  static void Record(void* data, xmlErrorPtr error) {
    auto* scope = static_cast<XmlErrorScope*>(data);
    if (!error || error->level < XML_ERR_ERROR || !scope->first_.empty()) return;
    AnsiString message = error->message ? error->message : "";
    while (!message.empty() && static_cast<unsigned char>(message.back()) <= 32) message.pop_back();
    scope->first_ = message;
  }

  xmlStructuredErrorFunc previous_;
  void* previousContext_;
  AnsiString first_;
};
