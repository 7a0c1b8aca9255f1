// The dialogs' behaviour: message box answers, the options slider and
// commands with cancel, the hiscores table and its clear question, the name entry.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/Version.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

using screens::DialogText;
using screens::TextAlign;
using screentest::Solid;

constexpr uint16_t kMainScene = 0x4208;
using platform::kVkEscape;
using screentest::BottomMode;

class DialogsTest : public screentest::ScreenFixture {
 protected:
  display::PictureLoader StandInPictures() const override { return &dialogtest::DialogPicture; }
  void SetUp() override {
    ScreenFixture::SetUp();
    screentest::FakeStep() = 20;  // transitions in a dozen frames
    dialogtest::WriteDialogFiles(dir_);
    dialogtest::ResetDialogs();
    screens::SwitchToMode(bottom_);
    core::Pump().DispatchEnabled = false;  // as inside a command of the mode below
  }
  void TearDown() override {
    dialogtest::ResetDialogs();
    ScreenFixture::TearDown();
  }
  // Queues a press and release at (x, y) relative to mode m's corner.
  void ClickIn(const screens::tmode& m, int x, int y) {
    SendMove(m.X + x, m.Y + y);
    SendClick(m.X + x, m.Y + y);
  }
  void ClickButton(const screens::tmode& m, int n) {
    const screens::tbutton& b = m.Button(n);
    ClickIn(m, b.X + b.Width / 2, b.Y + b.Height / 2);
  }
  void QueueKey(uint32_t vk, int character = -1) {
    Send(platform::kWmKeyDown, vk, 1);
    if (character >= 0) Send(platform::kWmChar, static_cast<uint32_t>(character), 1);
  }
  // One key typed into the current mode, handled before the next one comes.
  void TypeKey(uint32_t vk, int character) {
    QueueKey(vk, character);
    core::Pump().DispatchEnabled = true;
    Drain();
  }
  // The first half of ShowModal (push and activate) for looking at an open dialog.
  static void Open(screens::tmode& m) {
    screens::ModeState& s = screens::Modes();
    s.SwitchingForward = true;
    s.PreviousMode = screens::CurrentMode();
    s.ModeStack[static_cast<size_t>(s.StackCount++)] = &m;
    m.Activate();
  }

  testsupport::TempDir dir_;
  BottomMode bottom_{kMainScene};
};

// ---- Message box --------------------------------------------------------------------

TEST_F(DialogsTest, EveryWayOutOfTheMessageBoxAndItsAnswer) {
  screens::tMesMode& m = screens::MessageMode();
  m.Load();
  struct Case {
    const char* what;
    int kind;
    bool escapeAnswer;
    int button;  // clicked, or 0 for the Escape key
    bool answer;
  };
  const Case cases[] = {
      {"acknowledge", 1, true, 1, true},
      {"yes", 2, true, 2, true},
      {"no", 2, true, 3, false},
      {"Escape acknowledges", 1, true, 0, true},
      {"Escape is yes to a question", 2, true, 0, true},
      {"Escape is no where asked to be", 2, false, 0, false},
  };
  for (const Case& c : cases) {
    m.MessageKind = c.kind;
    m.MessageTitle = "T";
    m.MessageLines = {"one", "two", ""};
    m.EscapeAnswer = c.escapeAnswer;
    m.MessageResult = !c.answer;
    if (c.button > 0)
      ClickButton(m, c.button);
    else
      QueueKey(kVkEscape);
    screens::ShowModal(m);
    EXPECT_EQ(screens::CurrentMode(), &bottom_) << c.what;
    EXPECT_EQ(m.MessageResult, c.answer) << c.what;
    EXPECT_EQ(m.MessageKind, screens::kMessageAcknowledge) << c.what;
    EXPECT_EQ(m.MessageLines, (std::array<std::string, 3>{})) << c.what;
    EXPECT_EQ(m.MessageTitle, "T") << c.what << ": the title stays";
    EXPECT_TRUE(m.EscapeAnswer) << c.what << ": each request is used once";
  }
}

TEST_F(DialogsTest, AQuestionShowsOnlyYesAndNo) {
  screens::tMesMode& m = screens::MessageMode();
  m.Load();  // the init mode loads every dialog before any is shown
  m.MessageKind = screens::kMessageYesNo;
  Open(m);
  EXPECT_FALSE(m.Button(1).Visible);
  EXPECT_TRUE(m.Button(2).Visible);
  EXPECT_TRUE(m.Button(3).Visible);
  SendMove(m.X + 200, m.Y + 160);
  QueueKey(13, 13);  // the acknowledge button's hot key does nothing while it is hidden
  core::Pump().DispatchEnabled = true;
  Drain();
  core::PumpMessages();
  EXPECT_EQ(screens::CurrentMode(), &m);
}

TEST_F(DialogsTest, MessageTextsSitWhereTheBoxWritesThem) {
  screens::tMesMode& m = screens::MessageMode();
  m.Load();
  m.MessageTitle = "GAME OVER";
  m.MessageLines = {"You have got 50 scores", "", ""};
  const std::vector<DialogText> one = {{3, 390, m.Y + 20, "GAME OVER", 0xFFE000, 0x202050, TextAlign::Centre},
                                       {2, 401, 260, "You have got 50 scores", 0x004000, 0x80E0C0, TextAlign::Centre}};
  EXPECT_EQ(m.Texts(), one);
  m.MessageLines = {"Do you want to load", "your last game?", ""};
  const std::vector<DialogText> texts = m.Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1].y, 250);
  EXPECT_EQ(texts[2].y, 277);
  EXPECT_EQ(texts[2].text, "your last game?");
}

// ---- Options ------------------------------------------------------------------------

class OptionsTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    Open(O());
  }
  // The screen x of the middle of slider slot s (1 .. 8).
  [[nodiscard]] int SlotX(int s) const { return O().X + 152 + 20 * (s - 1) + 10; }
  static screens::tOptionsMode& O() { return screens::OptionsMode(); }
};

TEST_F(OptionsTest, TheSliderTakesTheVolumeFromItsEightSlots) {
  struct Case {
    int dx, dy, volume;
    const char* what;
  };
  const Case cases[] = {
      {158, 10, 8, "X + 310: the eighth slot's last column"},
      {0, 10, 1, "X + 152: the first slot"},
      {140, 0, 8, "row Y + 174"},
      {20, 20, 2, "row Y + 194"},
      {60, 21, 2, "row Y + 195: below the slider, no change"},
      {60, -1, 2, "row Y + 173: above it"},
      {159, 10, 2, "X + 311: right of it"},
      {-1, 10, 2, "X + 151: left of it"},
  };
  for (const Case& c : cases) {
    O().MouseDown(1, O().X + 152 + c.dx, O().Y + 174 + c.dy);
    O().MouseUp(1, O().X + 152 + c.dx, O().Y + 174 + c.dy);
    EXPECT_EQ(screens::Options().Volume, c.volume) << c.what;
  }
  EXPECT_EQ(Primary(O().X + 132 + 20 * 2 + 5, O().Y + 180), dialogtest::kMarker) << "the marker at slot 2";
}

TEST_F(OptionsTest, DraggingMovesTheMarkerOnlyWhileTheLeftButtonIsDown) {
  SendMove(SlotX(3), O().Y + 180);
  Send(platform::kWmLButtonDown, platform::kMkLButton, platform::PackPoint(SlotX(3), O().Y + 180));
  SendMove(SlotX(5), O().Y + 180, platform::kMkLButton);
  SendMove(SlotX(8), O().Y + 180, platform::kMkLButton);
  core::Pump().DispatchEnabled = true;
  Drain();
  EXPECT_EQ(screens::Options().Volume, 8);
  EXPECT_EQ(Primary(O().X + 132 + 160 + 5, O().Y + 180), dialogtest::kMarker);
  SendMove(SlotX(4), O().Y + 180, platform::kMkLButton);
  Send(platform::kWmLButtonUp, 0, platform::PackPoint(SlotX(4), O().Y + 180));
  SendMove(SlotX(6), O().Y + 180);
  Drain();
  EXPECT_EQ(screens::Options().Volume, 4) << "dragged back, then moved without the button";
}

TEST_F(OptionsTest, QuieterAndLouderStopAtOneAndEight) {
  for (int i = 0; i < 10; ++i) O().Command(4);
  EXPECT_EQ(screens::Options().Volume, 8);
  for (int i = 0; i < 10; ++i) O().Command(3);
  EXPECT_EQ(screens::Options().Volume, 1);
  O().Command(4);
  EXPECT_EQ(screens::Options().Volume, 2);
}

TEST_F(OptionsTest, TheCheckboxFollowsTheAnimationOption) {
  const int bx = O().X + 310 + 12, by = O().Y + O().Button(1).Y + 12;
  EXPECT_EQ(Primary(bx, by), dialogtest::kCheckboxChecked);
  O().Command(1);
  EXPECT_FALSE(screens::Options().AnimationOption);
  SendMove(10, 10);  // away from button 1, whose picture covers the box while hovered
  core::Pump().DispatchEnabled = true;
  Drain();
  EXPECT_EQ(Primary(bx, by), dialogtest::kCheckboxFree);
}

TEST_F(OptionsTest, CancelRestoresWhatWasShownAndHeard) {
  O().MouseDown(1, SlotX(8), O().Y + 180);
  O().MouseUp(1, SlotX(8), O().Y + 180);
  O().Command(1);
  ASSERT_EQ(screens::Options().Volume, 8);
  O().Command(5);
  EXPECT_EQ(screens::CurrentMode(), &bottom_);
  EXPECT_EQ(screens::Options().Volume, 6);
  EXPECT_TRUE(screens::Options().AnimationOption);
  EXPECT_FALSE(dir_.Exists("inf/Options.inf")) << "cancel saves nothing";
}

TEST_F(OptionsTest, OkSavesTheEightBytes) {
  O().Command(1);
  O().Command(3);
  O().Command(2);
  EXPECT_EQ(screens::CurrentMode(), &bottom_);
  EXPECT_EQ(dir_.Read("inf/Options.inf"), std::string("\0\0\0\0\5\0\0\0", 8));
}

// ---- Hiscores -----------------------------------------------------------------------

TEST_F(DialogsTest, TheTableRowsWithTheNewRankInRed) {
  screens::tHiScoresMode& h = screens::HiscoresMode();
  h.Load();
  screens::HiscorePlace() = 3;
  const std::vector<DialogText> texts = h.Texts();
  ASSERT_EQ(texts.size(), 30u);
  const std::vector<DialogText> third = {{2, h.X + 125, h.Y + 82 + 54, "3", 0xC02020, 0x00F0FF, TextAlign::Right},
                                         {2, h.X + 140, h.Y + 82 + 54, "Brenquo", 0xC02020, 0x00F0FF, TextAlign::Left},
                                         {2, h.X + 330, h.Y + 82 + 54, "1000", 0xC02020, 0x00F0FF, TextAlign::Right}};
  EXPECT_EQ(std::vector<DialogText>(texts.begin() + 6, texts.begin() + 9), third);
  for (size_t i = 0; i < texts.size(); ++i)
    if (i / 3 != 2) {
      EXPECT_EQ(texts[i].colour, 0x002060u) << i;
    }
  EXPECT_EQ(texts[29].text, "50");
  EXPECT_EQ(texts[28].text, "Funwick");
  EXPECT_EQ(texts[27].y, h.Y + 82 + 180);
}

TEST_F(DialogsTest, ClearingAsksAndEscapeKeepsTheTable) {
  screens::tHiScoresMode& h = screens::HiscoresMode();
  screens::Hiscores()[0].SetName("Ann");
  screens::HiscorePlace() = 1;
  Open(h);
  const screens::HiscoreTable mine = screens::Hiscores();
  QueueKey(kVkEscape);
  h.Command(2);
  EXPECT_EQ(screens::CurrentMode(), &h);
  EXPECT_EQ(screens::Hiscores(), mine) << "Escape answers no";
  EXPECT_EQ(screens::MessageMode().MessageTitle, "ATTENTION!");
  EXPECT_FALSE(dir_.Exists("inf/scores.inf"));

  ClickButton(screens::MessageMode(), 3);
  h.Command(2);
  EXPECT_EQ(screens::Hiscores(), mine) << "no";

  ClickButton(screens::MessageMode(), 2);
  h.Command(2);
  EXPECT_EQ(screens::Hiscores(), screens::DefaultHiscores()) << "yes";
  EXPECT_EQ(screens::HiscorePlace(), 0);
  EXPECT_EQ(dir_.Read("inf/scores.inf").size(), 400u);
  screens::LoadHiscores();
  EXPECT_EQ(screens::Hiscores(), screens::DefaultHiscores()) << "the default table was saved";
}

// ---- Name entry ----------------------------------------------------------------------

TEST_F(DialogsTest, TheNameEntryOffersTheLastNameAndWritesScoreAndPlace) {
  screens::tnewnamemode& n = screens::NewNameMode();
  n.Score = 1234;
  screens::HiscorePlace() = 3;
  n.Load();
  EXPECT_EQ(n.TypedName(), "Lines master");
  const screens::tinputfield& f = n.Field(1);
  EXPECT_EQ(f.X, n.X + 140);
  EXPECT_EQ(f.Y, n.Y + 119);
  const std::vector<DialogText> texts = {
      {2, 411, n.Y + 69, "You have got 1234 scores", 0x005000, 0x80C080, TextAlign::Centre},
      {2, 411, n.Y + 89, "and gain 3 place!", 0x005000, 0x80C080, TextAlign::Centre}};
  EXPECT_EQ(n.Texts(), texts);

  Open(n);
  TypeKey(8, 8);  // the first Backspace clears the offered name
  for (char c : std::string("Ann")) TypeKey(static_cast<uint32_t>(std::toupper(c)), c);
  TypeKey(13, 13);  // Enter: button 1's hot key
  EXPECT_EQ(n.TypedName(), "Ann");
  EXPECT_EQ(screens::CurrentMode(), &bottom_);

  Open(n);
  TypeKey(kVkEscape, 27);  // only clicks
  EXPECT_EQ(screens::CurrentMode(), &n);
  ClickButton(n, 1);
  Drain();
  EXPECT_EQ(screens::CurrentMode(), &bottom_);
  EXPECT_EQ(n.TypedName(), "Ann") << "offered again";
}

// ---- About ---------------------------------------------------------------------------

TEST_F(DialogsTest, EveryWayOutOfTheAboutBoxAndNoOther) {
  screens::tAboutMode& a = screens::AboutMode();
  a.Load();
  struct Case {
    const char* what;
    uint32_t vk;  // 0: click the Close button
    int character;
    bool closes;
  };
  const Case cases[] = {
      {"the Close button", 0, -1, true},
      {"Escape", kVkEscape, 27, true},
      {"Enter", platform::kVkReturn, 13, true},
      {"F1 again", platform::kVkF1, -1, true},
      {"a letter", 'A', 'a', false},
      {"F2", platform::kVkF1 + 1, -1, false},
  };
  for (const Case& c : cases) {
    Open(a);
    if (c.vk == 0) {
      ClickButton(a, 1);
      core::Pump().DispatchEnabled = true;
      Drain();
    } else {
      TypeKey(c.vk, c.character);
      if (c.character < 0) core::PumpMessages();  // a key without a character reaches the mode on an idle pass
    }
    EXPECT_EQ(screens::CurrentMode(), c.closes ? static_cast<screens::tmode*>(&bottom_) : &a) << c.what;
    if (screens::CurrentMode() == &a) screens::CloseMode();
  }
}

TEST_F(DialogsTest, TheAboutBoxShowsTheBuildsVersionInsideItsArea) {
  screens::tAboutMode& a = screens::AboutMode();
  a.Load();
  const std::vector<DialogText> texts = a.Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, std::string("Version ") + core::GameVersion());
  int lastY = a.Y + 54;  // below the title band
  for (const DialogText& t : texts) {
    EXPECT_EQ(t.x, a.X + a.Width / 2) << t.text;
    EXPECT_EQ(t.align, TextAlign::Centre) << t.text;
    EXPECT_GT(t.y, lastY) << t.text << ": lines run down the box";
    lastY = t.y;
  }
  EXPECT_LT(lastY + 18, a.Y + a.Button(1).Y) << "the last line stays above the Close button";
}

}  // namespace
