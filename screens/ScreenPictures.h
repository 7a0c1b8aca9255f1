// SPDX-License-Identifier: GPL-3.0-or-later
// ScreenPictures: the one memory budget of every picture a screen keeps.
//
// The screens keep their pictures for the whole run: each mode's background
// and button pictures, the options' marks, the main screen's tiles and
// frames, the help's small tiles and the cursors. They all come through
// LoadScreenPicture and together may take at most kScreenPictureBudget bytes
// (2 a pixel). A picture that would pass it is refused before it is made
// (link pictures, panels, scripts) or dropped once decoded (JPEG, BMP): the
// log says "Picture memory budget exceeded: " with its name, the caller gets
// an empty picture and the game starts with what fits (a button without its
// picture shows the background and still works; an empty background shows
// black). The shipped game's screens take 3.75 MB once the start has loaded
// them (the log says so after loading: "Screen pictures: N of M bytes") and
// about 6.6 MB with every dialog opened, in English and Russian alike: the
// budget is seven times that, and room for one picture of the largest size
// (4096 x 4096, 32 MB) beside them.
//
// A picture stops counting once no screen holds it any more (a reloaded
// mode's old pictures), checked at each load. Single thread.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/Surface.h"

namespace screens {

inline constexpr size_t kScreenPictureBudget = size_t{48} << 20;

// A picture for a screen to keep, within what is left of the budget; empty
// when it does not fit (logged). Other failures end the program as the
// picture loader's do.
[[nodiscard]] platform::Surface LoadScreenPicture(std::string_view name);

// Bytes of the screens' pictures held now.
[[nodiscard]] size_t ScreenPictureMemoryInUse();

// Back to the start state: nothing counted.
void ResetScreenPictures();

}  // namespace screens
