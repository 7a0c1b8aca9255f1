// SPDX-License-Identifier: GPL-3.0-or-later
// The saved game: the player's game in progress kept in "inf\game.inf".
//
// The file holds the 340-byte record, replaced whole through a temporary
// file ("game.inf.new-<pid>", then a rename) after every finished move, undo
// and new game, when the player leaves and when the window is closed. A game
// without moves or an ended game deletes it. The first look at it in a run
// offers it with the question "LAST GAME": "no" deletes it, "yes" resumes it
// and the file stays, so a kill at any instant of the resume still leaves
// the game on disk; a damaged one is deleted without a question. Temporary
// files left by a killed save go before that first look.
//
// The functions take the game and the flags they read or keep; the main
// screen (game/UMain) owns both.
#pragma once

#include "game/Board.h"

namespace game {

// The saved game.
inline constexpr const char* kSavedGameFile = "inf\\game.inf";

// What the run knows of the saved game.
struct SavedGameFlags {
  bool stuck = false;     // it could not be deleted: not read again in this run
  bool offering = false;  // the "LAST GAME" question is open
  bool offered = false;   // it was looked at: the file is the game in progress now
};

// Keeps the file the game in progress: writes it when the game is on and a
// move was made (midMove: the state before the move in flight, the one that
// is whole); otherwise deletes it, unless it holds a saved game not yet
// offered. False when the file cannot be written (the old one stays).
bool SaveGameInProgress(const Game& game, bool midMove, const SavedGameFlags& flags);
// Reads the file: a valid record replaces the game (and its undo record)
// when ask (if given) answers yes, and the file stays as the game in
// progress; a "no" deletes it, and a damaged one is deleted without asking
// (flags.stuck when it cannot be). Returns whether a game was loaded.
bool LoadSavedGame(Game& game, SavedGameFlags& flags, bool (*ask)());
// The question "LAST GAME"; true for yes (Escape too).
bool AskLastGame();
// A new game drops the game: asks first when it has moves to lose ("NEW
// GAME"); a game without moves, or an ended one, gives way at once.
bool MayDropGame(const Game& game);
// Deletes the temporary files ("game.inf.new-<pid>" and its neighbours'
// alike) that saves of a killed run left beside the saved game; returns how
// many. Only one run plays from these files at a time, so every such file
// but the running copy's own is stale; folders are left alone.
int RemoveStaleSaves();

}  // namespace game
