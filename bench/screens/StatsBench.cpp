// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the statistics dialog over a history of 10,000 games: the queries
// that fill it and its scene (frame, charts, texts) on the headless display.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/Wiring.h"
#include "display/DxUse.h"
#include "game/BoardCode.h"
#include "game/HistoryGenerator.h"
#include "game/PlayRequests.h"
#include "platform/Host.h"
#include "screens/UModes.h"
#include "screens/UStats.h"

namespace {

constexpr int64_t kFirstGame = 1'780'000'000;  // 2026-05-28

platform::Surface Solid(int w, int h, uint16_t value) {
  platform::Surface s = platform::Surface::Create(w, h);
  s.Fill(value);
  return s;
}

platform::Surface BenchPicture(std::string_view name) {
  if (name.find("Image") != std::string_view::npos) return Solid(800, 600, 0x7BEF);
  return Solid(120, 36, 0x3333);
}

class Bottom : public screens::tmode {
 public:
  void Load() override {
    Name = "Bottom";
    Image = Solid(800, 600, 0x4208);
    Loaded = true;
  }
};

// A temporary folder (the working folder from then on) with the dialog's
// files and a generated history of 10,000 games, made once.
game::History* TenThousandGames() {
  static std::unique_ptr<game::History> history;
  static Bottom bottom;
  if (history) return history.get();
  char pattern[] = "/tmp/zorvex-stats-bench-XXXXXX";
  const std::filesystem::path folder = ::mkdtemp(pattern);
  std::filesystem::create_directories(folder / "modes" / "Stats");
  std::ofstream(folder / "modes" / "Stats" / "size.inf") << "700 520";
  std::ofstream(folder / "modes" / "Stats" / "buttons.inf") << "5\r\n24 474 120 36 9 0\r\n154 474 110 36 87 0\r\n"
                                                               "274 474 170 36 80 0\r\n454 474 110 36 69 0\r\n"
                                                               "574 474 102 36 27 0\r\n";
  std::filesystem::current_path(folder);
  app::ResetModules();
  app::StandIns standIns;
  standIns.host = std::make_unique<platform::HeadlessHost>();
  standIns.pictures = &BenchPicture;
  app::WireHooks(std::move(standIns));
  display::DisplaySetupHeadless();
  screens::CreateStatsMode();
  screens::SwitchToMode(bottom);
  history = game::History::Open((folder / game::History::kFileName).string());
  if (history) (void)game::GenerateHistory(*history, 10000, 2026, kFirstGame);
  screens::StatsMode().Load();
  return history.get();
}

// What F6 does before the dialog's entry transition: the data, then the scene.
void BM_OpenStatisticsDialog(benchmark::State& state) {
  game::History* history = TenThousandGames();
  if (!history || history->Summary().gamesPlayed < 9000) {
    state.SkipWithError("no history of 10,000 games");
    return;
  }
  const int today = game::UtcDateOf(kFirstGame + 10000 * int64_t{3600});
  for (auto _ : state) {
    screens::StatsMode().Show(game::CollectStats(history, today));
    screens::StatsMode().ComposeScene();
  }
}
BENCHMARK(BM_OpenStatisticsDialog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
