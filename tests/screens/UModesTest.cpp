// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/UColors.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using screens::tmode;
using screentest::Solid;

// Four distinct colours, so a single pixel read from the visible frame tells whether the scene or
// a button's idle, hover or pressed picture is shown there.
constexpr uint16_t kScene = 0x1111, kIdle = 0x2222, kHover = 0x3333, kPressed = 0x4444;

// A mode with three 20x10 buttons side by side at (100, 50), (120, 50), (140, 50),
// solid pictures, and two fields; it records its commands.
class TestMode : public tmode {
 public:
  // Every command number in order of firing; tests compare the whole vector, so a button that
  // fires twice or not at all shows up.
  std::vector<int> commands;
  void Command(int n) override { commands.push_back(n); }
  // Builds the mode in memory with no files. The buttons touch (100..119, 120..139, 140..159), so
  // edge hits tell neighbours apart.
  void Load() override {
    Name = "Test";
    Image = Solid(800, 600, kScene);
    ButtonCount = 3;
    for (int n = 1; n <= 3; ++n) {
      screens::tbutton& b = Button(n);
      // Reset first so nothing from an earlier Load or test stays on the button.
      b = screens::tbutton{};
      b.X = 100 + 20 * (n - 1), b.Y = 50, b.Width = 20, b.Height = 10;
      // n = 2 gives 0x72, the key HotKeysFireVisibleButtonsOnly expects to fire button 2.
      b.HotKey = 0x70 + n;  // F2 .. F4
      b.Visible = true;
      b.IdleImage = Solid(20, 10, kIdle);
      b.HoverImage = Solid(20, 10, kHover);
      b.PressedImage = Solid(20, 10, kPressed);
      b.PressSound = screens::kButtonPressSound;
      b.HoverSound = screens::kButtonHoverSound;
    }
    // No fields after a load; only AddFields makes them.
    FieldCount = 0;
    Loaded = true;
  }
  // Two 125x28 fields at (300, 100) and (300, 140). Only field 1 gets text and EnterCommand; the
  // Enter test relies on field 2 having neither.
  void AddFields(const std::string& first) {
    FieldCount = 2;
    for (int j = 1; j <= 2; ++j) {
      screens::tinputfield& f = Field(j);
      f = screens::tinputfield{};
      f.X = 300, f.Y = 100 + 40 * (j - 1), f.Width = 125, f.Height = 28;
      f.MaxLength = 20;
    }
    Field(1).Text = first;
    Field(1).EnterCommand = true;
  }
};

class ModesTest : public screentest::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // Makes mode_ the current mode, so input sent through the pump reaches it and each test starts
    // with it shown.
    screens::SwitchToMode(mode_);
  }
  // The left button goes down or up at (x, y), handed to the mode as the pump hands it.
  static void PressLeft(int x, int y) {
    // Goes through DispatchInputEvent rather than mode_.MouseDown, so the pump's own button state
    // (LeftButtonDown, LeftPressSeen) is updated too.
    core::DispatchInputEvent(platform::kWmLButtonDown, platform::kMkLButton, platform::PackPoint(x, y));
  }
  static void ReleaseLeft(int x, int y) {
    core::DispatchInputEvent(platform::kWmLButtonUp, 0, platform::PackPoint(x, y));
  }
  // The colour the button n shows on the visible frame.
  uint16_t Shown(int n) const { return Primary(100 + 20 * (n - 1) + 5, 55); }

  TestMode mode_;
};

// Entering composes the scene with every button idle; for n = 2, Shown reads (125, 55).
TEST_F(ModesTest, EnteringShowsTheComposedScreenWithIdleButtons) {
  EXPECT_EQ(screens::CurrentMode(), &mode_);
  EXPECT_EQ(Primary(0, 0), kScene);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(Shown(n), kIdle) << n;
  // After entering, the display's back buffer is the primary surface's own back buffer.
  EXPECT_EQ(display::Dx().BackBuffer, display::Dx().PrimarySurface.BackBuffer());
}

TEST_F(ModesTest, HitTestsIncludeBothEdgesAndHonourTheModeOffset) {
  struct Case {
    int x, y, button;
  };
  // 119 and 59 are the last pixels of button 1, 120 starts button 2, 160 is past button 3, and
  // rows 49 and 60 lie just outside 50..59.
  const Case cases[] = {{100, 50, 1}, {119, 59, 1}, {120, 50, 2}, {159, 59, 3},
                        {160, 55, 0}, {99, 55, 0},  {110, 60, 0}, {110, 49, 0}};
  for (const Case& c : cases) EXPECT_EQ(mode_.ButtonAt(c.x, c.y), c.button) << c.x << "," << c.y;
  // The mode offset moves every button: button 1 becomes 110..129, and (169, 64) is the last pixel
  // of button 3 at 150 + 19, 55 + 9.
  mode_.X = 10, mode_.Y = 5;
  EXPECT_EQ(mode_.ButtonAt(100, 55), 0);
  EXPECT_EQ(mode_.ButtonAt(110, 55), 1);
  EXPECT_EQ(mode_.ButtonAt(169, 64), 3);
  // A hidden button is not hit even where it lies.
  mode_.Button(1).Visible = false;
  EXPECT_EQ(mode_.ButtonAt(110, 55), 0);
}

TEST_F(ModesTest, OverlappingButtonsAndFieldsTakeTheLowestNumber) {
  // Button 2 now lies on button 1; the lower number wins.
  mode_.Button(2).X = 100;
  EXPECT_EQ(mode_.ButtonAt(105, 55), 1);
  mode_.AddFields("");
  mode_.Field(2).Y = 100;
  EXPECT_EQ(mode_.FieldAt(300, 100), 1);
  // The last pixel of a field is (300 + 124, 100 + 27); x 425 is outside.
  EXPECT_EQ(mode_.FieldAt(424, 127), 1);
  EXPECT_EQ(mode_.FieldAt(425, 127), 0);
  // A disabled field is skipped, so the one below it is found.
  mode_.Field(1).Enabled = false;
  EXPECT_EQ(mode_.FieldAt(300, 100), 2);
}

TEST_F(ModesTest, PressAndReleaseOnTheSameButtonFiresAfterShowingItReleased) {
  mode_.MouseMove(105, 55);
  EXPECT_EQ(Shown(1), kHover);
  // The press only shows the pressed picture; the command waits for the release.
  PressLeft(105, 55);
  EXPECT_EQ(mode_.PressedButton, 1);
  EXPECT_EQ(Shown(1), kPressed);
  EXPECT_TRUE(mode_.commands.empty());
  // The release is at another point, but still inside button 1, so it fires; the button is then
  // shown as hovered again.
  ReleaseLeft(110, 58);
  EXPECT_EQ(Shown(1), kHover);
  EXPECT_EQ(mode_.commands, std::vector<int>{1});
  EXPECT_EQ(mode_.PressedButton, 0);
}

TEST_F(ModesTest, ReleasingElsewhereFiresNothing) {
  struct Case {
    const char* what;
    int releaseX;
  };
  // The press is on button 2 and the release elsewhere; no command fires and button 2 goes back to
  // idle.
  for (const Case c : {Case{"on another button", 145}, Case{"off every button", 400}}) {
    mode_.commands.clear();
    mode_.MouseMove(125, 55);
    PressLeft(125, 55);
    mode_.MouseMove(c.releaseX, 55);
    ReleaseLeft(c.releaseX, 55);
    EXPECT_TRUE(mode_.commands.empty()) << c.what;
    EXPECT_EQ(Shown(2), kIdle) << c.what;
  }
}

TEST_F(ModesTest, TheRightButtonNeitherPressesNorFires) {
  // Mouse button 2 neither sets PressedButton nor fires a command on its release.
  mode_.MouseDown(2, 105, 55);
  EXPECT_EQ(mode_.PressedButton, 0);
  mode_.MouseUp(2, 105, 55);
  EXPECT_TRUE(mode_.commands.empty());
}

// The host queues a move, a down and an up; Drain pumps them, and the one release fires exactly
// one command.
TEST_F(ModesTest, ClicksThroughThePumpFireOncePerRelease) {
  SendMove(145, 55);
  SendClick(145, 55);
  Drain();
  EXPECT_EQ(mode_.commands, std::vector<int>{3});
}

TEST_F(ModesTest, HotKeysFireVisibleButtonsOnly) {
  mode_.KeyPress(0x72, -1);
  EXPECT_EQ(mode_.commands, std::vector<int>{2});
  mode_.Button(3).Visible = false;
  // Key 0x73 belongs to button 3, which is now hidden, so nothing fires.
  mode_.KeyPress(0x73, -1);
  EXPECT_EQ(mode_.commands, std::vector<int>{2});
}

TEST_F(ModesTest, HoverFollowsTheMouseAndFullRedrawFindsItAgain) {
  mode_.MouseMove(125, 55);
  EXPECT_EQ(mode_.HoveredButton, 2);
  EXPECT_EQ(Shown(2), kHover);
  EXPECT_EQ(Shown(1), kIdle);
  // A move inside the same button changes nothing.
  mode_.MouseMove(126, 56);  // same button: nothing changes
  EXPECT_EQ(mode_.HoveredButton, 2);
  // The hover is cleared by hand; a recompose finds it again from the last mouse position.
  mode_.HoveredButton = 0;
  mode_.Redraw(core::Scene::Recompose);
  EXPECT_EQ(mode_.HoveredButton, 2);
  EXPECT_EQ(Shown(2), kHover);
  // With redraws off, leaving the button still clears HoveredButton, but the visible surface's
  // change count stays the same.
  screens::Modes().RedrawAllowed = false;
  const int before = display::Dx().PrimarySurface.ChangeCount();
  mode_.MouseMove(400, 400);
  EXPECT_EQ(mode_.HoveredButton, 0);
  EXPECT_EQ(static_cast<int>(display::Dx().PrimarySurface.ChangeCount()), before);
}

// ---- Fields ----------------------------------------------------------------

class FieldTest : public ModesTest {
 protected:
  void SetUp() override {
    ModesTest::SetUp();
    // The width hook gives 8 px per character, so "Lines master" measures 96 px. The widths and
    // caret positions below follow from this.
    screens::SetFieldTextHooks({[](int, std::string_view t) { return 8 * static_cast<int>(t.size()); }, nullptr});
    mode_.AddFields("Lines master");
    mode_.Activate();
  }
  void TearDown() override {
    // Puts the default hooks back so later tests do not measure with this one.
    screens::SetFieldTextHooks({});
    ModesTest::TearDown();
  }
  screens::tinputfield& F() { return mode_.Field(1); }
  void Type(const std::string& s) {
    // Each character is sent with key code 0x41; the character argument carries the actual text.
    for (char c : s) mode_.KeyPress(0x41, static_cast<uint8_t>(c));
  }
};

TEST_F(FieldTest, ActivationPutsTheCaretAtTheEndOfTheFirstField) {
  EXPECT_EQ(mode_.ActiveField, 1);
  // Activation leaves the caret at 12, the length of "Lines master".
  EXPECT_EQ(F().Caret, 12);
  EXPECT_FALSE(mode_.FieldEdited);
}

// The offered text is selected: what each key does to it, and that the keys
// after the first one edit as usual.
TEST_F(FieldTest, AnOfferedTextIsSelectedAndTheFirstKeyDecidesItsFate) {
  constexpr int kHome = 0x24, kEnd = 0x23, kLeft = 0x25, kRight = 0x27, kDelete = 0x2E, kBack = 0x08;
  struct Key {
    int vk, character;
  };
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::string text;
    int caret;
    bool selected;
  };
  const Case cases[] = {
      {"nothing typed: shown selected", {}, "Lines master", 12, true},
      {"a letter replaces it", {{'A', 'A'}}, "A", 1, false},
      {"then letters follow it", {{'A', 'A'}, {'N', 'n'}, {'N', 'n'}}, "Ann", 3, false},
      {"a keypad digit replaces it", {{0x67, -1}}, "7", 1, false},
      {"Backspace clears it", {{kBack, 8}}, "", 0, false},
      {"Delete clears it", {{kDelete, -1}}, "", 0, false},
      {"a second Backspace removes one character", {{kEnd, -1}, {kBack, 8}}, "Lines maste", 11, false},
      {"Left keeps it, the caret moves", {{kLeft, -1}}, "Lines master", 11, false},
      {"Left then a letter inserts", {{kLeft, -1}, {'X', 'X'}}, "Lines masteXr", 12, false},
      {"Right keeps it at the end", {{kRight, -1}}, "Lines master", 12, false},
      {"Home keeps it, caret first", {{kHome, -1}}, "Lines master", 0, false},
      {"Home then Delete removes the first", {{kHome, -1}, {kDelete, -1}}, "ines master", 0, false},
      {"End keeps it", {{kEnd, -1}}, "Lines master", 12, false},
      {"an untypeable character keeps the selection", {{'1', '!'}}, "Lines master", 12, true},
      {"Tab moves on and keeps it", {{0x09, 9}}, "Lines master", 12, true},
  };
  // Each case re-activates the field to offer the selected text again. ActiveField is forced back
  // to 1 before every key, because Tab moves it on. The text is restored after each case.
  for (const Case& c : cases) {
    mode_.Activate();
    for (const Key& k : c.keys) {
      mode_.ActiveField = 1;
      mode_.KeyPress(k.vk, k.character);
    }
    EXPECT_EQ(F().Text, c.text) << c.what;
    EXPECT_EQ(F().Caret, c.caret) << c.what;
    EXPECT_EQ(F().Selected, c.selected) << c.what;
    F().Text = "Lines master";
  }
}

TEST_F(FieldTest, AnEmptyFieldIsNotSelectedAndAClickEndsTheSelection) {
  EXPECT_FALSE(mode_.Field(2).Selected) << "nothing offered, nothing selected";
  // A click inside field 1 ends the selection, so a letter typed next is added at the caret, at
  // the end of the text.
  mode_.MouseDown(1, 310, 110);
  EXPECT_FALSE(F().Selected);
  mode_.KeyPress('A', 'a');
  EXPECT_EQ(F().Text, "Lines mastera");
}

TEST_F(FieldTest, TheSelectionIsDrawnBehindTheTextInsideTheField) {
  F().TextX = 5;
  F().TextY = 2;
  // Hides the caret so it cannot cover the selection pixels read below.
  screens::Modes().CaretVisible = false;
  mode_.Redraw(core::Scene::Recompose);
  const uint16_t selection = display::RgbToPixel(48, 84, 176);
  // With TextX 5, the selection runs from x 305 over the 96 px of text to x 400; x 405 and the
  // field's corner stay scene.
  EXPECT_EQ(Primary(300 + 5, 100 + 8), selection);
  EXPECT_EQ(Primary(300 + 5 + 95, 100 + 8), selection) << "to the end of 12 characters of 8 px";
  EXPECT_EQ(Primary(300 + 5 + 100, 100 + 8), kScene);
  EXPECT_EQ(Primary(300, 100), kScene) << "not on the field's edge";
  mode_.KeyPress(0x23, -1);  // End: the text stays, no longer selected
  EXPECT_EQ(Primary(300 + 5, 100 + 8), kScene);
}

TEST_F(FieldTest, CaretKeysAndDelete) {
  // From Home, Delete removes the 'L'. Right then puts the caret at 1, so X goes in after the 'i'
  // and the caret moves to 2.
  mode_.KeyPress(0x24, -1);  // Home
  EXPECT_EQ(F().Caret, 0);
  mode_.KeyPress(0x25, -1);  // Left at 0 stays
  EXPECT_EQ(F().Caret, 0);
  mode_.KeyPress(0x2E, -1);  // Delete removes the character after the caret
  EXPECT_EQ(F().Text, "ines master");
  mode_.KeyPress(0x27, -1);  // Right
  Type("X");
  EXPECT_EQ(F().Text, "iXnes master");
  EXPECT_EQ(F().Caret, 2);
  mode_.KeyPress(0x23, -1);  // End
  EXPECT_EQ(F().Caret, 12);
  mode_.KeyPress(0x2E, -1);  // Delete at the end changes nothing
  EXPECT_EQ(F().Text, "iXnes master");
}

TEST_F(FieldTest, KeypadDigitsFollowNumLock) {
  F().Text = "ab";
  F().Caret = 1;
  F().Selected = false;
  // With NumLock on, keypad 5 types '5'. With it off the key types nothing, and keypad 4 and 6
  // move the caret; from 1, three Rights stop at 3, the length.
  host_->numLock = true;
  mode_.KeyPress(0x65, -1);  // keypad 5 types 5
  EXPECT_EQ(F().Text, "a5b");
  host_->numLock = false;
  mode_.KeyPress(0x65, -1);  // does nothing
  EXPECT_EQ(F().Text, "a5b");
  EXPECT_EQ(F().Caret, 2);
  mode_.KeyPress(0x64, -1);  // keypad 4: left
  EXPECT_EQ(F().Caret, 1);
  mode_.KeyPress(0x66, -1);
  mode_.KeyPress(0x66, -1);
  mode_.KeyPress(0x66, -1);  // keypad 6: right, not past the end
  EXPECT_EQ(F().Caret, 3);
}

TEST_F(FieldTest, OnlyTypeableCharactersAreInserted) {
  F().Text.clear();
  F().Caret = 0;
  // Letters, digits, '-', '.', '&' and 0xC0 are kept; every character in the loop below is
  // dropped.
  Type("a-Z.9&");
  for (int c : {int{'!'}, int{'@'}, int{'_'}, int{'/'}, int{'~'}, 0x7F, 0xA8, 1}) mode_.KeyPress(0x41, c);
  mode_.KeyPress(0x41, 0xC0);  // Cyrillic capital A
  EXPECT_EQ(F().Text, "a-Z.9&\xC0");
}

TEST_F(FieldTest, CyrillicTextIsDrawnInThePaletteFontsCodePage) {
  // Static because the capture-less draw hook cannot capture a local.
  static std::vector<std::string> drawn;
  drawn.clear();
  screens::SetFieldTextHooks({[](int, std::string_view t) { return 8 * static_cast<int>(t.size()); },
                              [](platform::Surface&, int, int, int, std::string_view t) { drawn.emplace_back(t); }});
  F().Text = "A\xC0\xFF\xA8z";  // Latin, Cyrillic A, ya and Yo, Latin
  mode_.DrawFrame();
  // The draw hook receives the text mapped for the font, while the field's Text keeps the bytes as
  // typed.
  ASSERT_EQ(drawn.size(), 2u);  // both fields, the first one first
  EXPECT_EQ(drawn[0], "A\x80\xEF\xF0z");
  EXPECT_EQ(F().Text, "A\xC0\xFF\xA8z");  // the field keeps what was typed
}

TEST_F(FieldTest, AFieldFullToWithinTwelvePixelsTakesNoMore) {
  // 'a' is taken because 112 px is still under 113. With it the text is 120 px, so 'b' is refused.
  F().Text = std::string(14, 'w');  // 112 px, < 125 - 12 = 113
  F().Caret = 14;
  F().Selected = false;
  Type("ab");
  EXPECT_EQ(F().Text, std::string(14, 'w') + "a");
}

TEST_F(FieldTest, TextLongerThanMaxLengthIsCut) {
  F().MaxLength = 4;
  F().Caret = 0;
  F().Selected = false;
  // Z goes in at 0 and "ZLines master" is cut to four characters; the test expects the caret at 4.
  Type("Z");
  EXPECT_EQ(F().Text, "ZLin");
  EXPECT_EQ(F().Caret, 4);
}

TEST_F(FieldTest, EscapeAndEnterSendCommandZeroTabAndPlainEnterMoveOn) {
  // Escape, and Enter in field 1 (which has EnterCommand), each send command 0. Tab moves to field
  // 2, and Enter there wraps back to field 1 without a command.
  mode_.KeyPress(0x1B, 27);
  mode_.KeyPress(0x0D, 13);
  EXPECT_EQ(mode_.commands, (std::vector<int>{0, 0}));
  mode_.KeyPress(0x09, 9);
  EXPECT_EQ(mode_.ActiveField, 2);
  mode_.KeyPress(0x0D, 13);  // field 2 has no EnterCommand: next field
  EXPECT_EQ(mode_.ActiveField, 1);
  EXPECT_EQ(mode_.commands.size(), 2u);
}

TEST_F(FieldTest, ClickingAFieldActivatesIt) {
  // (310, 150) lies in field 2 (rows 140..167). A click outside every field leaves the active
  // field as it was.
  mode_.MouseDown(1, 310, 150);
  EXPECT_EQ(mode_.ActiveField, 2);
  mode_.MouseDown(1, 700, 500);
  EXPECT_EQ(mode_.ActiveField, 2);
}

TEST_F(FieldTest, HotKeysComeBeforeFieldEditing) {
  // 0x71 is button 1's hot key; it fires even with a field active, and the field's text is
  // untouched.
  mode_.KeyPress(0x71, -1);
  EXPECT_EQ(mode_.commands, std::vector<int>{1});
  EXPECT_EQ(F().Text, "Lines master");
}

TEST_F(FieldTest, FramedFieldsAndTheCaretAreDrawn) {
  F().Framed = true;
  screens::Modes().CaretVisible = true;
  mode_.Redraw(core::Scene::Recompose);
  // With a frame, the field's corner pixel takes the outer pen and the pixel inside it the inner
  // pen. The caret is drawn one pixel past the 96 px of text.
  const uint16_t outer = platform::PenToPixel(0x646464, display::Layout());
  const uint16_t inner = platform::PenToPixel(0x969696, display::Layout());
  const uint16_t caret = platform::PenToPixel(155 | (255 << 8) | (155 << 16), display::Layout());
  EXPECT_EQ(Primary(300, 100), outer);
  EXPECT_EQ(Primary(301, 101), inner);
  EXPECT_EQ(Primary(300 + 96 + 1, 105), caret);  // after 12 characters of 8 px
}

TEST(FieldFontTest, NonNumbersSelectFontOne) {
  struct Case {
    const char* name;
    int font;
  };
  // Only a name that is wholly a number in range selects that font; empty, trailing letters or an
  // overflowing number give font 1.
  for (const Case c :
       {Case{"2", 2}, Case{"4", 4}, Case{"Arial", 1}, Case{"", 1}, Case{"3x", 1}, Case{"99999999999", 1}}) {
    screens::tinputfield f;
    f.FontName = c.name;
    EXPECT_EQ(screens::FieldFont(f), c.font) << c.name;
  }
}

// ---- buttons.inf -------------------------------------------------------------------

TEST(ButtonsFileTest, ReadsRectanglesHotKeysAndTransparency) {
  TestMode m;
  // The first line holds the count, and words after it are ignored. Each button line reads X Y
  // Width Height HotKey Transparent, and words after those are ignored too. The reader gives every
  // button press sound 3 and hover sound 4.
  screens::ReadButtonsFile("2 buttons follow\r\n10 20 30 40 113 1 the rest\r\n5 6 7 8 0 0\r\n", "b.inf", m);
  ASSERT_EQ(m.ButtonCount, 2);
  const screens::tbutton& a = m.Button(1);
  EXPECT_EQ(a.X, 10);
  EXPECT_EQ(a.Y, 20);
  EXPECT_EQ(a.Width, 30);
  EXPECT_EQ(a.Height, 40);
  EXPECT_EQ(a.HotKey, 113);
  EXPECT_TRUE(a.Transparent);
  EXPECT_TRUE(a.Visible);
  EXPECT_EQ(a.PressSound, 3);
  EXPECT_EQ(a.HoverSound, 4);
  EXPECT_FALSE(m.Button(2).Transparent);
  EXPECT_EQ(m.Button(2).X, 5);
}

TEST(ButtonsFileTest, NumbersMissingAtTheEndReadAsZero) {
  TestMode m;
  // Missing trailing numbers read as 0, and a zero-sized button is never hit.
  screens::ReadButtonsFile("2\n1 2 3\n", "b.inf", m);
  ASSERT_EQ(m.ButtonCount, 2);
  EXPECT_EQ(m.Button(1).Width, 3);
  EXPECT_EQ(m.Button(1).Height, 0);
  EXPECT_EQ(m.Button(2).Width, 0);
  EXPECT_EQ(m.ButtonAt(0, 0), 0);
}

TEST(ButtonsFileTest, MoreThanThirtyTwoButtonsAreCut) {
  std::string text = "40\n";
  // The file claims 40 buttons, but at most 32 are kept.
  for (int i = 0; i < 40; ++i) text += "1 1 1 1 0 0\n";
  TestMode m;
  screens::ReadButtonsFile(text, "b.inf", m);
  EXPECT_EQ(m.ButtonCount, 32);
}

TEST(ButtonsFileTest, ATokenThatIsNotAnIntegerNamesFileAndLine) {
  const struct {
    const char* text;
    uint64_t line;
  } cases[] = {{"1\n10 20 3x 40 0 0\n", 2},
               {"1\n10 20 30 40 0 zero\n", 2},
               {"x\n", 1},
               {"2\r\n1 1 1 1 0 0\r\n\r\n1 1 1 1 0 -\r\n", 4},
               {"1\n12345678901 0 0 0 0 0\n", 2}};
  for (const auto& c : cases) {
    TestMode m;
    try {
      screens::ReadButtonsFile(c.text, "modes\\Test\\buttons.inf", m);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const screens::ButtonsFileError& e) {
      EXPECT_EQ(e.what(), "modes\\Test\\buttons.inf: line " + std::to_string(c.line) + ": not an integer");
    }
  }
}

// ---- Mode stack ---------------------------------------------------------------------

// A dialog that closes itself on its first idle tick.
class ClosingMode : public TestMode {
 public:
  // Counts idle ticks, so the test can see that the nested pump ran exactly once.
  int idles = 0;
  void Idle() override {
    ++idles;
    screens::CloseMode();
  }
};

TEST_F(ModesTest, ShowModalPumpsUntilTheDialogClosesThenReactivatesTheModeBelow) {
  ClosingMode dialog;
  // Dispatch is off before ShowModal and is still off after it returns. Once closed, the dialog is
  // PreviousMode and SwitchingForward is false.
  core::SetDispatch(false);  // as inside a command
  screens::ShowModal(dialog);
  EXPECT_EQ(dialog.idles, 1);
  EXPECT_EQ(screens::CurrentMode(), &mode_);
  EXPECT_FALSE(core::Pump().DispatchEnabled);
  EXPECT_EQ(screens::Modes().PreviousMode, &dialog);
  EXPECT_FALSE(screens::Modes().SwitchingForward);
}

TEST_F(ModesTest, ActivationForgetsTheMouseButtons) {
  // The press is made while mode_ is shown. Switching clears the pump's button state, so the new
  // mode does not see a held button or a press it never had.
  PressLeft(400, 300);  // held, and the press seen
  ASSERT_TRUE(core::Pump().LeftButtonDown);
  ASSERT_TRUE(core::Pump().LeftPressSeen);
  TestMode other;
  screens::SwitchToMode(other);
  EXPECT_FALSE(core::Pump().LeftButtonDown);
  EXPECT_FALSE(core::Pump().LeftPressSeen);
  EXPECT_EQ(screens::Modes().PreviousMode, &mode_);
  // SwitchToMode replaces the top of the stack rather than pushing, so the count stays 1.
  EXPECT_EQ(screens::Modes().StackCount, 1);
}

TEST_F(ModesTest, ClosingTheLastModeFadesToBlackAndEnds) {
  try {
    // The fixture sets ThrowOnExit, so closing the only mode ends with ProgramExit and an empty
    // message, after the screen is faded to black.
    screens::CloseMode();
    FAIL() << "the program went on";
  } catch (const core::ProgramExit& e) {
    EXPECT_EQ(e.message, "");
  }
  EXPECT_EQ(screens::CurrentMode(), nullptr);
  EXPECT_EQ(Primary(0, 0), 0);
  EXPECT_EQ(Primary(799, 599), 0);
}

TEST_F(ModesTest, RedrawCurrentModeNeedsALoadedMode) {
  // RedrawCurrentMode returns false while the current mode is not loaded.
  EXPECT_TRUE(screens::RedrawCurrentMode());
  mode_.Loaded = false;
  EXPECT_FALSE(screens::RedrawCurrentMode());
}

}  // namespace
