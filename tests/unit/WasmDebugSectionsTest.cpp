// Ruffle's wasm without its debugging sections: only "name" and ".debug_*" go, every other byte
// stays in order, however the file arrives in pieces; what is no module passes as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/flash/DebugSectionStream.h"
#include "platform/flash/WasmDebugSections.h"
#include "tests/support/WasmModules.h"

namespace {

using wasm::Custom;
using wasm::Section;

const std::string kHeader = wasm::Header();

// The filter fed in pieces of `piece` bytes.
std::string Filtered(const std::string& module, size_t piece) {
  WasmDebugSections sections;
  std::string out;
  for (size_t at = 0; at < module.size(); at += piece)
    sections.Feed(std::string_view(module).substr(at, piece), out);
  sections.Finish(out);
  return out;
}

const std::string kTypes = Section(1, "\x01\x60\x00\x00");
const std::string kCode = Section(10, std::string(300, '\x0b'));  // a size of two LEB bytes
const std::string kFeatures = Custom("target_features", "\x01+\x08sign-ext");
const std::string kProducers = Custom("producers", "\x01\x08language");

struct Case {
  const char* what;
  std::string module, expected;
};

}  // namespace

TEST(WasmDebugSections, LeavesOutOnlyTheDebuggersSectionsInAnyPieces) {
  const std::string names = Custom("name", std::string(200, 'n'));
  const std::string dwarf = Custom(".debug_info", "dwarf");
  const std::string longName = Custom(std::string(100, 'x'), "kept");
  const std::string emptyCustom = Custom("", "");
  const Case cases[] = {
      {"Ruffle's order", kHeader + kTypes + kCode + names + kProducers + kFeatures,
       kHeader + kTypes + kCode + kProducers + kFeatures},
      {"DWARF and names between code", kHeader + dwarf + kTypes + names + kCode,
       kHeader + kTypes + kCode},
      {"names of names kept", kHeader + Custom("names", "x") + Custom("name.x", "y"),
       kHeader + Custom("names", "x") + Custom("name.x", "y")},
      {"a long name and an empty one", kHeader + longName + emptyCustom + kCode,
       kHeader + longName + emptyCustom + kCode},
      {"an empty name section", kHeader + Custom("name", "") + kTypes, kHeader + kTypes},
      {"the header alone", kHeader, kHeader},
  };
  for (const Case& c : cases)
    for (size_t piece : {1, 2, 3, 7, 64, 100000})
      EXPECT_EQ(Filtered(c.module, piece), c.expected) << c.what << ", pieces of " << piece;
}

TEST(WasmDebugSections, PassesWhatIsNoWellFormedModuleAsItCame) {
  const std::string names = Custom("name", "nnnn");
  const std::string cut = kHeader + kTypes + names.substr(0, 4);  // ends inside a header
  const std::string cases[] = {
      "",
      "not a module at all",
      std::string("\0asm\2\0\0\0", 8) + names,  // another version
      kHeader.substr(0, 5),
      kHeader + std::string("\x0a\xff\xff\xff\xff\xff\x01", 7) + names,  // a size too long
      kHeader + Section(0, "\x10name"),  // a name longer than its section
  };
  for (const std::string& module : cases)
    for (size_t piece : {1, 5, 100000})
      EXPECT_EQ(Filtered(module, piece), module) << module.size() << " bytes, pieces of " << piece;
  EXPECT_EQ(Filtered(cut, 1), cut);
  // A file cut short inside a left-out section loses that section's part; the rest stays.
  EXPECT_EQ(Filtered(kHeader + kTypes + names.substr(0, 8), 3), kHeader + kTypes);
}

// The stream the web view reads: GIO's converter stream over the filter, read in small reads.
TEST(DebugSectionStream, StreamsTheModuleWithoutItsDebuggersSections) {
  std::string module = kHeader + kTypes;
  std::string expected = module;
  for (int i = 0; i < 40; ++i) {  // well over the stream's buffer
    module += Custom("name", std::string(3000, 'n')) + kCode;
    expected += kCode;
  }
  GBytes* bytes = g_bytes_new(module.data(), module.size());
  GObjectRef<GInputStream> file(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  GObjectRef<GInputStream> stream = WithoutDebugSections(file.get());
  std::string served;
  char buffer[333];
  gssize got;
  GError* error = nullptr;
  while ((got = g_input_stream_read(stream.get(), buffer, sizeof buffer, nullptr, &error)) > 0)
    served.append(buffer, static_cast<size_t>(got));
  ASSERT_EQ(error, nullptr) << error->message;
  EXPECT_EQ(got, 0);
  EXPECT_EQ(served, expected);
}
