#include "score/MailText.h"

AnsiString MailText(const AnsiString& snapshotPath) {
  // Blank recipient, subject and body; the path goes in exactly as it is.
  return "mailto: ?Subject= &Body= &Attach=\"\"" + snapshotPath + "\"\"";
}
