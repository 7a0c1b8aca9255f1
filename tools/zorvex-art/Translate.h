// SPDX-License-Identifier: GPL-3.0-or-later
// The texts drawn into the pictures, in the language of the catalogue given
// with --catalogue (a .mo file compiled from the UTF-8 translation); without
// one, or for a text it lacks, the English text as written.
#pragma once

#include <string>
#include <vector>

namespace art {

// Reads the catalogue; throws with the reason when it cannot be read.
void UseCatalogue(const std::string& moPath);
// Draws the test language instead: every text in its bracketed, doubled-vowel form.
void UsePseudoLanguage();
// The translation of an English text (UTF-8).
[[nodiscard]] std::string Tr(const std::string& english);

// Notes a text that needs more room than its place has (width and room in
// pixels); zorvex-art fails at the end naming every such text, so no
// language builds with a caption cut off or running over its button (the
// test language only warns: showing overflow is what it is for).
void CheckFits(const std::string& text, int width, int room, const std::string& where);
[[nodiscard]] const std::vector<std::string>& FitFailures();

}  // namespace art
