// Sound effects by number.
//
// TEMPORARY: a silent stand-in until the mixer-backed sound module lands.
// The screens and the rules already ask for their sounds by number (3 for a
// button press, 10 for a move, 11 .. 15 for matches, 20 for new tiles); the
// calls reach here and play nothing yet.
#pragma once

namespace sound {

// Plays sound effect n (nothing yet).
void PlaySound(int n);
// Stops every sound and releases the mixer (nothing yet); run by DxClose.
void StopSound();

}  // namespace sound
