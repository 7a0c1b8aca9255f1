// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own wiring on a headless display for screen tests, with a fake clock
// that moves FakeStep() ms (2 unless a test says otherwise) at every reading,
// so waits and transitions end quickly.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/Wiring.h"
#include "core/PrMessages.h"
#include "core/Ulog.h"
#include "display/DxUse.h"
#include "platform/Host.h"
#include "screens/UModes.h"

namespace screentest {

inline int32_t& FakeNow() {
  static int32_t now = 1000;
  return now;
}
inline int32_t& FakeStep() {
  static int32_t step = 2;
  return step;
}
inline int32_t FakeClock() { return FakeNow() += FakeStep(); }

// A solid w x h picture.
inline platform::Surface Solid(int w, int h, uint16_t value) {
  platform::Surface s = platform::Surface::Create(w, h);
  s.Fill(value);
  return s;
}

// A full-screen mode of one solid colour, to lie at the bottom of the mode stack.
class BottomMode : public screens::tmode {
 public:
  explicit BottomMode(uint16_t colour) : colour_(colour) {}
  void Load() override {
    Name = "Bottom";
    Image = Solid(800, 600, colour_);
    Loaded = true;
  }

 private:
  uint16_t colour_;
};

// The first half of ShowModal: push the dialog and activate it, without the
// nested pump, so a test can look at it open and then act on it.
inline void OpenWithoutPump(screens::tmode& m) {
  screens::ModeState& s = screens::Modes();
  s.SwitchingForward = true;
  s.PreviousMode = screens::CurrentMode();
  s.ModeStack[static_cast<size_t>(s.StackCount++)] = &m;
  m.Activate();
}

class ScreenFixture : public ::testing::Test {
 protected:
  // The pictures the modes load; null: the real picture loader.
  virtual layers::PictureLoader StandInPictures() const { return nullptr; }
  // The history's clock; null: the system's.
  virtual int64_t (*StandInHistoryClock() const)() { return nullptr; }

  void SetUp() override {
    app::ResetModules();
    auto host = std::make_unique<platform::HeadlessHost>();
    host_ = host.get();
    FakeStep() = 2;
    app::StandIns standIns;
    standIns.host = std::move(host);
    standIns.clock = &FakeClock;
    standIns.pictures = StandInPictures();
    standIns.historyClock = StandInHistoryClock();
    standIns.exitMode = core::ExitMode::ThrowOnExit;
    standIns.releaseAtExit = false;  // tests look at the last frame after the end
    app::WireHooks(std::move(standIns));
    display::DisplaySetupHeadless();
    core::MarkDisplayReady();
  }
  void TearDown() override { app::ResetModules(); }
  // Queues a platform message for the next pumps.
  void Send(uint16_t message, uint32_t wParam, uint32_t lParam = 0) {
    host_->pending.push_back({message, wParam, lParam});
  }
  void SendMove(int x, int y, uint32_t buttons = 0) {
    Send(platform::kWmMouseMove, buttons, platform::PackPoint(x, y));
  }
  void SendClick(int x, int y) {
    Send(platform::kWmLButtonDown, platform::kMkLButton, platform::PackPoint(x, y));
    Send(platform::kWmLButtonUp, 0, platform::PackPoint(x, y));
  }
  // Pumps until the platform messages and the input queue are drained.
  void Drain(int maxPasses = 1000) {
    for (int i = 0; i < maxPasses && (core::QueuedCount() > 0 || !host_->pending.empty()); ++i) core::PumpMessages();
  }
  [[nodiscard]] uint16_t Primary(int x, int y) const { return display::Dx().PrimarySurface.Row(y)[x]; }

  platform::HeadlessHost* host_ = nullptr;
};

}  // namespace screentest
