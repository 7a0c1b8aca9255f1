// LayerRun: the executor of the layer-script language.
//
// RunLayerScript runs one script's bytes line by line on a fresh TLayer:
// every line starts from the per-line defaults, its tokens run left to right
// through the command table, and the canvas finally becomes a new surface.
// A failing token ends the program through DxClose with "An error occured
// during execution of command: " and the part of the line not yet taken.
// Scripts nest: SRC goes through the surface cache, which may run another
// script with its own TLayer.
//
// Usage: the picture loader calls RunLayerScript for ".lay" data. Limits:
// see LayerCanvas (sizes) and LoadSurface (nesting).
#pragma once

#include <string>
#include <string_view>

#include "display/DxImages.h"
#include "layers/LayerCanvas.h"

namespace layers {

// Runs the script and returns its picture; empty only when SRC=BACKGROUND
// found no background. Writes "Processing " + name and the timing line.
[[nodiscard]] display::Surface RunLayerScript(std::string_view name, std::string_view script);

// Runs one line (as read, before its implicit BLT) on a run (tests).
void RunScriptLine(ScriptRun& run, std::string_view line);

// Runs one token: a key=value or a keyword; unknown ones are ignored.
void RunToken(ScriptRun& run, std::string_view token);

}  // namespace layers
