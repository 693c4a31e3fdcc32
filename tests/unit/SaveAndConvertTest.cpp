/*
 * Follows "stopMic" from the running recording to the final box. The command stops the device,
 * saves into the file "mic" opened, lets pending messages run, starts the converter with paths
 * built from its own argument, waits for it, stops the device again and shows success or failure.
 * Device calls, converter runs and notes from hooks share one log, so a single comparison proves
 * the order. The failing cases break one step each and check that no later step ran. The last two
 * tests cover the text form of the converter's arguments.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/DeviceErrors.h"
#include "platform/shell/CommandLine.h"
#include "tests/unit/VoiceFixture.h"
#include "voice/Mp3Conversion.h"

class SaveAndConvert : public VoiceFixture {
 protected:
  void SetUp() override {
    StartHost();
    DeliverNotices();
  }
  // "mic" for `name`, with every notice it drew handled, and a clean log.
  void Record(const std::string& name) {
    Command("mic", name);
    DeliverNotices();
    Log().clear();
  }
  // The log entry of one converter run, with its arguments joined by blanks. The paths are
  // relative, so they depend on the current folder.
  static std::string Converted(const std::string& name) {
    return "Convert -b 128 temp/" + name + ".wav temp/" + name + ".mp3";
  }
};

TEST_F(SaveAndConvert, StopMicSavesThenConvertsThenStopsAndShowsTheSuccessBox) {
  Record("lesson1");
  script->savedContent = "RIFF recorded";
  WhenMessagesRun([&] { Note("messages"); });
  dialogs->whileOpen = [&](const RecordedBox&) { Note("box"); };
  Command("stopMic", "lesson1");
  // "Mode" is the recording's notice being handled while messages run. The device is already
  // stopped, so one reading is enough. The box comes last, after the second "Stop".
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "Stop", "Save " + RecordingPath("lesson1"), "messages", "Mode",
                       "Convert -b 128 temp/lesson1.wav temp/lesson1.mp3", "Stop", "box"}));
  EXPECT_EQ(dialogs->boxes, std::vector<RecordedBox>{Box(3, 0, MB_ICONINFORMATION)});
  EXPECT_EQ(course.Read("temp/lesson1.wav"), "RIFF recorded");
  ASSERT_EQ(programs.Runs(kConverter).size(), 1u);
  // The course path ends in a slash, and parent_path only takes that off, so both sides name the
  // same folder.
  EXPECT_EQ(std::filesystem::path(programs.Runs(kConverter)[0].currentFolder),
            std::filesystem::path(course.Path()).parent_path());
  EXPECT_EQ(Form1->MediaPlayer1->Mode(), mpStopped);  // stays open on the saved file
}

TEST_F(SaveAndConvert, TheRecordingsNoticeIsHandledBeforeTheConversionAndTheSecondStopDrawsOne) {
  Record("lesson1");
  Command("stopMic", "lesson1");
  // The recording's notice, handled at the pending-messages step, found the device stopped.
  EXPECT_EQ(MovieVariables(),
            (std::vector<std::string>{"_root.onUseMidi=false", "_root.langText.text=false"}));
  // Clears what the first notice set; the same two values below can then only come from the second
  // Stop's notice.
  movie->variables.clear();
  DeliverNotices();  // the second Stop asked for a notice: the device is still stopped
  EXPECT_EQ(MovieVariables(),
            (std::vector<std::string>{"_root.onUseMidi=false", "_root.langText.text=false"}));
}

// The recording is always made as "lesson1" here while "stopMic" gets another name. The save still
// goes into the mic's file, but the converter is given the other name's paths. Quotes and blanks
// reach it unchanged, as parts of one argument.
TEST_F(SaveAndConvert, TheConverterGetsThePathsOfTheStopMicNameAsFourArguments) {
  const struct {
    const char* argument;
    std::vector<std::string> arguments;
  } cases[] = {
      {"  lesson1\t", {"-b", "128", "temp/lesson1.wav", "temp/lesson1.mp3"}},
      {"", {"-b", "128", "temp/.wav", "temp/.mp3"}},
      {"lesson.1", {"-b", "128", "temp/lesson.1.wav", "temp/lesson.1.mp3"}},
      {"my lesson \"1\"", {"-b", "128", "temp/my lesson \"1\".wav", "temp/my lesson \"1\".mp3"}},
      {"other", {"-b", "128", "temp/other.wav", "temp/other.mp3"}},
  };
  size_t runs = 0;
  for (const auto& c : cases) {
    Record("lesson1");
    Command("stopMic", c.argument);
    ASSERT_EQ(programs.Runs(kConverter).size(), ++runs) << c.argument;
    EXPECT_EQ(programs.Runs(kConverter).back().arguments, c.arguments);
    EXPECT_EQ(script->Count("Save " + RecordingPath("lesson1")), 1u) << "saved into the mic's file";
  }
}

// The first Stop already fails on a closed device, so the command goes straight to the failure
// box.
TEST_F(SaveAndConvert, WithoutAnOpenDeviceTheFailureBoxComesAtOnceWithNoSaveOrConversion) {
  Command("stopMic", "lesson1");
  EXPECT_EQ(dialogs->boxes, std::vector<RecordedBox>{Box(4, 1, MB_ICONINFORMATION)});
  EXPECT_EQ(script->Count("Save"), 0u);
  EXPECT_TRUE(programs.Runs(kConverter).empty());
}

TEST_F(SaveAndConvert, ACommandThatClosesThePlayerDuringPendingMessagesMakesTheSecondStopFail) {
  Record("lesson1");
  course.Write("temp/lesson1.wav", std::string(44, 'x'));
  // "drawWave" is served inside "stopMic", between the save and the conversion, and leaves the
  // player closed.
  WhenMessagesRun([&] { Command("drawWave", "lesson1"); });
  Command("stopMic", "lesson1");
  // The converter runs before the second Stop, so the failure box appears although the save and
  // the conversion have both been done.
  EXPECT_EQ(programs.Runs(kConverter).size(), 1u);
  EXPECT_EQ(dialogs->boxes, std::vector<RecordedBox>{Box(4, 1, MB_ICONINFORMATION)});
}

TEST_F(SaveAndConvert, ASaveTheDeviceReportsAsNotWrittenShowsTheFailureBoxAndStartsNoConverter) {
  for (int error : {int(kDeviceNotSaved), int(kDeviceRecordingCut)}) {
    Record("lesson1");
    script->saveError = error;
    Command("stopMic", "lesson1");
    EXPECT_EQ(dialogs->boxes.back(), Box(4, 1, MB_ICONINFORMATION)) << error;
    // No "Mode" entry follows the save: the command ends before the pending messages run, so the
    // recording's notice is still waiting.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Stop", "Save " + RecordingPath("lesson1")}));
  }
  EXPECT_TRUE(programs.Runs(kConverter).empty());
  script->saveError = 0;  // the next save that goes through is reported as saved
  Record("lesson1");
  Command("stopMic", "lesson1");
  EXPECT_EQ(dialogs->boxes.back(), Box(3, 0, MB_ICONINFORMATION));
  EXPECT_EQ(programs.Runs(kConverter).size(), 1u);
}

// "mic" refuses such a name before touching anything, but here the device is stopped and the
// recording saved first, into the mic's own file. The name only matters for the converter's paths.
TEST_F(SaveAndConvert, ANameThatWouldLeaveTempFailsAfterTheSaveAndStartsNoConverter) {
  for (const char* name : {"../escape", "a/b", "/tmp/escape"}) {
    Record("lesson1");
    Command("stopMic", name);
    EXPECT_EQ(dialogs->boxes.back(), Box(4, 1, MB_ICONINFORMATION)) << name;
    EXPECT_EQ(Log(), (std::vector<std::string>{"Stop", "Save " + RecordingPath("lesson1")}));
  }
  EXPECT_TRUE(programs.Runs(kConverter).empty());
  // "temp/../escape.mp3" would end up here, beside the "temp" folder.
  EXPECT_FALSE(std::filesystem::exists(course.Path() + "escape.mp3"));
}

TEST_F(SaveAndConvert, AMissingConverterIsReportedByNameAndTheSuccessBoxFollows) {
  std::filesystem::remove(programs.Folder() + kConverter);
  // Limits the search to the folder the converter was just removed from, so a program of that name
  // elsewhere on the machine cannot be started instead.
  setenv("PATH", programs.Folder().c_str(), 1);
  Record("my lesson");
  Command("stopMic", "my lesson");
  ASSERT_EQ(dialogs->boxes.size(), 2u);
  EXPECT_EQ(dialogs->boxes[0],
            (RecordedBox{"Cannot run 'wavToMp3.exe': No such file or directory\n"
                         "wavToMp3.exe -b 128 \"temp/my lesson.wav\" \"temp/my lesson.mp3\"",
                         "wavToMp3.exe", MB_ICONERROR}));
  // A converter that cannot start does not change the outcome: the success box depends on the
  // device's stops and save.
  EXPECT_EQ(dialogs->boxes[1], Box(3, 0, MB_ICONINFORMATION));
}

TEST_F(SaveAndConvert, TheHostWaitsForTheConverterToEnd) {
  // The file appears only after 0.3 seconds. If the command did not wait, the box would open first
  // and the hook would note "running".
  programs.Add(kConverter, "sleep 0.3; echo done > \"$PWD/temp/converted\"");
  Record("lesson1");
  dialogs->whileOpen = [&](const RecordedBox&) {
    Note(std::filesystem::exists(course.Path() + "temp/converted") ? "converted" : "running");
  };
  Command("stopMic", "lesson1");
  EXPECT_EQ(Log().back(), "converted");
}

TEST_F(SaveAndConvert, ACurrentFolderOtherThanTheCourseGetsTheRelativePaths) {
  TempFolder elsewhere;
  // The program is started in the process's current folder, not the course's, so
  // "temp/lesson1.wav" is resolved there; the command still reports success.
  std::filesystem::current_path(elsewhere.Path());
  Record("lesson1");
  Command("stopMic", "lesson1");
  ASSERT_EQ(programs.Runs(kConverter).size(), 1u);
  EXPECT_EQ(std::filesystem::path(programs.Runs(kConverter)[0].currentFolder),
            std::filesystem::path(elsewhere.Path()).parent_path());
  EXPECT_EQ(dialogs->boxes.back(), Box(3, 0, MB_ICONINFORMATION));
}

TEST_F(SaveAndConvert, AMicServedWhileTheSuccessBoxIsOpenRecordsAgain) {
  Record("lesson1");
  // The box is open while "stopMic" is still on the stack, and "mic" is served inside it. Nothing
  // after the box may touch the player, or the new recording of "lesson2" would be stopped.
  dialogs->whileOpen = [&](const RecordedBox&) { Command("mic", "lesson2"); };
  Command("stopMic", "lesson1");
  EXPECT_EQ(dialogs->boxes, std::vector<RecordedBox>{Box(3, 0, MB_ICONINFORMATION)});
  EXPECT_EQ(Form1->MediaPlayer1->FileName, RecordingPath("lesson2"));
  EXPECT_EQ(Form1->MediaPlayer1->Mode(), mpRecording);
}

// Leaves the host unstarted so that the short language file can be written first.
class SaveAndConvertWithFourTexts : public VoiceFixture {};

TEST_F(SaveAndConvertWithFourTexts, SuccessWorksButAFailureBoxLookupLeavesTheCommand) {
  std::string texts;
  // Gives indices 0 to 3. The success box uses texts 3 and 0 and works; the failure box needs text
  // 4, which is missing.
  for (int i = 0; i < 4; ++i) texts += "<text value=\"text " + std::to_string(i) + "\"/>";
  course.Write("conf/language/en.xml", "<language><texts>" + texts + "</texts></language>");
  StartHost();
  Command("mic", "lesson1");
  Command("stopMic", "lesson1");
  EXPECT_EQ(dialogs->boxes.back(), Box(3, 0, MB_ICONINFORMATION));
  // With the device closed, the next "stopMic" takes the failure path, and the lookup error
  // reaches the default box in place of the failure text.
  Form1->MediaPlayer1->Close();
  Command("stopMic", "lesson1");
  EXPECT_EQ(dialogs->boxes.back(),
            (RecordedBox{"List index out of bounds (4)", "marune", MB_ICONERROR}));
}

// A tab counts as white space: "a", tab, "b" is put in quotes with the tab kept as it is. A quote
// inside a path gets a backslash as well as the quotes around it.
TEST(Mp3ParameterText, QuotesOnlyPathsWithWhiteSpaceOrQuotes) {
  const struct {
    const char* wave;
    const char* mp3;
    const char* text;
  } cases[] = {
      {"temp/lesson1.wav", "temp/lesson1.mp3", "-b 128 temp/lesson1.wav temp/lesson1.mp3"},
      {"temp/my lesson.wav", "temp/my lesson.mp3",
       "-b 128 \"temp/my lesson.wav\" \"temp/my lesson.mp3\""},
      {"temp/a\"b.wav", "temp/a\tb.mp3", "-b 128 \"temp/a\\\"b.wav\" \"temp/a\tb.mp3\""},
      {"temp/.wav", "temp/.mp3", "-b 128 temp/.wav temp/.mp3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Mp3ParameterText(c.wave, 128, c.mp3), c.text);
}

// Without white space or a quote the argument stays as it is, even when it is empty or holds
// backslashes. Inside quotes a backslash is doubled only where a quote follows it: one left single
// at the end would escape the closing quote, and the argument would run on into the next.
TEST(QuoteArgument, EscapesQuotesAndTheBackslashesBeforeThemAsTheCommandLineSplitsThem) {
  const struct {
    const char* argument;
    const char* quoted;
  } cases[] = {
      {"plain", "plain"},
      {"back\\slash", "back\\slash"},
      {"", ""},
      {"a b", "\"a b\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},      // a\"b: the backslash is doubled, the quote escaped
      {"end\\ x\\", "\"end\\ x\\\\\""},  // a final backslash doubled before the closing quote
      {"in\\ side", "\"in\\ side\""},    // other backslashes stay as they are
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteArgument(c.argument), c.quoted) << c.argument;
}
