/*
 * Builds AVM1 bytecode by appending action records to one byte string, so the player runs them in
 * the order of the chained calls. Values and nested blocks come in as separate Actions lists whose
 * bytes are copied into place, which works at any position because jumps are relative. An action
 * takes its operands from the player's stack, so the order in which a method appends them is part
 * of the format.
 */
#include "tools/swf/SwfActions.h"

#include <stdexcept>

#include "tools/swf/SwfBytes.h"

namespace swf {

namespace {
// Codes from 0x80 up are followed by a 16-bit length and a payload; the lower ones stand alone as
// one byte. The player goes by that top bit, so a code must go to the matching Action overload.
enum Code : uint8_t {
  kPlay = 0x06,
  kStop = 0x07,
  kSubtract = 0x0B,
  kMultiply = 0x0C,
  kDivide = 0x0D,
  kNot = 0x12,
  kPop = 0x17,
  kToInteger = 0x18,
  kGetTime = 0x34,
  kGetVariable = 0x1C,
  kSetVariable = 0x1D,
  kCallFunction = 0x3D,
  kNewObject = 0x40,
  kInitArray = 0x42,
  kInitObject = 0x43,
  kReturn = 0x3E,
  kModulo = 0x3F,
  kAdd2 = 0x47,
  kLess2 = 0x48,
  kEquals2 = 0x49,
  kGetMember = 0x4E,
  kSetMember = 0x4F,
  kCallMethod = 0x52,
  kNewMethod = 0x53,
  kGotoFrame = 0x81,
  kGetURL = 0x83,
  kPush = 0x96,
  kJump = 0x99,
  kGetURL2 = 0x9A,
  kDefineFunction = 0x9B,
  kIf = 0x9D,
};

enum PushType : uint8_t {
  kString = 0,
  kNull = 2,
  kUndefined = 3,
  kBool = 5,
  kDouble = 6,
  kInt = 7,
};

uint16_t Length(size_t size) {
  if (size > 0xffff) throw std::length_error("an action is longer than 65535 bytes");
  return static_cast<uint16_t>(size);
}

// Arguments go on the stack last first, then their count.
void PushArguments(Actions& actions, const std::vector<Actions>& arguments) {
  // The last argument's code is appended first and so runs first, which leaves the first argument
  // nearest the top: for (a, b) the stack gets b, a, 2.
  for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) actions.Append(*it);
  actions.PushInt(static_cast<int32_t>(arguments.size()));
}
}  // namespace

Actions& Actions::Action(uint8_t code) {
  bytes_.push_back(static_cast<char>(code));
  return *this;
}

Actions& Actions::Action(uint8_t code, const std::string& payload) {
  // The length counts the payload alone. The class needs its swf:: here because the member
  // function Bytes hides the name.
  bytes_ += swf::Bytes().U8(code).U16(Length(payload.size())).Raw(payload).str();
  return *this;
}

Actions& Actions::Push(uint8_t type, const std::string& value) {
  return Action(kPush, swf::Bytes().U8(type).Raw(value).str());
}

Actions& Actions::PushString(const std::string& text) {
  // "hi" becomes 96 04 00 00 68 69 00: code, length 4, type 0, then the text and its zero byte.
  return Push(kString, swf::Bytes().String(text).str());
}
Actions& Actions::PushInt(int32_t value) {
  return Push(kInt, swf::Bytes().U32(static_cast<uint32_t>(value)).str());
}
Actions& Actions::PushDouble(double value) { return Push(kDouble, swf::Bytes().F64(value).str()); }
Actions& Actions::PushBool(bool value) { return Push(kBool, std::string(1, value ? 1 : 0)); }
Actions& Actions::PushNull() { return Push(kNull, ""); }
Actions& Actions::PushUndefined() { return Push(kUndefined, ""); }

Actions& Actions::GetVariable(const std::string& path) {
  return GetVariable(Actions().PushString(path));
}
Actions& Actions::GetVariable(const Actions& path) { return Append(path).Action(kGetVariable); }
Actions& Actions::SetVariable(const std::string& path, const Actions& value) {
  return SetVariable(Actions().PushString(path), value);
}
Actions& Actions::SetVariable(const Actions& path, const Actions& value) {
  return Append(path).Append(value).Action(kSetVariable);
}
Actions& Actions::SetVariable(const std::string& path, const std::string& value) {
  return SetVariable(path, Actions().PushString(value));
}
Actions& Actions::GetMember(const std::string& name) { return PushString(name).Action(kGetMember); }
Actions& Actions::GetMember(const Actions& name) { return Append(name).Action(kGetMember); }
Actions& Actions::SetMember(const Actions& object, const std::string& name, const Actions& value) {
  return Append(object).PushString(name).Append(value).Action(kSetMember);
}

Actions& Actions::CallFunction(const std::string& name, const std::vector<Actions>& arguments) {
  PushArguments(*this, arguments);
  return PushString(name).Action(kCallFunction);
}

Actions& Actions::CallMethod(const Actions& object, const std::string& name,
                             const std::vector<Actions>& arguments) {
  PushArguments(*this, arguments);
  // Object and name go above the count, so a call with (a, b) leaves b, a, 2, object, name, with
  // the name on top.
  return Append(object).PushString(name).Action(kCallMethod);
}

Actions& Actions::New(const std::string& constructor, const std::vector<Actions>& arguments) {
  PushArguments(*this, arguments);
  const size_t dot = constructor.rfind('.');
  if (dot == std::string::npos) return PushString(constructor).Action(kNewObject);
  // "flash.filters.BlurFilter" splits at the last dot: "flash.filters" is read as a variable to
  // get the object, and "BlurFilter" is the member constructed on it.
  return GetVariable(constructor.substr(0, dot))
      .PushString(constructor.substr(dot + 1))
      .Action(kNewMethod);
}

Actions& Actions::InitArray(const std::vector<Actions>& elements) {
  PushArguments(*this, elements);
  return Action(kInitArray);
}

Actions& Actions::InitObject(const std::vector<std::pair<std::string, Actions>>& members) {
  // Members go last first like arguments, but within a pair the name lies below its value. The
  // count is of pairs, so {x: 1, y: 2} pushes y, 2, x, 1, 2.
  for (auto it = members.rbegin(); it != members.rend(); ++it)
    PushString(it->first).Append(it->second);
  PushInt(static_cast<int32_t>(members.size()));
  return Action(kInitObject);
}

Actions& Actions::Function(const std::vector<std::string>& parameters, const Actions& body) {
  swf::Bytes header;
  header.String("").U16(Length(parameters.size()));
  for (const auto& parameter : parameters) header.String(parameter);
  // The body's size sits in the header while its bytes follow the record, outside the record's own
  // length. The player uses this size to step over the body when it defines the function.
  header.U16(Length(body.Bytes().size()));
  return Action(kDefineFunction, header.str()).Append(body);
}

Actions& Actions::Return() { return Action(kReturn); }
// Calls leave a result even when it is unwanted, so a call used as a statement needs this to keep
// the stack level.
Actions& Actions::Pop() { return Action(kPop); }
Actions& Actions::Add() { return Action(kAdd2); }
Actions& Actions::Subtract() { return Action(kSubtract); }
Actions& Actions::Multiply() { return Action(kMultiply); }
Actions& Actions::Divide() { return Action(kDivide); }
Actions& Actions::Modulo() { return Action(kModulo); }
Actions& Actions::Less() { return Action(kLess2); }
Actions& Actions::Equals() { return Action(kEquals2); }
Actions& Actions::Not() { return Action(kNot); }
Actions& Actions::ToInteger() { return Action(kToInteger); }
Actions& Actions::GetTime() { return Action(kGetTime); }

Actions& Actions::If(const Actions& condition, const Actions& then) {
  // ActionIf jumps when true, so the condition is negated to skip `then`.
  const int16_t skip = static_cast<int16_t>(Length(then.Bytes().size()));
  Append(condition).Not();
  return Action(kIf, swf::Bytes().S16(skip).str()).Append(then);
}

Actions& Actions::While(const Actions& condition, const Actions& body) {
  // The test, a jump past the body when it fails, the body, and a jump back to the test.
  constexpr size_t kJumpSize = 5;  // code, length and a 16-bit offset
  const size_t start = bytes_.size();
  Append(condition).Not();
  // The skip covers the closing jump too; otherwise a failed test would land on it and loop again.
  Action(kIf,
         swf::Bytes().S16(static_cast<int16_t>(Length(body.Bytes().size() + kJumpSize))).str());
  Append(body);
  // The offset counts from the end of the jump, so its own 5 bytes are included: a 4-byte negated
  // test, the 5-byte If and a 10-byte body give 24, written as -24.
  const size_t loop = bytes_.size() + kJumpSize - start;
  return Action(kJump,
                swf::Bytes().S16(static_cast<int16_t>(-static_cast<int>(Length(loop)))).str());
}

Actions& Actions::Play() { return Action(kPlay); }
Actions& Actions::Stop() { return Action(kStop); }
Actions& Actions::GotoFrame(uint16_t frame) {
  return Action(kGotoFrame, swf::Bytes().U16(frame).str());
}

Actions& Actions::GetURL(const std::string& url, const std::string& target) {
  return Action(kGetURL, swf::Bytes().String(url).String(target).str());
}

Actions& Actions::LoadVariables(const std::string& url, const std::string& target) {
  // GetURL2's load-variables flag; the flag bits run in the reverse order of the format's table.
  return PushString(url).PushString(target).Action(kGetURL2, std::string(1, '\x80'));
}

Actions& Actions::FSCommand(const std::string& command, const std::string& args) {
  return GetURL("FSCommand:" + command, args);
}

Actions& Actions::FSCommand(const std::string& command, const Actions& args) {
  // GetURL2 with no flags: a plain GET of the URL with the value as its target.
  return PushString("FSCommand:" + command).Append(args).Action(kGetURL2, std::string(1, '\0'));
}

Actions& Actions::Append(const Actions& more) {
  bytes_ += more.bytes_;
  return *this;
}

}  // namespace swf
