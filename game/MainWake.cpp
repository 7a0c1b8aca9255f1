// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/MainWake.h"

#include <algorithm>

#include "core/PrMessages.h"
#include "game/MainAssist.h"

namespace game {
namespace {

int32_t Between(int32_t since, int32_t now) {
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(since));
}

}  // namespace

int32_t MainScreenDueIn(const MainClock& c, int32_t now) {
  if (!c.offered) return 0;
  if (c.replayShown) return c.replayBusy ? core::kFrameIntervalMs : core::kLongestRestMs;
  int32_t due = core::kLongestRestMs;
  if (c.demoShown)
    due = std::min(due, kDemoMoveEveryMs - Between(c.lastDemoMove, now));
  else if (c.gameActive)
    due = std::min(due, kDemoAfterMs - Between(c.lastInput, now));
  due = std::max(due, 0);
  if (!c.changesAt) return due;
  // A change not drawn yet goes at the next frame: one is drawn only once
  // kFrameIntervalMs have passed since the last.
  if (c.changesAt(now))
    return std::clamp(core::kFrameIntervalMs + 1 - Between(c.lastFrameTime, now), 1, std::max(due, 1));
  for (int32_t t = core::kFrameIntervalMs; t < due; t += core::kFrameIntervalMs)
    if (c.changesAt(now + t)) return t;
  return due;
}

}  // namespace game
