/*
 * Sends the "playMicSound" command to the host against a scripted device and checks three results:
 * the order of device calls in the log, the variables set in the movie, and the boxes shown.
 * Notices wait in a queue until DeliverNotices runs, so a test can look at the state before and
 * after one is handled. The CompletionNotice tests mostly call the form's handler directly, with
 * mode readings chosen for it. Both variables are set once a reading says stopped.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include "tests/unit/VoiceFixture.h"

namespace {
const std::vector<std::string> kBothFalse = {"_root.onUseMidi=false", "_root.langText.text=false"};
}  // namespace

class Playback : public VoiceFixture {
 protected:
  void SetUp() override {
    // The command shows a box for a recording that does not exist, so the file has to be there
    // before a test plays "lesson1".
    course.Write("temp/lesson1.wav", "RIFF");
    StartHost();
    DeliverNotices();
  }
};

TEST_F(Playback, PlaysAnExistingRecordingFromItsStartAndSetsNothingUntilItEnds) {
  Command("playMicSound", "lesson1");
  EXPECT_EQ(Log(), (std::vector<std::string>{"Open " + RecordingPath("lesson1"), "Play"}));
  EXPECT_EQ(Form1->MediaPlayer1->FileName, RecordingPath("lesson1"));
  DeliverNotices();
  EXPECT_TRUE(movie->variables.empty());
  script->Finish();
  DeliverNotices();
  EXPECT_EQ(MovieVariables(), kBothFalse);
  EXPECT_TRUE(Form1->MediaPlayer1->Notify());
}

TEST_F(Playback, AMissingRecordingSetsBothVariablesThenShowsText9) {
  Command("mic", "lesson2");
  DeliverNotices();
  // Drops the calls "mic" made, so the log below starts with the first playback command.
  Log().clear();
  // Counts the variables at the moment the box opens: 2 means both were set before it, not after.
  dialogs->whileOpen = [&](const RecordedBox&) {
    Note("box: " + std::to_string(movie->variables.size()));
  };
  for (const char* name : {"lesson3", "../temp/lesson1", "sub/lesson1"}) {
    Command("playMicSound", name);
    EXPECT_EQ(dialogs->boxes.back(), (RecordedBox{"text 9", "marune", MB_OK})) << name;
  }
  // Only the first command finds a device to close, so there is one "Close" for three commands.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Close", "box: 2"}));  // the recording ended
  // Three refused names at two variables each; names with a slash are treated like a missing file,
  // even where one exists.
  EXPECT_EQ(MovieVariables().size(), 6u);
  EXPECT_EQ(Form1->MediaPlayer1->Mode(), mpNotReady);
}

TEST_F(Playback, PlayingAgainRestartsAndTheNoticesItDrawsFindTheDevicePlaying) {
  Command("playMicSound", "lesson1");
  DeliverNotices();  // handles nothing yet: playback is running
  Form1->MediaPlayer1->SetNotify(true);
  // Count works on the log, so clearing it also restarts the "Mode" count that is checked below.
  Log().clear();
  Command("playMicSound", "lesson1");
  EXPECT_EQ(Log(), (std::vector<std::string>{"Close", "Open " + RecordingPath("lesson1"), "Play"}));
  DeliverNotices();  // the cut-short playback's and the Close's notices
  EXPECT_TRUE(movie->variables.empty());
  EXPECT_EQ(script->Count("Mode"), 4u);  // each notice read the mode twice: not stopped
  script->Finish();
  DeliverNotices();
  EXPECT_EQ(MovieVariables(), kBothFalse);
}

// A failed open is no missing file: the device's own message is shown with the error icon, and
// neither variable is set.
TEST_F(Playback, AFailingOpenReachesTheDefaultBoxAndTheNextPlayStartsAfresh) {
  script->openError = "The specified file cannot be played on the specified MCI device.";
  Command("playMicSound", "lesson1");
  EXPECT_EQ(dialogs->boxes,
            (std::vector<RecordedBox>{{script->openError, "marune", MB_ICONERROR}}));
  EXPECT_TRUE(movie->variables.empty());
  script->openError.clear();
  Command("playMicSound", "lesson1");
  EXPECT_EQ(Form1->MediaPlayer1->Mode(), mpPlaying);
}

class CompletionNotice : public Playback {};

TEST_F(CompletionNotice, TheModeDecidesThroughTheNameTestOrTheSecondReading) {
  const struct {
    std::vector<int> readings;
    bool stopped;
    size_t reads;
  } cases[] = {
      {{mpStopped}, true, 1},
      {{mpPlaying, mpPlaying}, false, 2},
      {{mpRecording, mpRecording}, false, 2},
      {{7, mpStopped}, true, 2},  // out of range: "Not ready" fails, the second reading decides
      {{7, 7}, false, 2},
      {{-1, mpStopped}, true, 2},
      {{mpPlaying, mpStopped}, true, 2},
  };
  Command("playMicSound", "lesson1");
  for (const auto& c : cases) {
    movie->variables.clear();
    Log().clear();
    // Successive Mode calls take these values in turn. For {mpPlaying, mpStopped} the first
    // reading is not stopped, the second is, so both variables are set after 2 reads; {mpStopped}
    // settles it after 1.
    script->modeReadings.assign(c.readings.begin(), c.readings.end());
    Form1->MediaPlayer1Notify(Form1->MediaPlayer1);
    EXPECT_EQ(MovieVariables(), c.stopped ? kBothFalse : std::vector<std::string>{})
        << c.readings[0];
    EXPECT_EQ(script->Count("Mode"), c.reads) << c.readings[0];
    EXPECT_TRUE(Form1->MediaPlayer1->Notify());
  }
}

TEST_F(CompletionNotice, ANoticeWhileRecordingSetsNothing) {
  Form1->MediaPlayer1->SetNotify(true);
  Command("mic", "lesson1");  // its Open asks for a notice, handled while recording
  DeliverNotices();
  EXPECT_TRUE(movie->variables.empty());
  EXPECT_TRUE(Form1->MediaPlayer1->Notify());
}

TEST_F(CompletionNotice, AnEjectingDeviceUsesUpTheRequestOnlyAfterTheVariables) {
  script->canEject = true;
  Command("playMicSound", "lesson1");
  Form1->MediaPlayer1->SetNotify(true);
  // Sets the mode by hand because Finish would queue a notice too, and the pending check below is
  // meant for the Eject's notice alone.
  script->mode = mpStopped;
  Form1->MediaPlayer1Notify(Form1->MediaPlayer1);
  EXPECT_EQ(MovieVariables(), kBothFalse);
  EXPECT_TRUE(Form1->MediaPlayer1->Notify());    // Eject used it up; step 5 switched it on again
  EXPECT_TRUE(g_main_context_pending(nullptr));  // the Eject's own notice
  script->canEject = false;  // a stopped device that ejects would draw notices without end
  DeliverNotices();          // the Eject's own notice
  // Two variables from the direct call and two from the queued notice.
  EXPECT_EQ(MovieVariables().size(), 4u);
}
