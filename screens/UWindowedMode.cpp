// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/UWindowedMode.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "display/DirectText.h"
#include "display/DxUse.h"
#include "display/UColors.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "screens/KeyTable.h"

namespace screens {
namespace {

// For a dialog at (200, 120), 400 x 300, these give a right strip over columns 600..607 and rows
// 125..425, and a bottom strip over columns 207..599 and rows 420..425.
constexpr int kShadowWidth = 8;   // right strip: columns x + w .. x + w + 7
constexpr int kShadowDepth = 6;   // bottom strip: rows y + h .. y + h + 5
constexpr int kShadowOffset = 5;  // the right strip starts 5 rows down ...
constexpr int kShadowIndent = 7;  // ... the bottom strip 7 columns in

// Integers separated by blanks and line ends; a DOS end-of-file mark ends the text.
class SizeReader {
 public:
  // The text is cut at the first 0x1A byte; without one, substr keeps the whole text.
  SizeReader(std::string_view text, std::string_view file) : text_(text.substr(0, text.find('\x1A'))), file_(file) {}

  [[nodiscard]] bool AtEnd() const { return pos_ >= text_.size(); }
  // The next integer, or nothing when only blanks are left.
  std::optional<int32_t> Next() {
    while (!AtEnd() && IsBlank(text_[pos_])) ++pos_;
    if (AtEnd()) return std::nullopt;
    const size_t start = pos_;
    // One optional sign is allowed, then 1 to 9 digits, followed by a blank or the end. Inputs
    // such as "+", "12x" or ten digits throw, with the byte where the number began. Nine digits
    // keep std::stoi inside int32.
    if (text_[pos_] == '+' || text_[pos_] == '-') ++pos_;
    const size_t digits = pos_;
    while (!AtEnd() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    if (pos_ == digits || pos_ - digits > 9 || (!AtEnd() && !IsBlank(text_[pos_])))
      throw SizeFileError(core::ReadError::AtByte(std::string(file_), start, "not an integer"));
    return std::stoi(std::string(text_.substr(start, pos_ - start)));
  }
  // Like Next, but an absent number is an error that names what was expected.
  int32_t Need(const char* what) {
    const auto n = Next();
    if (!n)
      throw SizeFileError(core::ReadError::InFile(std::string(file_), std::string("the ") + what + " is missing"));
    return *n;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  std::string_view text_;
  std::string_view file_;
  size_t pos_ = 0;
};

}  // namespace

DialogSize ReadSizeFile(std::string_view text, std::string_view fileName) {
  SizeReader in(text, fileName);
  DialogSize size;
  size.Width = in.Need("width");
  size.Height = in.Need("height");
  // Both sizes must fit the 800 x 600 screen.
  if (size.Width < 1 || size.Width > display::kScreenWidth || size.Height < 1 || size.Height > display::kScreenHeight)
    throw SizeFileError(core::ReadError::InFile(std::string(fileName), "a dialog of " + std::to_string(size.Width) +
                                                                           " x " + std::to_string(size.Height) +
                                                                           " does not fit the screen"));
  if (in.AtEnd()) return size;  // nothing after the height: opaque, with shadow
  // A third number selects the kind: 0 makes the picture see-through, and any other value means
  // capture. Blanks after the height count as 0, and numbers after the third are ignored. For
  // example, "400 300 1" gives a captured background.
  const int32_t kind = in.Next().value_or(0);
  size.CaptureBackground = kind != 0;
  size.TransparentImage = kind == 0;
  return size;
}

DialogCorner DialogPosition(int32_t width, int32_t height) {
  // A 400 x 300 dialog gives (200, 120). An 800 x 600 dialog would get y -30, which is clamped to
  // 0.
  return {std::max((display::kScreenWidth - width) / 2, 0), std::max((display::kScreenHeight - height) / 2 - 30, 0)};
}

void DarkenDropShadow(Surface& frame, int x, int y, int w, int h) {
  // An empty surface is left alone. The lock is held for the whole pixel loop, and each strip is
  // clamped to the surface first.
  if (!frame) return;
  const platform::SurfaceLock lock(frame);
  const auto darken = [&frame](int left, int right, int top, int bottom) {
    left = std::max(left, 0), top = std::max(top, 0);
    right = std::min(right, frame.Width() - 1), bottom = std::min(bottom, frame.Height() - 1);
    for (int row = top; row <= bottom; ++row) {
      uint16_t* line = frame.Row(row);
      for (int column = left; column <= right; ++column)
        line[column] = display::DarkenPixel(line[column], kShadowDarkening);
    }
  };
  darken(x + w, x + w + kShadowWidth - 1, y + kShadowOffset, y + h + kShadowOffset);
  darken(x + kShadowIndent, x + w - 1, y + h, y + h + kShadowDepth - 1);
}

// ---- tWindowedMode ------------------------------------------------------------

tWindowedMode::tWindowedMode() = default;

void tWindowedMode::Load() {
  // The first time only, this reads the size and kind, places the dialog, creates the full-screen
  // frame, and clears the background surface. DropShadow starts on here, and BuildFrame turns it
  // off for capturing dialogs. Later loads only repeat the base Load.
  if (!sizeRead_) {
    DropShadow = true;
    const std::string file = "modes\\" + Name + "\\size.inf";
    const auto text = platform::ReadWholeFile(file, kMaxSizeFileBytes);
    if (!text) throw SizeFileError(core::ReadError::InFile(file, "missing or unreadable"));
    const DialogSize size =
        ReadSizeFile(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), file);
    Width = size.Width;
    Height = size.Height;
    CaptureBackground = size.CaptureBackground;
    TransparentImage = size.TransparentImage;
    const DialogCorner corner = DialogPosition(Width, Height);
    X = corner.x;
    Y = corner.y;
    FrameSurface = display::CreateSystemSurface(display::kScreenWidth, display::kScreenHeight);
    display::SetBackgroundSurface({});
    sizeRead_ = true;
  }
  tmode::Load();
  // Black becomes the colour key, so black pixels of the picture let the frame behind show
  // through.
  if (TransparentImage && Image) Image.SetColorKey(0, 0);
}

void tWindowedMode::ReloadWordedPictures() {
  if (!Loaded) return;
  tmode::ReloadWordedPictures();
  if (TransparentImage && Image) Image.SetColorKey(0, 0);
  // The frame keeps the photograph behind the dialog; only the dialog's own picture changes.
  const platform::Rect picture{0, 0, Width, Height};
  // Only the picture is drawn again at the dialog's place; the photograph and shadow in the frame
  // stay as they were.
  if (Image && FrameSurface)
    FrameSurface.BltFast(X, Y, Image, &picture, TransparentImage ? platform::UseKey::Yes : platform::UseKey::No);
}

void tWindowedMode::Activate() {
  if (!Loaded) Load();
  const ModeState& s = Modes();
  const tmode* below = s.StackCount >= 2 ? s.ModeStack[static_cast<size_t>(s.StackCount - 2)] : nullptr;
  // The frame is rebuilt only when this mode has just been pushed over the previous mode.
  // Returning to it after a dialog above it closes keeps the old frame.
  if (below && below == s.PreviousMode && s.SwitchingForward) BuildFrame();
  KeyChosenButton = 0;
  tmode::Activate();
}

void tWindowedMode::BuildFrame() {
  FrameSurface.BltFast(0, 0, display::PrimarySurface(), nullptr, platform::UseKey::No);
  display::EraseCursor(FrameSurface);
  // A capturing dialog copies its screen area into a new surface, sets that as the background, and
  // reloads so its pictures are built over it. It then turns the shadow off, and since the
  // first-time part of Load never runs again, the shadow stays off.
  if (CaptureBackground) {
    Surface captured = display::CreateSystemSurface(Width, Height);
    const platform::Rect area{X, Y, X + Width, Y + Height};
    captured.BltFast(0, 0, FrameSurface, &area, platform::UseKey::No);
    display::SetBackgroundSurface(captured);
    Load();  // the pictures again, now over what is behind them
    DropShadow = false;
  }
  if (DropShadow) DarkenDropShadow(FrameSurface, X, Y, Width, Height);
  const platform::Rect picture{0, 0, Width, Height};
  if (Image)
    FrameSurface.BltFast(X, Y, Image, &picture, TransparentImage ? platform::UseKey::Yes : platform::UseKey::No);
}

void tWindowedMode::ComposeScene() {
  display::SceneSurface().BltFast(0, 0, FrameSurface, nullptr, platform::UseKey::No);
}

// ---- Texts ------------------------------------------------------------------------

void DrawDialogTexts(const std::vector<DialogText>& texts) {
  Surface& scene = display::SceneSurface();
  for (const DialogText& t : texts) {
    const int align = t.align == TextAlign::Left     ? display::kAlignLeft
                      : t.align == TextAlign::Centre ? display::kAlignCenter
                                                     : display::kAlignRight;
    if (t.clipRight > t.clipLeft) {
      // The clip applies only while this one text is drawn.
      const display::ScopedClip clip(t.clipLeft, t.clipTop, t.clipRight, t.clipBottom, 0);
      (void)display::DrawSmoothTextOnSurface(scene, t.x, t.y, t.font, t.colour, t.shadow, t.text, align);
    } else {
      (void)display::DrawSmoothTextOnSurface(scene, t.x, t.y, t.font, t.colour, t.shadow, t.text, align);
    }
  }
}

void tWindowedMode::MouseMove(int x, int y) {
  // Moving the pointer drops any button chosen by key, so hovering with the pointer takes over.
  KeyChosenButton = 0;
  tmode::MouseMove(x, y);
}

bool tWindowedMode::ChooseButtonByKey(int key) {
  const bool forward = key == platform::kVkRight || key == platform::kVkDown;
  const bool back = key == platform::kVkLeft || key == platform::kVkUp;
  if (forward || back) {
    std::vector<int> shown;
    // The visible buttons are listed in order. Forward from no choice picks the first, back picks
    // the last, and both wrap: with {1, 3, 4} and 4 chosen, Right gives index (2 + 1) % 3 = 0,
    // which is button 1.
    for (int n = 1; n <= std::min(ButtonCount, kMaxButtons); ++n)
      if (Button(n).Visible) shown.push_back(n);
    if (shown.empty()) return false;
    const auto at = std::find(shown.begin(), shown.end(), KeyChosenButton);
    const int count = static_cast<int>(shown.size());
    int i = forward ? 0 : count - 1;
    if (at != shown.end()) i = (static_cast<int>(at - shown.begin()) + (forward ? 1 : count - 1)) % count;
    KeyChosenButton = shown[static_cast<size_t>(i)];
    HoveredButton = KeyChosenButton;
    if (Modes().RedrawAllowed) {
      DrawFrame();
      ShowHoverAndPresent();
    }
    return true;
  }
  if (key == platform::kVkReturn && KeyChosenButton != 0) {
    // The choice is cleared before the command runs. If the button has been hidden meanwhile, the
    // key is reported as unused.
    const int chosen = std::exchange(KeyChosenButton, 0);
    if (Button(chosen).Visible) {
      Command(chosen);
      return true;
    }
  }
  return false;
}

void tWindowedMode::Shortcut(int command) {
  // Only the dialog-escape command acts, by sending Escape with character 27 through this mode's
  // KeyPress.
  if (command == static_cast<int>(screens::KeyCommand::kDialogEscape)) KeyPress(platform::kVkEscape, 27);
}

}  // namespace screens
