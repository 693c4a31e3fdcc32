// The score report on a real X screen of 800 by 600 pixels showing a known picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/errors/Exceptions.h"
#include "score/MailText.h"
#include "score/ScoreReport.h"
#include "tests/support/FakePrograms.h"
#include "tests/support/HostFixture.h"
#include "tests/support/JpegFile.h"
#include "tests/support/ScreenPicture.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kBlockWidth = 200, kBlockHeight = 300;
// Indexed by row, then column: 2 rows of 300 and 4 columns of 200 cover the 800 by 600 screen
// exactly.
constexpr Rgb kBlocks[2][4] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}},
                               {{0, 0, 0}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}}};

// Point (450, 350) gives row 350 / 300 = 1 and column 450 / 200 = 2, so {0, 255, 255}; a point off
// the screen would index past the table.
Rgb BlockColour(int x, int y) { return kBlocks[y / kBlockHeight][x / kBlockWidth]; }

// The iterator holds a descriptor of its own while it counts, so only the difference between two
// calls means anything.
size_t OpenDescriptors() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                           std::filesystem::directory_iterator()));
}

// Every block's inner part, away from the edges that JPEG's blocks blur, keeps its colour.
void ExpectTheKnownPicture(const std::string& path) {
  const JpegFile file = ReadJpegFile(path);
  // A failed ASSERT leaves this helper only; the calling test goes on.
  ASSERT_TRUE(file.valid) << path;
  ASSERT_EQ(file.width, kWidth);
  ASSERT_EQ(file.height, kHeight);
  constexpr int kMargin = 24, kTolerance = 16;
  for (int y = 0; y < kHeight; y += 4)
    for (int x = 0; x < kWidth; x += 4) {
      // Of each block's 200 columns, 24 to 175 are compared.
      if (x % kBlockWidth < kMargin || x % kBlockWidth >= kBlockWidth - kMargin) continue;
      if (y % kBlockHeight < kMargin || y % kBlockHeight >= kBlockHeight - kMargin) continue;
      const Rgb want = BlockColour(x, y), got = file.Pixel(x, y);
      ASSERT_NEAR(got.r, want.r, kTolerance) << x << "," << y;
      ASSERT_NEAR(got.g, want.g, kTolerance) << x << "," << y;
      ASSERT_NEAR(got.b, want.b, kTolerance) << x << "," << y;
    }
}

}  // namespace

class ScoreReport : public HostFixture {
 protected:
  void SetUp() override {
    programs.Add("xdg-open");
    home.MakeFolder(kDesktop);
    system->specialFolders[CSIDL_DESKTOPDIRECTORY] = desktop;
    StartHost();
    picture = std::make_unique<ScreenPicture>(0, 0, kWidth, kHeight, BlockColour);
    // Counted after the start, so that boxes shown during start-up are not laid to the report.
    boxesBefore = dialogs->boxes.size();
  }

  // The space and the %d would expose a step that splits the path or takes it for a format string.
  static constexpr const char* kDesktop = "My Desk 100%d";
  const std::string desktop = home.Path() + kDesktop;  // the folder text, unchanged
  FakePrograms programs;
  std::unique_ptr<ScreenPicture> picture;
  size_t boxesBefore = 0;
};

TEST_F(ScoreReport, SavesTheScreenAndHandsTheMailTextToTheOpener) {
  Command("sendScore");
  const std::string snapshot = desktop + "/score1.JPG";
  ExpectTheKnownPicture(snapshot);
  // The opener is a process of its own, so its run may be recorded only after the command has
  // returned.
  ASSERT_TRUE(programs.WaitForRuns("xdg-open", 1));
  EXPECT_EQ(programs.Runs("xdg-open")[0].arguments, std::vector<std::string>{MailText(snapshot)});
  EXPECT_EQ(dialogs->boxes.size(), boxesBefore);
}

TEST_F(ScoreReport, WithoutAnyOpenerTheSnapshotIsStillSavedAndNothingIsShown) {
  std::filesystem::remove(programs.Folder() + "xdg-open");
  // With PATH cut down to the fakes' folder, a real xdg-open elsewhere cannot be found either.
  setenv("PATH", programs.Folder().c_str(), 1);
  Command("sendScore");
  ExpectTheKnownPicture(desktop + "/score1.JPG");
  EXPECT_EQ(dialogs->boxes.size(), boxesBefore);
}

TEST_F(ScoreReport, FailingReportsGiveTheScreenBackAndOpenNoMail) {
  SendScoreReport();  // what the libraries keep open for the whole run is open from now on
  ASSERT_TRUE(programs.WaitForRuns("xdg-open", 1));
  // The report above took score1.JPG, so the next ones try score2.JPG, where a folder makes
  // creating the file fail.
  home.MakeFolder(std::string(kDesktop) + "/score2.JPG");
  const size_t descriptors = OpenDescriptors();
  for (int i = 0; i < 3; ++i) {
    try {
      SendScoreReport();
      ADD_FAILURE() << "no exception";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message, "Cannot create file " + desktop + "/score2.JPG");
    }
  }
  EXPECT_EQ(OpenDescriptors(), descriptors) << "a display connection was not given back";
  // The one run is the first report's.
  EXPECT_EQ(programs.Runs("xdg-open").size(), 1u);
}

TEST_F(ScoreReport, WithoutADisplayTheReportFailsBeforeAnyFileIsCreated) {
  const std::string display = std::getenv("DISPLAY");
  setenv("DISPLAY", ":65000", 1);  // no server there
  EXPECT_THROW(SendScoreReport(), EInvalidOperation);
  // Put back before the remaining checks, since the variable belongs to the whole process.
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_FALSE(std::filesystem::exists(desktop + "/score1.JPG"));
  EXPECT_TRUE(programs.Runs("xdg-open").empty());
}
