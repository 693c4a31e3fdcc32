/*
 * Sends "mic" to the host and follows the recording from the name check to the notice at its end.
 * The command closes a running device, deletes the old file, lets pending messages run, writes a
 * file holding only a header, then opens the device on it and records. Hooks that run at the
 * messages step and before device calls look at the file in between, which is how the order is
 * proved. Other tests make one step fail and check what is left behind, and one takes unusual
 * names through saving, playing and drawing as well.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/FileRoutines.h"
#include "tests/unit/VoiceFixture.h"
#include "voice/WaveHeader.h"

namespace {

// What a fresh recording file holds before the device saves anything into it: the header and no
// samples.
std::string HeaderBytes() {
  const WaveHeaderBytes header = MakeWaveHeader(1, 16, 44100);
  return std::string(header.begin(), header.end());
}

}  // namespace

class Recording : public VoiceFixture {
 protected:
  void SetUp() override {
    StartHost();
    DeliverNotices();
  }
};

TEST_F(Recording, MicRunsItsStepsInOrderAndRecordsIntoAFreshHeaderOnlyFile) {
  course.Write("temp/lesson1.wav", "an old saved recording");
  // Logs the file's size, or its absence, at the moment of the call, so the file's state is
  // ordered among the device calls.
  const auto noteFile = [&](const std::string& when) {
    const std::string path = RecordingPath("lesson1");
    Note(when + ": " +
         (FileExists(path) ? std::to_string(course.Read("temp/lesson1.wav").size()) + " bytes"
                           : "no file"));
  };
  WhenMessagesRun([&] { noteFile("messages"); });
  // The hook runs before the device logs the call, so "open: 44 bytes" comes ahead of "Open" and
  // shows the header was written first.
  beforeDeviceCall = [&](const std::string& call) {
    if (call == "Open") noteFile("open");
  };
  // The blanks and the tab around the name are trimmed; the path checked below has none of them.
  Command("mic", " \tlesson1 ");
  EXPECT_EQ(Log(), (std::vector<std::string>{"messages: no file", "open: 44 bytes",
                                             "Open " + RecordingPath("lesson1"), "Record"}));
  EXPECT_EQ(course.Read("temp/lesson1.wav"), HeaderBytes());
  EXPECT_EQ(Form1->MediaPlayer1->FileName, RecordingPath("lesson1"));
  EXPECT_EQ(Form1->MediaPlayer1->DeviceType, dtAutoSelect);
  EXPECT_EQ(Form1->MediaPlayer1->Mode(), mpRecording);
  EXPECT_TRUE(dialogs->boxes.empty());
  EXPECT_TRUE(movie->variables.empty());
}

// "Close" has to come before "messages", because by the time messages run the old file is already
// gone.
TEST_F(Recording, MicAgainDropsTheRunningRecordingBeforeTheFileIsDeleted) {
  Command("mic", "lesson1");
  Log().clear();
  WhenMessagesRun([&] { Note("messages"); });
  Command("mic", "lesson1");
  EXPECT_EQ(Log(), (std::vector<std::string>{"Close", "messages",
                                             "Open " + RecordingPath("lesson1"), "Record"}));
  EXPECT_EQ(course.Read("temp/lesson1.wav"), HeaderBytes());
}

// Blanks are trimmed to an empty name, which is accepted: the path is then "temp/" + "" + ".wav".
TEST_F(Recording, EmptyAndBlankNamesRecordIntoDotWav) {
  for (const char* argument : {"", "   "}) {
    Command("mic", argument);
    EXPECT_EQ(course.Read("temp/.wav"), HeaderBytes()) << "[" << argument << "]";
    EXPECT_EQ(Form1->MediaPlayer1->FileName, course.Path() + "temp/.wav");
  }
  EXPECT_TRUE(dialogs->boxes.empty());
}

TEST_F(Recording, AMissingTempFolderShowsTheErrorBoxAndCreatesNothing) {
  // Removed only after the host has started, so it is the command itself that meets the missing
  // folder; it does not create it again.
  std::filesystem::remove_all(course.Path() + "temp");
  Command("mic", "lesson1");
  EXPECT_EQ(dialogs->boxes, std::vector<RecordedBox>{Box(2, 1, MB_ICONERROR)});
  EXPECT_FALSE(std::filesystem::exists(course.Path() + "temp"));
  EXPECT_EQ(Form1->MediaPlayer1->Mode(), mpNotReady);  // closed
  EXPECT_EQ(script->Count("Open"), 0u);
}

// The header is written before the open, so a failed open shows the box but leaves a 44-byte file.
TEST_F(Recording, ADeviceThatCannotOpenShowsTheErrorBoxAndLeavesThePlayerClosed) {
  script->openError = "The specified device is not open or is not recognized by MCI.";
  Command("mic", "lesson1");
  EXPECT_EQ(dialogs->boxes, std::vector<RecordedBox>{Box(2, 1, MB_ICONERROR)});
  EXPECT_EQ(course.Read("temp/lesson1.wav"), HeaderBytes());  // the header stays written
  EXPECT_EQ(script->Count("Record"), 0u);
}

// Unlike a failed open, a failed Record raises no box. Only the mode tells: the device is open but
// stopped.
TEST_F(Recording, ARefusedRecordCommandShowsNothingAndStaysOpenOnTheHeader) {
  script->recordError = 263;
  Command("mic", "lesson1");
  EXPECT_TRUE(dialogs->boxes.empty());
  EXPECT_EQ(Form1->MediaPlayer1->Mode(), mpStopped);  // open, not recording
  EXPECT_EQ(course.Read("temp/lesson1.wav"), HeaderBytes());
}

TEST_F(Recording, ANameThatWouldLeaveTempIsRefusedBeforeAnythingIsTouched) {
  course.Write("outside.wav", "keep");
  course.Write("temp/sub/x.wav", "keep");
  course.Write("temp/lesson1.wav", "playing");
  // A running playback makes a late check visible: if the name were tested after the first steps,
  // the log would hold a "Close" and the mode would have changed.
  Command("playMicSound", "lesson1");
  Log().clear();
  // "./x" is refused although it would lead into "temp", and "sub/x" although that folder exists,
  // so the rule goes by the name's form and not by where the path ends up.
  for (const char* name : {"../outside", "sub/x", "/tmp/marune-outside", "./x"}) {
    Command("mic", name);
    EXPECT_EQ(dialogs->boxes.back(), Box(2, 1, MB_ICONERROR)) << name;
  }
  EXPECT_EQ(dialogs->boxes.size(), 4u);
  EXPECT_EQ(course.Read("outside.wav"), "keep");
  EXPECT_EQ(course.Read("temp/sub/x.wav"), "keep");
  EXPECT_FALSE(std::filesystem::exists("/tmp/marune-outside.wav"));
  EXPECT_TRUE(Log().empty());  // not even the playback was closed
  EXPECT_EQ(Form1->MediaPlayer1->Mode(), mpPlaying);
}

// With ".wav" appended, dots alone never leave "temp": these are names like any other.
TEST_F(Recording, NamesWithTwoDotsAreRecordedSavedPlayedAndDrawnInTemp) {
  size_t converterRuns = 0;
  // ".." becomes the file "...wav", and the backslash in the fourth name is an ordinary character
  // in a Linux file name.
  for (const std::string name : {"take..2", "a..b", "..", "..\\x"}) {
    Command("mic", name);
    EXPECT_EQ(course.Read("temp/" + name + ".wav"), HeaderBytes()) << name;
    EXPECT_EQ(Form1->MediaPlayer1->Mode(), mpRecording) << name;
    DeliverNotices();

    // Differs for each name, so reading it back shows that this save replaced the header in this
    // very file.
    script->savedContent = "RIFF " + name;
    Command("stopMic", name);
    EXPECT_EQ(dialogs->boxes.back(), Box(3, 0, MB_ICONINFORMATION)) << name;
    EXPECT_EQ(course.Read("temp/" + name + ".wav"), "RIFF " + name);
    ASSERT_EQ(programs.Runs(kConverter).size(), ++converterRuns) << name;
    EXPECT_EQ(
        programs.Runs(kConverter).back().arguments,
        (std::vector<std::string>{"-b", "128", "temp/" + name + ".wav", "temp/" + name + ".mp3"}));
    DeliverNotices();

    Log().clear();
    Command("playMicSound", name);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Close", "Open " + RecordingPath(name), "Play"}))
        << name;

    // Drops what the completion notices set, so the single variable counted next is the one
    // "drawWave" sets.
    movie->variables.clear();
    Command("drawWave", name);
    ASSERT_EQ(movie->variables.size(), 1u) << name;
    EXPECT_EQ(movie->variables[0].first, "_root.wavePoint");
    DeliverNotices();
  }
  EXPECT_EQ(course.Read("temp/...wav"), "RIFF ..");
}

TEST_F(Recording, ACommandServedWhilePendingMessagesRunFindsTheOldFileGone) {
  course.Write("temp/lesson1.wav", "old");
  // Nests one command in another: "drawWave" is served inside "mic", after the delete and before
  // the new header. It finds nothing to draw, and the outer command still goes on to record.
  WhenMessagesRun([&] { Command("drawWave", "lesson1"); });
  Command("mic", "lesson1");
  EXPECT_TRUE(movie->variables.empty());  // drawWave found no file
  EXPECT_EQ(course.Read("temp/lesson1.wav"), HeaderBytes());
  EXPECT_EQ(Form1->MediaPlayer1->Mode(), mpRecording);
}

TEST_F(Recording, TheRecordingsEndDrawsANoticeThatFindsTheDeviceStopped) {
  Command("mic", "lesson1");
  DeliverNotices();
  EXPECT_TRUE(movie->variables.empty());
  // Ends the recording at the device without a "stopMic"; the variables follow only when the
  // queued notice is handled.
  script->Finish();
  DeliverNotices();
  EXPECT_EQ(MovieVariables(),
            (std::vector<std::string>{"_root.onUseMidi=false", "_root.langText.text=false"}));
  EXPECT_TRUE(Form1->MediaPlayer1->Notify());
}

// Has no SetUp that starts the host, because the test must write its own language file before
// StartHost.
class RecordingWithOneText : public VoiceFixture {};

TEST_F(RecordingWithOneText, ALookupThatFailsForTheBoxReachesTheDefaultExceptionBox) {
  course.Write("conf/language/en.xml",
               "<language><texts><text value=\"only\"/></texts></language>");
  StartHost();
  std::filesystem::remove_all(course.Path() + "temp");
  Command("mic", "lesson1");
  ASSERT_EQ(dialogs->boxes.size(), 1u);
  // The box needs texts 1 and 2 but only index 0 exists. The message names 1, so that text is
  // looked up first, and the failure replaces the intended box.
  EXPECT_EQ(dialogs->boxes[0],
            (RecordedBox{"List index out of bounds (1)", "marune", MB_ICONERROR}));
}
