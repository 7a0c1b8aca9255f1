// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/SavedGame.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/Language.h"
#include "core/Ulog.h"
#include "platform/Files.h"
#include "screens/UMessage.h"

namespace game {

bool SaveGameInProgress(const Game& game, bool midMove, const SavedGameFlags& flags) {
  // Mid-move the record is between steps; the state before the move is whole.
  const GameRecord& record = midMove ? game.UndoRecord : game.Record;
  if (!game.GameActive || record.MovesMade <= 0) {
    // Nothing to keep: an ended game or one without moves is not offered
    // again. A saved game not yet offered is still the player's, though.
    if (flags.offered && platform::FileExists(kSavedGameFile) && !platform::RemoveFile(kSavedGameFile))
      core::WriteLog(std::string(kSavedGameFile) + ": cannot be deleted");
    return true;
  }
  if (platform::ReplaceFile(kSavedGameFile, &record, sizeof record)) return true;
  core::WriteLog(std::string(kSavedGameFile) + ": cannot be written, the old file is kept");
  return false;
}

bool LoadSavedGame(Game& game, SavedGameFlags& flags, bool (*ask)()) {
  auto bytes = platform::ReadWholeFile(kSavedGameFile, kGameRecordSize);
  bool loaded = false;
  if (!bytes) {
    core::WriteLog(std::string(kSavedGameFile) + ": unreadable or longer than a saved game, deleted");
  } else if (const core::ReadResult<GameRecord> record = ReadSavedGame(*bytes, kSavedGameFile); !record) {
    core::WriteLog(record.error().Describe() + "; deleted");
  } else if (!ask || ask()) {
    // The loaded game is also the undo record: an undo right after the load
    // must not bring back the game generated at start-up.
    game.Record = *record;
    game.UndoRecord = *record;
    game.GameActive = true;
    loaded = true;
  }
  // A resumed game stays on disk until it is written again: a kill at any
  // instant of the resume leaves it there, whole.
  if (!loaded && !platform::RemoveFile(kSavedGameFile)) {
    core::WriteLog("inf\\game.inf: cannot be deleted, not looked at again");
    flags.stuck = true;
  }
  flags.offered = true;  // from here on the file is the game in progress
  return loaded;
}

// While the question is open the saved game is still not looked at: a close
// meanwhile (the window, SIGTERM) keeps it for the next start.
bool AskLastGame() {
  return screens::AskQuestion(_("LAST GAME"), _("Do you want to load"), _("your last game?"), true);
}

bool MayDropGame(const Game& game) {
  if (!game.GameActive || game.Record.MovesMade <= 0) return true;
  return screens::AskQuestion(_("NEW GAME"), _("Start a new game?"), _("The current game will be lost."), false);
}

int RemoveStaleSaves() {
  // Every save writes "<file>.new-<pid>" and renames it; one left behind
  // belongs to a run that was killed mid-save. This run's own name, or a
  // folder, is never touched.
  namespace fs = std::filesystem;
  const fs::path saved = platform::ResolvePath(kSavedGameFile);
  const std::string own = ".new-" + std::to_string(::getpid());
  std::error_code ec;
  fs::directory_iterator it(saved.has_parent_path() ? saved.parent_path() : fs::path("."), ec);
  int removed = 0;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const size_t mark = name.rfind(".new-");
    if (mark == std::string::npos || mark == 0 || name.size() == mark + 5) continue;
    if (name.find_first_not_of("0123456789", mark + 5) != std::string::npos) continue;
    if (name.compare(mark, std::string::npos, own) == 0) continue;
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    std::error_code gone;
    if (fs::remove(it->path(), gone)) {
      ++removed;
      core::WriteLog("Left by a save that did not finish, deleted: " + name);
    }
  }
  return removed;
}

}  // namespace game
