// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/UModes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "basics/Ascii.h"
#include "core/Language.h"
#include "core/Timing.h"
#include "core/Ulog.h"
#include "display/DirectText.h"
#include "display/DxUse.h"
#include "display/UColors.h"
#include "display/UEffects.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "resources/data5.h"
#include "screens/DialogInks.h"
#include "screens/KeyTable.h"
#include "screens/ScreenPictures.h"
#include "sound/USound.h"

namespace screens {
namespace {

// Virtual-key codes the fields know.
using platform::kVkDelete, platform::kVkEnd, platform::kVkHome, platform::kVkLeft, platform::kVkRight;
using platform::kVkNumpad0, platform::kVkNumpad4, platform::kVkNumpad6, platform::kVkNumpad9;
// Character codes from KeyPress's character argument; EditKey tests them before Typeable, so these
// four are handled as editing commands and never inserted.
constexpr int kCharBackspace = 8, kCharTab = 9, kCharEnter = 13, kCharEscape = 27;

// Length of the noise transition with which Enter brings in each newly activated mode.
constexpr int kEntryTransitionMs = 250;
// Length of the cross-noise fade to black that CloseMode runs when the last mode leaves the stack,
// just before the program closes.
constexpr int kFadeOutMs = 500;
// Limit handed to ReadWholeFile for a mode's buttons.inf: 1 << 16 is 65536 bytes.
constexpr size_t kMaxButtonsFileBytes = 1 << 16;

// All mutable state of the module in one struct, so ResetModes can return everything to defaults
// with a single assignment.
struct ModesModule {
  ModeState state;
  FieldTextHooks text;
};
// Shared by every mode: the mode stack, the last mouse position, the caret's blink phase and the
// redraw gate live here, not in the modes.
ModesModule g_modes;

// Every mode alive, in the order made: a change of language must reach the
// dialogs that are not open too, and no hand-kept list can forget one. Never
// freed, so a mode made or destroyed at exit still finds it.
std::vector<tmode*>& LivingModes() {
  // A function-local static pointer is made on first use, so a mode constructed during static
  // initialisation still finds the list.
  static auto* modes = new std::vector<tmode*>;
  return *modes;
}

// Inclusive bounds: a rectangle at x = 10 with w = 5 covers px 10 to 14; a width or height of zero
// or less covers nothing.
bool Inside(int px, int py, int x, int y, int w, int h) {
  return x <= px && px <= x + w - 1 && y <= py && py <= y + h - 1;
}

// Characters a field takes as typed: blank & ( ) + , - . = digits, Latin and Cyrillic letters.
bool Typeable(int c) {
  // Backspace, Tab, Enter and Escape (8, 9, 13, 27) lie outside every range here, so EditKey's
  // earlier branches are their only handling.
  return c == 32 || c == 38 || c == 40 || c == 41 || (c >= 43 && c <= 46) || c == 61 || (c >= 48 && c <= 57) ||
         (c >= 65 && c <= 90) || (c >= 97 && c <= 122) || (c >= 192 && c <= 255);
}

// The palette text width in the field's font (as drawn: spacing 1, kerning on).
int TextWidth(int font, std::string_view text) {
  // A width hook set through SetFieldTextHooks takes precedence; otherwise the palette font is
  // measured under a ScopedTextStyle, which puts the previous text settings back on return.
  if (g_modes.text.width) return g_modes.text.width(font, text);
  const display::ScopedTextStyle style;
  display::SelectFont(font);
  display::SetExtraSpacing(1);
  display::SetKerning(true);
  return display::PaletteTextWidth(text);
}

// A field's caret: a line this tall, shown and hidden in turns of this long.
constexpr int kCaretHeight = 15;
// Idle flips visibility whenever GetTimeMs / 300 changes parity, so the caret is on for 300 ms,
// then off for 300 ms; MsUntilDue wakes the loop at the next multiple of 300.
constexpr int kCaretBlinkMs = 300;
// Typing stops while the text is within this many pixels of the field's right end.
constexpr int kFieldRightMargin = 12;

// Draws selection fill, frame, text and caret, in that order, onto the back buffer; active is true
// only for the mode's ActiveField.
void DrawField(const tinputfield& f, bool active) {
  Surface& back = display::BackBuffer();
  const int font = FieldFont(f);
  if (f.Selected && !f.Text.empty()) {  // under everything else, inside the field
    // The highlight reaches 2 px left of, 1 px above and 1 px beyond the text, clamped 1 px inside
    // the field; with X 100 and TextX 1, left is max(99, 101) = 101.
    const int left = std::max(f.X + f.TextX - 2, f.X + 1), top = std::max(f.Y + f.TextY - 1, f.Y + 1);
    const int right = std::min(f.X + f.TextX + TextWidth(font, f.Text) + 1, f.X + f.Width - 1);
    const int bottom = std::min(f.Y + f.TextY + kCaretHeight + 1, f.Y + f.Height - 1);
    display::FillRect(back, left, top, right - left, bottom - top, kFieldSelection);
  }
  // The inner outline comes first, then the outer one on the field's exact rectangle.
  if (f.Framed) {
    display::SetDrawColor(kFieldFrameInner);
    display::OutlineRect(back, f.X + 1, f.Y + 1, f.Width - 2, f.Height - 2);
    display::SetDrawColor(kFieldFrameOuter);
    display::OutlineRect(back, f.X, f.Y, f.Width, f.Height);
  }
  // Palette fonts keep their glyphs in the DOS code page; the field holds code page 1251.
  std::string shown = f.Text;
  // Converted byte for byte, so the length is unchanged and caret offsets into f.Text still match
  // the drawn text.
  for (char& c : shown) c = static_cast<char>(basics::WinToDosChar(static_cast<uint8_t>(c)));
  if (g_modes.text.draw) {
    g_modes.text.draw(back, font, f.X + f.TextX, f.Y + f.TextY, shown);
  } else {
    const display::ScopedTextStyle style;
    // Palette entry 0 takes the text ink and entry 1 is set to zero for this call; the scoped
    // style restores the previous settings afterwards.
    display::SetPaletteColor(0, display::RgbToPixel(kFieldText));
    display::SetPaletteColor(1, 0);
    display::DrawPaletteTextOnSurface(back, f.X + f.TextX, f.Y + f.TextY, font, shown, false);
  }
  // The caret appears only in the active field and only during the visible half of the blink.
  if (!active || !g_modes.state.CaretVisible) return;
  const int length = static_cast<int>(f.Text.size());
  // An empty field or caret 0 puts the caret 1 px left of the text; at the end it sits 1 px past
  // the full width; in between, 1 px before the prefix's end, e.g. caret 2 in "abcd" gives TextX +
  // width("ab") - 1.
  int cx = f.X + f.TextX - 1;
  if (f.Caret >= length && length > 0)
    cx = f.X + f.TextX + TextWidth(font, f.Text) + 1;
  else if (f.Caret > 0)
    cx = f.X + f.TextX + TextWidth(font, std::string_view(f.Text).substr(0, static_cast<size_t>(f.Caret))) - 1;
  display::SetDrawColor(kFieldCaret);
  display::Line(back, cx, f.Y + f.TextY, cx, f.Y + f.TextY + kCaretHeight);
}

// EditKey's answer when the key sends command 0 (Escape, Enter in a command field).
constexpr int kSendCommand = -1;

// A selected text goes as a whole: Backspace or Delete on it empties the field.
bool ClearSelection(tinputfield& f) {
  // Returns whether a selection was taken away, so callers skip their own one-character delete.
  if (!f.Selected) return false;
  f.Text.clear();
  f.Caret = 0;
  f.Selected = false;
  return true;
}

// Applies an editing key to the active field f; returns the character to
// insert (0 for none) or kSendCommand.
int EditKey(tmode& m, tinputfield& f, int key, int character) {
  const int length = static_cast<int>(f.Text.size());
  if (key == kVkDelete) {
    // Delete removes the character right of the caret; the caret stays where it is.
    if (!ClearSelection(f) && f.Caret < length) f.Text.erase(static_cast<size_t>(f.Caret), 1);
  } else if (key >= kVkNumpad0 && key <= kVkNumpad9) {
    // With NumLock on, a keypad key types its digit through the normal insertion path; with it off
    // only 4 and 6 move the caret and the rest do nothing.
    if (platform::CurrentHost().NumLockOn()) return '0' + (key - kVkNumpad0);
    if (key == kVkNumpad4 || key == kVkNumpad6) f.Selected = false;
    if (key == kVkNumpad4 && f.Caret > 0) --f.Caret;
    if (key == kVkNumpad6 && f.Caret < length) ++f.Caret;
  } else if (character == kCharEscape || (character == kCharEnter && f.EnterCommand)) {
    // Escape always, and Enter only in a field marked EnterCommand, make KeyPress send Command(0).
    return kSendCommand;
  } else if (character == kCharBackspace) {
    if (!ClearSelection(f) && f.Caret > 0) {
      // Backspace removes the character left of the caret and moves the caret back one.
      f.Text.erase(static_cast<size_t>(f.Caret - 1), 1);
      --f.Caret;
    }
  } else if (character == kCharTab || character == kCharEnter) {
    // Tab or a plain Enter moves to the next field, wrapping: with 3 fields, 3 % 3 + 1 = 1 and 0 %
    // 3 + 1 = 1; KeyPress only gets here with FieldCount above zero, so the modulo never divides
    // by zero.
    m.ActiveField = m.ActiveField % std::min(m.FieldCount, kMaxFields) + 1;
  } else if (Typeable(character)) {
    // The caller inserts it at the caret, subject to the width margin and MaxLength.
    return character;
  } else if (key == kVkEnd || key == kVkHome || key == kVkLeft || key == kVkRight) {
    f.Selected = false;  // the text stays; only the caret moves
    if (key == kVkEnd) f.Caret = length;
    if (key == kVkHome) f.Caret = 0;
    if (key == kVkLeft && f.Caret > 0) --f.Caret;
    if (key == kVkRight && f.Caret < length) ++f.Caret;
  }
  return 0;
}

// ---- buttons.inf reading: integers separated by blanks and line ends ----

class IntegerReader {
 public:
  // Holds views only: the text and the file name must outlive the reader.
  IntegerReader(std::string_view text, std::string_view file) : text_(text), file_(file) {}

  // The next integer; a number missing at the end of the file reads as 0.
  int32_t Next() {
    // Newlines are counted while skipping, so the error names the line the bad token stands on.
    while (pos_ < text_.size() && IsBlank(text_[pos_])) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
    // A 0x1A byte ends the data just as the end of the text does; anything after it is never read.
    if (pos_ >= text_.size() || text_[pos_] == 0x1A) return 0;
    const size_t start = pos_;
    if (text_[pos_] == '+' || text_[pos_] == '-') ++pos_;
    const size_t digits = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    const bool ends = pos_ >= text_.size() || IsBlank(text_[pos_]) || text_[pos_] == 0x1A;
    // Rejects a lone sign, digits followed by anything but a blank, 0x1A or the end (as in "12x"),
    // and more than nine digits, so strtol's result always fits int32_t.
    if (pos_ == digits || !ends || pos_ - digits > 9) Fail();
    // Copied into a std::string because strtol needs a terminated string and a string_view need
    // not be one.
    return static_cast<int32_t>(std::strtol(std::string(text_.substr(start, pos_ - start)).c_str(), nullptr, 10));
  }
  // Skips the rest of the current line.
  void NextLine() {
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    // The line count grows only when a newline is actually consumed, not at the end of the text.
    if (pos_ < text_.size()) {
      ++pos_;
      ++line_;
    }
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  [[noreturn]] void Fail() const {
    throw ButtonsFileError(core::ReadError::AtLine(std::string(file_), static_cast<uint64_t>(line_), "not an integer"));
  }
  std::string_view text_;
  std::string_view file_;
  size_t pos_ = 0;
  int line_ = 1;
};

// Name must be set before Load, since it picks the mode's folder, e.g. modes\Message\buttons.inf.
std::string ModePath(const tmode& m, std::string_view leaf) { return "modes\\" + m.Name + "\\" + std::string(leaf); }

// A picture with words on it comes in the player's language when the game
// has it ("locale\ru\modes\Options\but1"); every other picture is shared.
std::string ModePicture(const tmode& m, std::string_view leaf) {
  // English uses the shared path directly; any other language falls back to it picture by picture.
  std::string shared = ModePath(m, leaf);
  const std::string& language = core::CurrentLanguage();
  if (language == "en") return shared;
  std::string local = "locale\\" + language + "\\" + shared;
  return resources::ResourceExists(local) ? local : shared;
}

// The background and the buttons' pictures, each charged to the screens'
// picture budget (a picture that does not fit is left empty: the button
// still works, drawn by the background). The old ones are let go first, so
// a reload has the same room as the first load.
void LoadModePictures(tmode& m) {
  // The old pictures are released before new ones are loaded, because each loaded picture counts
  // against the screens' budget.
  m.Image = Surface{};
  for (tbutton& b : m.Buttons) b.HoverImage = b.IdleImage = b.PressedImage = Surface{};
  m.Image = LoadScreenPicture(ModePicture(m, "Image"));
}

void LoadButtonPictures(tmode& m) {
  // Button n takes but<n> for hover, defbut<n> for idle (optional) and prbut<n> for pressed
  // (optional, falling back to the hover picture); button 2 without prbut2 shows but2 while
  // pressed.
  for (int n = 1; n <= m.ButtonCount; ++n) {
    tbutton& b = m.Button(n);
    const std::string number = std::to_string(n);
    b.HoverImage = LoadScreenPicture(ModePicture(m, "but" + number));
    const std::string idle = ModePicture(m, "defbut" + number), pressed = ModePicture(m, "prbut" + number);
    // Without defbut the idle picture is empty and DrawFrame skips the button, so only the
    // background shows there.
    b.IdleImage = resources::ResourceExists(idle) ? LoadScreenPicture(idle) : Surface{};
    b.PressedImage = resources::ResourceExists(pressed) ? LoadScreenPicture(pressed) : b.HoverImage;
    if (!b.Transparent) continue;
    // Only pictures that actually loaded receive the colour key.
    for (Surface* s : {&b.HoverImage, &b.IdleImage, &b.PressedImage})
      if (*s) s->SetColorKey(0, 16);
  }
}

}  // namespace

// ---- tmode ------------------------------------------------------------------

tmode::tmode() {
  // Every field starts enabled with its caret at 0.
  for (tinputfield& f : Fields) {
    f.Caret = 0;
    f.Enabled = true;
  }
  // Registration lets ReloadEveryModesWordedPictures reach this mode; the destructor takes it out
  // again.
  LivingModes().push_back(this);
}

tmode::~tmode() {
  std::vector<tmode*>& modes = LivingModes();
  // Erase-remove drops every entry equal to this, so a destroyed mode is never visited.
  modes.erase(std::remove(modes.begin(), modes.end(), this), modes.end());
}

void ReloadEveryModesWordedPictures() {
  // Modes never loaded return at once from ReloadWordedPictures.
  for (tmode* m : LivingModes()) m->ReloadWordedPictures();
}

int tmode::ButtonAt(int x, int y) const {
  // Buttons are tried in number order and the first visible hit wins, so overlapping buttons
  // favour the lower number; button coordinates are relative to the mode's X and Y.
  for (int n = 1; n <= std::min(ButtonCount, kMaxButtons); ++n) {
    const tbutton& b = Button(n);
    if (b.Visible && Inside(x, y, b.X + X, b.Y + Y, b.Width, b.Height)) return n;
  }
  return 0;
}

int tmode::FieldAt(int x, int y) const {
  for (int j = 1; j <= std::min(FieldCount, kMaxFields); ++j) {
    const tinputfield& f = Field(j);
    // Field coordinates are absolute, unlike buttons, which are offset by X and Y.
    if (f.Enabled && Inside(x, y, f.X, f.Y, f.Width, f.Height)) return j;
  }
  return 0;
}

void tmode::ShowHoverAndPresent() {
  if (HoveredButton != 0) {
    const tbutton& b = Button(HoveredButton);
    // While the left mouse button is held, the hovered button shows its pressed picture.
    DrawButton(core::Pump().LeftButtonDown ? b.PressedImage : b.HoverImage, display::BackBuffer(), HoveredButton);
  }
  display::Present();
}

void tmode::MouseDown(int button, int x, int y) {
  // Only mouse button 1 counts; PressedButton is kept so MouseUp can require the release over the
  // same button.
  if (button != 1) return;
  PressedButton = ButtonAt(x, y);
  if (const int j = FieldAt(x, y)) {
    ActiveField = j;
    if (Field(j).Selected) {  // a click into the text keeps it for editing
      Field(j).Selected = false;
      // Reuse redraws the frame over the existing scene without recomposing it.
      Redraw(core::Scene::Reuse);
    }
  }
  if (PressedButton == 0) return;
  const tbutton& b = Button(PressedButton);
  if (b.PressSound != 0) sound::PlaySound(b.PressSound);
  // The frame is rebuilt first, so the pressed picture replaces any hover picture rather than
  // lying over it.
  DrawFrame();
  DrawButton(b.PressedImage, display::BackBuffer(), PressedButton);
  display::Present();
}

void tmode::MouseUp(int button, int x, int y) {
  // Cleared before any return, so releasing another mouse button also ends the press.
  const int pressed = PressedButton;
  PressedButton = 0;
  if (button != 1) return;
  const int released = ButtonAt(x, y);
  if (const int j = FieldAt(x, y)) ActiveField = j;
  if (released == 0) return;
  // Released over a different button: the press is cancelled and only the picture is refreshed, no
  // command is sent.
  if (released != pressed) {
    Redraw(core::Scene::Reuse);
    return;
  }
  // The hover picture is shown before Command runs, since a command may close or switch the mode.
  DrawFrame();
  DrawButton(Button(released).HoverImage, display::BackBuffer(), released);
  display::Present();
  Command(released);
}

void tmode::MouseMove(int x, int y) {
  ModeState& s = g_modes.state;
  s.ModeMouseX = x;
  s.ModeMouseY = y;
  const int i = ButtonAt(x, y);
  // The hover sound plays only when the hovered button changes, not on every move inside it.
  if (i == HoveredButton) return;
  if (i > 0 && Button(i).HoverSound != 0) sound::PlaySound(Button(i).HoverSound);
  HoveredButton = i;
  // Enter clears RedrawAllowed, so there the hovered button is recorded without drawing to the
  // screen.
  if (!s.RedrawAllowed) return;
  DrawFrame();
  ShowHoverAndPresent();
}

void tmode::MouseWheel(int) {}
void tmode::KeyUp(int) {}

void tmode::CtrlKey(int key) {
  const KeyCommand command = CtrlAliasCommand(key);
  // A Ctrl combination reaches Shortcut only when CtrlAliasCommand maps it to a command.
  if (command != KeyCommand::kNone) Shortcut(static_cast<int>(command));
}
void tmode::Command(int) {}

void tmode::KeyPress(int key, int character) {
  // Hot keys match the virtual key and are checked before any field, so a key that is a hot key
  // never reaches a field's text.
  for (int n = 1; n <= std::min(ButtonCount, kMaxButtons); ++n) {
    const tbutton& b = Button(n);
    if (b.Visible && b.HotKey != 0 && b.HotKey == key) {
      Command(n);
      return;
    }
  }
  if (FieldCount <= 0 || ActiveField < 1 || ActiveField > std::min(FieldCount, kMaxFields) ||
      !Field(ActiveField).Enabled)
    return;
  tinputfield& f = Field(ActiveField);
  // Clamped first, so a caret left beyond a text that code has shortened cannot make insert or
  // erase go out of range.
  f.Caret = std::clamp(f.Caret, 0, static_cast<int32_t>(f.Text.size()));
  const int ins = EditKey(*this, f, key, character);
  if (ins == kSendCommand) {
    Command(0);
    return;
  }
  if (ins != 0) (void)ClearSelection(f);  // the first character typed replaces an offered text
  // Typing stops once the text is 12 px short of the field's width, e.g. at 188 px in a 200 px
  // field; width is measured before inserting, so the last character may pass that point.
  if (ins != 0 && TextWidth(FieldFont(f), f.Text) < f.Width - kFieldRightMargin) {
    f.Text.insert(static_cast<size_t>(f.Caret), 1, static_cast<char>(ins));
    ++f.Caret;
  }
  // MaxLength cuts the text and puts the caret at the end; a negative MaxLength acts as 0.
  if (static_cast<int32_t>(f.Text.size()) > f.MaxLength) {
    f.Text.resize(static_cast<size_t>(std::max(f.MaxLength, 0)));
    f.Caret = std::max(f.MaxLength, 0);
  }
  // Set for every key that reaches field editing, even one that changes nothing, such as Home.
  FieldEdited = true;
  Redraw(core::Scene::Recompose);
}

void tmode::Idle() {
  if (FieldCount <= 0) return;
  // Only the caret's blink changes between ticks: a tick that leaves it as it
  // was would draw the very same picture again.
  const bool visible = (core::GetTimeMs() / kCaretBlinkMs) % 2 != 0;
  if (visible == g_modes.state.CaretVisible) return;
  g_modes.state.CaretVisible = visible;
  Redraw(core::Scene::Recompose);
}

int32_t tmode::MsUntilDue(int32_t now) {
  if (FieldCount <= 0) return core::kLongestRestMs;
  // The double modulo keeps the phase in 0..299 for negative times too: now = -50 gives 250 and a
  // wait of 50 ms; now = 1000 gives 100 and 200 ms.
  const int32_t into = ((now % kCaretBlinkMs) + kCaretBlinkMs) % kCaretBlinkMs;
  return kCaretBlinkMs - into;
}

void tmode::Activate() {
  core::ForgetButtons();
  if (!Loaded) Load();
  display::SetDrawColor(display::kBlack);
  HoveredButton = 0;
  FieldEdited = false;
  for (int j = 1; j <= std::min(FieldCount, kMaxFields); ++j) {
    tinputfield& f = Field(j);
    // The caret goes to the end of any text left from before.
    f.Caret = static_cast<int32_t>(f.Text.size());
    f.Selected = !f.Text.empty();  // offered: shown selected, replaced by the first key typed
  }
  // The first field is active again on each activation.
  if (FieldCount > 0) ActiveField = 1;
  Enter();
}

void tmode::Enter() {
  ModeState& s = g_modes.state;
  // The scene is composed once; the frame is drawn into a fresh incoming surface that serves as
  // back buffer for this scope only.
  ComposeScene();
  {
    const display::ScopedBackBuffer incoming(display::NewScreenSurface());
    DrawFrame();
    // Pending messages are pumped before the mouse is read; with redraw blocked, MouseMove just
    // records the hovered button, which is then drawn into the incoming frame.
    core::PumpMessages();
    s.RedrawAllowed = false;
    const display::Point mouse = display::MousePosition();
    MouseMove(mouse.x, mouse.y);
    s.RedrawAllowed = true;
    if (HoveredButton > 0) DrawButton(Button(HoveredButton).HoverImage, display::BackBuffer(), HoveredButton);
  }
  display::KeepOutgoingScreen();
  display::RunTransition(display::kTransitionNoise, kEntryTransitionMs);
}

void tmode::ComposeScene() {
  // With no image the scene surface is left as it was.
  if (Image) display::SceneSurface().BltFast(0, 0, Image, nullptr, platform::UseKey::No);
}

void tmode::DrawFrame() {
  Surface& back = display::BackBuffer();
  // Every frame starts from the composed scene; the hovered button is skipped because
  // ShowHoverAndPresent draws it afterwards.
  back.BltFast(0, 0, display::SceneSurface(), nullptr, platform::UseKey::No);
  for (int n = 1; n <= std::min(ButtonCount, kMaxButtons); ++n)
    if (n != HoveredButton && Button(n).IdleImage) DrawButton(Button(n).IdleImage, back, n);
  for (int j = 1; j <= std::min(FieldCount, kMaxFields); ++j)
    if (Field(j).Enabled) DrawField(Field(j), j == ActiveField);
}

void tmode::Load() {
  core::WriteLog(Name + " loading");
  if (core::Pump().DeactivatedEarly) display::Restore();
  LoadModePictures(*this);
  // Counts are reset before reading, so a mode without buttons.inf ends up with no buttons and no
  // fields.
  FieldCount = 0;
  ActiveField = 0;
  const std::string buttonsFile = ModePath(*this, "buttons.inf");
  ButtonCount = 0;
  if (platform::FileExists(buttonsFile)) {
    auto text = platform::ReadWholeFile(buttonsFile, kMaxButtonsFileBytes);
    if (!text) throw ButtonsFileError(core::ReadError::InFile(buttonsFile, "cannot be read"));
    // A malformed integer throws ButtonsFileError out of Load, leaving Loaded false.
    ReadButtonsFile(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), buttonsFile, *this);
  }
  // Button pictures come after the file, because ButtonCount decides how many are loaded.
  LoadButtonPictures(*this);
  Loaded = true;
}

void tmode::ReloadWordedPictures() {
  if (!Loaded) return;
  LoadModePictures(*this);
  LoadButtonPictures(*this);
}

void tmode::DrawButton(const Surface& picture, Surface& target, int n) {
  // n is checked against kMaxButtons, not ButtonCount; an invisible button or empty picture draws
  // nothing.
  if (n < 1 || n > kMaxButtons || !picture) return;
  const tbutton& b = Button(n);
  if (!b.Visible) return;
  target.BltFast(b.X + X, b.Y + Y, picture, nullptr, b.Transparent ? platform::UseKey::Yes : platform::UseKey::No);
}

void tmode::Redraw(core::Scene scene) {
  const ModeState& s = g_modes.state;
  if (!s.RedrawAllowed) return;
  // Recompose rebuilds the scene and rechecks the hovered button at the last mouse position; Reuse
  // only redraws the frame over the scene already there.
  const bool full = scene == core::Scene::Recompose;
  if (full) ComposeScene();
  DrawFrame();
  if (full) HoveredButton = ButtonAt(s.ModeMouseX, s.ModeMouseY);
  ShowHoverAndPresent();
}

// ---- buttons.inf ----------------------------------------------------------------

void ReadButtonsFile(std::string_view text, std::string_view fileName, tmode& mode) {
  IntegerReader in(text, fileName);
  // The first integer is the count and the rest of its line is ignored; each later line holds X Y
  // Width Height HotKey Transparent, e.g. "10 20 100 30 0 1" is a 100 by 30 transparent button at
  // 10, 20 with no hot key.
  const int32_t declared = in.Next();
  in.NextLine();
  if (declared > kMaxButtons) core::WriteLog(std::string(fileName) + ": more than 32 buttons, the rest ignored");
  // A negative count becomes 0; one above kMaxButtons is logged and cut down.
  mode.ButtonCount = std::clamp(declared, 0, kMaxButtons);
  for (int n = 1; n <= mode.ButtonCount; ++n) {
    tbutton& b = mode.Button(n);
    b.X = in.Next();
    b.Y = in.Next();
    b.Width = in.Next();
    b.Height = in.Next();
    b.HotKey = in.Next();
    b.Transparent = in.Next() != 0;
    in.NextLine();
    b.Visible = true;
    // Every button gets the same default sounds; the file cannot set them.
    b.PressSound = kButtonPressSound;
    b.HoverSound = kButtonHoverSound;
  }
}

// ---- Mode stack -------------------------------------------------------------

ModeState& Modes() { return g_modes.state; }

tmode* CurrentMode() {
  const ModeState& s = g_modes.state;
  // The top of the stack is the last filled slot; an empty stack gives null.
  return s.StackCount > 0 ? s.ModeStack[static_cast<size_t>(s.StackCount - 1)] : nullptr;
}

void SwitchToMode(tmode& m) {
  ModeState& s = g_modes.state;
  s.SwitchingForward = true;
  s.PreviousMode = CurrentMode();
  // The whole stack is replaced by this mode; modes that were below are dropped without being
  // activated.
  s.ModeStack[0] = &m;
  s.StackCount = 1;
  m.Activate();
}

void ShowModal(tmode& m) {
  ModeState& s = g_modes.state;
  // With the stack full the request is only logged; the caller then reads whatever result fields
  // the mode already held.
  if (s.StackCount >= kModeStackCapacity) {
    core::WriteLog("Mode stack full: " + m.Name + " not shown");
    return;
  }
  s.SwitchingForward = true;
  s.PreviousMode = CurrentMode();
  s.ModeStack[static_cast<size_t>(s.StackCount++)] = &m;
  m.Activate();
  core::SetDispatch(true);
  while (CurrentMode() == &m) core::PumpAndRest();
  core::SetDispatch(false);
}

void CloseMode() {
  ModeState& s = g_modes.state;
  s.SwitchingForward = false;
  s.PreviousMode = CurrentMode();
  // The popped slot is nulled so no stale pointer stays behind it.
  if (s.StackCount > 0) s.ModeStack[static_cast<size_t>(--s.StackCount)] = nullptr;
  if (tmode* next = CurrentMode()) {
    // The mode underneath is activated afresh, with its entry transition and reset fields.
    next->Activate();
    return;
  }
  // With the stack empty the screen fades to black and the program closes.
  display::SetDrawColor(display::kBlack);
  display::ClearSurface(display::NewScreenSurface());
  display::ClearSurface(display::BackBuffer());
  display::KeepOutgoingScreen();
  display::RunTransition(display::kTransitionCrossNoise, kFadeOutMs);
  display::ClearSurface(display::BackBuffer());
  display::ClearSurface(display::PrimarySurface());
  display::ShowOnWindow();
  core::DxClose("");
}

// Input goes to the top mode, or nowhere when the stack is empty.
core::InputReceiver* CurrentReceiver() { return CurrentMode(); }

bool RedrawCurrentMode() {
  tmode* m = CurrentMode();
  // A missing or unloaded mode is not drawn and the call reports false.
  if (!m || !m->Loaded) return false;
  m->Redraw(core::Scene::Recompose);
  return true;
}

// ---- Field text -----------------------------------------------------------------

void SetFieldTextHooks(const FieldTextHooks& hooks) { g_modes.text = hooks; }

int FieldFont(const tinputfield& field) {
  const std::string& s = field.FontName;
  // FontName must be an optional sign plus digits, at most 9 characters, so atoi cannot overflow;
  // "3" gives 3, "-2" gives -2, "" or "x" gives 1.
  if (s.empty() || s.size() > 9) return 1;
  size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size()) return 1;
  for (; i < s.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return 1;
  return std::atoi(s.c_str());
}

void ResetModes() {
  // Also drops any field text hooks; the living-modes list is not touched.
  g_modes = ModesModule{};
  ResetScreenPictures();
}

}  // namespace screens
