// SPDX-License-Identifier: GPL-3.0-or-later
// What the player is told about their files, beside the game itself.
//
// A write that starts failing (the saved game, a setting under Inf, the
// history) is told once in a message box naming the folder and what to do;
// the main screen then shows a small mark under the counters for as long as
// any file's last write failed (platform::PlayerWriteState). Only after
// writes have worked again does a new failure bring the message back. And
// once, when the player's files came along into a new folder (the game's own
// folder became read-only), the box says where they now live.
//
// The main screen calls TellFileNotices on every idle tick and draws the
// mark with its counters; nothing here knows the main screen.
#pragma once

#include <string>
#include <string_view>

#include "core/Language.h"
#include "platform/Surface.h"

namespace game {

// Texts the player reads.
inline constexpr const char* kWriteFailedTitle = N_("NOT SAVED");
inline constexpr const char* kWriteFailedAdvice = N_("Free some space or make it writable.");
// The mark on the main screen while writes fail.
inline constexpr const char* kWriteMark = N_("Not saved");
inline constexpr const char* kFilesMovedTitle = N_("NEW FOLDER");
inline constexpr const char* kFilesMovedLine = N_("Your files now live in");

// The player's files were copied from a folder that can no longer be written
// into folder: told once, when the main screen is up.
void NoteFilesMoved(const std::string& folder);

// An idle tick of the main screen: shows what is due (the move, then a new
// run of failed writes). True when the mark appeared or went, so the caller
// composes its scene anew.
[[nodiscard]] bool TellFileNotices();

// The mark under the counters, while writes fail.
void DrawWriteMark(platform::Surface& scene);

// The box's first line: the folder that cannot be written, cut to fit
// (FolderForLine); the title says it is not saved, the second line what to do.
[[nodiscard]] std::string WriteFailedLine(const std::string& folder);

// A folder as a line of the box shows it: the home folder as "~", and its
// start cut off ("...") while measure says it is wider than width pixels.
[[nodiscard]] std::string FolderForLine(const std::string& folder, int width, int (*measure)(std::string_view));

// Back to the start: nothing told, nothing to tell.
void ResetFileNotices();

}  // namespace game
