// SPDX-License-Identifier: GPL-3.0-or-later
// Writers: pictures to the files the game reads.
//
// The game turns BMP and JPEG pixels whose three channels are all 12 or
// less into pure black, its transparent colour. Opaque pictures are
// therefore written with a floor in blue that keeps every pixel clear of
// that rule; keyed pictures (cursor, overlays) get exact black where they
// are meant to be transparent.
#pragma once

#include <string>

#include "Raster.h"

namespace art {

// How near-black pixels are written.
enum class Black {
  Lift,         // opaque picture: blue never below 24
  Transparent,  // keyed picture: near-black becomes exact black
};

// Writes a 24-bit bottom-up BMP; throws std::runtime_error on I/O failure.
void WriteBmp(const std::string& path, const Image& img, Black black);
// Writes an 8-bit BMP with a grey palette from the red channel (masks);
// values 12 or less are written as 0 like the game would read them.
void WriteGreyBmp(const std::string& path, const Image& img);
// Writes a baseline JPEG at the given quality (libjpeg-turbo); throws
// std::runtime_error on failure. Near-black is always lifted.
void WriteJpeg(const std::string& path, const Image& img, int quality);

}  // namespace art
