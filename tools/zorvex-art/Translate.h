// SPDX-License-Identifier: GPL-3.0-or-later
// The texts drawn into the pictures, in the language of the catalogue given
// with --catalogue (a .mo file compiled from the UTF-8 translation); without
// one, or for a text it lacks, the English text as written.
#pragma once

#include <string>

namespace art {

// Reads the catalogue; throws with the reason when it cannot be read.
void UseCatalogue(const std::string& moPath);
// The translation of an English text (UTF-8).
[[nodiscard]] std::string Tr(const std::string& english);

}  // namespace art
