// Which of Ruffle's wasm builds the page compiles early: the one without SIMD, found by the
// features its module lists, and only when the web processes run without SIMD.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/flash/RuffleWasmBuild.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WasmModules.h"

namespace {

// Two LEB bytes carry 14 bits, up to 16383, so 70000 needs a third. The feature list lies behind
// this section and is reached only if the size is decoded in full.
const std::string kCode = wasm::Section(10, std::string(70000, '\x0b'));  // a size of 3 LEB bytes
const std::string kSimdBuild = wasm::Header() + kCode + wasm::Custom("name", "n") +
                               wasm::Features({"mutable-globals", "simd128", "sign-ext"});
const std::string kPlainBuild =
    wasm::Header() + kCode + wasm::Custom("name", "n") + wasm::Features({"sign-ext"});

// Sets an environment variable for the test's time, then puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the pointer from getenv may no longer hold the old value after
    // setenv.
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value removes the variable, so one inherited from the environment cannot decide the
    // "unset" case.
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    // The optional keeps "was not set" apart from "was set to an empty text"; the first is
    // restored by removing the variable.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Not copied, so the name must outlive the object; the caller here passes a literal.
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(RuffleWasmBuild, FindsTheOneBuildWithoutSimd) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::string>> files;
    const char* expected;
  };
  // A name comes back only if exactly one module lists features without "simd128". Two such builds
  // give "", and so does a module with no list at all. Losing its last 3 bytes cuts "cut.wasm"
  // inside its feature section, and "plain.js" does not count despite its content.
  const Case cases[] = {
      {"Ruffle's two builds", {{"aa.wasm", kSimdBuild}, {"bb.wasm", kPlainBuild}}, "bb.wasm"},
      {"only one with SIMD", {{"aa.wasm", kSimdBuild}}, ""},
      {"two without", {{"aa.wasm", kPlainBuild}, {"bb.wasm", kPlainBuild}}, ""},
      {"no features listed", {{"aa.wasm", wasm::Header() + kCode}}, ""},
      {"a plain build beside others that are no modules",
       {{"bb.wasm", kPlainBuild},
        {"cut.wasm", kPlainBuild.substr(0, kPlainBuild.size() - 3)},
        {"text.wasm", "not a module"},
        {"plain.js", kPlainBuild}},
       "bb.wasm"},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps the files of the case before out of the search.
    TempFolder ruffle;
    for (const auto& [name, content] : c.files) ruffle.Write(name, content);
    EXPECT_EQ(WasmBuildWithoutSimd(ruffle.Path()), c.expected) << c.what;
  }
  EXPECT_EQ(WasmBuildWithoutSimd("/nonexistent/folder/"), "");
}

TEST(RuffleWasmBuild, IsNamedOnlyWhenTheWebProcessesRunWithoutSimd) {
  TempFolder ruffle;
  ruffle.Write("aa.wasm", kSimdBuild);
  ruffle.Write("bb.wasm", kPlainBuild);
  const std::pair<const char*, const char*> cases[] = {
      {"0", "bb.wasm"}, {"false", "bb.wasm"}, {"1", ""}, {"true", ""}, {nullptr, ""}};
  for (const auto& [value, expected] : cases) {
    ScopedVariable simd("JSC_useWasmSIMD", value);
    EXPECT_EQ(WasmBuildThePageLoads(ruffle.Path()), expected) << (value ? value : "unset");
  }
}
