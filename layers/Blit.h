// SPDX-License-Identifier: GPL-3.0-or-later
// Blit: the BLT command of the layer scripts and the small commands that
// prepare it (ALL, FLIPX, FLIPY, ZEROALPHA).
//
// BLT completes and clips the source and destination rectangles of the
// line's TLayer, then copies the source layer onto the canvas (or, with
// ALPHA, into the alpha mask): a direct copy when both rectangles have the
// same size, otherwise the resampling copy, which walks the source in
// single-precision steps (SCALE stretches, TILE repeats and magnifies, CLIP
// copies one to one) and samples NEAREST or LINEAR. Blend and transparency
// modes follow one pixel rule each; the resampling copy's TRANSPALPHA column
// has its own arithmetic.
//
// Decisions where the rules leave room: TRANSPALPHA without an alpha mask
// reads 255 everywhere; a step so large that the wrap does not bring the
// walk back into the layer is reduced modulo the layer's size; a 0 x 0
// source layer writes nothing. TILE with SCALEX or SCALEY 0 fails the line.
#pragma once

#include "layers/LayerCanvas.h"

namespace layers {

// BLT: blits the source layer by the line's settings; sets Blitted.
void Blit(TLayer& t);

// ALL: the destination becomes the whole canvas.
void CmdAll(TLayer& t);
// FLIPX, FLIPY: exchange SX1 with SX2, or SY1 with SY2.
void CmdFlipX(TLayer& t);
void CmdFlipY(TLayer& t);
// ZEROALPHA: the whole alpha mask becomes 0 (created first if needed).
void CmdZeroAlpha(TLayer& t);

}  // namespace layers
