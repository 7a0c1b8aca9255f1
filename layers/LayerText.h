// SPDX-License-Identifier: GPL-3.0-or-later
// LayerText: the text commands of the layer scripts, one function each.
//
// TEXT, FONT, TEXTCOLOR, ALIGN, SPACING and KERNING set the line's text
// fields of TLayer. DIRECT draws the text onto the canvas; PRINT draws it
// into a new source layer (palette fonts: black, left out by TRANSPBLACK) or,
// for smooth fonts, as coverage into the alpha mask over a white layer, and
// sets the rectangles so the line's blit places it. Both use the shared text
// state of display/DirectText and leave colours, spacing, kerning and fonts
// as they set them; the clip they push is popped before they end.
//
// ALIGN=JUSTIFY: DIRECT with a box (X2 given) spreads the blanks so the line
// fills X1..X2; without a box, and in PRINT, the text is placed left-aligned.
// A line without a canvas yet draws nothing with DIRECT. A PRINT layer must
// be 0..kMaxPictureSide on each side, else the line fails. Any coordinate
// and FONT value is safe: corner arithmetic wraps as 32-bit integers (as the
// blit's and the effects' do), text placed far off the picture draws
// nothing, and FONT=-2147483648 names no smooth font.
#pragma once

#include <string>

#include "layers/LayerCanvas.h"

namespace layers {

// TEXT=s: the text, '_' standing for a blank.
void CmdText(ScriptRun& run, const std::string& value);
// FONT=n: palette font n (1..4, above 100 smooth), 0 or below smooth font -n.
void CmdFont(ScriptRun& run, const std::string& value);
// TEXTCOLOR=c1[,c2[,c3]]: the three text colours.
void CmdTextColor(ScriptRun& run, const std::string& value);
// ALIGN=CENTER|RIGHT|JUSTIFY; any other word leaves the alignment alone.
void CmdAlign(ScriptRun& run, const std::string& value);
// SPACING=n: extra spacing between glyphs.
void CmdSpacing(ScriptRun& run, const std::string& value);
// KERNING: kerning on.
void CmdKerning(ScriptRun& run);
// DIRECT: draws the text onto the canvas.
void CmdDirect(ScriptRun& run);
// PRINT: draws the text into a new source layer and prepares the line's blit.
void CmdPrint(ScriptRun& run);

}  // namespace layers
