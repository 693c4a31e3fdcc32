// The bundled course's settings and language files, read by the real XML layer and the host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/LanguageTexts.h"
#include "host/UnitGlobals.h"
#include "platform/xml/XMLDocument.h"
#include "tests/support/HostFixture.h"

namespace {

const std::string kConf = std::string(MARUNE_SOURCE_DIR) + "/sample-course/conf/";

// The texts are the children of the root's first child, and their position there is their index;
// another element placed before that child would break the lookups.
IXMLNodeListPtr Texts(const std::string& id) {
  return LoadXMLDocument(kConf + "language/" + id + ".xml")
      ->DocumentElement()
      ->ChildNodes()
      ->Get(0)
      ->ChildNodes();
}

// Binary mode and no decoding keep the bytes in the file's own encoding; a file that cannot be
// opened gives an empty string.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class SampleCourse : public HostFixture {};

}  // namespace

TEST(SampleCourseFiles, EveryLanguageHasTenTextsThatTheHostCanShow) {
  for (const char* id : {"en", "zh"}) {
    const IXMLNodeListPtr texts = Texts(id);
    ASSERT_EQ(texts->Count(), 10) << id;
    for (int i = 0; i < 10; ++i)
      EXPECT_FALSE(texts->Get(i)->GetAttribute("value").AsString().empty());
  }
}

TEST(SampleCourseFiles, TheChineseFileIsGB2312AndReachesTheHostAsUtf8) {
  const std::string bytes = Bytes(kConf + "language/zh.xml");
  // A backward search from position 0 can only match at the very start, so this is a prefix test.
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"GB2312\"?>", 0), 0u);
  EXPECT_NE(bytes.find("\xC2\xBC\xD2\xF4"), std::string::npos);  // 录音 in GB2312
  EXPECT_EQ(Texts("zh")->Get(1)->GetAttribute("value").AsString(), "录音");
}

TEST_F(SampleCourse, StartsCompleteInEnglish) {
  // The old folder goes first because copying onto existing files without an overwrite option is
  // an error. Both steps come before StartHost so that the host starts on the bundled files.
  std::filesystem::remove_all(course.Path() + "conf");
  std::filesystem::copy(kConf, course.Path() + "conf", std::filesystem::copy_options::recursive);
  StartHost();
  EXPECT_TRUE(dialogs->boxes.empty());
  EXPECT_EQ(LanguageId, "en");
  EXPECT_EQ(LanguageText(0), "MaRuNe Chinese Level 1");
}
