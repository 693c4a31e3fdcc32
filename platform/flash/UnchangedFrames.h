#pragma once
// The player page's script that keeps Ruffle from drawing a frame whose picture is the last
// one's: Ruffle renders every frame of a stopped movie anew, and each drawn frame makes the web
// view read the canvas back and repaint the page.

// The script's text, run before Ruffle's own. The page counts drawn frames in
// `window.maruneFrames.drawn` and held-back ones in `window.maruneFrames.held`.
const char* UnchangedFramesScript();
