#pragma once
// The actions that give the host its scripting calls into a movie, and the names that the player
// page shares with them.
#include <string>

// The FSCommand that says the callbacks exist; the host's own, never the movie's.
inline constexpr char kHostReadyCommand[] = "marune.hostReady";
// Methods that the player element gains, one per scripting call.
inline constexpr char kSetVariableCallback[] = "maruneSetVariable";
inline constexpr char kGotoFrameCallback[] = "maruneGotoFrame";
inline constexpr char kGetVariableCallback[] = "maruneGetVariable";
// Ruffle hands a callback an empty or blank string as null, so every text argument travels
// behind this mark, which the callback takes off again.
inline constexpr char kCallbackTextMark[] = "=";

// Action bytes for frame 1: register the callbacks through ExternalInterface (unhidden for the
// moment for movies below version 8), send the ready FSCommand, hide `flash` again.
std::string HostCallbackActions();

// Action bytes that send the movie to `frame` (counted from 0, as GotoFrame counts) and play on,
// the first time they run in a player only.
std::string GotoFrameActions(int frame);
