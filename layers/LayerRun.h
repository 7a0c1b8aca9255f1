// LayerRun: the executor of the layer-script language.
//
// RunLayerScript runs one script's bytes line by line on a fresh TLayer:
// every line starts from the per-line defaults, its tokens run left to right
// through the command table, and the canvas finally becomes a new surface.
// A failing token ends the program through DxClose with "An error occured
// during execution of command: " and the part of the line not yet taken;
// before that the log gets "Layer script <name>, line <n>, <token>: <reason>".
// Scripts nest: SRC goes through the surface cache, which may run another
// script with its own TLayer.
//
// Usage: the picture loader calls RunLayerScript for ".lay" data. Limits:
// see LayerCanvas (sizes) and LoadSurface (nesting); a script's text is at
// most kMaxScriptBytes bytes on kMaxScriptLines lines (checked before its
// first line runs; past either the log names the script and the limit and
// the script fails as a failing line does, with no command to name). The
// largest script the game ships has 1,168 bytes on 19 lines; the limits give
// a modder over 100 times that. Lines are run as they are found, so parsing
// keeps nothing per line: blank lines cost nothing. And the work budget:
// one picture request, with every script run nested in it, may touch at most
// kMaxScriptWork pixels (blitted, filled, filtered, printed, loaded into a
// layer, resized). Past it "Layer script work budget exceeded: " and the
// request go to the game log and the line fails as any failing line does.
// The budget is generous for every real picture (about seventy operations
// on a whole 800 x 600 screen; the game's tiles need a few thousand pixels)
// and keeps a hostile script to about a second of the slowest blits. Commands that run pixel kernels charge their work
// with ChargeScriptWork (RunToken charges the canvas and layer areas for the effect and text commands; a kernel that
// makes several passes charges the passes beyond the first itself).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "display/DxImages.h"
#include "layers/LayerCanvas.h"

namespace layers {

// The text of one script (see above); archives hold scripts to the same size.
inline constexpr size_t kMaxScriptBytes = size_t{128} << 10;
inline constexpr size_t kMaxScriptLines = 4096;

// Pixels of work one picture request may do (see above).
inline constexpr int64_t kMaxScriptWork = int64_t{1} << 25;

// Counts pixels of work against the request in production; throws
// ScriptError once past the limit (kMaxScriptWork unless set). Outside a
// request (lines run on their own, in tests) nothing is counted.
void ChargeScriptWork(int64_t pixels);
// A smaller limit for every request from now on (the fuzz harness keeps each
// input quick this way); at most kMaxScriptWork.
void SetScriptWorkLimit(int64_t pixels);
[[nodiscard]] int64_t ScriptWorkLimit();
// An outermost picture request begins and ends (the picture loader).
void StartScriptWork(std::string_view request);
void EndScriptWork();
// Work counted for the request in production so far.
[[nodiscard]] int64_t ScriptWorkDone();

// Runs the script and returns its picture; empty only when SRC=BACKGROUND
// found no background. Writes "Processing " + name and the timing line.
[[nodiscard]] display::Surface RunLayerScript(std::string_view name, std::string_view script);

// Runs one line (as read, before its implicit BLT) on a run (tests).
void RunScriptLine(ScriptRun& run, std::string_view line);

// Runs one token: a key=value or a keyword; unknown ones are ignored.
void RunToken(ScriptRun& run, std::string_view token);

}  // namespace layers
