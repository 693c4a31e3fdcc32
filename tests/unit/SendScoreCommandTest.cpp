/*
 * Runs the "sendScore" command through the whole host, first while the score file cannot be
 * created and then after the obstacle is gone. Dialogs, started programs and movie variables are
 * recorded by the fixture and compared afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "score/MailText.h"
#include "tests/support/FakePrograms.h"
#include "tests/support/HostFixture.h"

class SendScoreCommand : public HostFixture {
 protected:
  void SetUp() override {
    programs.Add("xdg-open");
    StartHost();
    // Boxes are counted from here, so one shown during start-up would not disturb the test.
    boxesBefore = dialogs->boxes.size();
  }
  FakePrograms programs;
  size_t boxesBefore = 0;
};

TEST_F(SendScoreCommand, AFailingReportShowsOneSimpleBoxEachTimeAndTheNextCommandIsServed) {
  home.MakeFolder("Desktop/score1.JPG");  // a folder of that name: the file cannot be created
  for (int i = 1; i <= 2; ++i) {
    Command("sendScore");
    ASSERT_EQ(dialogs->boxes.size(), boxesBefore + i);
    // Language text 0 in the simple box, not the exception's own message.
    EXPECT_EQ(dialogs->boxes.back(), (RecordedBox{"text 0", "marune", MB_OK}));
  }
  EXPECT_TRUE(programs.Runs("xdg-open").empty()) << "no mail message after a failure";
  EXPECT_TRUE(movie->variables.empty());

  // With the folder gone, number 1 is free again and the same command can create its file.
  std::filesystem::remove(home.Path() + "Desktop/score1.JPG");
  Command("sendScore", "any argument");
  const std::string snapshot = home.Path() + "Desktop/score1.JPG";
  // The assertion also guards the index below, which needs at least one recorded run.
  ASSERT_TRUE(programs.WaitForRuns("xdg-open", 1));
  EXPECT_EQ(programs.Runs("xdg-open")[0].arguments, std::vector<std::string>{MailText(snapshot)});
  EXPECT_GT(std::filesystem::file_size(snapshot), 0u);
  EXPECT_EQ(dialogs->boxes.size(), boxesBefore + 2);
}
