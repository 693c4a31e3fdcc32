#include "platform/flash/HostCallbacks.h"

#include "tools/swf/SwfActions.h"

namespace {

using swf::Actions;

// Ruffle's flag for what only movies of version 8 and later see.
constexpr int kVersion8Only = 4096;
constexpr int kDontEnum = 1;

Actions SetPropFlags(const Actions& object, const Actions& names, int set, int clear) {
  return Actions()
      .CallFunction("ASSetPropFlags",
                    {object, names, Actions().PushInt(set), Actions().PushInt(clear)})
      .Pop();
}

Actions ExternalInterface() {
  return Actions().GetVariable("flash").GetMember("external").GetMember("ExternalInterface");
}

Actions AddCallback(const char* name, const std::vector<std::string>& parameters,
                    const Actions& body) {
  return Actions()
      .CallMethod(
          ExternalInterface(), "addCallback",
          {Actions().PushString(name), Actions().PushNull(), Actions().Function(parameters, body)})
      .Pop();
}

Actions Parameter(const char* name) { return Actions().GetVariable(name); }

// A text parameter without the mark it travelled behind.
Actions Text(const char* name) {
  return Actions().CallMethod(Parameter(name), "substr", {Actions().PushInt(1)});
}

// set(path, value): dotted and slashed paths, text field properties included.
Actions SetVariableBody() { return Actions().SetVariable(Text("marunePath"), Text("maruneValue")); }

// The scripting API counts frames from 0, ActionScript from 1; the movie plays on from there.
Actions GotoFrameBody() {
  return Actions()
      .CallMethod(Actions().GetVariable("_level0"), "gotoAndPlay",
                  {Parameter("maruneFrame").PushInt(1).Add()})
      .Pop();
}

Actions GetVariableBody() { return Actions().GetVariable(Text("marunePath")).Return(); }

}  // namespace

std::string HostCallbackActions() {
  const Actions global = Actions().GetVariable("_global");
  const Actions flash = Actions().PushString("flash");
  return Actions()
      .Append(SetPropFlags(global, flash, 0, kVersion8Only))
      .Append(SetPropFlags(ExternalInterface(), Actions().PushNull(), 0, kVersion8Only))
      .Append(AddCallback(kSetVariableCallback, {"marunePath", "maruneValue"}, SetVariableBody()))
      .Append(AddCallback(kGotoFrameCallback, {"maruneFrame"}, GotoFrameBody()))
      .Append(AddCallback(kGetVariableCallback, {"marunePath"}, GetVariableBody()))
      .FSCommand(kHostReadyCommand, "")
      .Append(SetPropFlags(global, flash, kVersion8Only, 0))
      .Bytes();
}

std::string GotoFrameActions(int frame) {
  // They end frame 1, which a movie may come back to: the flag, in _global where the movie's
  // enumerations of its timeline do not meet it, says the jump was made. A jump to a frame that
  // has not loaded yet leaves the playhead where it is; frame 1 runs again as the rest loads.
  const Actions global = Actions().GetVariable("_global");
  const Actions root = Actions().GetVariable("_level0");
  const char* flag = "maruneStartJumped";
  return Actions()
      .If(Actions().Append(global).GetMember(flag).Not(),
          Actions()
              .CallMethod(root, "gotoAndPlay", {Actions().PushInt(frame + 1)})
              .Pop()
              .SetMember(
                  global, flag,
                  Actions().Append(root).GetMember("_currentframe").PushInt(frame + 1).Equals())
              .Append(SetPropFlags(global, Actions().PushString(flag), kDontEnum, 0)))
      .Bytes();
}
