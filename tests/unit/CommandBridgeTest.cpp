/*
 * Sends commands to the host as the movie would and checks what comes of them: unknown names, the
 * end of the program, the opening of course files, long variable values and exceptions that leave
 * a handler. The host fixture records message boxes and what the movie receives, while a fake
 * xdg-open records the arguments of its runs. The opener's runs have to be waited for before they
 * can be compared, and a test that expects no run of a refused file gives it time to appear.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/FakePrograms.h"
#include "tests/support/HostFixture.h"

class CommandBridge : public HostFixture {
 protected:
  void SetUp() override {
    programs.Add("xdg-open");
    StartHost();
  }
  FakePrograms programs;
};

TEST_F(CommandBridge, NamesThatAreNotServedExactlyDoNothing) {
  // Several names differ from a served one only in case or by a blank at either end, so they would
  // be served if the host folded or trimmed command names.
  for (const char* name : {"MIC", "Mic", " mic", "mic ", "", "exitexe", "EXITEXE", " exitExe",
                           "openfile", "sendscore", "unknown"}) {
    Command(name, "lesson1");
    // Checked after each name, as one variant of exitExe taken for the real one would end the
    // program. The brackets make blanks visible in the failure text.
    EXPECT_FALSE(Application->Terminated()) << "[" << name << "]";
  }
  EXPECT_TRUE(dialogs->boxes.empty());
  EXPECT_TRUE(movie->variables.empty());
  EXPECT_TRUE(programs.Runs("xdg-open").empty());
}

TEST_F(CommandBridge, ExitExeClosesTheWindowAndEndsTheLoopAfterTheHandlerReturns) {
  Command("exitExe", "whatever");
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(Form1->Window())));
  Application->Run();  // returns at once: the loop has been asked to end
}

TEST_F(CommandBridge, OpenFileHandsTheProgramsFolderAndTheUntrimmedArgumentToTheOpener) {
  // The folder's path ends in a slash and the argument is simply appended, so an empty argument
  // opens the folder itself. The last case would arrive changed or split if a shell read it.
  const struct {
    AnsiString argument;
    AnsiString opened;
  } cases[] = {
      {"docs/lesson 1.pdf", course.Path() + "docs/lesson 1.pdf"},
      {" docs/a.pdf", course.Path() + " docs/a.pdf"},
      {"", course.Path()},
      {"it's \"quoted\"; $(x)", course.Path() + "it's \"quoted\"; $(x)"},
  };
  // Runs add up over the cases, so the count to wait for goes 1, 2, 3, 4 and the newest run is the
  // last one.
  size_t runs = 0;
  for (const auto& c : cases) {
    Command("openFile", c.argument);
    ASSERT_TRUE(programs.WaitForRuns("xdg-open", ++runs)) << c.argument;
    const ProgramRun run = programs.Runs("xdg-open").back();
    EXPECT_EQ(run.arguments, std::vector<std::string>{c.opened});
  }
  EXPECT_TRUE(dialogs->boxes.empty());
}

TEST_F(CommandBridge, OpenFileHandsTheOpenerCourseFilesOnly) {
  course.Write("docs/lesson1.html", "<p>lesson</p>");
  course.Write("evil.desktop", "[Desktop Entry]\nExec=sh\n");
  course.Write("Also.DESKTOP", "[Desktop Entry]\nExec=sh\n");
  std::filesystem::permissions(course.Write("bin/wavToMp3.exe", "#!/bin/sh\n"),
                               std::filesystem::perms::owner_all);
  course.Write("docs/run.sh", "#!/bin/sh\n");
  std::filesystem::permissions(course.Path() + "docs/run.sh", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  // Eight ".." steps from the end of this chain lead back to the course folder. Folded as text
  // after "down", the first step removes "down" and the other seven climb out of the course.
  course.MakeFolder("a/b/c/d/e/f/g/h");
  std::filesystem::create_directory_symlink("/etc", course.Path() + "link");
  std::filesystem::create_directory_symlink(course.Path() + "docs", course.Path() + "inner");
  std::filesystem::create_directory_symlink(course.Path() + "a/b/c/d/e/f/g/h",
                                            course.Path() + "down");
  std::filesystem::create_symlink(course.Path() + "evil.desktop", course.Path() + "notes.txt");
  std::filesystem::create_symlink(course.Path() + "bin/wavToMp3.exe", course.Path() + "tool.txt");
  const char* refused[] = {
      "../../../../etc/passwd",
      "link/secret.txt",  // a link out of the course, to a file that is not there
      "link/passwd",
      "../outside.desktop",
      "evil.desktop",
      "Also.DESKTOP",
      "missing.desktop",
      "bin/wavToMp3.exe",
      "docs/run.sh",
      "notes.txt",  // a link to a desktop entry
      "tool.txt",   // a link to a program
      "missing/../../etc/passwd",
      "missing/../docs/lesson1.html",  // only the missing folder could answer the ".."
      // Inside the course as the kernel reads it (down is eight folders deep), outside once the
      // ".." steps are folded first, as an opener may do.
      "down/../../../../../../../../etc/passwd",
  };
  const char* handedOver[] = {"docs/lesson1.html",
                              "docs/missing.pdf",
                              "",
                              " docs/a.pdf",
                              "inner/lesson1.html",
                              "docs/",
                              "docs/../docs/lesson1.html"};
  // The refused arguments go first, so a run that one of them started would be among those
  // collected below and break the comparison.
  for (const char* argument : refused) Command("openFile", argument);
  std::vector<std::string> expected;
  for (const char* argument : handedOver) {
    Command("openFile", argument);
    expected.push_back(course.Path() + argument);
  }
  ASSERT_TRUE(programs.WaitForRuns("xdg-open", expected.size()));
  // The condition never holds, so the main loop runs for the full time.
  RunUntil([] { return false; }, 300);  // a run that should not be there has time to show
  std::vector<std::string> opened;
  for (const ProgramRun& run : programs.Runs("xdg-open")) {
    ASSERT_EQ(run.arguments.size(), 1u);
    opened.push_back(run.arguments[0]);
  }
  // Separate processes may report in another order than they were started. Sorting removes that
  // difference but keeps duplicates, so a file opened twice still fails the test.
  std::sort(opened.begin(), opened.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(opened, expected);
  EXPECT_TRUE(dialogs->boxes.empty());
}

TEST_F(CommandBridge, OpenFileWithoutAnyOpenerShowsNothing) {
  // PATH is cut down to the fake programs' folder, so that an opener installed on the machine
  // cannot be found once the fake one is removed.
  setenv("PATH", programs.Folder().c_str(), 1);
  std::remove((programs.Folder() + "xdg-open").c_str());
  Command("openFile", "missing.pdf");
  EXPECT_TRUE(dialogs->boxes.empty());
}

TEST_F(CommandBridge, SetFlashVariablePassesLongValuesWhole) {
  WideString value;
  // The running alphabet makes a lost or misplaced piece show in the comparison, not just a wrong
  // length.
  for (int i = 0; i < 3000; ++i) value += static_cast<char16_t>(u'a' + i % 26);
  // Characters beyond ASCII and those with a meaning in markup or quoted strings must arrive as
  // they are, not escaped.
  value += u"中é<>&\"'";
  Form1->SetFlashVariable(u"_root.wavePoint", value);
  ASSERT_EQ(movie->wideValues.size(), 1u);
  EXPECT_EQ(movie->wideValues[0], value);
  EXPECT_EQ(movie->variables[0].first, "_root.wavePoint");
}

TEST_F(CommandBridge, AnExceptionLeavingAHandlerReachesTheDefaultBoxAndTheNextCommandRuns) {
  Form1->ShockwaveFlash1->OnFSCommand = [](TObject*, const WideString&, const WideString&) {
    throw EMCIDeviceError("No MCI device open");
  };
  Command("playMicSound", "x");
  ASSERT_EQ(dialogs->boxes.size(), 1u);
  EXPECT_EQ(dialogs->boxes[0], (RecordedBox{"No MCI device open", "marune", MB_ICONERROR}));
  Form1->ShockwaveFlash1->OnFSCommand = [](TObject*, const WideString&, const WideString&) {
    throw 42;  // not a class-library exception: a box without text
  };
  // That this handler runs at all shows that the exception of the first command did not stop the
  // delivery of later ones.
  Command("x");
  ASSERT_EQ(dialogs->boxes.size(), 2u);
  EXPECT_EQ(dialogs->boxes[1].text, "");
}
