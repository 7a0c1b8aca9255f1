// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/HistoryGenerator.h"

namespace game {

bool GenerateHistory(History&, int, uint32_t, int64_t, int) { return false; }

}  // namespace game
