/*
 * Checks that MailText copies a path into its mailto text unchanged, even with spaces, percent
 * signs or quotes.
 */
#include <gtest/gtest.h>

#include "score/MailText.h"

TEST(MailText, WrapsThePathUnencodedInThirtySevenFixedCharacters) {
  const AnsiString paths[] = {
      "/home/anna/Desktop/score1.JPG",
      "/home/anna/My Desk 100%20 & co?/score12.JPG",
      "/home/anna/\"quoted\"\\back/score2.JPG",
      "/home/анна/桌面/score3.JPG",
      "",
  };
  for (const AnsiString& p : paths) {
    const AnsiString text = MailText(p);
    EXPECT_EQ(text, "mailto: ?Subject= &Body= &Attach=\"\"" + p + "\"\"");
    // 35 characters stand before the path and two after it.
    EXPECT_EQ(text.size(), 37 + p.size()) << p;
  }
}
