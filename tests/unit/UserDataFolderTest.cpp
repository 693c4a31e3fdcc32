/*
 * Checks the user data path, first as pure text composition and then as start-up creates it on
 * disk. Start-up makes at most the last folder level, so the fixture's home folder decides the
 * outcome by having the parent levels or not.
 */
#include <gtest/gtest.h>

#include "host/UnitGlobals.h"
#include "host/UserDataFolder.h"
#include "platform/files/FileRoutines.h"
#include "tests/support/HostFixture.h"

TEST(UserDataFolder, ComposedFromTheWindowsFoldersParentAndTheLogonName) {
  const struct {
    AnsiString windows, user, expected;
  } cases[] = {
      {"/WINDOWS", "anna", "/Documents and Settings/anna/Application Data/marune/"},
      {"/os/WINNT", "anna", "/os/Documents and Settings/anna/Application Data/marune/"},
      {"/home/anna/WINDOWS", "abcdefghijklmnopqrstuvwx",
       "/home/anna/Documents and Settings/abcdefghijklmnopqrstuvwx/Application Data/marune/"},
  };
  // The last component is dropped whatever its name: "/os/WINNT" leaves "/os/", to which the rest
  // is added.
  for (const auto& c : cases) EXPECT_EQ(ComposeUserDataPath(c.windows, c.user, "/"), c.expected);
}

class UserDataFolderStartUp : public HostFixture {};

TEST_F(UserDataFolderStartUp, CreatesOnlyTheLastLevelWhenItsParentExists) {
  home.MakeFolder("Documents and Settings/anna/Application Data");
  StartHost();
  EXPECT_EQ(UserDataPath, home.Path() + "Documents and Settings/anna/Application Data/marune/");
  EXPECT_TRUE(DirectoryExists(UserDataPath));
  EXPECT_TRUE(dialogs->boxes.empty());
}

// A missing parent is no error for the user: start-up goes on without a box.
TEST_F(UserDataFolderStartUp, CreatesNothingAndSaysNothingWhenTheParentIsMissing) {
  StartHost();
  EXPECT_FALSE(DirectoryExists(home.Path() + "Documents and Settings"));
  EXPECT_TRUE(dialogs->boxes.empty());
}
