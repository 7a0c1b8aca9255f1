// LayerText: the text commands of the layer scripts, one function each.
//
// TEXT, FONT, TEXTCOLOR, ALIGN, SPACING and KERNING set the line's text
// fields of TLayer. DIRECT (text onto the canvas) and PRINT (text into a new
// source layer) are recognised now so a script using them runs; their drawing
// arrives with the bitmap fonts and goes into these same functions.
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
