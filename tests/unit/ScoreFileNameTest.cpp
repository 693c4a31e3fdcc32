/*
 * Checks the naming of score files in two parts: joining a folder and a number into a path, and
 * searching upwards from 1 for a number whose file is not there yet. The search takes a callable
 * that returns the folder, not the folder itself, so the tests can put real temporary folders
 * behind it and count how often it is asked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "score/ScoreFileName.h"
#include "tests/support/TempFolder.h"

namespace {
struct Entry {
  std::string name;
  bool folder = false;
};

// The folder's text as the system gives it: without a trailing delimiter.
std::string FolderText(const TempFolder& folder) {
  // TempFolder's path ends in a delimiter, while ScoreFilePath puts one in itself; passing the
  // path uncut would give "//score1.JPG".
  const std::string path = folder.Path();
  return path.substr(0, path.size() - 1);
}
}  // namespace

TEST(ScoreFileName, PathIsTheFolderTextUnchangedThenTheNumberedName) {
  // The folder is plain text here: percent signs must not act as format directives, a trailing
  // delimiter is kept and so doubled, and an empty folder leaves "/score1.JPG".
  const struct {
    AnsiString folder;
    int n;
    AnsiString path;
  } cases[] = {
      {"/home/anna/Desktop", 1, "/home/anna/Desktop/score1.JPG"},
      {"/home/anna/Desktop", 10, "/home/anna/Desktop/score10.JPG"},
      {"/home/anna/My Desk 100%d %s", 7, "/home/anna/My Desk 100%d %s/score7.JPG"},
      {"/home/anna/Desktop/", 2, "/home/anna/Desktop//score2.JPG"},
      {"/home/анна/桌面", 3, "/home/анна/桌面/score3.JPG"},
      {"", 1, "/score1.JPG"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScoreFilePath(c.folder, c.n), c.path) << c.folder;
}

TEST(ScoreFileName, TheLowestNumberWhoseFileDoesNotExistWins) {
  const struct {
    std::vector<Entry> present;
    std::string expected;
  } cases[] = {
      {{}, "score1.JPG"},
      {{{"score1.JPG"}, {"score3.JPG"}}, "score2.JPG"},
      {{{"score1.JPG"}, {"score2.JPG"}, {"score3.JPG"}}, "score4.JPG"},
      {{{"score1.JPG"},
        {"score2.JPG"},
        {"score3.JPG"},
        {"score4.JPG"},
        {"score5.JPG"},
        {"score6.JPG"},
        {"score7.JPG"},
        {"score8.JPG"},
        {"score9.JPG"}},
       "score10.JPG"},
      {{{"score01.JPG"}, {"score1.jpg"}, {"score1.JPG.bak"}}, "score1.JPG"},
      {{{"score1.JPG", true}}, "score1.JPG"},  // a folder does not count as taken
      {{{"score1.JPG", true}, {"score2.JPG"}}, "score1.JPG"},
  };
  // A new folder for each case keeps one case's files from taking numbers in the next.
  for (const auto& c : cases) {
    TempFolder desktop;
    for (const Entry& e : c.present) {
      if (e.folder)
        desktop.MakeFolder(e.name);
      else
        desktop.Write(e.name, "");  // an empty file counts as taken
    }
    EXPECT_EQ(FirstFreeScorePath([&] { return FolderText(desktop); }), desktop.Path() + c.expected)
        << c.expected;
  }
}

TEST(ScoreFileName, TheFolderIsAskedAfreshForEveryNumberTried) {
  // Number 1 is looked up in the first folder and is taken, 2 in the second and is taken, 3 in the
  // second and is free, so the result lies in the second folder.
  TempFolder first, second;
  first.Write("score1.JPG", "x");
  second.Write("score1.JPG", "x");
  second.Write("score2.JPG", "x");
  // The folder answers differently each time; each number is looked up where it was asked.
  const std::vector<std::string> answers = {FolderText(first), FolderText(second),
                                            FolderText(second)};
  // A fourth question would make at() throw, so a search that asks too often fails here as well.
  size_t asked = 0;
  const AnsiString path = FirstFreeScorePath([&] { return answers.at(asked++); });
  EXPECT_EQ(asked, 3u);
  EXPECT_EQ(path, second.Path() + "score3.JPG");
}
