#include "platform/shell/CommandLine.h"

namespace {

bool NeedsQuotes(const AnsiString& argument) {
  return argument.find_first_of(" \t\n\v\"") != AnsiString::npos;
}

}  // namespace

AnsiString QuoteArgument(const AnsiString& argument) {
  if (!NeedsQuotes(argument)) return argument;
  AnsiString quoted = "\"";
  size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only before a double quote.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');  // so that the closing quote stays a quote
  quoted += '"';
  return quoted;
}
