// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs: the pictures of the six dialogs and of the loading screen.
//
// Every dialog is a panel in a brass frame with a title band, in the colours
// the game's fixed text colours need: the message box, hiscores and name
// entry are light (parchment) under a dark indigo band, for the dark green,
// dark blue and yellow texts; the options dialog is dark, for its light cyan
// label. The game writes its texts at fixed places; the panels keep those
// places calm. Buttons are cut from the panel and painted like the main
// screen's (brass rim, indigo face, gold caption) with idle, hover and
// pressed pictures. The panel itself carries no buttons: a hidden button
// (the message box shows either OK or Yes / No) must leave plain panel.
//
// Sizes and button rectangles come from each dialog's size.inf and
// buttons.inf, captions from the dialog art file:
//   DIALOG N CAPTION     caption of button N of Modes/DIALOG/buttons.inf
#pragma once

#include <filesystem>
#include <string>

#include "Screen.h"

namespace art {

// Draws Modes/{Message,Options,Hiscores,NewName,About,Stats}/ pictures and
// Modes/Init/Image.jpg below out, from the size.inf and buttons.inf files
// under modesDir and the captions in artPath. Throws std::runtime_error.
void WriteDialogs(const std::filesystem::path& modesDir, const std::string& artPath, const std::filesystem::path& out,
                  const ScreenFonts& fonts, const std::string& serifPath, const ArtPlan& plan);

}  // namespace art
