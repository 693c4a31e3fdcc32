#pragma once
// The error codes that the wave-audio device returns and the player keeps; nothing raises them.

enum DeviceErrorCode : int {
  kDeviceCannotStart = 300,      // the source or sink refused to start: no sound server or device
  kDeviceNotAnswering = 301,     // the sound server did not answer within the time allowed
  kDeviceStreamFailed = 302,     // a play or record broke off
  kDeviceNotSaved = 303,         // the file could not be written; the old file stays as it was
  kDeviceRecordingCut = 304,     // saved, but part of the recording could not be kept on disk
  kDeviceUnsavedRecording = 305  // a recording that was not saved yet cannot be played
};
