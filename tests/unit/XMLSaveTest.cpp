/*
 * Changes attribute values in a loaded document, saves it and checks both the bytes on disk and
 * what a second load gives back. Successful saves must keep the encoding, the other nodes, the
 * file's mode and a symbolic link. The failing saves are provoked by a file size limit, immutable
 * flags, permissions or a lost folder, and most go through ExpectSaveFailsLeavingTheOldFile. That
 * helper also leaves the changed value in the document, so a later save of the same document
 * writes it out.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/errors/Exceptions.h"
#include "platform/xml/XMLDocument.h"
#include "tests/support/TempFolder.h"

namespace {

// The tests reach the entries by position: course 0, language 1, skin 2 and the comment 3. The
// extra attributes and the tail element are there to show that a save keeps what it did not
// change.
constexpr const char* kSettings =
    "<r a=\"1\"><g k=\"v\"><course value=\"C\"/><language value=\"en\"/>"
    "<skin value=\"blue\" extra=\"e\"/><!--note--></g><tail value=\"t\"/></r>";

// ASCII text as UTF-16 with a byte-order mark.
std::string Utf16LittleEndian(const std::string& ascii) {
  // The braces build a two-character string, so the zero byte is kept; appending "\0" as a C
  // string would add nothing.
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

// Needs a root whose first child has more than i counted nodes; blank text between them does not
// count.
IXMLNodePtr Entry(const IXMLDocumentPtr& doc, int i) {
  return doc->DocumentElement()->ChildNodes()->Get(0)->ChildNodes()->Get(i);
}

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Sets or clears the immutable flag, which refuses writes to root as well; false where the file
// system or the process's capabilities do not allow it.
bool SetImmutable(const std::string& path, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  // Starts from the flags just read, so the file's other flags survive. If that read failed, the
  // next line skips the write.
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}

// Holds the flag for one scope and clears it only if it was set here. As a local of a test body it
// ends before the fixture's folder does, which matters because an immutable file or folder cannot
// be deleted.
class Immutable {
 public:
  explicit Immutable(std::string path) : path_(std::move(path)), set_(SetImmutable(path_, true)) {}
  ~Immutable() {
    if (set_) SetImmutable(path_, false);
  }
  bool Set() const { return set_; }

 private:
  // Must stay declared before set_: members are initialised in this order, and set_ is computed
  // from path_ after the argument has been moved into it.
  std::string path_;
  bool set_;
};

class XMLSave : public ::testing::Test {
 protected:
  std::string WriteSettings(const std::string& content) {
    return folder.Write("conf/common.xml", content);
  }

  // The save fails with the system's reason, and the old file is there, whole, alone.
  void ExpectSaveFailsLeavingTheOldFile(const IXMLDocumentPtr& doc, const std::string& path,
                                        const std::string& reason) {
    const std::string before = folder.Read("conf/common.xml");
    // Makes the document differ from the file, so a save that got through even partly would show
    // in the comparison below.
    Entry(doc, 1)->SetAttribute("value", "fr");
    try {
      doc->SaveToFile(path);
      ADD_FAILURE() << "saved";
    } catch (const EXMLDocError& e) {
      EXPECT_EQ(e.Message, "Cannot save file " + path + ". " + reason);
    }
    EXPECT_EQ(folder.Read("conf/common.xml"), before);
    // A leftover temporary file beside the target would appear here as a second name.
    EXPECT_EQ(FilesIn(folder.Path() + "conf"), std::set<std::string>{"common.xml"});
  }

  TempFolder folder;
};

}  // namespace

TEST_F(XMLSave, ASavedFileKeepsItsEncodingItsOtherNodesAndReadsBackWithTheSamePositions) {
  const std::string decl = "<?xml version=\"1.0\" encoding=\"";
  const struct {
    std::string declaration;
    std::string savedStart;
  } cases[] = {
      {decl + "UTF-8\"?>", decl + "UTF-8\"?>"},
      {"", "<?xml version=\"1.0\"?>"},
      {decl + "GB2312\"?>", decl + "GB2312\"?>"},
      {decl + "ISO-8859-1\"?>", decl + "ISO-8859-1\"?>"},
      {decl + "UTF-16\"?>", std::string("\xFF\xFE<\0?\0x\0m\0l\0", 10)},
  };
  // The tab has to be written as a character reference, since an XML parser turns a plain tab in
  // an attribute into a space.
  const AnsiString stored = "fr & <中> \"'\t😀";  // the last two lack a GB2312 or Latin-1 form
  for (const auto& c : cases) {
    SCOPED_TRACE(c.declaration);
    const std::string text = c.declaration + kSettings;
    const bool utf16 = c.declaration.find("UTF-16") != std::string::npos;
    const std::string path = WriteSettings(utf16 ? Utf16LittleEndian(text) : text);
    const IXMLDocumentPtr doc = LoadXMLDocument(path);
    Entry(doc, 1)->SetAttribute("value", stored);
    doc->SaveToFile(path);

    // Only the beginning is compared. For UTF-16 that is 10 bytes, the two of the mark and two
    // each for "<?xm"; the length is given explicitly because the literal contains zero bytes.
    EXPECT_EQ(folder.Read("conf/common.xml").substr(0, c.savedStart.size()), c.savedStart);
    const IXMLDocumentPtr back = LoadXMLDocument(path);
    EXPECT_EQ(back->DocumentElement()->GetAttribute("a").AsString(), "1");
    // The counts would grow if the save added nodes, and every position after them would shift.
    EXPECT_EQ(back->DocumentElement()->ChildNodes()->Count(), 2);
    EXPECT_EQ(back->DocumentElement()->ChildNodes()->Get(1)->GetAttribute("value").AsString(), "t");
    EXPECT_EQ(back->DocumentElement()->ChildNodes()->Get(0)->ChildNodes()->Count(), 4);
    EXPECT_EQ(Entry(back, 0)->GetAttribute("value").AsString(), "C");
    EXPECT_EQ(Entry(back, 1)->GetAttribute("value").AsString(), stored);
    EXPECT_EQ(Entry(back, 2)->GetAttribute("value").AsString(), "blue");
    EXPECT_EQ(Entry(back, 2)->GetAttribute("extra").AsString(), "e");
    EXPECT_TRUE(Entry(back, 3)->GetAttribute("value").IsNull());  // the comment
  }
}

TEST_F(XMLSave, AGB2312FileKeepsItsChineseTextsInGB2312) {
  const std::string path = WriteSettings(
      "<?xml version=\"1.0\" encoding=\"GB2312\"?>"
      "<r><g><course value=\"\xD6\xD0\xCE\xC4\"/><language value=\"en\"/><skin/></g></r>");
  const IXMLDocumentPtr doc = LoadXMLDocument(path);
  Entry(doc, 2)->SetAttribute("value", "课程");
  doc->SaveToFile(path);
  // Searches the raw bytes, because a reload would also accept character references. One text was
  // in the file from the start, the other was set as UTF-8 and must be converted.
  const std::string saved = folder.Read("conf/common.xml");
  EXPECT_NE(saved.find("\"\xD6\xD0\xCE\xC4\""), std::string::npos);  // 中文
  EXPECT_NE(saved.find("\"\xBF\xCE\xB3\xCC\""), std::string::npos);  // 课程
}

// The refusal comes from SetAttribute, before any save. The values are two control characters, a
// byte that is not valid UTF-8, and a code point XML does not allow; position 3 is the comment,
// which cannot carry attributes.
TEST_F(XMLSave, ValuesTheFileCouldNotHoldAreRefusedAndNothingChanges) {
  const IXMLDocumentPtr doc = LoadXMLDocument(WriteSettings(kSettings));
  const struct {
    int position;
    AnsiString value;
    AnsiString message;
  } cases[] = {
      {1, "a\x01z", "Invalid character in attribute value"},
      {1, "a\x1Fz", "Invalid character in attribute value"},
      {1, "a\xFFz", "Invalid character in attribute value"},
      {1, "\xEF\xBF\xBE", "Invalid character in attribute value"},  // U+FFFE
      {3, "fr", "Cannot set attribute \"value\" on a node that is not an element"},
  };
  for (const auto& c : cases) {
    try {
      Entry(doc, c.position)->SetAttribute("value", c.value);
      ADD_FAILURE() << "stored " << c.value;
    } catch (const EXMLDocError& e) {
      EXPECT_EQ(e.Message, c.message);
    }
  }
  EXPECT_EQ(Entry(doc, 1)->GetAttribute("value").AsString(), "en");
}

TEST_F(XMLSave, AnEmptyValueGivesAnEmptyAttributeAndAMissingOneIsAdded) {
  const std::string path = WriteSettings("<r><g><a/><b value=\"x\"/></g></r>");
  const IXMLDocumentPtr doc = LoadXMLDocument(path);
  // This element has no such attribute yet, so setting it must create one. The empty value below
  // must come back as "" and not as Null, on which AsString would raise an error.
  Entry(doc, 0)->SetAttribute("value", "added");
  Entry(doc, 1)->SetAttribute("value", "");
  doc->SaveToFile(path);
  const IXMLDocumentPtr back = LoadXMLDocument(path);
  EXPECT_EQ(Entry(back, 0)->GetAttribute("value").AsString(), "added");
  EXPECT_EQ(Entry(back, 1)->GetAttribute("value").AsString(), "");
}

TEST_F(XMLSave, AWriteCutShortLeavesTheOldFileWhole) {
  const std::string path = WriteSettings(kSettings);
  const IXMLDocumentPtr doc = LoadXMLDocument(path);
  // As a full disk would: the new file cannot grow past a few bytes.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Writing past the limit raises SIGXFSZ, which would end the test process. With the signal
  // ignored, the write fails with EFBIG instead.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = old;
  // Only the soft limit is lowered, so the process may raise it again afterwards without special
  // rights.
  tiny.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &tiny);
  ExpectSaveFailsLeavingTheOldFile(doc, path, std::strerror(EFBIG));
  // The limit goes back before the signal handler, so no write can meet the limit with the deadly
  // default action in place.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  doc->SaveToFile(path);  // the value kept in memory goes out with the next save
  EXPECT_EQ(Entry(LoadXMLDocument(path), 1)->GetAttribute("value").AsString(), "fr");
}

TEST_F(XMLSave, AFolderOrFileThatRefusesWritesEvenToRootLeavesTheOldFileWhole) {
  const std::string path = WriteSettings(kSettings);
  const IXMLDocumentPtr doc = LoadXMLDocument(path);
  {
    // The inner scope clears the file's flag before the folder gets its own, so the second refusal
    // is due to the folder alone.
    Immutable file(path);
    if (!file.Set()) GTEST_SKIP() << "the file system cannot make a file immutable here";
    ExpectSaveFailsLeavingTheOldFile(doc, path, std::strerror(EPERM));
  }
  Immutable conf(folder.Path() + "conf");
  ASSERT_TRUE(conf.Set());
  ExpectSaveFailsLeavingTheOldFile(doc, path, std::strerror(EPERM));
}

TEST_F(XMLSave, PermissionsRefuseTheSaveOfAWriteProtectedFileOrFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes whatever the permissions say";
  const std::string path = WriteSettings(kSettings);
  const IXMLDocumentPtr doc = LoadXMLDocument(path);
  chmod(path.c_str(), 0444);  // the folder stays writable: a rename alone would succeed
  ExpectSaveFailsLeavingTheOldFile(doc, path, std::strerror(EACCES));
  chmod(path.c_str(), 0644);
  // The file is writable again by now, so this refusal comes from the folder. Mode 0555 still lets
  // the helper read and list it.
  chmod((folder.Path() + "conf").c_str(), 0555);
  ExpectSaveFailsLeavingTheOldFile(doc, path, std::strerror(EACCES));
  // Without write permission on the folder, its contents could not be removed when the test ends.
  chmod((folder.Path() + "conf").c_str(), 0755);
}

TEST_F(XMLSave, ASaveIntoAFolderThatIsGoneOrIsAFileFails) {
  const std::string path = WriteSettings(kSettings);
  const IXMLDocumentPtr doc = LoadXMLDocument(path);
  std::filesystem::remove_all(folder.Path() + "conf");
  // With the folder gone only the exception type is checked; the exact reason is compared below,
  // where a plain file stands in the folder's place.
  EXPECT_THROW(doc->SaveToFile(path), EXMLDocError);
  folder.Write("conf", "a file where the folder was");
  try {
    doc->SaveToFile(path);
    ADD_FAILURE() << "saved";
  } catch (const EXMLDocError& e) {
    EXPECT_EQ(e.Message, "Cannot save file " + path + ". " + std::strerror(ENOTDIR));
  }
  EXPECT_EQ(folder.Read("conf"), "a file where the folder was");
}

TEST_F(XMLSave, ASaveKeepsTheFilesModeAndWritesThroughALink) {
  const std::string real = WriteSettings(kSettings);
  chmod(real.c_str(), 0640);
  // The link lies outside conf, so the listing at the end still expects a single name there.
  const std::string link = folder.Path() + "link.xml";
  std::filesystem::create_symlink(real, link);
  const IXMLDocumentPtr doc = LoadXMLDocument(link);
  Entry(doc, 1)->SetAttribute("value", "fr");
  doc->SaveToFile(link);
  // Replacing the path itself by a rename would turn the link into a regular file and leave the
  // real one with its old value.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Entry(LoadXMLDocument(real), 1)->GetAttribute("value").AsString(), "fr");
  struct stat info {};
  stat(real.c_str(), &info);
  // The mask drops the file type bits from st_mode and leaves the permissions.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(FilesIn(folder.Path() + "conf"), std::set<std::string>{"common.xml"});
}
