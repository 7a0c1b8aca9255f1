// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers of the keys as key messages carry them: the desktop's
// virtual-key numbering, which the modes and the key table know. Letters and
// digits are their upper-case ASCII codes ('A', '7'); every other key the game
// sees has its name here, so no bare number stands for a key anywhere.
#pragma once

namespace platform {

inline constexpr int kVkBack = 0x08, kVkTab = 0x09, kVkClear = 0x0C, kVkReturn = 0x0D, kVkShift = 0x10,
                     kVkControl = 0x11, kVkMenu = 0x12, kVkPause = 0x13, kVkCapital = 0x14, kVkEscape = 0x1B,
                     kVkSpace = 0x20, kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25,
                     kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28, kVkInsert = 0x2D, kVkDelete = 0x2E;
inline constexpr int kVkNumpad0 = 0x60, kVkNumpad4 = 0x64, kVkNumpad6 = 0x66, kVkNumpad9 = 0x69, kVkMultiply = 0x6A,
                     kVkAdd = 0x6B, kVkSubtract = 0x6D, kVkDecimal = 0x6E, kVkDivide = 0x6F;
// The function keys F1 to F12 follow one another.
inline constexpr int kVkF1 = 0x70, kVkF2 = 0x71, kVkF3 = 0x72, kVkF4 = 0x73, kVkF5 = 0x74, kVkF6 = 0x75, kVkF7 = 0x76,
                     kVkF10 = 0x79, kVkF11 = 0x7A, kVkF12 = 0x7B;
inline constexpr int kVkNumLock = 0x90;
// The punctuation keys of a US layout; the key left of the right Shift
// (kVkSlash) is / and ? on most layouts.
inline constexpr int kVkSemicolon = 0xBA, kVkEquals = 0xBB, kVkComma = 0xBC, kVkMinus = 0xBD, kVkPeriod = 0xBE,
                     kVkSlash = 0xBF, kVkBackquote = 0xC0, kVkLeftBracket = 0xDB, kVkBackslash = 0xDC,
                     kVkRightBracket = 0xDD, kVkQuote = 0xDE;

}  // namespace platform
