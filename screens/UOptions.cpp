// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/UOptions.h"

#include <algorithm>
#include <memory>

#include "core/Language.h"
#include "core/PrMessages.h"
#include "core/Ulog.h"
#include "display/DxUse.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "screens/DialogInks.h"
#include "screens/ScreenPictures.h"
#include "screens/UMessage.h"
#include "sound/USound.h"

namespace screens {
namespace {

// The values are the button numbers of the dialog's buttons.inf; Command switches on them.
enum OptionsCommand {
  kToggleAnimation = 1,
  kSaveAndClose = 2,
  kQuieter = 3,
  kLouder = 4,
  kCancel = 5,
  kLanguageBack = 6,
  kLanguageNext = 7
};

// The language row under the slider: its label, and the language's name
// centred between the two arrow buttons.
constexpr int kLanguageLabelTop = 229, kLanguageNameCentre = 232, kLanguageNameTop = 258;

// Switches to code at once; a catalogue that cannot be read is told and the language stays.
void SwitchLanguage(const std::string& code) {
  std::string failure;
  // On failure UseLanguage leaves its reason in failure, which goes to the log while the player
  // sees only the message.
  if (!core::UseLanguage(code, &failure)) {
    core::WriteLog(failure);
    ShowMessage(_("NOT CHANGED"), _("That language cannot be read."));
    return;
  }
  // Only after a successful switch do all modes take pictures in the new language.
  ReloadEveryModesWordedPictures();
}

// The slider: eight 20-pixel slots; the marker of volume v sits at X + 132 + 20 v.
constexpr int kSliderLeft = 152, kSliderEnd = 311, kSliderTop = 174, kSliderBottom = 194, kSlotWidth = 20;
// Volume v puts the marker at X + 132 + 20 v: volume 1 at X + 152, the slider's first slot, and
// volume 8 at X + 292, its last.
constexpr int kMarkerLeft = 132;
constexpr int kCheckboxLeft = 310;

struct OptionsModule {
  OptionValues values;
  std::unique_ptr<tOptionsMode> mode;
};
// All the module's state; ResetOptions replaces it whole, values and mode alike.
OptionsModule g_options;

Surface KeyedPicture(const std::string& name) {
  Surface s = LoadScreenPicture(name);
  // A picture that failed to load stays empty; ComposeScene tests each before drawing it.
  if (s) s.SetColorKey(0, 0);
  return s;
}

// The volume as the record holds it, before any correction.
int32_t RawVolume(const std::array<uint8_t, 8>& record) {
  // Bytes 4 .. 7, least significant first: 06 00 00 00 gives 6, and FF FF FF FF gives -1, which
  // the callers then clamp to 1.
  return static_cast<int32_t>(static_cast<uint32_t>(record[4]) | static_cast<uint32_t>(record[5]) << 8 |
                              static_cast<uint32_t>(record[6]) << 16 | static_cast<uint32_t>(record[7]) << 24);
}

void SetVolume(int32_t volume) {
  // Clamped before it is handed to the sound module, so the level heard always matches the stored
  // volume.
  g_options.values.Volume = std::clamp(volume, kMinVolume, kMaxVolume);
  ApplySoundLevel();
}

}  // namespace

OptionValues& Options() { return g_options.values; }

std::array<uint8_t, 8> EncodeOptions(const OptionValues& values) {
  // Shifting the unsigned copy keeps the shifts well defined; a volume of 1 .. 8 fills only byte
  // 4.
  const auto v = static_cast<uint32_t>(values.Volume);
  // The flag is written as exactly 1 or 0, and the reserved bytes go back as they were decoded.
  return {static_cast<uint8_t>(values.AnimationOption ? 1 : 0),
          values.Reserved[0],
          values.Reserved[1],
          values.Reserved[2],
          static_cast<uint8_t>(v),
          static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

OptionValues DecodeOptions(const std::array<uint8_t, 8>& record) {
  OptionValues values;
  values.AnimationOption = record[0] != 0;
  values.Reserved = {record[1], record[2], record[3]};
  // Out of range volumes take the nearest end: 0 becomes 1, 200 becomes 8.
  values.Volume = std::clamp(RawVolume(record), kMinVolume, kMaxVolume);
  return values;
}

void LoadOptions() {
  // Defaults are set first, so each early return below leaves the default options in force.
  g_options.values = OptionValues{};
  if (!platform::FileExists(kOptionsFile)) {
    // A first start on a desktop that asks for reduced motion: tiles just appear.
    if (platform::DesktopPrefersReducedMotion()) {
      g_options.values.AnimationOption = false;
      core::WriteLog("The desktop asks for reduced motion: tile animation starts off");
    }
    return;
  }
  // Only the first 8 bytes are asked for, so a longer file still reads.
  const auto bytes = platform::ReadFileRange(kOptionsFile, 0, 8);
  // The short file is not rewritten here; it stays until the next save.
  if (!bytes || bytes->size() != 8) {
    core::WriteLog(std::string(kOptionsFile) + ": short or unreadable, default options used");
    return;
  }
  std::array<uint8_t, 8> record{};
  std::copy(bytes->begin(), bytes->end(), record.begin());
  g_options.values = DecodeOptions(record);
  // Read again unclamped only to log a correction; the file keeps the stored value until the next
  // save.
  const int32_t stored = RawVolume(record);
  if (stored != g_options.values.Volume)
    core::WriteLog(std::string(kOptionsFile) + ": volume " + std::to_string(stored) + " is outside 1 .. 8, " +
                   std::to_string(g_options.values.Volume) + " is used");
}

bool SaveOptions() {
  const std::array<uint8_t, 8> record = EncodeOptions(g_options.values);
  if (platform::ReplaceFile(kOptionsFile, record.data(), record.size())) return true;
  core::WriteLog(std::string(kOptionsFile) + ": cannot be written (" + platform::LastWriteFailure() +
                 "), the old file is kept");
  TellSaveFailed(_("options"), kOptionsFile);
  return false;
}

// Volume 1 .. 8 becomes sound level 0 .. 7.
void ApplySoundLevel() { sound::SetSoundLevel(g_options.values.Volume - 1); }

// ---- tOptionsMode ---------------------------------------------------------------

tOptionsMode::tOptionsMode() { Name = "Options"; }

void tOptionsMode::Load() {
  Name = "Options";
  tWindowedMode::Load();
  // Loaded after the base Load; a missing picture leaves an empty surface, which ComposeScene
  // skips.
  CheckboxFree = KeyedPicture("Modes\\Options\\Free");
  CheckboxChecked = KeyedPicture("Modes\\Options\\Checked");
  VolumeMarker = KeyedPicture("Modes\\Options\\Selected");
}

void tOptionsMode::Activate() {
  tWindowedMode::Activate();
  // A snapshot taken at each opening, which Cancel restores.
  SavedVolume = g_options.values.Volume;
  SavedAnimationOption = g_options.values.AnimationOption;
  SavedLanguage = core::CurrentLanguage();
}

std::vector<DialogText> tOptionsMode::Texts() const {
  std::vector<DialogText> texts{
      {2, X + 110, Y + 145, _("Sound volume:"), kOptionsLabelInk.Hex(), kOptionsLabelShadow.Hex(), TextAlign::Left}};
  // The language rows exist only when buttons.inf declares at least seven buttons.
  if (ButtonCount >= kLanguageNext) {
    texts.push_back({2, X + 110, Y + kLanguageLabelTop, _("Language:"), kOptionsLabelInk.Hex(),
                     kOptionsLabelShadow.Hex(), TextAlign::Left});
    texts.push_back({2, X + kLanguageNameCentre, Y + kLanguageNameTop, core::LanguageName(core::CurrentLanguage()),
                     kOptionsValueInk.Hex(), kOptionsValueShadow.Hex(), TextAlign::Centre});
  }
  return texts;
}

void tOptionsMode::StepLanguage(int step) {
  const std::vector<std::string> codes = core::InstalledLanguages();
  const auto at = std::find(codes.begin(), codes.end(), core::CurrentLanguage());
  // A language not in the list (the test language) steps from English.
  const int index = at == codes.end() ? 0 : static_cast<int>(at - codes.begin());
  const int count = static_cast<int>(codes.size());
  // Wraps both ways: index 0 with step -1 among 3 languages gives (-1 % 3 + 3) % 3 = 2, the last.
  SwitchLanguage(codes[static_cast<size_t>(((index + step) % count + count) % count)]);
  // Recompose draws the labels and the language's name in the new language.
  Redraw(core::Scene::Recompose);
}

void tOptionsMode::ComposeScene() {
  tWindowedMode::ComposeScene();
  Surface& scene = display::SceneSurface();
  // The checkbox sits on button 1's row, at a fixed column.
  const int boxY = Y + (ButtonCount >= 1 ? Button(1).Y : 0);
  // The empty box is always drawn, and the tick is laid over it only when animation is on.
  if (CheckboxFree) scene.BltFast(X + kCheckboxLeft, boxY, CheckboxFree, nullptr, platform::UseKey::Yes);
  if (g_options.values.AnimationOption && CheckboxChecked)
    scene.BltFast(X + kCheckboxLeft, boxY, CheckboxChecked, nullptr, platform::UseKey::Yes);
  DrawDialogTexts(Texts());
  if (VolumeMarker)
    scene.BltFast(X + kMarkerLeft + kSlotWidth * g_options.values.Volume, Y + kSliderTop, VolumeMarker, nullptr,
                  platform::UseKey::Yes);
}

void tOptionsMode::Slide(int x, int y) {
  // Outside the columns X + 152 .. X + 310, nothing changes and nothing is redrawn.
  if (x < X + kSliderLeft || x >= X + kSliderEnd) return;
  // For example x = X + 175 gives 23 / 20 + 1 = 2, and x = X + 310 gives 8; in the columns but off
  // the rows, the volume stays but the scene is still recomposed.
  if (y >= Y + kSliderTop && y <= Y + kSliderBottom) SetVolume((x - X - kSliderLeft) / kSlotWidth + 1);
  Redraw(core::Scene::Recompose);
}

void tOptionsMode::MouseDown(int button, int x, int y) {
  // The slider goes first, so the volume has changed before the base handles buttons.
  Slide(x, y);
  tWindowedMode::MouseDown(button, x, y);
}

void tOptionsMode::MouseUp(int button, int x, int y) {
  Slide(x, y);
  tWindowedMode::MouseUp(button, x, y);
}

void tOptionsMode::MouseMove(int x, int y) {
  // Dragging counts only while the pump reports the left button held.
  if (core::Pump().LeftButtonDown) Slide(x, y);
  tWindowedMode::MouseMove(x, y);
}

void tOptionsMode::Command(int n) {
  OptionValues& o = g_options.values;
  switch (n) {
    case kToggleAnimation:
      o.AnimationOption = !o.AnimationOption;
      Redraw(core::Scene::Recompose);
      break;
    case kSaveAndClose:
      (void)SaveOptions();
      // The language file is written only when the language differs from the one at opening.
      if (core::CurrentLanguage() != SavedLanguage && !core::SaveLanguageSetting(core::CurrentLanguage())) {
        core::WriteLog(std::string(core::kLanguageSettingFile) + ": cannot be written");
        TellSaveFailed(_("language"), std::string(core::kLanguageSettingFile));
      }
      CloseMode();
      break;
    case kLanguageBack:
    case kLanguageNext: StepLanguage(n == kLanguageNext ? 1 : -1); break;
    case kQuieter:
      if (o.Volume > kMinVolume) {
        SetVolume(o.Volume - 1);
        Redraw(core::Scene::Recompose);
      }
      break;
    case kLouder:
      if (o.Volume < kMaxVolume) {
        SetVolume(o.Volume + 1);
        Redraw(core::Scene::Recompose);
      }
      break;
    case kCancel:
      o.AnimationOption = SavedAnimationOption;
      // SetVolume hands the restored volume to the sound module as well.
      SetVolume(SavedVolume);
      // Going back can fail like any switch, which tells the player and leaves the current
      // language.
      if (core::CurrentLanguage() != SavedLanguage) SwitchLanguage(SavedLanguage);
      CloseMode();
      break;
    default: break;
  }
}

void CreateOptionsMode() {
  g_options.mode = std::make_unique<tOptionsMode>();
  // Only this path reads the options file; OptionsMode alone creates the dialog without loading.
  LoadOptions();
}

tOptionsMode& OptionsMode() {
  if (!g_options.mode) g_options.mode = std::make_unique<tOptionsMode>();
  return *g_options.mode;
}

void ResetOptions() { g_options = OptionsModule{}; }

}  // namespace screens
