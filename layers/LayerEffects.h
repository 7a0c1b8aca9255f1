// LayerEffects: the effect commands of the layer scripts, one function each.
//
// The parameter commands (BLUR(4/8), BLUR(0/4), BLUR(DRAFT), GLOW, EMBOSS,
// SHADOWX, SHADOWY) fill TLayer::Params for the rest of their line. The
// commands that run effects (RUNBLUR, RUNEMBOSS, SHADOW, OUTERGLOW and the
// colour effects GRAYSCALE, DUOTONE1, DUOTONE2, SHIFTCOLORS) read and check
// their values now, so a script using them runs; their pixel work arrives
// with the filter kernels and goes into these same functions.
#pragma once

#include <string>

#include "layers/LayerCanvas.h"

namespace layers {

// BLUR(4/8)=n: soft blur, n passes.
void CmdBlurSoft(ScriptRun& run, const std::string& value);
// BLUR(0/4)=n: neighbour average, n passes.
void CmdBlurAverage(ScriptRun& run, const std::string& value);
// BLUR(DRAFT)=a[,b]: box blur, a across and b (or a) down.
void CmdBlurDraft(ScriptRun& run, const std::string& value);
// GLOW=a[,b]: glow radius a and pass count b (or 0).
void CmdGlow(ScriptRun& run, const std::string& value);
// EMBOSS=a[,b[,c[,kind]]]: light offsets, radius and blur kind of the relief.
void CmdEmboss(ScriptRun& run, const std::string& value);
// SHADOWX=n, SHADOWY=n: shadow offsets.
void CmdShadowX(ScriptRun& run, const std::string& value);
void CmdShadowY(ScriptRun& run, const std::string& value);

// RUNBLUR=letters: blurs the layer (L), the canvas (B), the alpha mask (A).
void CmdRunBlur(ScriptRun& run, const std::string& value);
// RUNEMBOSS=a[,b]: relief strengths, then embosses the canvas.
void CmdRunEmboss(ScriptRun& run, const std::string& value);
// SHADOW=colour: the blurred mask of the layer's rectangle onto the canvas.
void CmdShadow(ScriptRun& run, const std::string& value);
// OUTERGLOW=colour: the glow mask around the alpha mask's rectangle.
void CmdOuterGlow(ScriptRun& run, const std::string& value);

// Colour effects on the source layer, or on the canvas after a BLT on the line.
void CmdGrayscale(ScriptRun& run);
void CmdDuotone1(ScriptRun& run);
void CmdDuotone2(ScriptRun& run);
void CmdShiftColors(ScriptRun& run);

}  // namespace layers
