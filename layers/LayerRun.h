// SPDX-License-Identifier: GPL-3.0-or-later
// LayerRun: the executor of the layer-script language.
//
// RunLayerScript runs one script's bytes line by line on a fresh TLayer:
// every line starts from the per-line defaults, its tokens run left to right
// through the command table, and the canvas finally becomes a new surface.
// A failing token ends the program through DxClose with "An error occured
// during execution of command: " and the part of the line not yet taken;
// before that the log gets "<name>: line <n>: <token>: <reason>" (the
// line as an editor counts it).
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
// one picture request, with every script run nested in it, may do at most
// kMaxScriptWork units of work. Past it "Layer script work budget exceeded: "
// and the request go to the game log and the line fails as any failing line
// does. zorvex-render --stats prints how much of the budget a picture used.
//
// How the budget was chosen: every command charges, before or right after
// it runs, the pixels it touches times its cost per pixel (the kWork*
// weights and the area costs in LayerRun.cpp, in units of one eighth of a
// plainly copied pixel). The weights were measured: about fifty scripts,
// each some hundred million pixels of one command in one form (plain and
// blended blits, direct, nearest, linear, tiled, clipped, to the canvas and
// the mask; fills, resizes, loads, the colour effects, every blur kind on
// canvas, layer and mask, emboss of radius 3 and 255, glow of small and huge
// radius, shadow, text), timed in CPU seconds with zorvex-render --stats on
// the development machine (2 cores, December 2026). A unit then cost 0.04
// to 0.09 ns, whatever the command. The budget, 48 billion units, is 2 s of
// the cheapest work and 4.3 s of the costliest: any script that runs within
// about 2 seconds renders (80 soft passes over an 800 x 600 canvas use under
// 2% of it), and a hostile one stops within 5 seconds whatever it does.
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

// Units of work one picture request may do (see above).
inline constexpr int64_t kMaxScriptWork = 48'000'000'000;

// Units per pixel of each kind of work (a plainly copied pixel is 8).
// Blits, per destination pixel: [direct, nearest, linear][plain, blended],
// direct being a copy without resampling and blended any blend mode but
// SRCCOPY or any transparency (TILE and CLIP resample as SCALE does).
inline constexpr int kWorkBlit[3][2] = {{8, 63}, {70, 250}, {245, 425}};
// Blits into the alpha mask: direct, nearest, linear.
inline constexpr int kWorkMaskBlit[3] = {6, 65, 145};
// One blur pass, per pixel of its rectangle: soft or neighbour average, box (both directions).
inline constexpr int kWorkSoftPass32 = 20, kWorkSoftPass8 = 5;
inline constexpr int kWorkBoxPass32 = 67, kWorkBoxPass8 = 55;

// Counts units of work against the request in production; throws
// ScriptError once past the limit (kMaxScriptWork unless set). Outside a
// request (lines run on their own, in tests) nothing is counted.
void ChargeScriptWork(int64_t units);
// A smaller limit for every request from now on (the fuzz harness keeps each
// input quick this way); at most kMaxScriptWork.
void SetScriptWorkLimit(int64_t units);
[[nodiscard]] int64_t ScriptWorkLimit();
// An outermost picture request begins and ends (the picture loader).
void StartScriptWork(std::string_view request);
void EndScriptWork();
// Work counted for the request in production so far.
[[nodiscard]] int64_t ScriptWorkDone();
// Back to the start state: no request counted, the limit kMaxScriptWork.
void ResetScriptWork();

// Runs the script and returns its picture; empty only when SRC=BACKGROUND
// found no background. Writes "Processing " + name and the timing line.
[[nodiscard]] display::Surface RunLayerScript(std::string_view name, std::string_view script);

// Runs one line (as read, before its implicit BLT) on a run (tests).
void RunScriptLine(ScriptRun& run, std::string_view line);

// Runs one token: a key=value or a keyword; unknown ones are ignored.
void RunToken(ScriptRun& run, std::string_view token);

}  // namespace layers
