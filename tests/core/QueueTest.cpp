// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PrMessages.h"
#include "core/Timing.h"
#include "platform/Host.h"

namespace {

using namespace platform;

// Records every call the pump makes on the current mode.
class RecordingMode final : public core::InputReceiver {
 public:
  std::vector<std::string> calls;
  void MouseDown(int b, int x, int y) override { Add("down", b, x, y); }
  void MouseUp(int b, int x, int y) override { Add("up", b, x, y); }
  void MouseMove(int x, int y) override { Add("move", x, y); }
  void MouseWheel(int d) override { Add("wheel", d); }
  void KeyPress(int k, int c) override { Add("key", k, c); }
  void KeyUp(int k) override { Add("keyup", k); }
  void Idle() override { ++idles; }
  void Redraw(core::Scene scene) override { Add("redraw", scene == core::Scene::Recompose); }
  int idles = 0;

 private:
  template <typename... T>
  void Add(const char* name, T... v) {
    std::string s = name;
    ((s.append(1, ' ').append(std::to_string(v))), ...);
    calls.push_back(s);
  }
};

class PumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetPump();
    auto host = std::make_unique<HeadlessHost>();
    host_ = host.get();
    SetHost(std::move(host));
    current_ = &mode_;
    core::PumpHooks hooks;
    hooks.currentMode = [] { return static_cast<core::InputReceiver*>(current_); };
    hooks.mouseMoved = [](int x, int y) { mouseX_ = x, mouseY_ = y; };
    hooks.mousePosition = [](int& x, int& y) { x = mouseX_, y = mouseY_; };
    hooks.restoreDisplay = [] { restores_++, core::DisplayRestored(true); };
    core::SetPumpHooks(hooks);
    restores_ = 0;
  }
  void TearDown() override {
    core::ResetPump();
    SetHost(nullptr);
  }
  void Send(uint16_t m, uint32_t w, uint32_t l = 0) { host_->pending.push_back({m, w, l}); }
  // Pumps until the platform and the queue are drained.
  void Drain() {
    for (int i = 0; i < 100 && (core::QueuedCount() > 0 || !host_->pending.empty()); ++i) core::PumpMessages();
  }

  HeadlessHost* host_ = nullptr;
  RecordingMode mode_;
  static inline RecordingMode* current_ = nullptr;
  static inline int mouseX_ = 0, mouseY_ = 0, restores_ = 0;
};

TEST_F(PumpTest, ReleaseWithoutAPressSinceActivationIsNotHandedOn) {
  Send(kWmLButtonUp, 0, PackPoint(5, 6));
  Drain();
  EXPECT_TRUE(mode_.calls.empty());
  Send(kWmLButtonDown, kMkLButton, PackPoint(1, 2));
  Send(kWmLButtonUp, 0, PackPoint(3, 4));
  Drain();
  EXPECT_EQ(mode_.calls, (std::vector<std::string>{"down 1 1 2", "up 1 3 4"}));
  EXPECT_FALSE(core::Pump().LeftButtonDown);
  EXPECT_TRUE(core::Pump().LeftPressSeen);
}

TEST_F(PumpTest, KeyWithCharacterArrivesOnceWithBoth) {
  Send(kWmKeyDown, 'A');
  Send(kWmChar, 'a');
  Drain();
  core::PumpMessages();  // an idle pass must not repeat the key
  EXPECT_EQ(mode_.calls, (std::vector<std::string>{"key 65 97"}));
}

TEST_F(PumpTest, KeyWithoutCharacterArrivesAtTheNextIdlePass) {
  Send(kWmKeyDown, 0x25);
  core::PumpMessages();
  core::PumpMessages();
  core::PumpMessages();
  EXPECT_EQ(mode_.calls, (std::vector<std::string>{"key 37 -1"}));
  EXPECT_GE(mode_.idles, 1);
}

TEST_F(PumpTest, TwoKeyDownsPassOnlyTheNewerWithTheNextCharacter) {
  Send(kWmKeyDown, 'A');
  Send(kWmKeyDown, 'B');
  Send(kWmChar, 'a');
  Send(kWmChar, 'b');
  Drain();
  EXPECT_EQ(mode_.calls, (std::vector<std::string>{"key 66 97"}));
}

TEST_F(PumpTest, BurstOfMovesHandsOnTheLatestPosition) {
  // Moves that pile up while a mode operation runs.
  for (int i = 1; i <= 3; ++i) core::WindowProc(kWmMouseMove, 0, PackPoint(10 * i, i));
  Drain();
  EXPECT_EQ(mode_.calls, (std::vector<std::string>{"move 30 3", "move 30 3", "move 30 3"}));
}

TEST_F(PumpTest, WheelAndButtonsFromTheMessageBits) {
  Send(kWmMouseWheel, static_cast<uint32_t>(static_cast<uint16_t>(-120)) << 16);
  Send(kWmMouseMove, kMkLButton | kMkRButton, PackPoint(1, 1));
  Send(kWmRButtonDown, kMkRButton, PackPoint(7, 8));
  Drain();
  EXPECT_EQ(mode_.calls, (std::vector<std::string>{"wheel -120", "move 1 1", "down 2 7 8"}));
  EXPECT_TRUE(core::Pump().LeftButtonDown);
  EXPECT_TRUE(core::Pump().RightButtonDown);
}

TEST_F(PumpTest, InactiveWindowStandsStillAndRestoresBeforeInput) {
  core::MarkDisplayReady();
  core::WindowProc(kWmActivate, 0, 0);
  Send(kWmActivate, 1);  // arrives while the pump waits, with a click right behind it
  Send(kWmLButtonDown, kMkLButton, PackPoint(1, 1));
  core::PumpMessages();
  EXPECT_EQ(restores_, 1);
  EXPECT_TRUE(mode_.calls.empty());
  EXPECT_EQ(mode_.idles, 0);
  EXPECT_EQ(core::QueuedCount(), 1);
  core::PumpMessages();
  EXPECT_EQ(mode_.calls, (std::vector<std::string>{"down 1 1 1"}));
}

TEST_F(PumpTest, DeactivationBeforeTheDisplayIsReadyIsRemembered) {
  core::WindowProc(kWmActivate, 0, 0);
  EXPECT_TRUE(core::Pump().DeactivatedEarly);
  core::WindowProc(kWmActivate, 1, 0);
  EXPECT_FALSE(core::Pump().RestorePending);
}

TEST_F(PumpTest, NothingReachesAModeWhileOneRuns) {
  core::SetDispatch(false);  // as inside a mode operation
  Send(kWmLButtonDown, kMkLButton, PackPoint(1, 1));
  Send(kWmMouseMove, 0, PackPoint(4, 5));
  core::PumpMessages();
  core::PumpMessages();
  EXPECT_TRUE(mode_.calls.empty());
  EXPECT_EQ(mode_.idles, 0);
  EXPECT_EQ(core::QueuedCount(), 2);
  EXPECT_EQ(mouseX_, 4);  // the cursor still follows
}

TEST_F(PumpTest, FullQueueDropsTheNewestEvent) {
  for (int i = 0; i < core::kInputQueueCapacity + 5; ++i) core::WindowProc(kWmKeyUp, static_cast<uint32_t>(i), 0);
  ASSERT_EQ(core::QueuedCount(), core::kInputQueueCapacity);
  EXPECT_EQ(core::QueuedEvent(core::kInputQueueCapacity - 1).wParam, core::kInputQueueCapacity - 1u);
  core::DiscardQueue();
  EXPECT_EQ(core::QueuedCount(), 0);
}

TEST_F(PumpTest, NoCurrentModeCallsNothing) {
  current_ = nullptr;
  Send(kWmLButtonDown, kMkLButton, PackPoint(1, 1));
  Drain();
  core::PumpMessages();
  EXPECT_TRUE(mode_.calls.empty());
}

}  // namespace

namespace {

// How long each wait of the pump asks the window to rest, on a clock the test moves.
class RestTest : public ::testing::Test {
 protected:
  class RestingHost final : public HeadlessHost {
   public:
    void WaitForMessage(uint32_t ms) override {
      rests.push_back(static_cast<int>(ms));
      now_ += static_cast<int32_t>(ms);
    }
    std::vector<int> rests;
  };
  void SetUp() override {
    core::ResetPump();
    auto host = std::make_unique<RestingHost>();
    host_ = host.get();
    SetHost(std::move(host));
    core::UseClock([] { return now_; });
    core::PumpHooks hooks;
    hooks.framesShown = [] { return frames_; };
    hooks.endOfPass = [] { frames_ += drawn_ ? 1 : 0, drawn_ = false; };
    core::SetPumpHooks(hooks);
  }
  void TearDown() override {
    core::UseClock(nullptr);
    core::ResetPump();
    SetHost(nullptr);
  }
  RestingHost* host_ = nullptr;
  static inline int32_t now_ = 5000;
  static inline uint64_t frames_ = 0;
  static inline bool drawn_ = false;  // the caller drew a frame for the next pass to show
};

TEST_F(RestTest, AnAnimationTurnsOncePerFrameIntervalAndAPauseInShortSlices) {
  core::SetDispatch(false);  // inside a mode operation
  // An animation loop: each turn draws (3 ms of work), the pump shows it and rests the rest of 10 ms.
  for (int turn = 0; turn < 5; ++turn) {
    now_ += 3;
    drawn_ = true;
    core::PumpMessages();
  }
  // The first frame after a while goes at once; the others come a frame interval apart.
  EXPECT_EQ(host_->rests, std::vector<int>(4, core::kFrameIntervalMs - 3));
  // A pause: nothing drawn, each pass rests one short slice.
  host_->rests.clear();
  for (int turn = 0; turn < 3; ++turn) core::PumpMessages();
  EXPECT_EQ(host_->rests, std::vector<int>(3, core::kWaitSliceMs));
}

TEST_F(RestTest, TheMainLoopRestsLongWhenQuietAndShortAfterWork) {
  core::PumpAndRest();  // nothing to do, and no screen that wants a tick
  drawn_ = true;
  core::PumpAndRest();  // a frame shown
  host_->pending.push_back({kWmKeyUp, 'A', 0});
  core::PumpAndRest();  // a message handled
  EXPECT_EQ(host_->rests, (std::vector<int>{core::kLongestRestMs, core::kBusyRestMs, core::kBusyRestMs}));
  EXPECT_TRUE(core::Pump().DispatchEnabled) << "its passes dispatch; they never rest inside";
}

// A quiet pass rests until the screen's next tick is due, and no longer than
// kLongestRestMs; what the layers above say (the hook) comes before the mode.
TEST_F(RestTest, AQuietPassRestsUntilTheScreenIsDue) {
  class DueMode final : public core::InputReceiver {
   public:
    void MouseDown(int, int, int) override {}
    void MouseUp(int, int, int) override {}
    void MouseMove(int, int) override {}
    void MouseWheel(int) override {}
    void KeyPress(int, int) override {}
    void KeyUp(int) override {}
    void Idle() override { ++ticks; }
    void Redraw(core::Scene) override {}
    int32_t MsUntilDue(int32_t now) override {
      asked = now;
      return due;
    }
    int32_t due = 0, asked = 0;
    int ticks = 0;
  };
  static DueMode mode;
  core::PumpHooks hooks = core::InstalledPumpHooks();
  hooks.currentMode = [] { return static_cast<core::InputReceiver*>(&mode); };
  core::SetPumpHooks(hooks);
  struct Case {
    const char* what;
    int32_t due;
    int rest;
  };
  const Case cases[] = {
      {"a caret's blink in 120 ms", 120, 120},
      {"the next frame of an animation", 7, 7},
      {"a minute away: once a second at most", 60000, core::kLongestRestMs},
      {"overdue: no rest", -30, 0},
  };
  for (const Case& c : cases) {
    host_->rests.clear();
    mode.due = c.due;
    const int ticks = mode.ticks;
    core::PumpAndRest();
    EXPECT_EQ(mode.ticks, ticks + 1) << c.what << ": the pass ticked the screen";
    EXPECT_EQ(mode.asked, now_ - (host_->rests.empty() ? 0 : host_->rests[0])) << c.what << ": asked after the pass";
    EXPECT_EQ(host_->rests, c.rest == 0 ? std::vector<int>{} : std::vector<int>{c.rest}) << c.what;
  }
  hooks.msUntilDue = [](int32_t) { return int32_t{33}; };
  core::SetPumpHooks(hooks);
  host_->rests.clear();
  core::PumpAndRest();
  EXPECT_EQ(host_->rests, (std::vector<int>{33})) << "the hook speaks for the screen";
}

TEST_F(RestTest, AFrameLoopWithoutThePumpRestsUntilTheNextFrameIsDue) {
  now_ += 100;
  core::RestUntilFrameDue();  // the first frame after a while: no wait
  now_ += 4;
  core::RestUntilFrameDue();
  now_ += 25;  // a slow pass: the next one goes at once
  core::RestUntilFrameDue();
  EXPECT_EQ(host_->rests, (std::vector<int>{core::kFrameIntervalMs - 4}));
}

}  // namespace
