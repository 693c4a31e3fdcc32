#include <gtest/gtest.h>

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
  for (const char* name : {"MIC", "Mic", " mic", "mic ", "", "exitexe", "EXITEXE", " exitExe",
                           "openfile", "sendscore", "unknown"}) {
    Command(name, "lesson1");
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
  const struct {
    AnsiString argument;
    AnsiString opened;
  } cases[] = {
      {"docs/lesson 1.pdf", course.Path() + "docs/lesson 1.pdf"},
      {" docs/a.pdf", course.Path() + " docs/a.pdf"},
      {"", course.Path()},
      {"it's \"quoted\"; $(x)", course.Path() + "it's \"quoted\"; $(x)"},
  };
  size_t runs = 0;
  for (const auto& c : cases) {
    Command("openFile", c.argument);
    ASSERT_TRUE(programs.WaitForRuns("xdg-open", ++runs)) << c.argument;
    const ProgramRun run = programs.Runs("xdg-open").back();
    EXPECT_EQ(run.arguments, std::vector<std::string>{c.opened});
  }
  EXPECT_TRUE(dialogs->boxes.empty());
}

TEST_F(CommandBridge, OpenFileWithoutAnyOpenerShowsNothing) {
  setenv("PATH", programs.Folder().c_str(), 1);
  std::remove((programs.Folder() + "xdg-open").c_str());
  Command("openFile", "missing.pdf");
  EXPECT_TRUE(dialogs->boxes.empty());
}

TEST_F(CommandBridge, SetFlashVariablePassesLongValuesWhole) {
  WideString value;
  for (int i = 0; i < 3000; ++i) value += static_cast<char16_t>(u'a' + i % 26);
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
  Command("x");
  ASSERT_EQ(dialogs->boxes.size(), 2u);
  EXPECT_EQ(dialogs->boxes[1].text, "");
}
