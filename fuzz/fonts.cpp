// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmap font files of both kinds: loaded as a palette font and as a smooth
// font, then every code drawn onto 1-, 2- and 4-byte targets with clips past
// their edges, measured with and without kerning and fitted in every mode.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tests/support/FontExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testing_support::ExerciseFont(std::span<const uint8_t>(data, size), testing_support::Exercise::Quick);
  return 0;
}
