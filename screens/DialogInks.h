// SPDX-License-Identifier: GPL-3.0-or-later
// The inks the dialogs write their texts and draw their frames in, in one
// place so that a dialog of the same kind looks the same as its neighbours.
// Text takes an ink through Hex() (0x00RRGGBB); a pen takes it through
// display::SetDrawColor.
#pragma once

#include "display/Rgb.h"

namespace screens {

using display::Rgb;

// The light parchment dialogs (About, the keys list, statistics, help).
inline constexpr Rgb kParchmentInk{0x30, 0x20, 0x60};
inline constexpr Rgb kParchmentShadow{0xFF, 0xF4, 0xD8};
inline constexpr Rgb kParchmentHeadInk{0x90, 0x30, 0x10};  // titles and headings
inline constexpr Rgb kParchmentHeadShadow{0xFF, 0xE8, 0xB0};
inline constexpr Rgb kParchmentAlertInk{0xC0, 0x20, 0x20};  // a problem, a chosen row

// The message box.
inline constexpr Rgb kMessageTitleInk{0xFF, 0xE0, 0x00};
inline constexpr Rgb kMessageTitleShadow{0x20, 0x20, 0x50};
inline constexpr Rgb kMessageLineInk{0x00, 0x40, 0x00};
inline constexpr Rgb kMessageLineShadow{0x80, 0xE0, 0xC0};

// The hiscore table; the player's new place stands out.
inline constexpr Rgb kHiscoreInk{0x00, 0x20, 0x60};
inline constexpr Rgb kHiscorePlaceInk{0xC0, 0x20, 0x20};
inline constexpr Rgb kHiscoreShadow{0x00, 0xF0, 0xFF};

// The new-name dialog's congratulation.
inline constexpr Rgb kNewNameInk{0x00, 0x50, 0x00};
inline constexpr Rgb kNewNameShadow{0x80, 0xC0, 0x80};

// The options dialog: labels and the chosen language.
inline constexpr Rgb kOptionsLabelInk{0xB0, 0xFF, 0xFF};
inline constexpr Rgb kOptionsLabelShadow{0x00, 0x20, 0x20};
inline constexpr Rgb kOptionsValueInk{0xFF, 0xE0, 0x80};
inline constexpr Rgb kOptionsValueShadow{0x20, 0x20, 0x50};

// The help's mark around the cells a step is about (a pen).
inline constexpr Rgb kHelpMarkPen{0xE0, 0x20, 0x20};

// The input fields: the two-line frame, the caret, the selection behind a
// selected text and the typed text.
inline constexpr Rgb kFieldFrameInner{150, 150, 150};
inline constexpr Rgb kFieldFrameOuter{100, 100, 100};
inline constexpr Rgb kFieldCaret{155, 255, 155};
inline constexpr Rgb kFieldSelection{48, 84, 176};
inline constexpr Rgb kFieldText{255, 255, 200};

}  // namespace screens
