#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "host/UnitGlobals.h"
#include "tests/support/HostFixture.h"

class StartUp : public HostFixture {};

TEST_F(StartUp, FindsTheCourseFromTheExecutableAndSendsTheMovieToFrame20) {
  StartHost();
  EXPECT_EQ(AppPath, course.Path());
  EXPECT_EQ(Delimiter, "/");
  ASSERT_EQ(movie->movies.size(), 1u);
  EXPECT_EQ(movie->movies[0], course.Path() + "version.txt");
  // Comparing the whole list also rules out a second jump to another frame.
  EXPECT_EQ(movie->frames, std::vector<int>{20});
  EXPECT_EQ(WideToAnsi(Form1->ShockwaveFlash1->Movie()), course.Path() + "version.txt");
}

TEST_F(StartUp, ShowsTheWindowWithItsCaptionAndTheMovieFillingIt) {
  StartHost();
  EXPECT_EQ(Application->MainForm, Form1);
  EXPECT_STREQ(gtk_window_get_title(Form1->Window()), "MaRuNe Chinese Level 1");
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(Form1->Window())));
  EXPECT_EQ(Form1->ShockwaveFlash1->Align(), alClient);
  EXPECT_EQ(Form1->ActiveControl(), Form1->ShockwaveFlash1);
  EXPECT_FALSE(Form1->MediaPlayer1->Visible);
  EXPECT_FALSE(Form1->MediaPlayer1->AutoRewind);
  EXPECT_EQ(Application->Title(), "marune");
}

// "MARUNE.x.y" is cut at its first dot to "MARUNE", then all but the first letter is lower-cased,
// giving "Marune"; a first letter that is already small stays small.
TEST_F(StartUp, TheTitleIsTheFileNameToItsFirstDotWithTheLettersAfterTheFirstLowerCased) {
  StartHost();
  const std::pair<const char*, const char*> cases[] = {
      {"marune", "marune"}, {"Marune.bin", "Marune"}, {"MARUNE.x.y", "Marune"}, {"a", "a"}};
  // The path changes after the host has started, so the title has to be worked out from it at each
  // call and not remembered.
  for (const auto& [file, title] : cases) {
    system->executablePath = course.Path() + file;
    EXPECT_EQ(Application->Title(), title) << file;
  }
}

TEST_F(StartUp, PaintAndResizeGiveTheMovieTheFocusAndTheClientArea) {
  StartHost();
  for (auto handler : {&TForm1::FormPaint, &TForm1::FormResize}) {
    // Clearing the active control first makes each handler set it anew; otherwise the value left
    // by start-up or by the previous handler would pass.
    Form1->SetActiveControl(nullptr);
    (Form1->*handler)(Form1);
    EXPECT_EQ(Form1->ActiveControl(), Form1->ShockwaveFlash1);
    EXPECT_EQ(gtk_window_get_focus(Form1->Window()), Form1->ShockwaveFlash1->Widget());
    EXPECT_EQ(Form1->ShockwaveFlash1->Align(), alClient);
  }
}

// A movie backend whose loading fails, to see where start-up stops.
class FailingMovieBackend : public RecordingMovieBackend {
 public:
  void LoadMovie(const AnsiString&) override { throw Exception("movie failed"); }
};

TEST_F(StartUp, AnExceptionEndsFormShowWithOneBoxAndTheWindowIsShownAllTheSame) {
  // The factory must be replaced before StartHost, which creates the movie through it.
  makeMovie = [] { return std::make_unique<FailingMovieBackend>(); };
  StartHost();
  ASSERT_EQ(dialogs->boxes.size(), 1u);
  EXPECT_EQ(dialogs->boxes[0], (RecordedBox{"movie failed", "marune", MB_ICONERROR}));
  EXPECT_TRUE(movie->frames.empty());  // the later steps did not run
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(Form1->Window())));
}
