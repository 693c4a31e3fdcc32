// The web view's choices made from outside text: the preferred languages from the locale, and
// which of a movie's links go to the desktop.
#include <gtest/gtest.h>

#include "platform/flash/LinkPolicy.h"
#include "platform/flash/PreferredLanguages.h"

// The charset and the modifier are cut off, "_" becomes "-", and names that end up equal appear
// once, so the de_DE variants give a single "de-DE". C, POSIX and malformed names drop out, and
// "en-US" closes the list unless it is already there.
TEST(PreferredLanguages, TurnsLocaleNamesIntoLanguageTagsThatRuffleAccepts) {
  using List = std::vector<std::string>;
  const struct {
    List locale, tags;
  } cases[] = {
      {{"C"}, {"en-US"}},
      {{"POSIX", "C.UTF-8", "C"}, {"en-US"}},
      {{"de_DE.UTF-8@euro", "de_DE.UTF-8", "de_DE", "de.UTF-8", "de", "C"},
       {"de-DE", "de", "en-US"}},
      {{"zh_CN.GB2312", "zh_CN", "zh", "C"}, {"zh-CN", "zh", "en-US"}},
      {{"en_US.UTF-8", "en_US", "en", "C"}, {"en-US", "en"}},
      {{"sr_RS@latin", "sr"}, {"sr-RS", "sr", "en-US"}},
      {{"x", "123_AB", "de_D E", ""}, {"en-US"}},
      {{}, {"en-US"}},
  };
  for (const auto& c : cases) EXPECT_EQ(PreferredLanguages(c.locale), c.tags) << c.locale.size();
}

// Schemes match in upper or lower case, but "httpx" does not pass as "http", and a bare "http:"
// with nothing after it is refused too.
TEST(LinkPolicy, HandsOnlyWebAndMailAddressesToTheDesktop) {
  for (const char* uri :
       {"http://example.org/", "HTTPS://example.org/a?b", "mailto:a@b.c", "MailTo:a@b.c"})
    EXPECT_TRUE(OpensOnDesktop(uri)) << uri;
  for (const char* uri : {"file:///etc/passwd", "javascript:alert(1)", "marune://course/x",
                          "FSCommand:quit", "ftp://example.org/", "httpx://a", "", "http:"})
    EXPECT_FALSE(OpensOnDesktop(uri)) << uri;
}
