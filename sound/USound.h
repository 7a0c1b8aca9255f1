// SPDX-License-Identifier: GPL-3.0-or-later
// USound: the game's sound effects, started by number.
//
// Eight samples, loaded once by StartSound in this slot order:
//   0 audio\move.wav    1 audio\click.wav   2 audio\new.wav
//   3 audio\destr1.wav  4 audio\destr2.wav  5 audio\destr3.wav
//   6 audio\destr4.wav  7 audio\destr5.wav
// and played through the mixer of platform/Mixer (SDL2_mixer in the game).
//
// Sound numbers: kSoundTable below, the one list of what each number plays
// (every other number plays nothing, among them kSoundStart, a new game and
// the end of loading, and kSoundButtonHover). The rules' own numbers are tied
// to these by static_assert where the game meets the sound (game/UMain).
//
// Loudness: SetSoundLevel(level) takes the options volume minus one (0 .. 7)
// and hands the mixer the effect volume (level - 1) * 16 in its low 8 bits:
// 0, 16 .. 96 for levels 1 .. 7, and 240 for level 0, where nothing plays at
// all. The mixer turns a sample's level into SDL2_mixer's channel volume
// round(level * 128 / 63) (the table's ratios stay) and the effect volume
// into its master volume on a decibel scale: -24 dB at 0 (options volume 2,
// clearly quiet) rising 4 dB per step to full loudness at 96 (options volume
// 8); 240 mutes. SDL2_mixer multiplies the two.
//
// Where samples come from: the loose file first; without one, the entry
// named like the file (no folder, no extension) in the archive a picture of
// that name would come from ("audio\graphics.dat"), then in "game.dat".
// Archive entries may use the wave code. A sample is read up to
// platform::kMaxSampleBytes and must be a RIFF WAVE file; decoded once, at
// StartSound, it must fit platform::kMaxDecodedSampleBytes, and all of them
// together platform::kMaxDecodedTotalBytes (slots load in order, so the
// later ones give way).
//
// A machine without sound plays on in silence: a mixer that cannot start,
// a missing or damaged sample (file or archive entry) each log one line and
// leave their handles at 0; a play request with handle 0 does nothing.
//
// Callers: the init mode (StartSound, SetSoundLevel), the options dialog
// (SetSoundLevel), the mode framework, the main screen and the rules
// (PlaySound), DxClose (StopSound). All on the game's one thread.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace sound {

inline constexpr int kSampleSlots = 8;
// The sample file of each slot.
inline constexpr std::array<std::string_view, kSampleSlots> kSampleFiles = {
    "audio\\move.wav",   "audio\\click.wav",  "audio\\new.wav",    "audio\\destr1.wav",
    "audio\\destr2.wav", "audio\\destr3.wav", "audio\\destr4.wav", "audio\\destr5.wav"};

// The sound numbers callers ask for.
inline constexpr int kSoundStart = 1;        // a new game, the end of loading: silent
inline constexpr int kSoundNameCommand = 2;  // any command of the new-name dialog
inline constexpr int kSoundButtonPress = 3;  // a button is pressed
inline constexpr int kSoundButtonHover = 4;  // the mouse moves onto a button: silent
inline constexpr int kSoundMove = 10;        // the player moves a tile
inline constexpr int kSoundFirstMatch = 11;  // a resolution of 1 matched cell; n cells: + n - 1 ...
inline constexpr int kSoundLastMatch = 15;   // ... up to 5 or more cells
inline constexpr int kSoundNewTiles = 20;    // new tiles arrive

// What a sound number plays.
struct SoundEntry {
  int slot = 0;   // 0 .. 7
  int level = 0;  // 0 .. 63, passed to the mixer
};

// Every number that plays something, with its slot (kSampleFiles) and level.
struct SoundNumber {
  int number = 0;
  SoundEntry plays;
};
inline constexpr std::array<SoundNumber, 9> kSoundTable = {{
    {kSoundNameCommand, {1, 60}},     // click
    {kSoundButtonPress, {1, 60}},     // click
    {kSoundMove, {0, 60}},            // move
    {kSoundFirstMatch, {3, 30}},      // destr1
    {kSoundFirstMatch + 1, {4, 35}},  // destr2
    {kSoundFirstMatch + 2, {5, 40}},  // destr3
    {kSoundFirstMatch + 3, {6, 50}},  // destr4
    {kSoundLastMatch, {7, 63}},       // destr5
    {kSoundNewTiles, {2, 40}},        // new
}};
static_assert(kSoundLastMatch == kSoundFirstMatch + 4, "one match sound for 1 to 5 or more cells");

// The table entry of sound number n; nothing for numbers that are silent.
[[nodiscard]] std::optional<SoundEntry> SoundFor(int n);

// Returns to the program's folder and starts the mixer and the samples.
void StartSound();
// StartSound without the return to the program's folder: the samples are
// read relative to the working folder (tests).
void StartSoundHere();

// Sets the sound level 0 .. 7 (the options volume minus one); 0 silences.
void SetSoundLevel(int level);
// The current sound level.
[[nodiscard]] int SoundLevel();

// Starts sound number n, mixed with whatever plays; returns at once.
void PlaySound(int n);

// Unloads the eight samples in slot order and shuts the mixer down.
void StopSound();

// Back to the start state: handles back to 0, level 0.
void ResetSound();

}  // namespace sound
