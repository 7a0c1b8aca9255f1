// SPDX-License-Identifier: GPL-3.0-or-later
// LoadSurface: the picture loader. Every picture the game shows comes from here.
//
// A picture name is a game path ('\' separated, any case) that may end in a
// three-letter extension and may carry a parameter part from its first '('
// on (ignored here; the surface cache keys on it and SRC reads it). Without
// an extension, loose files with ".lay", ".lnk", ".jpg", ".bmp" and ".txt"
// are probed in this order, then the name is taken from the archives as
// ".dat" (the entry's type decides what it is). ".lnk" link pictures and
// ".txt" text panels are loose files only; everything else is a loose file
// or, when missing, an archive entry. A loose file always wins.
//
// Usage: the screens and the surface cache ask for pictures through
// LoadPicture, which is LoadSurface unless a test or a benchmark put a
// stand-in in its place with SetPictureLoader.
//
// Failures end the program through core::DxClose (see the messages in the
// .cpp). Limits for hostile input: nesting of pictures inside pictures is at
// most kMaxPictureNesting deep, a picture that (through SRC or a link
// picture) asks for itself with the same variables fails at once, files are
// read up to kMaxPictureFileBytes, link pictures and panels are text of at
// most kMaxPictureTextBytes and at most kMaxPictureSide on each side. An
// outermost request, with everything nested in it, shares one work budget
// (LayerRun) and all requests share the picture memory budget
// (display/DxImages).
//
// Link pictures and panels are charged as scripts are. A link picture's
// records are all read first and each is charged kWorkLinkRecord plus its
// copy (kWorkLinkPixel a pixel, when the rectangle lies inside the new
// picture) before any piece is made: past the budget the log names the file,
// the record and its line, and nothing was drawn. A panel charges each line
// it reads and each glyph before it draws it, and keeps no line: past the
// budget the log names the file and the line. The new picture of either
// holds its bytes in the picture memory budget while it is built, and its
// clearing is charged (kWorkPictureClear a pixel).
#pragma once

#include <cstddef>
#include <string_view>

#include "display/DxImages.h"

namespace layers {

inline constexpr int kMaxPictureNesting = 32;
inline constexpr size_t kMaxPictureFileBytes = size_t{64} << 20;
// Link pictures and text panels: a few lines each; scripts have the same limit.
inline constexpr size_t kMaxPictureTextBytes = size_t{128} << 10;

// Units of work (as LayerRun counts them: 8 a plainly copied 32-bit pixel)
// of link pictures and panels: a record read and looked up, a pixel copied
// with the colour key, a pixel of a new picture cleared, a panel line read,
// a glyph drawn.
inline constexpr int64_t kWorkLinkRecord = 4'000;
inline constexpr int64_t kWorkLinkPixel = 8;
inline constexpr int64_t kWorkPictureClear = 2;
inline constexpr int64_t kWorkPanelLine = 4'000;
inline constexpr int64_t kWorkPanelGlyph = 4'000;

// A new surface the caller owns; empty only from a script whose
// SRC=BACKGROUND found no background. Every other failure is fatal.
[[nodiscard]] display::Surface LoadSurface(std::string_view name);

// A picture by name, from the loader in place; empty when it cannot be made.
using PictureLoader = display::Surface (*)(std::string_view name);
[[nodiscard]] display::Surface LoadPicture(std::string_view name);
// Puts a stand-in in place of LoadSurface; null puts LoadSurface back.
void SetPictureLoader(PictureLoader loader);

// A picture a screen keeps (its background, a button's picture, a cursor):
// LoadPicture, but a picture that would take more than room bytes (2 a
// pixel), or that the picture memory budget refuses on the way (a piece, a
// working bitmap), is not made or is dropped: the log gets "Picture memory
// budget exceeded: " and the name, the result is empty and the game goes on.
// Link pictures, panels and scripts are refused before their picture is
// made; a JPEG or BMP once decoded. Every other failure is fatal as ever.
[[nodiscard]] display::Surface LoadPictureWithin(std::string_view name, size_t room);
// The picture the request in production is about to make (width x height,
// from file): throws display::PictureBudgetError, naming file, when it is
// the outermost picture of a LoadPictureWithin and would not fit its room;
// nested pictures go to the cache and its budget instead.
void CheckResultRoom(int width, int height, std::string_view file);
// Inside LoadPictureWithin: a picture budget failure is to reach it, not to end the program.
[[nodiscard]] bool PictureBudgetRefusesQuietly();

// Back to the start state: forgets the pictures in production (after a fatal
// end) and any stand-in loader; the script work limit is kMaxScriptWork again.
void ResetLoader();

}  // namespace layers
