// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/PictureCache.h"

#include <algorithm>
#include <memory>
#include <string>

#include "basics/Ascii.h"
#include "core/Ulog.h"
#include "display/UColors.h"
#include "layers/LoadSurface.h"

namespace layers {
namespace {

using display::Surface;

struct CacheModule {
  tcashedsurfaces cache;
  size_t bytes = 0;  // of the cached surfaces, taken from the picture memory budget
};
CacheModule g_cache;

}  // namespace

Surface GetCachedPicture(std::string_view path) {
  tcashedsurfaces& c = g_cache.cache;
  const std::string_view name = basics::TrimmedView(path);
  for (int i = 0; i < c.count; ++i)
    if (c.names[static_cast<size_t>(i)] == name) return c.surfaces[static_cast<size_t>(i)];
  Surface s = LoadPicture(name);
  if (!s) return {};
  const size_t bytes = static_cast<size_t>(s.Width()) * static_cast<size_t>(s.Height()) * 2;
  if (display::PictureMemoryInUse() + bytes > display::kPictureMemoryBudget) {
    core::WriteLog("Picture memory budget exceeded: " + std::string(name));
    throw display::PictureBudgetError("picture memory budget exceeded by " + std::string(name));
  }
  display::TakePictureMemory(bytes, "cached picture");
  g_cache.bytes += bytes;
  ++c.count;
  if (c.count > kSurfaceCacheLimit) {
    core::WriteLog("Surface cache overflow!");
    core::DxClose("", core::kFailureExit);  // no report, but the end is a failure
  }
  const size_t slot = static_cast<size_t>(c.count - 1);
  c.names[slot] = std::string(name.substr(0, kCacheNameLength));
  s.SetColorKey(0, 0);
  c.surfaces[slot] = s;
  return s;
}

display::WorkingBitmapRef LoadPictureAsBitmap(std::string_view path) {
  Surface s = GetCachedPicture(path);
  if (!s) {
    core::WriteLog("Can't load image surface: " + std::string(path));
    core::DxClose("Error");
  }
  auto bitmap = std::make_unique<display::WorkingBitmap>(s.Width(), s.Height());
  platform::SurfaceToBitmap32(s, bitmap->Pixels(), display::Layout());
  return bitmap;
}

const tcashedsurfaces& SurfaceCache() { return g_cache.cache; }

void EmptySurfaceCache() {
  // Slot by slot, without a temporary table of 256 names and surfaces; slots
  // are filled in order, so none from count on holds anything.
  tcashedsurfaces& c = g_cache.cache;
  const size_t used = std::min(static_cast<size_t>(std::max(c.count, 0)), c.names.size());
  for (size_t i = 0; i < used; ++i) {
    std::string().swap(c.names[i]);
    c.surfaces[i] = Surface{};
  }
  c.count = 0;
  display::GivePictureMemory(g_cache.bytes);
  g_cache.bytes = 0;
}

}  // namespace layers
