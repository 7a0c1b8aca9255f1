// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/EndOfGame.h"

#include "core/Language.h"
#include "screens/UHiscores.h"
#include "screens/UMessage.h"
#include "screens/UModes.h"
#include "screens/UNewName.h"

namespace game {

void RunEndOfGame(int32_t score, bool practice) {
  screens::HiscoreTable& table = screens::Hiscores();
  const int32_t place = practice ? 0 : screens::PlaceForScore(table, score);
  if (place == 0) {
    // TRANSLATORS: the English text says "scores" for every number, 1 too.
    const char* format = NP_("You have got %d scores", "You have got %d scores", score);
    screens::ShowMessage(_("GAME OVER"), core::WithNumber(format, score), practice ? _(kPracticeNotInHiscores) : "");
    return;
  }
  screens::HiscorePlace() = place;
  screens::tnewnamemode& entry = screens::NewNameMode();
  entry.Score = score;
  screens::ShowModal(entry);
  screens::InsertHiscore(table, place, entry.TypedName(), score);
  (void)screens::SaveHiscores();
  screens::ShowModal(screens::HiscoresMode());
}

}  // namespace game
