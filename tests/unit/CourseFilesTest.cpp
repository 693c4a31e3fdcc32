/*
 * Tests how the host reads the course's settings and language files at its start, and how commands
 * write changed settings back. A table of starts writes one variant of the files per row and
 * checks the boxes, the globals that start-up reached and the movie's state. The remaining tests
 * cover reading language texts by position and the commands changeLanguage and changeSkin, whose
 * results they read from the file on disk. Entries are found by position, not by element name, so
 * a change to the sample files must keep their order, comments included.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>

#include "host/LanguageTexts.h"
#include "host/UnitGlobals.h"
#include "platform/errors/Exceptions.h"
#include "platform/xml/XMLDocument.h"
#include "tests/support/HostFixture.h"
#include "tests/support/MessageOf.h"

namespace {

// Compared character by character, so the spacing and punctuation must stay exactly as they are.
constexpr const char* kMissing = "Can not find some files , Pls exit this course!";
const RecordedBox kMissingBox{kMissing, "marune", MB_OK};

// The box of an exception that reached the default handler. Its error icon sets it apart from
// kMissingBox, which start-up shows with MB_OK.
RecordedBox ErrorBox(const AnsiString& message) { return {message, "marune", MB_ICONERROR}; }

// Makes the settings group child 0 of the root, where the host looks for it. Within the group,
// entry 1 is the language and entry 2 the skin.
std::string Settings(const std::string& group) {
  return "<?xml version=\"1.0\"?>\n<course>\n  <settings>\n" + group +
         "\n  </settings>\n</course>\n";
}

// Numbers the values from 0, so a text tells its own position: Entries(2, "t") gives "t0" and
// "t1".
std::string Entries(int count, const std::string& prefix) {
  std::string entries;
  for (int i = 0; i < count; ++i) {
    entries += "    <text value=\"" + prefix + std::to_string(i) + "\"/>\n";
  }
  return entries;
}

std::string Language(const std::string& entries) {
  return "<language>\n  <texts>\n" + entries + "  </texts>\n</language>\n";
}

const std::string kGroup =
    "<course value=\"x\"/>\n    <language value=\"en\"/>\n    <skin value=\"blue\"/>";

// One start of the host over a course whose files the row writes; what the user saw and the
// state that start-up reached.
struct StartRow {
  const char* name;
  // Runs before the host starts and changes the complete course that the fixture provides.
  std::function<void(const TempFolder&)> course;
  std::vector<RecordedBox> boxes;
  // True as soon as the settings file has parsed, even when reading the language from it then
  // fails.
  bool settingsLoaded;
  // Stays empty when start-up fails before it has read the identifier, but is kept when only the
  // language file is at fault.
  AnsiString languageId;
  std::optional<AnsiString> text0;  // language text 0 when the list was loaded
};

// GoogleTest finds this function by its argument type and prints the row's name in a failure
// instead of the bytes of the struct.
void PrintTo(const StartRow& row, std::ostream* out) { *out << row.name; }

// remove_all takes files and folders alike and does not fail when the path is missing.
void Remove(const TempFolder& course, const std::string& relative) {
  std::filesystem::remove_all(course.Path() + relative);
}

// The rows follow the order of start-up: the settings file, its group, the language identifier,
// then the language file. A failure at one step leaves the state of the later steps unset, and the
// first row shows that the unchanged course starts without a box.
const StartRow kStartRows[] = {
    {"Complete", [](const TempFolder&) {}, {}, true, "en", "text 0"},
    {"NoSettingsFile",
     [](const TempFolder& c) { Remove(c, "conf/common.xml"); },
     {kMissingBox},
     false,
     "",
     std::nullopt},
    {"SettingsPathIsAFolder",
     [](const TempFolder& c) {
       // The path still exists, but a folder in place of the file has to count as a missing file,
       // not as a parse error.
       Remove(c, "conf/common.xml");
       c.MakeFolder("conf/common.xml");
     },
     {kMissingBox},
     false,
     "",
     std::nullopt},
    {"SettingsDoNotParse",
     [](const TempFolder& c) { c.Write("conf/common.xml", "<course>\n  <settings>\n</course>"); },
     {ErrorBox("Opening and ending tag mismatch: settings line 2 and course\nLine: 3\n</course>")},
     false,
     "",
     std::nullopt},
    {"RootWithoutChildren",
     [](const TempFolder& c) { c.Write("conf/common.xml", "<course/>"); },
     {ErrorBox("List index out of bounds (0)")},
     true,
     "",
     std::nullopt},
    {"CommentInPlaceOfTheGroup",
     [](const TempFolder& c) {
       // The comment is child 0 of the root and is taken for the group. It has no children, so the
       // lookup of position 1 fails although a settings element follows.
       c.Write("conf/common.xml", "<course><!-- settings --><settings/></course>");
     },
     {ErrorBox("List index out of bounds (1)")},
     true,
     "",
     std::nullopt},
    {"GroupWithOneChild",
     [](const TempFolder& c) { c.Write("conf/common.xml", Settings("<a value=\"en\"/>")); },
     {ErrorBox("List index out of bounds (1)")},
     true,
     "",
     std::nullopt},
    {"NoValueAtPosition1",
     [](const TempFolder& c) {
       // Attribute names are case-sensitive in XML, so "value" is missing here and reads as Null.
       c.Write("conf/common.xml", Settings("<a value=\"x\"/><language Value=\"en\"/>"));
     },
     {ErrorBox("Could not convert variant of type (Null) into type (String)")},
     true,
     "",
     std::nullopt},
    {"CommentBeforeTheLanguageEntryTakesItsPosition",
     [](const TempFolder& c) {
       // The comment stands at position 1 and pushes the language to 2. A comment has no
       // attributes, so its value reads as Null.
       c.Write("conf/common.xml", Settings("<a value=\"x\"/>\n<!-- language -->\n"
                                           "<language value=\"en\"/><skin value=\"blue\"/>"));
     },
     {ErrorBox("Could not convert variant of type (Null) into type (String)")},
     true,
     "",
     std::nullopt},
    {"IndentationAndLaterCommentsDoNotShiftPositions",
     [](const TempFolder& c) {
       // Line breaks and tabs do not count as children: b stays at position 1. The comment after
       // it takes position 2, which start-up does not need.
       c.Write("conf/common.xml",
               "<course>\r\n\t<settings>\r\n\t\t<a value=\"x\"/>\r\n\t\t<b value=\"en\"/>\r\n"
               "\t\t<!-- skin -->\r\n\t</settings>\r\n\t<!-- more -->\r\n</course>");
     },
     {},
     true,
     "en",
     "text 0"},
    {"NoLanguageFile",
     [](const TempFolder& c) { c.Write("conf/common.xml", Settings("<a/><b value=\"de\"/>")); },
     {kMissingBox},
     true,
     "de",
     std::nullopt},
    {"LanguagePathIsAFolder",
     [](const TempFolder& c) {
       // The identifier "de" is expected in the result because it is stored before its file is
       // looked for.
       c.Write("conf/common.xml", Settings("<a/><b value=\"de\"/>"));
       c.MakeFolder("conf/language/de.xml");
     },
     {kMissingBox},
     true,
     "de",
     std::nullopt},
    {"LanguageFileDoesNotParse",
     [](const TempFolder& c) { c.Write("conf/language/en.xml", "<language><texts>"); },
     {ErrorBox("Premature end of data in tag texts line 1\nLine: 1\n<language><texts>")},
     true,
     "en",
     std::nullopt},
    {"LanguageRootWithoutChildren",
     [](const TempFolder& c) { c.Write("conf/language/en.xml", "<language>\n</language>"); },
     {ErrorBox("List index out of bounds (0)")},
     true,
     "en",
     std::nullopt},
    {"BlanksAroundTheIdentifierStayInThePath",
     [](const TempFolder& c) {
       // Start-up does not trim the identifier, unlike changeLanguage, which trims its argument
       // before storing it.
       c.Write("conf/common.xml", Settings("<a/><b value=\" en \"/>"));
       c.Write("conf/language/ en .xml", Language(Entries(10, "blank ")));
     },
     {},
     true,
     " en ",
     "blank 0"},
    {"EmptyIdentifierLooksForDotXml",
     [](const TempFolder& c) {
       // The file name is the identifier followed by ".xml", so an empty identifier leads to
       // conf/language/.xml.
       c.Write("conf/common.xml", Settings("<a/><b value=\"\"/>"));
       c.Write("conf/language/.xml", Language(Entries(10, "empty ")));
     },
     {},
     true,
     "",
     "empty 0"},
    {"EmptyIdentifierWithoutItsFile",
     [](const TempFolder& c) { c.Write("conf/common.xml", Settings("<a/><b value=\"\"/>")); },
     {kMissingBox},
     true,
     "",
     std::nullopt},
    {"GB2312LanguageFile",
     [](const TempFolder& c) {
       c.Write("conf/common.xml", Settings("<a/><b value=\"zh\"/>"));
       // The bytes of the text are in the encoding that the file declares, so the row passes only
       // if loading converts them to the encoding of the expected string.
       c.Write("conf/language/zh.xml",
               "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<language><texts>\n"
               "<text value=\"\xC2\xBC\xD2\xF4\"/>\n</texts></language>");  // 录音
     },
     {},
     true,
     "zh",
     "录音"},
    {"UTF16SettingsFile",
     [](const TempFolder& c) {
       // These two bytes are the byte order mark of little-endian UTF-16. Each ASCII character
       // then becomes itself and a zero byte, so "<" is written as 3C 00.
       std::string bytes = "\xFF\xFE";
       for (char ch :
            "<?xml version=\"1.0\" encoding=\"UTF-16\"?><c><s><a/><b value=\"en\"/></s></c>") {
         // The loop over a string literal also visits its terminating zero, which must not get
         // into the file.
         if (ch) bytes += std::string{ch, '\0'};
       }
       c.Write("conf/common.xml", bytes);
     },
     {},
     true,
     "en",
     "text 0"},
};

class StartUpFiles : public HostFixture, public ::testing::WithParamInterface<StartRow> {};

}  // namespace

TEST_P(StartUpFiles, ShowsWhatFailedKeepsWhatWasReachedAndTheMoviePlaysOn) {
  const StartRow& row = GetParam();
  // The files have to be changed before StartHost, which reads them.
  row.course(course);
  StartHost();
  EXPECT_EQ(dialogs->boxes, row.boxes);
  EXPECT_EQ(CommonDoc != nullptr, row.settingsLoaded);
  EXPECT_EQ(LanguageId, row.languageId);
  // The optional carries two expectations: whether the list exists at all and, if so, its first
  // text. Without a list, LanguageText would raise.
  EXPECT_EQ(LanguageTexts != nullptr, row.text0.has_value());
  if (row.text0) {
    EXPECT_EQ(LanguageText(0), *row.text0);
  }
  // Whatever failed before, the movie is sent to frame 20 once, the window is shown and the
  // program goes on.
  EXPECT_EQ(movie->frames, std::vector<int>{20});
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(Form1->Window())));
  EXPECT_FALSE(Application->Terminated());
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, StartUpFiles, ::testing::ValuesIn(kStartRows),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

class CourseFiles : public HostFixture {
 protected:
  std::string SettingsFile() const { return course.Read("conf/common.xml"); }
  // Parses the file from disk at each call, so it sees what was saved and not what CommonDoc holds
  // in memory. Get(0) is the settings group and i the position within it.
  AnsiString SavedEntry(int i) const {
    return LoadXMLDocument(course.Path() + "conf/common.xml")
        ->DocumentElement()
        ->ChildNodes()
        ->Get(0)
        ->ChildNodes()
        ->Get(i)
        ->GetAttribute("value")
        .AsString();
  }
};

}  // namespace

TEST_F(CourseFiles, LanguageTextReadsItsEntryAtEachCallAndFailsOnlyForWhatItReads) {
  // Positions 0 to 4 hold t0 to t4, 5 has no value, 6 an empty one, 7 is the comment and 8 holds
  // t8. Position 9 is the first beyond the end.
  course.Write("conf/language/en.xml",
               Language(Entries(5, "t") + "    <text/>\n    <text value=\"\"/>\n" +
                        "    <!-- no entry -->\n    <text value=\"t8\"/>\n"));  // nine entries
  StartHost();
  ASSERT_TRUE(dialogs->boxes.empty());  // the entry without "value" does no harm unread
  EXPECT_EQ(LanguageText(0), "t0");
  EXPECT_EQ(LanguageText(4), "t4");
  EXPECT_EQ(LanguageText(6), "");
  EXPECT_EQ(LanguageText(8), "t8");
  EXPECT_EQ(MessageOf<EVariantError>([] { LanguageText(5); }),
            "Could not convert variant of type (Null) into type (String)");
  EXPECT_EQ(MessageOf<EVariantError>([] { LanguageText(7); }),
            "Could not convert variant of type (Null) into type (String)");
  EXPECT_EQ(MessageOf<EListError>([] { LanguageText(9); }), "List index out of bounds (9)");

  // The change shows at the next call, so LanguageText reads the loaded document and keeps no copy
  // of the texts.
  LanguageTexts->Get(0)->SetAttribute("value", "changed");
  EXPECT_EQ(LanguageText(0), "changed");
}

TEST_F(CourseFiles, WithoutALanguageListLanguageTextRaisesTheMissingFilesMessage) {
  std::filesystem::remove_all(course.Path() + "conf/language");
  StartHost();
  // The text is that of the box at start-up, but here it reaches the caller as an exception.
  EXPECT_EQ(MessageOf<Exception>([] { LanguageText(0); }), kMissing);
}

TEST_F(CourseFiles, AnEmptyTextListFailsForEveryPosition) {
  // The list exists but has no entries, so the error names the position instead of the missing
  // files.
  course.Write("conf/language/en.xml", "<language><texts/></language>");
  StartHost();
  EXPECT_EQ(MessageOf<EListError>([] { LanguageText(0); }), "List index out of bounds (0)");
}

TEST_F(CourseFiles, ChangeLanguageStoresTheTrimmedArgumentAndWritesTheWholeFileOnly) {
  // The extra attributes, the comment and the second element play no part in the command. They are
  // there to show that saving keeps what it does not change.
  course.Write("conf/common.xml",
               "<course a=\"1\">\n  <settings>\n    <course value=\"x\" k=\"v\"/>\n"
               "    <language value=\"en\"/>\n    <skin value=\"blue\"/>\n    <!-- end -->\n"
               "  </settings>\n  <other value=\"o\"/>\n</course>\n");
  StartHost();
  Command("changeLanguage", " fr ");
  EXPECT_EQ(SavedEntry(1), "fr");
  EXPECT_EQ(SavedEntry(0), "x");
  EXPECT_EQ(SavedEntry(2), "blue");
  const std::string saved = SettingsFile();
  // Looked up as pieces of text, so the test does not depend on how the saved file is indented.
  for (const char* kept : {"a=\"1\"", "k=\"v\"", "<!-- end -->", "<other value=\"o\"/>"}) {
    EXPECT_NE(saved.find(kept), std::string::npos) << kept;
  }
  // nothing else happens: the run goes on in the language of its start
  EXPECT_TRUE(dialogs->boxes.empty());
  EXPECT_TRUE(movie->variables.empty());
  EXPECT_EQ(LanguageId, "en");
  EXPECT_EQ(LanguageText(0), "text 0");

  // An empty argument is stored like any other and does not leave the old value in place.
  Command("changeLanguage", "");
  EXPECT_EQ(SavedEntry(1), "");
}

TEST_F(CourseFiles, ChangeSkinWritesPosition2AndAnEarlierLanguageChangeWithIt) {
  StartHost();
  CommonDoc->DocumentElement()->ChildNodes()->Get(0)->ChildNodes()->Get(1)->SetAttribute(
      "value", "zh");  // changed in memory only, as a failed save leaves it
  // The tab and the line break are trimmed from the argument. The save writes the whole document,
  // so the language changed in memory goes to disk as well.
  Command("changeSkin", "\tred\n");
  EXPECT_EQ(SavedEntry(2), "red");
  EXPECT_EQ(SavedEntry(1), "zh");
  EXPECT_TRUE(dialogs->boxes.empty());
}

TEST_F(CourseFiles, AGroupOfTwoTakesALanguageButNoSkinAndNoGroupTakesNeither) {
  course.Write("conf/common.xml", Settings("<a value=\"x\"/><b value=\"en\"/>"));
  StartHost();
  Command("changeLanguage", "fr");
  // Read between the two commands, so that the comparison below shows that the failed skin change
  // wrote nothing.
  const std::string written = SettingsFile();
  Command("changeSkin", "red");
  EXPECT_EQ(dialogs->boxes, std::vector{ErrorBox("List index out of bounds (2)")});
  EXPECT_EQ(SettingsFile(), written);
  EXPECT_EQ(SavedEntry(1), "fr");
}

TEST_F(CourseFiles, ASettingsDocumentWithoutAGroupIsNeitherChangedNorWritten) {
  course.Write("conf/common.xml", "<course>\n</course>\n");
  StartHost();
  // Start-up has already shown a box of its own for this file, and only the boxes of the two
  // commands are to be compared.
  dialogs->boxes.clear();
  Command("changeLanguage", "fr");
  Command("changeSkin", "red");
  EXPECT_EQ(dialogs->boxes, (std::vector{ErrorBox("List index out of bounds (0)"),
                                         ErrorBox("List index out of bounds (0)")}));
  EXPECT_EQ(SettingsFile(), "<course>\n</course>\n");
}

TEST_F(CourseFiles, WithoutASettingsDocumentTheChangeCommandsRaiseTheMissingFilesMessage) {
  std::filesystem::remove(course.Path() + "conf/common.xml");
  StartHost();
  dialogs->boxes.clear();
  Command("changeLanguage", "fr");
  Command("changeSkin", "red");
  EXPECT_EQ(dialogs->boxes, (std::vector{ErrorBox(kMissing), ErrorBox(kMissing)}));
  // A failed command must not create the settings file either.
  EXPECT_FALSE(std::filesystem::exists(course.Path() + "conf/common.xml"));
}

TEST_F(CourseFiles, AFailedSaveShowsTheErrorAndTheNextSaveWritesTheKeptValue) {
  StartHost();
  const std::string conf = course.Path() + "conf";
  // With the folder moved away the save fails, while the loaded document stays in memory with the
  // new language set.
  std::filesystem::rename(conf, course.Path() + "conf-away");
  Command("changeLanguage", "fr");
  EXPECT_EQ(dialogs->boxes, std::vector{ErrorBox("Cannot save file " + conf +
                                                 "/common.xml. No such file or directory")});
  std::filesystem::rename(course.Path() + "conf-away", conf);
  // The skin's save writes the whole document, so the "fr" whose own save failed reaches the disk
  // with it.
  Command("changeSkin", "red");
  EXPECT_EQ(SavedEntry(1), "fr");
  EXPECT_EQ(SavedEntry(2), "red");
}

TEST_F(CourseFiles, TheSettingsFileIsNotWrittenAtStartUpOrAtTheEndOfTheRun) {
  const std::string before = SettingsFile();
  // The time is compared besides the content, because writing the same content again would leave
  // the bytes equal.
  const auto written = std::filesystem::last_write_time(course.Path() + "conf/common.xml");
  StartHost();
  StopHost();
  EXPECT_EQ(SettingsFile(), before);
  EXPECT_EQ(std::filesystem::last_write_time(course.Path() + "conf/common.xml"), written);
}

TEST_F(CourseFiles, WhileTheMissingFilesBoxIsOpenCommandsWorkOnTheSettingsAlreadyLoaded) {
  std::filesystem::remove(course.Path() + "conf/language/en.xml");
  // Must be set before StartHost, since the box opens during start-up. The command then runs
  // inside that box, when the settings are loaded but the language list is missing.
  dialogs->whileOpen = [this](const RecordedBox&) { Command("changeSkin", "red"); };
  StartHost();
  EXPECT_EQ(dialogs->boxes, std::vector{kMissingBox});
  EXPECT_EQ(SavedEntry(2), "red");
  EXPECT_EQ(SavedEntry(1), "en");
}
