// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a 16-bit surface as a PNG (libpng) or a 24-bit BMP, each channel
// widened to 8 bits by repeating its high bits, as the game's own copies do.
#pragma once

#include <string>

#include "platform/Surface.h"

namespace render {

// Writes the surface to path as PNG or BMP by the path's extension (any
// case); false with a reason in error on failure or an unknown extension.
[[nodiscard]] bool WritePicture(const platform::Surface& s, platform::PixelLayout layout, const std::string& path,
                                std::string& error);

}  // namespace render
