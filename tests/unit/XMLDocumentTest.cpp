/*
 * Loads small XML texts through LoadXMLDocument and checks what the host sees: node positions,
 * attribute values as UTF-8, and the exact text of the errors. Most tests write doc.xml with Load
 * and then read the children of the root's first child, either through GroupValues or by walking
 * the node lists. Because entries are found by position alone, the rules on which nodes count
 * matter as much as the values. The later tests cover entities: nothing is fetched from other
 * files, and a document whose values would expand too far is refused while it loads.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/errors/Exceptions.h"
#include "platform/xml/XMLDocument.h"
#include "tests/support/MessageOf.h"
#include "tests/support/TempFolder.h"

namespace {

// Writes a byte-order mark and then each 16-bit unit in the chosen order: 中 is U+4E2D, so it
// becomes 4E 2D in big-endian and 2D 4E otherwise.
std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

std::string Repeat(const std::string& part, int times) {
  std::string whole;
  for (int i = 0; i < times; ++i) whole += part;
  return whole;
}

// The attribute "value" of each child of the root's first child; nullopt where it is Null.
std::vector<std::optional<AnsiString>> GroupValues(const IXMLDocumentPtr& doc) {
  // The root must have at least one child. If that child is a comment, its own list is empty and
  // so is the result.
  const IXMLNodeListPtr group = doc->DocumentElement()->ChildNodes()->Get(0)->ChildNodes();
  std::vector<std::optional<AnsiString>> values;
  for (int i = 0; i < group->Count(); ++i) {
    const OleVariant value = group->Get(i)->GetAttribute("value");
    // A missing attribute is Null and an empty one is "". They must be told apart before AsString,
    // which raises an error on Null.
    values.push_back(value.IsNull() ? std::nullopt : std::optional(value.AsString()));
  }
  return values;
}

class XMLDocument : public ::testing::Test {
 protected:
  IXMLDocumentPtr Load(const std::string& content) {
    // Each call overwrites the same doc.xml, so a test that loads twice keeps only the last text
    // on disk.
    return LoadXMLDocument(folder.Write("doc.xml", content));
  }
  TempFolder folder;
};

using Values = std::vector<std::optional<AnsiString>>;
const std::nullopt_t kNull = std::nullopt;

}  // namespace

// Comments, processing instructions, CDATA sections and text with a visible character each take a
// position; a CDATA section counts even when it holds a single space. Blank text takes none, not
// even under xml:space="preserve". In the second case four such nodes come first, so the element
// stands at position 4. In the comment-first case the root's first child is the comment, which has
// no children.
TEST_F(XMLDocument, PositionsCountEveryNodeButBlankText) {
  const struct {
    const char* xml;
    Values values;
  } cases[] = {
      {"<r>\n  <g>\n\t<a value=\"0\"/>\r\n    <b value=\"1\"/>\n  </g>\n</r>", {"0", "1"}},
      {"<r><g><!--c--><?pi x?><![CDATA[ ]]>text<a value=\"4\"/></g></r>",
       {kNull, kNull, kNull, kNull, "4"}},
      // blank text that libxml2's own NOBLANKS keeps: after text, in an empty element, preserved
      {"<r><g>  <a value=\"0\"/>x <b value=\"2\"/> </g></r>", {"0", kNull, "2"}},
      {"<r><g xml:space=\"preserve\">  <a value=\"0\"/>\n  </g></r>", {"0"}},
      {"<r><g>   </g></r>", {}},
      {"<r>\n  <!-- before the group -->\n  <g><a value=\"x\"/></g></r>", {}},
      // element names and other attributes are never looked at
      {"<r><g><x p:value=\"no\" xmlns:p=\"urn:p\" Value=\"no\"/><y value=\"\"/></g></r>",
       {kNull, ""}},
      {"<r><g><a value=\"&amp;&lt;&#x4E2D;&quot;\"/></g></r>", {"&<中\""}},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupValues(Load(c.xml)), c.values) << c.xml;
}

TEST_F(XMLDocument, PositionsOutsideTheListAndNullValuesRaiseTheClassLibraryErrors) {
  const IXMLDocumentPtr doc = Load("<r><g><!--c--><a/></g></r>");
  const IXMLNodeListPtr group = doc->DocumentElement()->ChildNodes()->Get(0)->ChildNodes();
  // The list holds two nodes, so 2 is the first position past its end.
  for (int i : {-1, 2, 100}) {
    EXPECT_EQ(MessageOf<EListError>([&] { group->Get(i); }),
              "List index out of bounds (" + std::to_string(i) + ")");
  }
  for (int i : {0, 1}) {  // a comment, an element without the attribute
    EXPECT_EQ(MessageOf<EVariantError>([&] { group->Get(i)->GetAttribute("value").AsString(); }),
              "Could not convert variant of type (Null) into type (String)");
  }
  EXPECT_EQ(group->Get(0)->ChildNodes()->Count(), 0);
}

TEST_F(XMLDocument, AListKeepsItsDocumentAlive) {
  // The document pointer is a temporary that is gone after this statement. The list alone must
  // keep the tree alive, or the read below would use freed memory.
  IXMLNodeListPtr texts = Load("<r><t><e value=\"kept\"/></t></r>")
                              ->DocumentElement()
                              ->ChildNodes()
                              ->Get(0)
                              ->ChildNodes();
  EXPECT_EQ(texts->Get(0)->GetAttribute("value").AsString(), "kept");
}

// The same characters arrive as different bytes: 中 is D6 D0 in GB2312, 2D 4E or 4E 2D in UTF-16,
// and E4 B8 AD in UTF-8. The byte-order mark tells the two UTF-16 orders apart, and the last case
// has a UTF-8 mark and no declaration.
TEST_F(XMLDocument, DeclaredEncodingsReachTheHostAsUtf8) {
  const std::string gb = "<?xml version=\"1.0\" encoding=\"GB2312\"?><r><g><a value=\"";
  const std::u16string utf16 =
      u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r><g><a value=\"中文\"/></g></r>";
  const struct {
    std::string bytes;
    AnsiString value;
  } cases[] = {
      {gb + "\xD6\xD0\xCE\xC4\xBF\xCE\xB3\xCC\"/></g></r>", "中文课程"},
      {"<?xml version=\"1.0\" encoding=\"GBK\"?><r><g><a value=\"\x81\x40\"/></g></r>", "丂"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><g><a value=\"caf\xE9\"/></g></r>",
       "café"},
      {Utf16(utf16, false), "中文"},
      {Utf16(utf16, true), "中文"},
      {"\xEF\xBB\xBF<r><g><a value=\"\xE4\xB8\xAD\"/></g></r>", "中"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GroupValues(Load(c.bytes)), Values{c.value}) << c.value;
  }
}

// The message is the parser's reason, "Line: " with the number, and at most 40 characters of that
// source line. In the third case the 10 characters of <g value=" leave room for 30 more, which are
// 15 repeats of 中文; counting bytes would cut the text much earlier. The unknown encoding's
// declaration is exactly 40 characters long, so the <r/> after it is dropped.
TEST_F(XMLDocument, AParseErrorGivesReasonLineAndTheStartOfTheSourceLine) {
  const std::string longLine = "  <a value=\"0123456789012345678901234567890123456789\">";
  const struct {
    std::string content;
    AnsiString message;
  } cases[] = {
      {"<r>\n  <g>\n  </x>\n</r>",
       "Opening and ending tag mismatch: g line 2 and x\nLine: 3\n  </x>"},
      {"<r>\n" + longLine + "</b>\n</r>",
       "Opening and ending tag mismatch: a line 2 and b\nLine: 2\n" + longLine.substr(0, 40)},
      {"<r>\n<g value=\"" + Repeat("中文", 18) + "\" <\n</r>",  // characters, not bytes
       "error parsing attribute name\nLine: 2\n<g value=\"" + Repeat("中文", 15)},
      {"", "Document is empty\nLine: 1\n"},
      {"<r>", "Premature end of data in tag r line 1\nLine: 1\n<r>"},
      {"<?xml version=\"1.0\" encoding=\"NO-SUCH\"?><r/>",
       "Unsupported encoding NO-SUCH\nLine: 1\n<?xml version=\"1.0\" encoding=\"NO-SUCH\"?>"},
      {"<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<r><g><a value=\"\xFF\xFF\"/></g></r>",
       "input conversion failed due to input error, bytes 0xFF 0xFF 0x22 0x2F\nLine: 2\n"
       "<r><g><a value=\""},
      {"<r><p:a/></r>", "Namespace prefix p on a is not defined\nLine: 1\n<r><p:a/></r>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf<EDOMParseError>([&] { Load(c.content); }), c.message) << c.content;
  }
}

// No line was parsed, so the line number is 0 and the source text is empty, but the exception type
// is the one for malformed XML.
TEST_F(XMLDocument, AFileThatCannotBeReadGivesTheSystemReasonInTheSameFrame) {
  folder.MakeFolder("folder.xml");
  EXPECT_EQ(MessageOf<EDOMParseError>([&] { LoadXMLDocument(folder.Path() + "folder.xml"); }),
            "Is a directory\nLine: 0\n");
  EXPECT_EQ(MessageOf<EDOMParseError>([&] { LoadXMLDocument(folder.Path() + "none.xml"); }),
            "No such file or directory\nLine: 0\n");
}

TEST_F(XMLDocument, NothingIsLoadedFromOutsideTheFile) {
  folder.Write("secret.txt", "SECRET");
  const IXMLDocumentPtr doc = Load(
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"secret.txt\"><!ENTITY y \"inner\">]>"
      "<r><g><a value=\"&y;\"/>&x;<b value=\"2\"/></g></r>");
  // The inner entity is expanded inside the attribute. The external one stays unresolved yet still
  // takes position 1, so b remains at position 2.
  EXPECT_EQ(GroupValues(doc), (Values{"inner", kNull, "2"}));
  doc->SaveToFile(folder.Path() + "saved.xml");
  EXPECT_EQ(folder.Read("saved.xml").find("SECRET"), std::string::npos);
}

// libxml2 expands the references anew on every read of a value, so a small file can hold values
// that take hours and gigabytes to read.
TEST_F(XMLDocument, ADocumentWhoseReferencesExpandTooFarIsRefusedAtLoad) {
  const std::string kRefused = "Entity references in attribute values expand too far\nLine: ";
  const std::string quadratic =  // 160 KB: 20,000 references to 100,000 characters in one value
      "<!DOCTYPE c [<!ENTITY e \"" + std::string(100000, 'x') + "\">]>\n<c><s><a value=\"x\"/>" +
      "<b value=\"" + Repeat("&e;", 20000) + "\"/></s></c>";
  const std::string nested =  // 1,000 references to a value that is 1,000 references itself
      "<!DOCTYPE c [<!ENTITY e \"xy\"><!ENTITY f \"" + Repeat("&e;", 1000) + "\">]>\n" +
      "<c><s><a value=\"" + Repeat("&f;", 1000) + "\"/></s></c>";
  const std::string spread =  // each value small, together past any settings file
      "<!DOCTYPE c [<!ENTITY e \"" + std::string(1000, 'x') + "\">]>\n<c><s>" +
      Repeat("<a value=\"&e;\"/>\n", 2000) + "</s></c>";
  const std::string looped =
      "<!DOCTYPE c [<!ENTITY e \"&f;\"><!ENTITY f \"&e;\">]>\n<c><s><a value=\"&e;\"/></s></c>";
  // The time limit is part of the check. Fully expanded, the first text would be 2,000,000,000
  // characters and the other two 2,000,000 each, so the refusal has to come without building the
  // first one.
  for (const std::string* content : {&quadratic, &nested, &spread}) {
    const auto start = std::chrono::steady_clock::now();
    const std::string message = MessageOf<EDOMParseError>([&] { Load(*content); });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(message.substr(0, kRefused.size()), kRefused) << message;
    EXPECT_LT(took.count(), 1.0);
  }
  EXPECT_EQ(MessageOf<EDOMParseError>([&] { Load(spread); }).substr(kRefused.size()),
            "1050\n<a value=\"&e;\"/>")
      << "the line at which the bound was passed";
  // For entities that refer to each other only the refusal counts, not its wording.
  EXPECT_FALSE(MessageOf<EDOMParseError>([&] { Load(looped); }).empty());
}

TEST_F(XMLDocument, PredefinedEntitiesCharacterReferencesAndModestEntitiesLoadAsBefore) {
  // Stays below the bound: b expands to 100 * 1000 = 100,000 characters, and d to 1000 + 1 + 1000
  // through the nested entity, plus the "<".
  const IXMLDocumentPtr doc = Load(
      "<!DOCTYPE c [<!ENTITY e \"" + std::string(1000, 'x') + "\"><!ENTITY n \"&e;-&e;\">]>\n" +
      "<c><s><a value=\"&lt;&gt;&amp;&quot;&apos;&#20013;&#x41;\"/>" + "<b value=\"" +
      Repeat("&e;", 100) + "\"/><d value=\"&n;&lt;\"/></s></c>");
  // The expected literal is split after \xAD because a hex escape takes in all hex digits that
  // follow, and the next character is an A.
  EXPECT_EQ(GroupValues(doc),
            (Values{"<>&\"'\xE4\xB8\xAD"
                    "A",
                    Repeat(std::string(1000, 'x'), 100),
                    std::string(1000, 'x') + "-" + std::string(1000, 'x') + "<"}));
}
