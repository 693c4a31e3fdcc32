#pragma once
// A list of AVM1 actions, written in the order in which they run.
//
//   swf::Actions()
//       .FSCommand("ready", "")
//       .If(swf::Actions().GetVariable("_root.x"), swf::Actions().Stop());
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace swf {

class Actions {
 public:
  // Values on the stack.
  Actions& PushString(const std::string& text);
  Actions& PushInt(int32_t value);
  Actions& PushDouble(double value);
  Actions& PushBool(bool value);
  Actions& PushNull();
  Actions& PushUndefined();
  Actions& Push(const Actions& value) { return Append(value); }

  // Variables and members; paths may be dotted ("_root.x") or slashed.
  Actions& GetVariable(const std::string& path);
  Actions& SetVariable(const std::string& path, const Actions& value);
  Actions& SetVariable(const std::string& path, const std::string& value);
  Actions& GetMember(const std::string& name);  // of the object on the stack
  Actions& GetMember(const Actions& name);      // the same with the name that `name` leaves
  Actions& SetMember(const Actions& object, const std::string& name, const Actions& value);
  // The same with the path computed by `path`.
  Actions& GetVariable(const Actions& path);
  Actions& SetVariable(const Actions& path, const Actions& value);

  // Calls; each leaves its result on the stack.
  Actions& CallFunction(const std::string& name, const std::vector<Actions>& arguments);
  Actions& CallMethod(const Actions& object, const std::string& name,
                      const std::vector<Actions>& arguments);
  // `new` of the constructor at the dotted path (as "flash.filters.BlurFilter"), left on the stack.
  Actions& New(const std::string& constructor, const std::vector<Actions>& arguments);
  // An array of the values, and an object of (name, value) members, left on the stack.
  Actions& InitArray(const std::vector<Actions>& elements);
  Actions& InitObject(const std::vector<std::pair<std::string, Actions>>& members);
  // An anonymous function, left on the stack.
  Actions& Function(const std::vector<std::string>& parameters, const Actions& body);
  Actions& Return();
  Actions& Pop();

  // Operators on the values on the stack; the binary ones take the first value pushed as their
  // left operand.
  Actions& Add();
  Actions& Subtract();
  Actions& Multiply();
  Actions& Divide();
  Actions& Modulo();
  Actions& Less();
  Actions& Equals();
  Actions& Not();
  Actions& ToInteger();
  // Milliseconds since the movie started.
  Actions& GetTime();

  // Control flow. `If` runs `then` when `condition` leaves a true value.
  Actions& If(const Actions& condition, const Actions& then);
  // Runs `body` for as long as `condition` leaves a true value.
  Actions& While(const Actions& condition, const Actions& body);
  Actions& Play();
  Actions& Stop();
  // Frames counted from 0, as the action stores them: GotoFrame(0) is the first frame. The
  // timeline stops there unless Play follows.
  Actions& GotoFrame(uint16_t frame);

  // The host and the browser.
  Actions& GetURL(const std::string& url, const std::string& target);
  // loadVariables: the URL's variables into the clip or level `target` ("_level0").
  Actions& LoadVariables(const std::string& url, const std::string& target);
  Actions& FSCommand(const std::string& command, const std::string& args);
  // An FSCommand whose argument is the value that `args` leaves on the stack.
  Actions& FSCommand(const std::string& command, const Actions& args);

  Actions& Append(const Actions& more);
  // The actions' bytes, without the end mark that a DoAction tag adds.
  const std::string& Bytes() const { return bytes_; }
  bool Empty() const { return bytes_.empty(); }

 private:
  Actions& Action(uint8_t code);
  Actions& Action(uint8_t code, const std::string& payload);
  Actions& Push(uint8_t type, const std::string& value);

  std::string bytes_;
};

}  // namespace swf
