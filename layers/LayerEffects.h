// SPDX-License-Identifier: GPL-3.0-or-later
// LayerEffects: the effect commands of the layer scripts, one function each.
//
// The parameter commands (BLUR(4/8), BLUR(0/4), BLUR(DRAFT), GLOW, EMBOSS,
// SHADOWX, SHADOWY) fill TLayer::Params for the rest of their line; the
// effect commands then run the filter kernels (display/filters) on the
// source layer, the canvas or the alpha mask:
//
//   RUNBLUR=letters  blur passes on the layer (L), canvas (B), mask (A), in
//                    that order; L logs "SX2-SY2 " before every soft pass
//   RUNEMBOSS=a[,b]  ReliefShade of the canvas from the mask, the rectangle
//                    kept radius + 1 from the canvas edges; the emboss kind
//                    carries over to the next RUNEMBOSS of the run
//   SHADOW=colour    the layer-sized rectangle of the mask, blurred, laid
//                    onto the canvas at (SHADOWX, SHADOWY) in that colour
//   OUTERGLOW=colour the mask rectangle widened (MaxFilter, GLOW's radius)
//                    and softened (GLOW's passes), laid onto the canvas in
//                    that colour outside the shape only
//   GRAYSCALE, DUOTONE1, DUOTONE2, SHIFTCOLORS  recolour the source layer,
//                    or the canvas after a BLT on the line
//
// Decisions where the rules leave room:
// - SHADOW and OUTERGLOW lay their colour through an opacity v (0..255):
//   each channel c becomes c + (colour - c) * v / 255, the fourth byte kept.
//   SHADOW's v is the blurred mask value; OUTERGLOW's is glow - mask, at
//   least 0, so the shape itself keeps its pixels and only a halo appears.
//   Whatever lands outside the canvas is cut off; a shadow that lands
//   nowhere changes nothing.
// - RUNBLUR=A, RUNEMBOSS, SHADOW and OUTERGLOW create the alpha mask when
//   the script has none, opaque everywhere as every new mask is, so a later
//   TRANSPALPHA blit still draws.
// - OUTERGLOW takes the rectangle X1..X2 x Y1..Y2 as it stands (give it, for
//   instance with ALL); the part outside the canvas is dropped.
// - Every rectangle is cut to its image; corner arithmetic wraps as 32-bit
//   integers, like the blit's.
//
// Limits: a blur runs at most kMaxBlurPasses passes (and RUNBLUR=L writes at
// most as many log lines); more are run as kMaxBlurPasses. Box-blur and
// glow radii cost nothing extra however large (see display/filters);
// RUNEMBOSS passes only the low 8 bits of its radius, so its own blur is
// bounded by 255 passes.
#pragma once

#include <cstdint>
#include <string>

#include "layers/LayerCanvas.h"

namespace layers {

// Most blur passes one command runs; a picture is long flat by then.
inline constexpr int32_t kMaxBlurPasses = 255;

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
// OUTERGLOW=colour: a soft halo of the mask's shape onto the canvas.
void CmdOuterGlow(ScriptRun& run, const std::string& value);

// Colour effects on the source layer, or on the canvas after a BLT on the line.
void CmdGrayscale(ScriptRun& run);
void CmdDuotone1(ScriptRun& run);
void CmdDuotone2(ScriptRun& run);
void CmdShiftColors(ScriptRun& run);

}  // namespace layers
