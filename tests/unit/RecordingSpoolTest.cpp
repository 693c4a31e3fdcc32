#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/media/RecordingSpool.h"
#include "tests/support/TempFolder.h"

TEST(RecordingSpool, KeepsOnlyTheCurrentRunsAppendsUpToItsLimit) {
  TempFolder folder;
  RecordingSpool spool(folder.Path(), 10);
  EXPECT_EQ(spool.Path().rfind(folder.Path(), 0), 0u) << "beside the recording file";
  const uint64_t first = spool.Unseal();
  EXPECT_TRUE(spool.Append(first, "abcd", 4));
  spool.Seal();
  EXPECT_TRUE(spool.Append(first, "late", 4));  // a stopped run adds nothing
  const uint64_t second = spool.Unseal();
  EXPECT_TRUE(spool.Append(first, "woke", 4));  // nor does it once a new run has begun
  EXPECT_TRUE(spool.Append(second, "efgh", 4));
  EXPECT_TRUE(spool.Append(second, "ijkl", 4));  // only "ij" fits
  EXPECT_EQ(spool.Size(), 10u);
  char kept[11] = {};
  ASSERT_EQ(pread(spool.Fd(), kept, 10, 0), 10);
  EXPECT_STREQ(kept, "abcdefghij");
}

TEST(RecordingSpool, ItsFileGoesWhenDiscardedAndWithTheObject) {
  TempFolder folder;
  std::string path;
  {
    RecordingSpool spool(folder.Path(), 100);
    path = spool.Path();
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  RecordingSpool held(folder.Path(), 100);
  held.Discard();  // a stuck pipeline may still hold the object; the file goes now
  EXPECT_FALSE(std::filesystem::exists(held.Path()));
  EXPECT_THROW(RecordingSpool(folder.Path() + "missing/", 100), std::system_error);
}
