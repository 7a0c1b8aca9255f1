// SPDX-License-Identifier: GPL-3.0-or-later
// The surface cache: every picture a layer script or a link picture asks for
// by name, produced once per run and shared from then on.
//
// Entries are keyed by the whole request name (parameters included, blanks
// around it ignored, case kept) and appended in request order; they are never
// replaced. On a miss the cache asks the picture loader (LoadPicture), so a
// nested SRC= stays inside this folder. The cache holds a reference to each
// picture; callers get further references to the same surface, so a cached
// picture must not be drawn on.
//
// Limits: at most kSurfaceCacheLimit pictures (the next one stops the program
// with "Surface cache overflow!" in the log); cached pictures count against
// the picture memory budget (display/DxImages), and a new picture that would
// pass it is refused: "Picture memory budget exceeded: " and its name go to
// the log and GetCachedPicture throws display::PictureBudgetError, so the
// request that wanted it fails with its usual fatal message (or, for a
// screen's picture, is refused: LoadPictureWithin).
//
//   display::Surface tile = layers::GetCachedPicture("modes\\main\\tile(1=3)");
//   display::WorkingBitmapRef layer = layers::LoadPictureAsBitmap("pic.bmp");
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "display/DxImages.h"

namespace layers {

inline constexpr int kSurfaceCacheSlots = 256;
inline constexpr int kSurfaceCacheLimit = 254;  // the 255th picture stops the program
inline constexpr size_t kCacheNameLength = 64;  // stored names are cut to this

// The pictures produced so far, in request order; entries are never replaced.
struct tcashedsurfaces {
  std::array<std::string, kSurfaceCacheSlots> names;
  std::array<display::Surface, kSurfaceCacheSlots> surfaces;
  int32_t count = 0;
};

// The cached picture of path, produced through the picture loader on a miss
// and keyed on black; empty when the loader yields nothing (then nothing is
// stored and the next request tries again).
[[nodiscard]] display::Surface GetCachedPicture(std::string_view path);

// The cached picture of path as a new working bitmap (channels widened to 8
// bits); a picture that cannot be produced logs "Can't load image surface: "
// + path and stops with "Error".
[[nodiscard]] display::WorkingBitmapRef LoadPictureAsBitmap(std::string_view path);

// The cache as it stands (tests and tools).
[[nodiscard]] const tcashedsurfaces& SurfaceCache();

// Drops every cached picture and gives its memory back: a fresh, empty cache
// (start-up, shutdown and tests).
void EmptySurfaceCache();

}  // namespace layers
