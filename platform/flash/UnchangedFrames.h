#pragma once
// The player page's script that keeps Ruffle from drawing a frame whose picture is the last
// one's: Ruffle renders every frame of a stopped movie anew, and each drawn frame makes the web
// view read the canvas back and repaint the page.

// The script's text, run before Ruffle's own. It also leaves out the pixels of frames that nobody
// sees: the page hidden, or its view covered, which the host tells it by setting
// `window.maruneFrames.covered`. The page counts drawn frames in `window.maruneFrames.drawn` and
// the others in `window.maruneFrames.held`.
const char* UnchangedFramesScript();
