// SPDX-License-Identifier: GPL-3.0-or-later
// app::ResetModules puts back every module with state, so a fixture needs
// nothing else: here the dialogs, the script work limit and the player folder.
#include <gtest/gtest.h>

#include "app/Wiring.h"
#include "core/Ulog.h"
#include "game/Recorder.h"
#include "layers/LayerRun.h"
#include "platform/Files.h"
#include "screens/UAbout.h"
#include "screens/UHiscores.h"
#include "screens/UInit.h"
#include "screens/UMessage.h"
#include "screens/UNewName.h"
#include "screens/UOptions.h"
#include "screens/UShortcuts.h"
#include "screens/UStats.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ResetModulesTest, PutsBackTheDialogsTheWorkLimitAndThePlayerFolder) {
  testsupport::TempDir dir;  // no options or scores file: the defaults
  app::ResetModules();
  screentest::BottomMode main(0x1111);
  screens::CreateMessageMode();
  screens::CreateHiscoresMode();
  screens::CreateOptionsMode();
  screens::CreateNewNameMode();
  screens::CreateInitMode(main);
  // The statistics, About and keys dialogs are made anew: a mode left loaded
  // would keep the last run's pictures and choices.
  screens::StatsMode().Loaded = true;
  screens::AboutMode().Loaded = true;
  screens::ShortcutsMode().Loaded = true;
  // A run leaves its marks everywhere.
  for (screens::tmode* m :
       std::initializer_list<screens::tmode*>{&screens::MessageMode(), &screens::HiscoresMode(),
                                              &screens::OptionsMode(), &screens::NewNameMode(), &screens::InitMode()})
    m->Loaded = true;
  screens::Options().Volume = 2;
  screens::Options().AnimationOption = false;
  screens::InsertHiscore(screens::Hiscores(), 1, "Ann", 9999);
  screens::HiscorePlace() = 1;
  layers::SetScriptWorkLimit(1000);
  platform::SetPlayerFolder("elsewhere");

  app::ResetModules();
  EXPECT_FALSE(screens::MessageMode().Loaded);
  EXPECT_FALSE(screens::HiscoresMode().Loaded);
  EXPECT_FALSE(screens::OptionsMode().Loaded);
  EXPECT_FALSE(screens::NewNameMode().Loaded);
  EXPECT_FALSE(screens::StatsMode().Loaded);
  EXPECT_FALSE(screens::AboutMode().Loaded);
  EXPECT_FALSE(screens::ShortcutsMode().Loaded);
  EXPECT_EQ(screens::Options(), screens::OptionValues{});
  EXPECT_EQ(screens::Hiscores(), screens::DefaultHiscores());
  EXPECT_EQ(screens::HiscorePlace(), 0);
  EXPECT_EQ(layers::ScriptWorkLimit(), layers::kMaxScriptWork);
  EXPECT_EQ(platform::PlayerFolder(), "");
  // The init mode is made at module set-up only: asking for it now is a fault.
  core::SetExitMode(core::ExitMode::ThrowOnExit);
  EXPECT_THROW((void)screens::InitMode(), core::ProgramExit);
  app::ResetModules();
}

}  // namespace

namespace {
int64_t FixedNow() { return 1'800'000'000; }  // 2027-01-15 08:00 UTC
}  // namespace

// The history's clock and date go in through StandIns like every other
// stand-in; empty members keep what is in place (start-up sets --date before
// wiring), and ResetModules puts the system clock back.
TEST(ResetModulesTest, HistoryClockAndDateGoInThroughStandIns) {
  app::ResetModules();
  app::StandIns standIns;
  standIns.historyClock = &FixedNow;
  standIns.historyToday = 20270115;
  app::WireHooks(std::move(standIns));
  EXPECT_EQ(game::HistoryNow(), FixedNow());
  EXPECT_EQ(game::HistoryToday(), 20270115);
  app::WireHooks({});
  EXPECT_EQ(game::HistoryNow(), FixedNow()) << "an empty member keeps the clock in place";
  EXPECT_EQ(game::HistoryToday(), 20270115) << "an empty member keeps the date in place";
  app::ResetModules();
  EXPECT_NE(game::HistoryNow(), FixedNow());
  EXPECT_NE(game::HistoryToday(), 20270115);
  EXPECT_EQ(game::CurrentHistory(), nullptr);
}
