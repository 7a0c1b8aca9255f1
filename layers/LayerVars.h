// SPDX-License-Identifier: GPL-3.0-or-later
// LayerVars: the nine global string variables of the layer scripts.
//
// Callers outside the scripts set them before asking for a picture (the game
// screen sets 1 and 2 before loading its tile pictures); a script sets them
// for the pictures it loads through the parameter part of SRC and reads them
// as "$VAR" followed by the digit. They live for the whole run.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace layers {

inline constexpr int kLayerVarCount = 9;       // variables 1 to 9
inline constexpr size_t kLayerVarLength = 39;  // longer values are cut

// A copy of all nine values (index 0 holds variable 1).
using LayerVarTable = std::array<std::string, kLayerVarCount>;

// Variable n (1..9) := value cut to 39 characters; other numbers are ignored.
void SetLayerVar(int n, std::string_view value);
// Variable n (1..9); empty for other numbers.
[[nodiscard]] const std::string& LayerVar(int n);
// All nine values, for saving around a nested load.
[[nodiscard]] const LayerVarTable& LayerVars();
// Puts back values saved with LayerVars().
void RestoreLayerVars(const LayerVarTable& saved);

// Back to the start state: nine empty strings.
void ResetLayerVars();

}  // namespace layers
