// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs' behaviour: message box answers, the options slider and
// commands with cancel, the hiscores table and its clear question, the name entry.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/Version.h"
#include "display/DirectText.h"
#include "platform/Files.h"
#include "screens/KeyTable.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/FontFiles.h"

namespace {

using screens::DialogText;
using screens::TextAlign;
using screentest::Solid;

constexpr uint16_t kMainScene = 0x4208;
using platform::kVkEscape;
using screentest::BottomMode;

// Each test starts with the dialog files in dir_, the dialogs reset and bottom_ current, so a
// CurrentMode() of &bottom_ is how a test sees that a dialog has closed. Dispatch is off after
// SetUp, so queued messages wait until a test turns dispatch on and drains them.
class DialogsTest : public screentest::ScreenFixture {
 protected:
  // Pictures come from dialogtest::DialogPicture, and the pixel checks below compare against
  // dialogtest's marker and checkbox values.
  layers::PictureLoader StandInPictures() const override { return &dialogtest::DialogPicture; }
  void SetUp() override {
    ScreenFixture::SetUp();
    screentest::FakeStep() = 20;  // transitions in a dozen frames
    // The files are written before ResetDialogs, and bottom_ is switched to last, so every dialog
    // a test opens lies over bottom_.
    dialogtest::WriteDialogFiles(dir_);
    dialogtest::ResetDialogs();
    screens::SwitchToMode(bottom_);
    core::SetDispatch(false);  // as inside a command of the mode below
  }
  // Queues a press and release at (x, y) relative to mode m's corner.
  void ClickIn(const screens::tmode& m, int x, int y) {
    // The move comes before the press and release, so the pointer is already at the point when the
    // button goes down.
    SendMove(m.X + x, m.Y + y);
    SendClick(m.X + x, m.Y + y);
  }
  // Clicks the centre of button n, whose coordinates are relative to m. For example, a button at X
  // 10 with Width 80 is clicked at x 50 from m's corner.
  void ClickButton(const screens::tmode& m, int n) {
    const screens::tbutton& b = m.Button(n);
    ClickIn(m, b.X + b.Width / 2, b.Y + b.Height / 2);
  }
  // A character of -1 sends only the key-down. That suits keys such as the arrows or F-keys that
  // carry no character. Nothing is handled until dispatch is on and the queue is drained.
  void QueueKey(uint32_t vk, int character = -1) {
    Send(platform::kWmKeyDown, vk, 1);
    if (character >= 0) Send(platform::kWmChar, static_cast<uint32_t>(character), 1);
  }
  // One key typed into the current mode, handled before the next one comes.
  void TypeKey(uint32_t vk, int character) {
    QueueKey(vk, character);
    // SetUp leaves dispatch off, so it is switched on here before Drain handles the key.
    core::SetDispatch(true);
    Drain();
  }
  static void Open(screens::tmode& m) { screentest::OpenWithoutPump(m); }

  // The files the dialogs read and save, such as inf/Options.inf and inf/scores.inf, live in this
  // folder, and the tests check them there.
  testsupport::TempDir dir_;
  // The mode every dialog here is opened over; closing a dialog makes it current again.
  BottomMode bottom_{kMainScene};
};

// ---- Message box --------------------------------------------------------------------

TEST_F(DialogsTest, EveryWayOutOfTheMessageBoxAndItsAnswer) {
  // One message box is reused for every case, so each case also shows what closing resets before
  // the next request.
  screens::tMesMode& m = screens::MessageMode();
  m.Load();
  struct Case {
    const char* what;
    int kind;
    bool escapeAnswer;
    int button;  // clicked, or 0 for the Escape key
    bool answer;
  };
  // Buttons 2 and 3 answer yes and no. With button 0 the case sends Escape, and the answer then
  // follows escapeAnswer; for example, kind 2 with escapeAnswer false expects false.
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
    // The result is preset to the opposite of the expected answer, so a box that never wrote its
    // result fails the check.
    m.MessageResult = !c.answer;
    // The input is queued first, because ShowModal handles the queue and returns only once the box
    // has closed.
    if (c.button > 0)
      ClickButton(m, c.button);
    else
      QueueKey(kVkEscape);
    screens::ShowModal(m);
    EXPECT_EQ(screens::CurrentMode(), &bottom_) << c.what;
    EXPECT_EQ(m.MessageResult, c.answer) << c.what;
    // Closing resets the request: the kind goes back to acknowledge, the lines are emptied and
    // EscapeAnswer returns to true, even after a case that set it false.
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
  // A question hides button 1 and shows only buttons 2 and 3.
  EXPECT_FALSE(m.Button(1).Visible);
  EXPECT_TRUE(m.Button(2).Visible);
  EXPECT_TRUE(m.Button(3).Visible);
  SendMove(m.X + 200, m.Y + 160);
  QueueKey(13, 13);  // the acknowledge button's hot key does nothing while it is hidden
  core::SetDispatch(true);
  Drain();
  // An extra pump after Drain gives the key an idle pass as well; the question must still be
  // current after both.
  core::PumpMessages();
  EXPECT_EQ(screens::CurrentMode(), &m);
}

// A pad's D-pad and A arrive as the arrow keys and Enter: the arrows choose a
// shown button (lit as under the pointer), Enter presses it, and the
// pointer's next move ends the choice.
TEST_F(DialogsTest, ArrowsChooseAQuestionsButtonAndEnterPressesIt) {
  screens::tMesMode& m = screens::MessageMode();
  m.Load();
  struct Case {
    const char* what;
    std::vector<int> keys;
    bool answer;
  };
  // The shown buttons run Yes, No. Right, Right, Down steps Yes, No, then Yes again, and Left, Up
  // goes No, then Yes.
  const Case cases[] = {
      {"Right chooses the first shown button, Yes", {platform::kVkRight}, true},
      {"Right twice: No", {platform::kVkRight, platform::kVkRight}, false},
      {"the choice wraps round: Yes again", {platform::kVkRight, platform::kVkRight, platform::kVkDown}, true},
      {"Left chooses the last, No", {platform::kVkLeft}, false},
      {"Up from No: Yes", {platform::kVkLeft, platform::kVkUp}, true},
  };
  for (const Case& c : cases) {
    m.MessageKind = screens::kMessageYesNo;
    // The result is preset to the opposite of the expected answer, so an Enter that pressed
    // nothing fails the check.
    m.MessageResult = !c.answer;
    Open(m);
    // The keys go straight to KeyPress, without the message queue.
    for (const int key : c.keys) m.KeyPress(key, -1);
    EXPECT_EQ(m.HoveredButton, m.KeyChosenButton) << c.what << ": the chosen button is lit";
    m.KeyPress(platform::kVkReturn, 13);
    EXPECT_EQ(m.MessageResult, c.answer) << c.what;
    EXPECT_EQ(screens::CurrentMode(), &bottom_) << c.what;
  }
  m.MessageKind = screens::kMessageYesNo;
  Open(m);
  m.KeyPress(platform::kVkRight, -1);
  // Any pointer move clears the key choice to 0. After that, Enter presses nothing, and the
  // question stays open because it offers no acknowledge button.
  m.MouseMove(m.X + 5, m.Y + 5);
  EXPECT_EQ(m.KeyChosenButton, 0) << "the pointer takes over";
  m.KeyPress(platform::kVkReturn, 13);
  EXPECT_EQ(screens::CurrentMode(), &m) << "Enter is still no answer to a question";
}

TEST_F(DialogsTest, MessageTextsSitWhereTheBoxWritesThem) {
  screens::tMesMode& m = screens::MessageMode();
  m.Load();
  m.MessageTitle = "GAME OVER";
  m.MessageLines = {"You have got 50 scores", "", ""};
  // The two empty lines add no text, so one line gives two entries: the title, and the line at y
  // 260. With two lines the texts are three, at y 250 and 277, 27 pixels apart.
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
  // Every options test starts with the dialog already open over bottom_.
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
  // Inside x X+152 .. X+310 and y Y+174 .. Y+194, the expected volumes fit dx / 20 + 1. For
  // example, dx 158 gives 7 + 1 = 8, and dx 20 gives 2. The four cases outside that area leave the
  // 2 set by the case before them.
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
  // The marker for volume v lies at X + 132 + 20 v. With v = 2 the check lands 5 pixels into it,
  // at X + 177.
  EXPECT_EQ(Primary(O().X + 132 + 20 * 2 + 5, O().Y + 180), dialogtest::kMarker) << "the marker at slot 2";
}

TEST_F(OptionsTest, DraggingMovesTheMarkerOnlyWhileTheLeftButtonIsDown) {
  SendMove(SlotX(3), O().Y + 180);
  // The button-down is sent as a raw message with kMkLButton, so the moves that follow carry the
  // button state of a drag.
  Send(platform::kWmLButtonDown, platform::kMkLButton, platform::PackPoint(SlotX(3), O().Y + 180));
  SendMove(SlotX(5), O().Y + 180, platform::kMkLButton);
  SendMove(SlotX(8), O().Y + 180, platform::kMkLButton);
  core::SetDispatch(true);
  Drain();
  EXPECT_EQ(screens::Options().Volume, 8);
  EXPECT_EQ(Primary(O().X + 132 + 160 + 5, O().Y + 180), dialogtest::kMarker);
  SendMove(SlotX(4), O().Y + 180, platform::kMkLButton);
  Send(platform::kWmLButtonUp, 0, platform::PackPoint(SlotX(4), O().Y + 180));
  // This move comes after the button-up and carries no kMkLButton, so the marker must stay at slot
  // 4 instead of following to slot 6.
  SendMove(SlotX(6), O().Y + 180);
  Drain();
  EXPECT_EQ(screens::Options().Volume, 4) << "dragged back, then moved without the button";
}

TEST_F(OptionsTest, QuieterAndLouderStopAtOneAndEight) {
  // Command 4 makes it louder and command 3 quieter, each clamped. Ten steps either way end at 8
  // and at 1, and one step up from 1 gives 2.
  for (int i = 0; i < 10; ++i) O().Command(4);
  EXPECT_EQ(screens::Options().Volume, 8);
  for (int i = 0; i < 10; ++i) O().Command(3);
  EXPECT_EQ(screens::Options().Volume, 1);
  O().Command(4);
  EXPECT_EQ(screens::Options().Volume, 2);
}

TEST_F(OptionsTest, TheCheckboxFollowsTheAnimationOption) {
  // The point checked is 12 pixels into the checkbox at X + 310, on button 1's row.
  const int bx = O().X + 310 + 12, by = O().Y + O().Button(1).Y + 12;
  EXPECT_EQ(Primary(bx, by), dialogtest::kCheckboxChecked);
  O().Command(1);
  EXPECT_FALSE(screens::Options().AnimationOption);
  SendMove(10, 10);  // away from button 1, whose picture covers the box while hovered
  core::SetDispatch(true);
  Drain();
  EXPECT_EQ(Primary(bx, by), dialogtest::kCheckboxFree);
}

TEST_F(OptionsTest, CancelRestoresWhatWasShownAndHeard) {
  // The volume goes to 8 and command 1 switches animation off before cancel. Command 5 brings back
  // volume 6 and animation on, the values the dialog opened with.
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

// Command 1 switches animation off, command 3 lowers the volume from 6 to 5, and command 2 is OK.
TEST_F(OptionsTest, OkSavesTheEightBytes) {
  O().Command(1);
  O().Command(3);
  O().Command(2);
  EXPECT_EQ(screens::CurrentMode(), &bottom_);
  // Byte 0 is the animation flag, 0 here. Bytes 1 to 3 stay zero. Bytes 4 to 7 hold volume 5 as a
  // little-endian 32-bit value.
  EXPECT_EQ(dir_.Read("inf/Options.inf"), std::string("\0\0\0\0\5\0\0\0", 8));
}

// ---- Hiscores -----------------------------------------------------------------------

TEST_F(DialogsTest, TheTableRowsWithTheNewRankInRed) {
  screens::tHiScoresMode& h = screens::HiscoresMode();
  h.Load();
  // Place 3 makes the table's third row the new rank.
  screens::HiscorePlace() = 3;
  const std::vector<DialogText> texts = h.Texts();
  // The table gives ten rows of three texts each (rank, name and score), so row r's texts sit at
  // indexes 3r to 3r + 2.
  ASSERT_EQ(texts.size(), 30u);
  // Row r (0-based) clips from h.Y + 82 + 18 (r + 1) - 1, 18 pixels tall; for the third row, r =
  // 2, that gives h.Y + 135.
  const int top = h.Y + 82 + 54 - 1, bottom = top + 18;
  // The name stops 8 pixels before its score begins (its width is the font's; checked below).
  const int nameRight = texts[7].clipRight;
  EXPECT_LE(nameRight, h.X + 330 - 8);
  EXPECT_GT(nameRight, h.X + 140);
  // The rank is right-aligned at X+125 and clipped to X+92 .. X+140. The name starts at X+140. The
  // score is right-aligned at X+330, with its clip reaching X+346.
  const std::vector<DialogText> third = {
      {2, h.X + 125, h.Y + 82 + 54, "3", 0xC02020, 0x00F0FF, TextAlign::Right, h.X + 92, top, h.X + 140, bottom},
      {2, h.X + 140, h.Y + 82 + 54, "Brenquo", 0xC02020, 0x00F0FF, TextAlign::Left, h.X + 140, top, nameRight, bottom},
      {2, h.X + 330, h.Y + 82 + 54, "1000", 0xC02020, 0x00F0FF, TextAlign::Right, h.X + 92, top, h.X + 346, bottom}};
  EXPECT_EQ(std::vector<DialogText>(texts.begin() + 6, texts.begin() + 9), third);
  // i / 3 == 2 picks out the third row's three texts; every other text must keep the ordinary
  // colour.
  for (size_t i = 0; i < texts.size(); ++i)
    if (i / 3 != 2) {
      EXPECT_EQ(texts[i].colour, 0x002060u) << i;
    }
  EXPECT_EQ(texts[29].text, "50");
  EXPECT_EQ(texts[28].text, "Funwick");
  // Index 27 opens row 10, whose y is h.Y + 82 + 18 * 10.
  EXPECT_EQ(texts[27].y, h.Y + 82 + 180);
}

TEST_F(DialogsTest, ClearingAsksAndEscapeKeepsTheTable) {
  screens::tHiScoresMode& h = screens::HiscoresMode();
  screens::Hiscores()[0].SetName("Ann");
  screens::HiscorePlace() = 1;
  Open(h);
  const screens::HiscoreTable mine = screens::Hiscores();
  // Escape is queued before command 2 and waits until the question that command 2 shows handles
  // it, so the clear is refused.
  QueueKey(kVkEscape);
  h.Command(2);
  EXPECT_EQ(screens::CurrentMode(), &h);
  EXPECT_EQ(screens::Hiscores(), mine) << "Escape answers no";
  EXPECT_EQ(screens::MessageMode().MessageTitle, "ATTENTION!");
  EXPECT_FALSE(dir_.Exists("inf/scores.inf"));

  // Button 3 answers no, so the table stays as it was.
  ClickButton(screens::MessageMode(), 3);
  h.Command(2);
  EXPECT_EQ(screens::Hiscores(), mine) << "no";

  // Button 2 answers yes. The table becomes the default, the new-rank place drops to 0 and all 400
  // bytes are saved.
  ClickButton(screens::MessageMode(), 2);
  h.Command(2);
  EXPECT_EQ(screens::Hiscores(), screens::DefaultHiscores()) << "yes";
  EXPECT_EQ(screens::HiscorePlace(), 0);
  EXPECT_EQ(dir_.Read("inf/scores.inf").size(), 400u);
  screens::LoadHiscores();
  EXPECT_EQ(screens::Hiscores(), screens::DefaultHiscores()) << "the default table was saved";
}

TEST_F(DialogsTest, EnterClosesTheHiscoresAsEscapeAndCloseDo) {
  screens::tHiScoresMode& h = screens::HiscoresMode();
  h.Load();
  for (const char* way : {"Enter", "Escape", "Close"}) {
    if (std::string(way) == "Close")
      ClickButton(h, 1);
    else
      QueueKey(way[1] == 'n' ? platform::kVkReturn : kVkEscape, way[1] == 'n' ? 13 : 27);
    screens::ShowModal(h);
    EXPECT_EQ(screens::CurrentMode(), &bottom_) << way;
  }
}

// Every text of the table stays inside its row and the table, whatever the file held.
TEST_F(DialogsTest, ADamagedTableIsClippedToItsRowsAndColumns) {
  screens::tHiScoresMode& h = screens::HiscoresMode();
  h.Load();
  screens::HiscoreTable& table = screens::Hiscores();
  // Byte 0 holds the name's length.
  table[0].bytes[0] = 250;  // a length beyond 32: 32 bytes are shown
  std::fill(table[0].bytes.begin() + 1, table[0].bytes.begin() + 33, 'W');
  // -2147483647 - 1 gives the smallest 32-bit int without writing a literal that overflows int.
  table[4].SetScore(-2147483647 - 1);
  table[7].SetScore(2147483647);
  const std::vector<DialogText> texts = h.Texts();
  ASSERT_EQ(texts.size(), 30u);
  EXPECT_EQ(texts[1].text, std::string(32, 'W'));
  EXPECT_EQ(texts[14].text, "-2147483648") << "shown as it is";
  for (size_t i = 0; i < texts.size(); ++i) {
    const DialogText& t = texts[i];
    // For example, i = 14 is row 4, whose clip starts at h.Y + 82 + 90 - 1 = h.Y + 171 and ends 18
    // pixels lower.
    const int rowTop = h.Y + 82 + 18 * static_cast<int>(i / 3 + 1) - 1;
    EXPECT_EQ(t.clipTop, rowTop) << i;
    EXPECT_EQ(t.clipBottom, rowTop + 18) << i;
    EXPECT_GE(t.clipLeft, h.X + 92) << i;
    EXPECT_LE(t.clipRight, h.X + 346) << i;
    EXPECT_LT(t.clipLeft, t.clipRight) << i;
    // i % 3 == 1 picks out the name texts.
    if (i % 3 == 1) {
      EXPECT_LE(t.clipRight, h.X + 330) << i << ": a name ends before its score";
    }
  }
}

// Drawn with a font whose every glyph is a solid block taller than a row:
// nothing lands outside the table, and a name stops before its score.
TEST_F(DialogsTest, ADamagedTableDrawsNothingOutsideItsTable) {
  testing_support::SmoothFontFile blocks(12, 24, 12);
  // This loop fills column 0 of each glyph from 32 to 255, and the loop after it fills columns 1
  // to 11, so all twelve columns are solid.
  for (int c = 32; c < 256; ++c) blocks.Column(static_cast<uint8_t>(c), 0, 15);
  for (int c = 32; c < 256; ++c)
    for (int col = 1; col < 12; ++col) blocks.Column(static_cast<uint8_t>(c), col, 15);
  ASSERT_GT(display::RegisterSmoothFont(blocks.bytes), 0);  // smooth font 1
  ASSERT_GT(display::RegisterSmoothFont(blocks.bytes), 0);  // smooth font 2, the table's
  screens::HiscoreTable& table = screens::Hiscores();
  // Every entry gets a length byte of 200 and 32 W's, so every name row is as long as the format
  // allows.
  for (screens::HiscoreEntry& e : table) {
    e.bytes[0] = 200;
    std::fill(e.bytes.begin() + 1, e.bytes.begin() + 33, 'W');
  }
  table[4].SetScore(-2147483647 - 1);
  table[6].SetScore(2147483647);
  screens::tHiScoresMode& h = screens::HiscoresMode();
  Open(h);
  const platform::Surface& frame = h.FrameSurface;
  platform::Surface& scene = display::SceneSurface();
  // The bounds run from row 1's clip top, h.Y + 82 + 17, to row 10's clip bottom, h.Y + 82 + 179 +
  // 18 = h.Y + 82 + 197.
  const int tableLeft = h.X + 92, tableRight = h.X + 346, tableTop = h.Y + 82 + 18 - 1,
            tableBottom = h.Y + 82 + 180 + 17;
  int outside = 0, inside = 0;
  // Each pixel of the 800 by 600 scene that differs from h.FrameSurface counts as drawn. It is
  // counted as inside when it falls within the table bounds, and outside when it does not.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const bool changed = scene.Row(y)[x] != frame.Row(y)[x];
      if (x >= tableLeft && x < tableRight && y >= tableTop && y < tableBottom)
        inside += changed ? 1 : 0;
      else
        outside += changed ? 1 : 0;
    }
  EXPECT_EQ(outside, 0) << "pixels drawn outside the table";
  EXPECT_GT(inside, 10000) << "the table itself is drawn";
  // Row 5: the name stops 8 pixels before the score's blocks begin.
  display::SelectFont(display::kSmoothFontBase + 2);
  // The score is right-aligned at X + 330, so its first column is X + 330 minus its width in the
  // table's font.
  const int scoreLeft = h.X + 330 - display::SmoothTextWidth("-2147483648");
  // This is entry 4's row, the one with the smallest score; its clip top is h.Y + 82 + 89, so the
  // check runs 6 pixels into the row.
  const int row5 = h.Y + 82 + 18 * 5 + 5;
  EXPECT_NE(scene.Row(row5)[scoreLeft + 2], frame.Row(row5)[scoreLeft + 2]) << "the score is drawn";
  // This point is 2 pixels into the name column, which starts at h.X + 140.
  EXPECT_NE(scene.Row(row5)[h.X + 142], frame.Row(row5)[h.X + 142]) << "the name is drawn";
  for (int x = scoreLeft - 8; x < scoreLeft; ++x)
    EXPECT_EQ(scene.Row(row5)[x], frame.Row(row5)[x]) << "the gap before the score at x = " << x;
}

TEST_F(DialogsTest, AFailedSaveIsToldAndTheOldFileStays) {
  dir_.Write("inf/scores.inf", std::string(400, 'x'));
  dir_.Write("inf/Options.inf", std::string(8, '\1'));
  const std::string pid = std::to_string(::getpid());
  // A folder named like the save's temporary file, with this process's pid in the name, makes both
  // saves fail.
  for (const char* file : {"scores.inf", "Options.inf"})  // a folder where the temporary goes
    std::filesystem::create_directories(dir_.Path() / "inf" / (std::string(file) + ".new-" + pid));

  // SaveHiscores shows the NOT SAVED message modally. The Enter queued here closes it, so the call
  // returns.
  QueueKey(platform::kVkReturn, 13);  // acknowledges the message
  EXPECT_FALSE(screens::SaveHiscores());
  screens::tMesMode& m = screens::MessageMode();
  EXPECT_EQ(m.MessageTitle, "NOT SAVED");
  EXPECT_EQ(screens::CurrentMode(), &bottom_) << "play goes on";
  EXPECT_EQ(dir_.Read("inf/scores.inf"), std::string(400, 'x'));

  Open(screens::OptionsMode());
  // The first Enter presses OK, whose save fails and opens the message. The second Enter
  // acknowledges that message.
  QueueKey(platform::kVkReturn, 13);  // OK: the save fails, the message is acknowledged
  QueueKey(platform::kVkReturn, 13);
  core::SetDispatch(true);
  Drain();
  EXPECT_EQ(screens::CurrentMode(), &bottom_) << "the options closed after the message";
  EXPECT_EQ(dir_.Read("inf/Options.inf"), std::string(8, '\1'));
  EXPECT_EQ(m.MessageTitle, "NOT SAVED");
  EXPECT_EQ(platform::LastWriteFailure(), "Is a directory") << "the reason the second line gives";
}

// ---- Name entry ----------------------------------------------------------------------

TEST_F(DialogsTest, TheNameEntryOffersTheLastNameAndWritesScoreAndPlace) {
  screens::tnewnamemode& n = screens::NewNameMode();
  n.Score = 1234;
  // The place and the score both appear in the lines checked below.
  screens::HiscorePlace() = 3;
  n.Load();
  EXPECT_EQ(n.TypedName(), "Lines master");
  const screens::tinputfield& f = n.Field(1);
  // The field sits at kNameFieldLeft from the box's left edge and 119 pixels below its top.
  EXPECT_EQ(f.X, n.X + screens::kNameFieldLeft);
  EXPECT_EQ(f.Y, n.Y + 119);
  EXPECT_EQ(f.Width, screens::kNameFieldWidth);
  const std::vector<DialogText> texts = {
      {2, 411, n.Y + 69, "You have got 1234 scores", 0x005000, 0x80C080, TextAlign::Centre},
      {2, 411, n.Y + 89, "and gain 3 place!", 0x005000, 0x80C080, TextAlign::Centre}};
  EXPECT_EQ(n.Texts(), texts);

  Open(n);
  TypeKey(8, 8);  // the first Backspace clears the offered name
  // Each letter goes as its upper-case key code plus the character itself. For example, 'n' is
  // sent as key 'N' with character 'n'.
  for (char c : std::string("Ann")) TypeKey(static_cast<uint32_t>(std::toupper(c)), c);
  TypeKey(13, 13);  // Enter: button 1's hot key
  EXPECT_EQ(n.TypedName(), "Ann");
  EXPECT_EQ(screens::CurrentMode(), &bottom_);

  Open(n);
  TypeKey(kVkEscape, 27);  // only clicks
  EXPECT_EQ(screens::CurrentMode(), &n);
  // Escape left the box open, so the name is confirmed with button 1; Drain handles the click.
  ClickButton(n, 1);
  Drain();
  EXPECT_EQ(screens::CurrentMode(), &bottom_);
  EXPECT_EQ(n.TypedName(), "Ann") << "offered again";
}

// The name typed is kept in the player's folder and offered at the next start
// (the module made anew, as a restart makes it).
TEST_F(DialogsTest, TheLastNameTypedIsOfferedAfterARestart) {
  screens::tnewnamemode& n = screens::NewNameMode();
  n.Load();
  EXPECT_EQ(n.TypedName(), "Lines master") << "no name kept yet";
  Open(n);
  for (char c : std::string("Ann Lee")) TypeKey(static_cast<uint32_t>(std::toupper(c)), c);
  TypeKey(13, 13);
  ASSERT_EQ(screens::CurrentMode(), &bottom_);
  // The name is saved with a CR LF line end.
  const auto kept = platform::ReadWholeFile(screens::kLastNameFile);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(std::string(kept->begin(), kept->end()), "Ann Lee\r\n");

  // Resetting the module and loading a fresh one starts it with nothing from this run, so only the
  // saved file can supply the name.
  auto restart = []() -> screens::tnewnamemode& {
    screens::ResetNewNameMode();
    screens::tnewnamemode& fresh = screens::NewNameMode();
    fresh.Load();
    return fresh;
  };
  screens::tnewnamemode& again = restart();
  EXPECT_EQ(again.TypedName(), "Ann Lee");

  Open(again);
  TypeKey(8, 8);    // cleared
  TypeKey(13, 13);  // and confirmed empty: the name before stays kept
  EXPECT_EQ(restart().TypedName(), "Ann Lee");
}

TEST_F(DialogsTest, ADamagedOrOversizedNameFileOffersTheDefault) {
  struct Case {
    std::string file;
    const char* offered;
  };
  const std::string tooLong(screens::kNameMaxLength + 1, 'a');
  // Spaces and line ends around the name are trimmed. A name of exactly kNameMaxLength bytes is
  // kept. The default is offered when the name is empty after trimming, longer than
  // kNameMaxLength, holds a control byte inside, or sits in a file larger than kMaxNameFileBytes.
  const Case cases[] = {
      {"Ann\r\n", "Ann"},
      {"  Ann  \n", "Ann"},
      {"\xC0\xED\xFF", "\xC0\xED\xFF"},  // Cyrillic, code page 1251
      {std::string(screens::kNameMaxLength, 'b'), "bbbbbbbbbbbbbbbbbbbb"},
      {"", "Lines master"},
      {"\r\n  \r\n", "Lines master"},
      {tooLong, "Lines master"},
      {"Ann\r\nLee\r\n", "Lines master"},  // a line end inside is a control byte
      {std::string("An\0n", 4), "Lines master"},
      {"Ann" + std::string(screens::kMaxNameFileBytes, ' '), "Lines master"},  // past the read limit
      {std::string(size_t{1} << 20, 'x'), "Lines master"},
  };
  for (const Case& c : cases) {
    dir_.Write("inf/Name.inf", c.file);  // the fixture's player folder is "inf"
    // Each case loads a fresh module, so no name carries over from the case before.
    screens::ResetNewNameMode();
    screens::tnewnamemode& n = screens::NewNameMode();
    n.Load();
    EXPECT_EQ(n.TypedName(), c.offered) << "file of " << c.file.size() << " bytes: \"" << c.file.substr(0, 24) << "\"";
  }
}

// With the game's own palette font 1, the field takes a name of 20 letters.
TEST_F(DialogsTest, TheNameFieldHoldsTwentyLettersOfTheGamesFont) {
  // At most 1 << 20 bytes of the built font file are read.
  const auto font = platform::ReadHostFile(std::string(ZORVEX_GAME_DIR) + "/Fonts/font16.fnt", 1 << 20);
  ASSERT_TRUE(font.has_value()) << "the built font16.fnt";
  ASSERT_TRUE(display::LoadPaletteFontData(*font));
  screens::tnewnamemode& n = screens::NewNameMode();
  n.Load();
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
  // Font 1, extra spacing 1 and kerning are set before measuring, so the widths below are taken
  // with those settings.
  display::SelectFont(1);
  display::SetExtraSpacing(1);
  display::SetKerning(true);
  // This is the average width of the 26 letters. For example, an average of 8 needs a field of 5 +
  // 160 + 12 = 177 pixels.
  const int average = display::PaletteTextWidth(alphabet) / static_cast<int>(alphabet.size());
  EXPECT_LE(5 + 20 * average + 12, n.Field(1).Width) << "20 letters of average width, the margins included";
  for (const char* name : {"Wilhelmina Rasmussen", "Maximilian Johansson"}) {
    Open(n);  // the name offered again, selected: the first letter replaces it
    for (const char* c = name; *c; ++c) TypeKey(static_cast<uint32_t>(std::toupper(*c)), *c);
    // Both names are 20 characters long, and each must be taken whole.
    EXPECT_EQ(n.TypedName(), name);
  }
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
      {"F3 again", screens::kAboutKey, -1, true},
      {"a letter", 'A', 'a', false},
      {"F2", platform::kVkF1 + 1, -1, false},
  };
  for (const Case& c : cases) {
    // Each case reopens the box over bottom_.
    Open(a);
    if (c.vk == 0) {
      ClickButton(a, 1);
      core::SetDispatch(true);
      Drain();
    } else {
      TypeKey(c.vk, c.character);
      if (c.character < 0) core::PumpMessages();  // a key without a character reaches the mode on an idle pass
    }
    // The cast gives both results of ?: the common type tmode*, because BottomMode* and
    // tAboutMode* have none without it.
    EXPECT_EQ(screens::CurrentMode(), c.closes ? static_cast<screens::tmode*>(&bottom_) : &a) << c.what;
    // A case that left the box open closes it here, so the next case opens it again from bottom_.
    if (screens::CurrentMode() == &a) screens::CloseMode();
  }
}

TEST_F(DialogsTest, TheAboutBoxShowsTheBuildsVersionInsideItsArea) {
  screens::tAboutMode& a = screens::AboutMode();
  a.Load();
  const std::vector<DialogText> texts = a.Texts();
  ASSERT_FALSE(texts.empty());
  // The first text is the version line, built from core::GameVersion().
  EXPECT_EQ(texts[0].text, std::string("Version ") + core::GameVersion());
  int lastY = a.Y + 54;  // below the title band
  for (const DialogText& t : texts) {
    EXPECT_EQ(t.x, a.X + a.Width / 2) << t.text;
    EXPECT_EQ(t.align, TextAlign::Centre) << t.text;
    EXPECT_GT(t.y, lastY) << t.text << ": lines run down the box";
    lastY = t.y;
  }
  // The last line's top plus 18 must stay above button 1.
  EXPECT_LT(lastY + 18, a.Y + a.Button(1).Y) << "the last line stays above the Close button";
}

}  // namespace

// ---- The list of keys ------------------------------------------------------------------

TEST_F(DialogsTest, TheListOfKeysShowsEveryLineOfTheTableOnceInsideItsColumns) {
  // The game's own smooth font 1, to measure the lines as they are drawn.
  const auto font = platform::ReadHostFile(std::string(ZORVEX_GAME_DIR) + "/Fonts/rfont2.fnt", 1 << 20);
  ASSERT_TRUE(font.has_value()) << "the built rfont2.fnt";
  // The built font is registered as a smooth font, so the widths below can be measured.
  ASSERT_GT(display::RegisterSmoothFont(*font), 0);
  screens::tShortcutsMode& k = screens::ShortcutsMode();
  k.Load();
  Open(k);
  // The texts are taken once, after the box is open.
  const std::vector<DialogText> texts = k.Texts();
  const int middle = k.X + k.Width / 2;  // the rule between the columns
  const int bottom = k.Y + k.Button(1).Y;
  // A key line counts as found when a text equal to its keys is followed at once by a text equal
  // to its action on the same y. Each line must be found exactly once.
  for (const screens::KeyLine& line : screens::KeyLines()) {
    int keysFound = 0;
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
      if (texts[i].text != line.keys || texts[i + 1].text != line.action || texts[i + 1].y != texts[i].y) continue;
      ++keysFound;
      // A keys text left of the middle belongs to the left column.
      const bool left = texts[i].x < middle;
      display::SelectFont(101);
      const int keysEnd = texts[i].x + display::SmoothTextWidth(line.keys);
      const int actionEnd = texts[i + 1].x + display::SmoothTextWidth(line.action);
      // The action must begin more than 6 pixels after the keys end.
      EXPECT_LT(keysEnd + 6, texts[i + 1].x) << line.keys << ": keys and action stay apart";
      // A left-column action must end more than 4 pixels before the middle; a right-column one
      // more than 12 before the box's right edge.
      EXPECT_LT(actionEnd, left ? middle - 4 : k.X + k.Width - 12) << line.action;
      EXPECT_GT(texts[i].y, k.Y + 54) << line.keys << ": below the title band";
      EXPECT_LT(texts[i].y + 14, bottom) << line.keys << ": above the Close button";
    }
    EXPECT_EQ(keysFound, 1) << line.keys << " / " << line.action;
  }
  // Closing here returns the mode to bottom_ for the fixture.
  screens::CloseMode();
}

TEST_F(DialogsTest, EveryWayOutOfTheListOfKeysAndNoOther) {
  screens::tShortcutsMode& k = screens::ShortcutsMode();
  k.Load();
  struct Case {
    const char* what;
    uint16_t message;
    uint32_t wParam;
    int character;
    bool closes;
  };
  const Case cases[] = {
      {"Escape", platform::kWmKeyDown, kVkEscape, 27, true},
      {"Enter", platform::kWmKeyDown, platform::kVkReturn, 13, true},
      {"Ctrl+F1 again", platform::kWmShortcut, static_cast<uint32_t>(screens::KeyCommand::kShortcuts), -1, true},
      {"a pad's B", platform::kWmShortcut, static_cast<uint32_t>(screens::KeyCommand::kDialogEscape), -1, true},
      {"Ctrl+N", platform::kWmShortcut, static_cast<uint32_t>(screens::KeyCommand::kNewGame), -1, false},
      {"a letter", platform::kWmKeyDown, 'A', 'a', false},
  };
  for (const Case& c : cases) {
    Open(k);
    // The message is sent straight to the queue; Drain handles it once dispatch is on.
    Send(c.message, c.wParam, 1);
    if (c.character >= 0) Send(platform::kWmChar, static_cast<uint32_t>(c.character), 1);
    core::SetDispatch(true);
    Drain();
    EXPECT_EQ(screens::CurrentMode(), c.closes ? static_cast<screens::tmode*>(&bottom_) : &k) << c.what;
    // A case that left the list open closes it here, so the next case starts from bottom_.
    if (screens::CurrentMode() == &k) screens::CloseMode();
  }
}
