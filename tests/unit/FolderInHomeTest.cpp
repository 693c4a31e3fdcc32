/*
 * Tries MakeFolderInHome on a scratch tree that holds a home folder and a sibling called
 * elsewhere. Most paths go through Make, which puts the tree's own path before both the folder and
 * the home. Where something must or must not be created, the tests look at the disk as well as at
 * the returned value.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/system/FolderInHome.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class FolderInHome : public ::testing::Test {
 protected:
  FolderInHome() {
    root.MakeFolder("home");
    root.MakeFolder("elsewhere");
  }
  bool Make(const std::string& relative) {
    return MakeFolderInHome(root.Path() + relative, root.Path() + "home");
  }
  bool Exists(const std::string& relative) const { return fs::exists(root.Path() + relative); }

  TempFolder root;
};

}  // namespace

TEST_F(FolderInHome, CreatesAMissingFolderWithItsParentsInsideTheHome) {
  const struct {
    const char *given, *made;
  } cases[] = {
      {"home/Desktop", "home/Desktop"},
      {"home/a b/100%/Bureau", "home/a b/100%/Bureau"},
      {"home/x/../Schreibtisch/", "home/Schreibtisch"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Make(c.given)) << c.given;
    EXPECT_TRUE(fs::is_directory(root.Path() + c.made)) << c.given;
  }
  struct stat info {};
  ASSERT_EQ(stat((root.Path() + "home/a b").c_str(), &info), 0);
  // The write bits of group and others are masked out of both sides, so 0775 passes as well as
  // 0755.
  EXPECT_EQ(info.st_mode & 0777 & ~0022u, 0755u & ~0022u);  // whatever the umask leaves of 0755
  EXPECT_FALSE(Exists("home/x")) << "a level that the path only passes through";
}

TEST_F(FolderInHome, AnExistingFolderIsKeptWhereverItIs) {
  EXPECT_TRUE(Make("elsewhere"));
  EXPECT_TRUE(Make("home"));
}

TEST_F(FolderInHome, NothingIsCreatedOutsideTheHome) {
  // The link's name lies in the home but its target does not, so comparing the path's text alone
  // would let home/link/Desktop create elsewhere/Desktop.
  fs::create_directory_symlink(root.Path() + "elsewhere", root.Path() + "home/link");
  for (const char* folder :
       {"elsewhere/Desktop", "home/../elsewhere/Desktop", "homely/Desktop", "home/link/Desktop"}) {
    EXPECT_FALSE(Make(folder)) << folder;
  }
  EXPECT_FALSE(Exists("elsewhere/Desktop"));
  EXPECT_FALSE(Exists("homely"));
  EXPECT_FALSE(MakeFolderInHome("Desktop", root.Path() + "home")) << "a relative path";
  EXPECT_FALSE(Exists("home/Desktop"));
}

TEST_F(FolderInHome, AFileInTheWayIsNotAFolder) {
  // The file blocks the path both as its last part and as a parent.
  root.Write("home/Desktop", "not a folder");
  EXPECT_FALSE(Make("home/Desktop"));
  EXPECT_FALSE(Make("home/Desktop/inner"));
}
