#include "sound/USound.h"

namespace sound {

// TEMPORARY: silent until the mixer-backed module replaces this file.
void PlaySound(int /*n*/) {}
void StopSound() {}

}  // namespace sound
