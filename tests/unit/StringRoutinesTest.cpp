/*
 * Pins down the text helpers on byte strings and UTF-16 strings: trimming, path splitting,
 * conversion both ways and formatting. The tests share no state, and they concentrate on inputs
 * where bytes and characters differ or where a delimiter or dot stands in an unusual place.
 */
#include <gtest/gtest.h>

#include "platform/text/AnsiString.h"
#include "platform/text/StringRoutines.h"

// Bytes must be compared as unsigned: as signed values, those above 127 are negative and would be
// trimmed as if they were 32 or less.
TEST(Trim, RemovesBytesOf32OrLessAtBothEndsOnly) {
  const struct {
    AnsiString in, out;
  } cases[] = {
      {"lesson1", "lesson1"},
      {" lesson1 ", "lesson1"},
      {"\t lesson 1\r\n", "lesson 1"},
      {"   ", ""},
      {"", ""},
      {AnsiString("\x01x\x1f", 3), "x"},
      {"\xe4\xb8\xad ", "\xe4\xb8\xad"},  // bytes above 127 stay
  };
  for (const auto& c : cases) EXPECT_EQ(Trim(c.in), c.out) << "[" << c.in << "]";
}

TEST(PathRoutines, ExtractFilePathKeepsTheLastDelimiter) {
  EXPECT_EQ(ExtractFilePath("/opt/course/Course.exe"), "/opt/course/");
  EXPECT_EQ(ExtractFilePath("/opt/WINDOWS"), "/opt/");
  EXPECT_EQ(ExtractFilePath("/opt/course/"), "/opt/course/");
  EXPECT_EQ(ExtractFilePath("Course.exe"), "");
}

// In "te.mp/lesson" the only dot belongs to the folder, so the extension is appended and the
// folder keeps its name.
TEST(PathRoutines, ChangeFileExtReplacesOnlyTheLastComponentsExtension) {
  EXPECT_EQ(ChangeFileExt("temp/lesson1.wav", ".mp3"), "temp/lesson1.mp3");
  EXPECT_EQ(ChangeFileExt("temp/lesson.1.wav", ".mp3"), "temp/lesson.1.mp3");
  EXPECT_EQ(ChangeFileExt("temp/.wav", ".mp3"), "temp/.mp3");
  EXPECT_EQ(ChangeFileExt("te.mp/lesson", ".mp3"), "te.mp/lesson.mp3");
}

TEST(PathRoutines, AnsiLastCharTakesAWholeCharacter) {
  EXPECT_EQ(AnsiLastChar("/opt/course/"), "/");
  EXPECT_EQ(AnsiLastChar("\xe4\xb8\xad"), "\xe4\xb8\xad");
  EXPECT_EQ(AnsiLastChar(""), "");
}

TEST(TextConversion, WideTextRunsToItsFirstZeroAndRoundTrips) {
  // The explicit length keeps the zero and "cd" in the input, so it is the conversion that stops
  // there.
  EXPECT_EQ(WideToAnsi(WideString(u"ab\0cd", 5)), "ab");
  EXPECT_EQ(WideToAnsi(u""), "");
  const WideString mixed = u"é中<>&\"'\U0001F600";
  EXPECT_EQ(AnsiToWide(WideToAnsi(mixed)), mixed);
}

TEST(TextConversion, UnpairedSurrogatesAndInvalidBytesBecomeQuestionMarks) {
  // A lone half of a surrogate pair costs one question mark, and its neighbours survive.
  EXPECT_EQ(WideToAnsi(WideString{u'a', 0xD800, u'b'}), "a?b");
  EXPECT_EQ(WideToAnsi(WideString{0xDC00}), "?");
  EXPECT_EQ(WideToAnsi(WideString{u'x', 0xD83D}), "x?");
  EXPECT_EQ(AnsiToWide("a\xff"
                       "b"),
            u"a?b");
  // Invalid bytes are replaced one by one, so two of them give two marks.
  EXPECT_EQ(AnsiToWide("\xc0\xaf"), u"??");  // overlong "/"
  EXPECT_EQ(AnsiToWide("\xe4\xb8"), u"??");  // cut short
}

TEST(Format, FillsThePattern) {
  EXPECT_EQ(Format("List index out of bounds (%d)", 9), "List index out of bounds (9)");
  // The long argument shows that the result is not cut to some fixed buffer size.
  EXPECT_EQ(Format("%s", AnsiString(3000, 'x').c_str()).size(), 3000u);
}
