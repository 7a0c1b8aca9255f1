// SPDX-License-Identifier: GPL-3.0-or-later
// Screen transitions: the new screen replaces the old one pixel by pixel, in
// the order of a transition map, straight on the visible surface.
//
// Two maps are built once at module set-up, while the program's generator
// still holds its initial state 0, so they are the same on every run:
// `NoiseMap` (type 1, plain noise, used by every change of screen) and
// `CrossNoiseMap` (type 8, noise mixed with a cross through the screen's
// middle, used by the fade to black at the end). A map byte is the progress,
// 0 .. 200, at which that pixel changes. RunTransition expects the target in
// `NewScreenSurface`, blocks for the whole duration (progress follows the
// clock, not the number of passes) and ends with the target on
// `PrimarySurface` and the cursor drawn. Each pass is sent to the window,
// and the next waits until a frame is due (core::RestUntilFrameDue).
// Progress is read from the game's clock, core::GetTimeMs.
#pragma once

#include <cstdint>
#include <vector>

namespace display {

// One byte per screen pixel, indexed y * 800 + x.
inline constexpr int kTransitionPixels = 800 * 600;
// The transition types.
inline constexpr int kTransitionNoise = 1;
inline constexpr int kTransitionCrossNoise = 8;
// Map bytes run 0 .. kFullProgress; the working map marks done pixels with 255.
inline constexpr int kFullProgress = 200;

// Builds both maps, drawing 480000 numbers from the program's generator.
void BuildTransitionMaps();
// The maps (empty before BuildTransitionMaps).
[[nodiscard]] const std::vector<uint8_t>& NoiseMap();
[[nodiscard]] const std::vector<uint8_t>& CrossNoiseMap();

// Runs transition type (1 or 8; others do nothing) over durationMs milliseconds
// from the visible screen to NewScreenSurface.
void RunTransition(int type, int durationMs);

// The parts of a run, for measuring: StartTransition copies the map into the
// working map; TransitionPass copies every pixel whose threshold is at most
// progress (0 .. 254) from NewScreenSurface to PrimarySurface and marks it.
void StartTransition(int type);
void TransitionPass(int progress);

// Back to the start state: maps and working map dropped.
void ResetEffects();

}  // namespace display
