// SPDX-License-Identifier: GPL-3.0-or-later
// move_frames [MOVES]: how a move looks on the window and what it costs.
//
// Plays MOVES moves (default 20) on the real main screen with stand-in
// pictures of the real sizes, on the real clock, through a window stand-in
// that keeps the time of every frame it is sent and sleeps in its waits as a
// desktop window does. Prints, per move on average and at worst: the time
// from the click to the settled board, the frames sent, the longest gap
// between two frames while the tiles slide, and the CPU time the process used
// (user + system) as a share of the wall time.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Wiring.h"
#include "core/PrMessages.h"
#include "core/Random.h"
#include "display/DxUse.h"
#include "display/UEffects.h"
#include "game/UMain.h"
#include "layers/LayerVars.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "screens/UModes.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double CpuMs() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

// A window that notes when each frame arrives and really waits.
class TimedHost final : public platform::HeadlessHost {
 public:
  void PresentFrame(const uint16_t* pixels, int pitchBytes, int width, int height) override {
    frames.push_back(Clock::now());
    HeadlessHost::PresentFrame(pixels, pitchBytes, width, height);
  }
  void WaitForMessage(uint32_t timeoutMs) override {
    if (pending.empty()) platform::SleepMs(timeoutMs);
  }
  std::vector<Clock::time_point> frames;
};

platform::Surface Solid(int w, int h, uint16_t value) {
  platform::Surface s = platform::Surface::Create(w, h);
  s.Fill(value);
  return s;
}

platform::Surface BenchPicture(std::string_view name) {
  const std::string n(name);
  if (n.find("Image") != std::string::npos) return Solid(800, 600, 0x0841);
  if (n.find("RedFigure") != std::string::npos) return Solid(48, 48, 0xF800);
  if (n.find(".lay") != std::string::npos) return Solid(48, 48, 0x2345);
  if (n.find("but") != std::string::npos) return Solid(176, 52, 0x3333);
  return Solid(48, 48, static_cast<uint16_t>(0x1000 + std::atoi(layers::LayerVar(1).c_str())));
}

// The first tile that can move, selected as the mouse would; false when none
// or when the board is so full that the move might end the game (its flow
// would open dialogs).
bool SelectMovableTile() {
  game::MainState& s = game::Main();
  int empty = 0;
  for (int x = 1; x <= 6; ++x)
    for (int y = 1; y <= 6; ++y) empty += game::CellAt(s.game.Record, x, y) == 0 ? 1 : 0;
  if (empty < 10) return false;
  for (int x = 1; x <= 6; ++x)
    for (int y = 1; y <= 6; ++y)
      if (game::CanMove(s.game, x, y)) {
        s.SelectedColumn = x;
        s.SelectedRow = y;
        return true;
      }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const int moves = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  app::ResetModules();
  auto owned = std::make_unique<TimedHost>();
  TimedHost* host = owned.get();
  app::StandIns standIns;
  standIns.host = std::move(owned);
  standIns.pictures = &BenchPicture;
  app::WireHooks(std::move(standIns));
  display::DisplaySetupHeadless();
  display::BuildTransitionMaps();
  game::CreateMainMode();
  core::SetDispatch(false);
  screens::SwitchToMode(game::MainMode());
  core::MarkDisplayReady();

  double totalMs = 0, worstMs = 0, totalCpu = 0, worstGap = 0;
  size_t totalFrames = 0;
  for (int m = 0; m < moves; ++m) {
    if (!game::Main().game.GameActive || !SelectMovableTile()) {
      game::NewGame(game::Main().game, core::Generator());
      if (!SelectMovableTile()) continue;
    }
    host->frames.clear();
    core::SetDispatch(false);  // as inside the click's MouseDown
    const double cpu0 = CpuMs();
    const Clock::time_point t0 = Clock::now();
    game::MainMode().MoveSelectedTile(core::Generator());
    const Clock::time_point t1 = Clock::now();
    core::SetDispatch(true);
    const double ms = MsBetween(t0, t1);
    totalMs += ms;
    worstMs = std::max(worstMs, ms);
    totalCpu += CpuMs() - cpu0;
    totalFrames += host->frames.size();
    // The slide: the frames of its first 192 ms.
    Clock::time_point last = t0;
    for (const Clock::time_point f : host->frames) {
      if (MsBetween(t0, f) > 2 * game::kFullMoveProgress) break;
      worstGap = std::max(worstGap, MsBetween(last, f));
      last = f;
    }
  }
  std::printf("moves: %d\n", moves);
  std::printf("move from click to settled board: mean %.1f ms, worst %.1f ms\n", totalMs / moves, worstMs);
  std::printf("frames sent per move: %.1f\n", static_cast<double>(totalFrames) / moves);
  std::printf("longest gap between frames while the tiles slide: %.1f ms\n", worstGap);
  std::printf("CPU during moves: %.1f%% of one core\n", 100.0 * totalCpu / totalMs);
  return 0;
}
