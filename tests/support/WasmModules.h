#pragma once
// Small wasm modules made section by section, for the code that reads or filters modules.
#include <cstdint>
#include <string>

namespace wasm {

// The magic number and version 1 that begin every module.
std::string Header();
std::string Leb128(uint32_t value);
std::string Section(uint8_t id, const std::string& payload);
std::string Custom(const std::string& name, const std::string& payload);
// A "target_features" section listing the given features as used ("+").
std::string Features(std::initializer_list<const char*> names);

}  // namespace wasm
