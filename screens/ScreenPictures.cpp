// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/ScreenPictures.h"

#include <algorithm>
#include <vector>

#include "layers/LoadSurface.h"

namespace screens {
namespace {

using platform::Surface;

// One reference to each picture handed to a screen; a picture whose only
// reference is this one is no longer kept by any screen.
struct ScreenPicturesModule {
  std::vector<Surface> kept;
};
ScreenPicturesModule g_pictures;

size_t Bytes(const Surface& s) { return static_cast<size_t>(s.Width()) * static_cast<size_t>(s.Height()) * 2; }

void ForgetReleased() {
  std::erase_if(g_pictures.kept, [](const Surface& s) { return s.UseCount() <= 1; });
}

}  // namespace

size_t ScreenPictureMemoryInUse() {
  ForgetReleased();
  size_t bytes = 0;
  for (const Surface& s : g_pictures.kept) bytes += Bytes(s);
  return bytes;
}

Surface LoadScreenPicture(std::string_view name) {
  const size_t used = ScreenPictureMemoryInUse();
  const size_t room = used < kScreenPictureBudget ? kScreenPictureBudget - used : 0;
  Surface s = layers::LoadPictureWithin(name, room);
  // The same picture handed out twice (a stand-in loader) counts once.
  if (s && std::find(g_pictures.kept.begin(), g_pictures.kept.end(), s) == g_pictures.kept.end())
    g_pictures.kept.push_back(s);
  return s;
}

void ResetScreenPictures() { g_pictures = ScreenPicturesModule{}; }

}  // namespace screens
