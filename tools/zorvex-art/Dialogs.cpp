// SPDX-License-Identifier: GPL-3.0-or-later
#include "Dialogs.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "ScreenParts.h"
#include "Shapes.h"
#include "Theme.h"
#include "Tiles.h"
#include "Translate.h"
#include "Writers.h"

namespace art {

namespace {

namespace fs = std::filesystem;

// Inset of the face from the panel edge on every side. Panel's inner rounded rectangle, the band
// and the rules all start at this x or y.
constexpr int kFrame = 7;  // brass frame width
// Bottom of the title band. The band's gradient runs over the 47 rows from kFrame to here, and a
// 3-row brass rule is drawn from here down to kBand + 3.
constexpr int kBand = 54;  // the title band ends here
// The paper pair colours Tone::Light faces and the night pair colours Tone::Dark faces. The band
// pair shades the title band, and kCyan is the idle caption ink of the options checkbox row.
constexpr Rgb kPaperTop{247, 240, 222}, kPaperBottom{228, 216, 188};
constexpr Rgb kNightTop{48, 36, 92}, kNightBottom{26, 20, 56};
constexpr Rgb kBandTop{64, 46, 122}, kBandBottom{30, 22, 68};
constexpr Rgb kCyan{176, 255, 255};

enum class Tone { Light, Dark };

// One dialog as read from disk. w and h come from size.inf and must each lie between 100 and the
// screen size. The buttons follow buttons.inf order, each with its translated caption.
struct DialogArt {
  std::string name;
  int w = 0, h = 0;
  std::vector<ButtonArt> buttons;
};

using Captions = std::map<std::string, std::map<int, std::string>>;

// Reads lines of the form DIALOG N CAPTION into captions[DIALOG][N]. Blank lines and lines whose
// first word starts with '#' are skipped, and N must be 1 to 32. A later line for the same dialog
// and number replaces an earlier one. Leading blanks are dropped from the caption, and so are
// trailing spaces and carriage returns, so CRLF files read the same. Errors name the file and the
// 1-based line.
Captions ReadCaptions(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  Captions captions;
  std::string text;
  for (int n = 1; std::getline(in, text); ++n) {
    std::istringstream line(text);
    std::string dialog;
    int number = 0;
    if (!(line >> dialog) || dialog[0] == '#') continue;
    if (!(line >> number) || number < 1 || number > 32)
      throw std::runtime_error(path + ":" + std::to_string(n) + ": expected: DIALOG N CAPTION");
    std::string caption;
    std::getline(line >> std::ws, caption);
    while (!caption.empty() && (caption.back() == '\r' || caption.back() == ' ')) caption.pop_back();
    captions[dialog][number] = caption;
  }
  return captions;
}

// Reads width then height from modes/NAME/size.inf and the rectangles from buttons.inf. Button i
// (0-based) takes caption number i + 1 of this dialog, passed through Tr. A missing caption
// throws, while captions numbered past the last button are ignored.
DialogArt ReadDialog(const fs::path& modes, const std::string& name, const Captions& captions) {
  DialogArt d;
  d.name = name;
  const fs::path size = modes / name / "size.inf";
  std::ifstream in(size);
  if (!(in >> d.w >> d.h) || d.w < 100 || d.h < 100 || d.w > kScreenW || d.h > kScreenH)
    throw std::runtime_error("bad or missing " + size.string());
  d.buttons = ReadButtonRects((modes / name / "buttons.inf").string());
  const auto it = captions.find(name);
  for (size_t i = 0; i < d.buttons.size(); ++i) {
    if (it == captions.end() || !it->second.count(int(i) + 1))
      throw std::runtime_error("no caption for button " + std::to_string(i + 1) + " of " + name);
    d.buttons[i].caption = Tr(it->second.at(int(i) + 1));
  }
  return d;
}

// Parchment or night panel with fine grain.
Image PanelFace(int w, int h, Tone tone) {
  Image img(w, h);
  const Rgb top = tone == Tone::Light ? kPaperTop : kNightTop;
  const Rgb bottom = tone == Tone::Light ? kPaperBottom : kNightBottom;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb c = Mix(top, bottom, SmoothStep(0.f, 1.f, float(y) / float(h)));
      // Grain mixes per-pixel hash noise with coarser value noise. The light tone adds fibre whose
      // x is scaled by 0.15 and y by 3, stretching it along rows into horizontal streaks.
      const float grain = HashNoise(x, y, 11u) * 1.6f + ValueNoise(float(x), float(y), 40.f, 12u) * 3.f;
      const float fibre = tone == Tone::Light ? ValueNoise(float(x) * 0.15f, float(y) * 3.f, 3.f, 13u) * 2.f : 0.f;
      // Blue never gets fibre, and gets 0.6 of the grain on the light face but 1.2 on the dark
      // one. This tips the paper toward red and green and the night toward blue.
      c = {c.r + grain + fibre, c.g + grain + fibre, c.b + grain * (tone == Tone::Light ? 0.6f : 1.2f)};
      // On the dark face every 24th row and column, starting at 0, is tinted 6% toward a violet,
      // giving a faint grid.
      if (tone == Tone::Dark && (x % 24 == 0 || y % 24 == 0)) c = Mix(c, {120, 100, 190}, 0.06f);
      img.Ref(x, y) = c;
    }
  return img;
}

// The whole dialog picture without buttons: frame, face, title band.
Image Panel(int w, int h, Tone tone, bool band) {
  // kInk remains wherever neither brass nor face is painted, such as outside the outer shape's
  // rounded corners.
  Image img(w, h, kInk);
  const Region all{0, 0, w, h};
  const Sdf outer = RoundRect(0.f, 0.f, float(w), float(h), 3.f);
  // The face is inset by kFrame on all sides. Brass is painted on the outer shape with this inner
  // shape passed as its hole, and the same shape bounds the face, the band and the lip shadow.
  const Sdf inner = RoundRect(float(kFrame), float(kFrame), float(w - kFrame), float(h - kFrame), 2.f);
  PaintBrass(img, all, outer, &inner, 1.5f);
  const Field face = FieldIn(all, inner);
  // PanelFace is computed at full w × h and masked by the face field, so its gradient spans the
  // whole panel height, not just the face.
  img.PaintImage(face.Fill(), PanelFace(w, h, tone));
  if (band) {
    // The band is shaded in a full-size image and clipped by this field, which covers y from
    // kFrame to kBand inside the frame.
    const Field bandField = FieldIn(all, RoundRect(float(kFrame), float(kFrame), float(w - kFrame), float(kBand), 1.f));
    Image shade(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // t is 0 at y = kFrame and 1 at y = kBand, clamped outside. For example, y = 30 gives (30
        // − 7) / 47 ≈ 0.49.
        const float t = std::clamp(float(y - kFrame) / float(kBand - kFrame), 0.f, 1.f);
        const float grain = HashNoise(x, y, 17u) * 1.5f;
        const Rgb c = Mix(kBandTop, kBandBottom, t);
        shade.Ref(x, y) = {c.r + grain, c.g + grain, c.b + grain};
      }
    img.PaintImage(bandField.Fill(), shade);
    // The rule is painted after the band shade, so it lies over the band's lower edge.
    const Sdf rule = RoundRect(float(kFrame), float(kBand), float(w - kFrame), float(kBand + 3), 0.5f);
    PaintBrass(img, all, rule, nullptr, 1.f);
  }
  // The frame's inner lip throws a soft shadow onto the face.
  Mask lip = face.InnerEdge(6.f).Shifted(1, 2);
  // Multiplying by the face fill keeps the shifted shadow off the brass frame.
  lip.Multiply(face.Fill());
  // The dark face is darkened harder so the shadow still shows on it.
  img.Darken(lip, tone == Tone::Light ? 0.22f : 0.4f);
  // One rivet sits in each corner, 3.5 pixels in from both edges. The last value of each tuple
  // differs per corner and is passed unchanged to PaintRivet.
  for (const auto& [cx, cy, a] :
       {std::tuple{3.5f, 3.5f, 0.6f}, std::tuple{float(w) - 3.5f, 3.5f, 2.1f}, std::tuple{3.5f, float(h) - 3.5f, 1.2f},
        std::tuple{float(w) - 3.5f, float(h) - 3.5f, 0.2f}})
    PaintRivet(img, cx, cy, 2.4f, a);
  return img;
}

// first is the 1-based number of the first button drawn; earlier buttons are left to the caller,
// as Options does with button 1. Button N gets defbutN, butN and prbutN for idle, hover and
// pressed. Each is made from the finished panel, so all decoration under a button must be painted
// before this call.
void WriteButtons(const fs::path& dir, const Image& panel, const DialogArt& d, const ScreenFonts& fonts, int first) {
  for (size_t i = size_t(first - 1); i < d.buttons.size(); ++i) {
    const ButtonPictures pics = MakeButton(panel, d.buttons[i], fonts);
    const std::string n = std::to_string(i + 1);
    WriteBmp((dir / ("defbut" + n + ".bmp")).string(), pics.idle, Black::Lift);
    WriteBmp((dir / ("but" + n + ".bmp")).string(), pics.hover, Black::Lift);
    WriteBmp((dir / ("prbut" + n + ".bmp")).string(), pics.pressed, Black::Lift);
  }
}

// Text left-aligned from x with a dark shadow (PaintLabel centres).
void PaintLeft(Image& img, const Font& font, const std::string& text, int x, int baseline, Rgb colour) {
  // PaintLabel centres the text on its x, so adding half the width starts the text at x. Odd
  // widths halve downward: width 41 centres at x + 20.
  PaintLabel(img, font, text, x + font.TextWidth(text) / 2, baseline, colour);
}

// Text left-aligned from x, sharp: the letters themselves and a one-pixel
// light edge below them, as if cut into the panel.
void PaintEngraved(Image& img, const Font& font, const std::string& text, int x, int baseline, Rgb colour) {
  const int w = font.TextWidth(text);
  // The work region reaches 2 pixels left of and above the text, and ascent + 8 rows down, leaving
  // room for descenders and the shifted edge. Drawing at (2, ascent + 2) puts the baseline exactly
  // at baseline, since r.y + ascent + 2 = baseline.
  const Region r{x - 2, baseline - font.Ascent() - 2, w + 4, font.Ascent() + 8};
  Mask m(r.w, r.h);
  font.Draw(m, text, 2, font.Ascent() + 2);
  // The light edge is painted first, one row lower, so the letters painted next cover it except
  // along their lower side.
  img.Paint(m.Shifted(0, 1), {255, 252, 240}, 0.7f, r.x, r.y);
  img.Paint(m, colour, 1.f, r.x, r.y);
}

// ---- Message box ------------------------------------------------------------------

void WriteMessage(const fs::path& out, const DialogArt& d, const ScreenFonts& fonts) {
  // A light panel with a band, used for both the OK and the Yes / No forms of the box.
  Image panel = Panel(d.w, d.h, Tone::Light, true);
  // A quiet engraved flourish under the lines, above the buttons.
  const Region r{d.w / 2 - 90, 132, 180, 6};
  // The region is a 180 × 6 strip centred on the panel. The rule inside it runs 160 pixels from
  // w/2 − 80 to w/2 + 80, 1.5 rows tall at y = 134.
  PaintBrass(panel, r, RoundRect(float(d.w / 2 - 80), 134.f, float(d.w / 2 + 80), 135.5f, 0.7f), nullptr, 0.6f);
  WriteBmp((out / "Image.bmp").string(), panel, Black::Lift);
  // Buttons are cut from the same decorated panel, so any flourish under a button rectangle
  // appears in its pictures.
  WriteButtons(out, panel, d, fonts, 1);
}

// ---- Options ------------------------------------------------------------------------

constexpr int kSliderLeft = 152, kSliderTop = 174, kSlotW = 20, kSlotH = 21;
// The checkbox square starts at x = 310 and is 24 pixels wide. The eight 20 × 21 slider slots span
// x from 152 to 312 from y = 174.
constexpr int kCheckboxX = 310, kCheckboxSide = 24;

// Builds the empty checkbox. It has a dark hole, and an inner-edge shadow moved one pixel right
// and down and kept inside the hole. The brass rim is painted last around the hole, over the
// shadow's outer edge.
Image CheckboxFree() {
  Image img(kCheckboxSide, kCheckboxSide);
  const Region r{0, 0, kCheckboxSide, kCheckboxSide};
  const Sdf box = RoundRect(1.f, 1.f, float(kCheckboxSide - 1), float(kCheckboxSide - 1), 4.f);
  const Sdf hole = RoundRect(3.5f, 3.5f, float(kCheckboxSide) - 3.5f, float(kCheckboxSide) - 3.5f, 2.5f);
  const Field inside = FieldIn(r, hole);
  img.Paint(inside.Fill(), {18, 12, 40});
  Mask shade = inside.InnerEdge(4.f).Shifted(1, 1);
  shade.Multiply(inside.Fill());
  img.Darken(shade, 0.5f);
  PaintBrass(img, r, box, &hole, 1.f);
  return img;
}

// A six-point polygon tick. A widened fill, blurred by one pixel, is painted first as an amber
// glow. The tick itself is then filled over it with a light-to-amber vertical gradient.
Image CheckMark() {
  Image img(kCheckboxSide, kCheckboxSide);
  const Field tick(
      kCheckboxSide, kCheckboxSide,
      PolygonShape({{5.5f, 12.5f}, {8.5f, 9.5f}, {11.f, 13.f}, {18.f, 4.5f}, {20.5f, 7.5f}, {11.f, 19.f}}));
  Mask glow = tick.Fill(1.5f);
  Blur(glow, 1);
  img.Paint(glow, {150, 96, 20}, 0.9f);
  img.PaintImage(tick.Fill(), VerticalGradient(kCheckboxSide, kCheckboxSide, {255, 246, 190}, {240, 170, 50}));
  return img;
}

// The marker has the size of one slider slot. It is a gold gradient knob with a highlight from its
// inner edge moved one row down. A dark rim band straddles the knob's outline.
Image VolumeMarker() {
  Image img(kSlotW, kSlotH);
  const Region r{0, 0, kSlotW, kSlotH};
  const Sdf knob = RoundRect(2.5f, 1.5f, float(kSlotW) - 2.5f, float(kSlotH) - 1.5f, 3.f);
  const Field f = FieldIn(r, knob);
  img.PaintImage(f.Fill(), VerticalGradient(kSlotW, kSlotH, {255, 236, 150}, {226, 140, 40}));
  Mask shine = f.InnerEdge(3.f);
  shine.Multiply(f.Fill());
  img.AddLight(shine.Shifted(0, 1), {255, 255, 220}, 0.35f);
  Mask rim = f.Band(-0.5f, 0.8f);
  img.Paint(rim, {120, 70, 16}, 0.9f);
  return img;
}

// The checkbox row: a transparent button whose pictures leave a black hole
// where the game draws the checkbox, so the box shows through in every state.
void WriteCheckboxButton(const fs::path& out, const Image& panel, const ButtonArt& b, const ScreenFonts& fonts) {
  // The enum values index names, so each state writes the file that WriteButtons would write for
  // the same role.
  enum { kIdle, kHover, kPressed };
  const char* names[] = {"defbut1.bmp", "but1.bmp", "prbut1.bmp"};
  for (int look : {kIdle, kHover, kPressed}) {
    Image img = panel.Crop(b.x, b.y, b.w, b.h);
    // The pressed picture moves the caption one pixel right and one pixel down.
    const int s = look == kPressed ? 1 : 0;
    if (look == kHover) {
      // Hover adds a blurred blue glow inside a rounded rectangle inset 2 pixels from the button
      // edge.
      Mask glow = Field(b.w, b.h, RoundRect(2.f, 2.f, float(b.w - 2), float(b.h - 2), 8.f)).Fill(-1.f);
      Blur(glow, 3);
      img.AddLight(glow, {90, 120, 200}, 0.35f);
    }
    const Rgb ink = look == kHover ? Rgb{230, 255, 255} : look == kPressed ? Rgb{140, 210, 214} : kCyan;
    const int baseline = b.h / 2 + fonts.label.CapHeight() / 2 + s;
    // The caption starts 8 pixels into the button and must end 4 pixels before the checkbox. For
    // example, a button at x = 40 allows 310 − 40 − 12 = 258 pixels.
    CheckFits(b.caption, fonts.label.TextWidth(b.caption), kCheckboxX - b.x - 8 - 4, "the checkbox caption");
    PaintLeft(img, fonts.label, b.caption, 8 + s, baseline, ink);
    for (int y = 0; y < img.Height(); ++y)
      for (int x = 0; x < img.Width(); ++x) {
        Rgb& p = img.Ref(x, y);
        p.r = std::max(p.r, 14.f);  // never inside the button's colour key (0 .. 16)
        // bx counts from the checkbox's left edge and by from the button's top. So the black
        // square covers dialog x 310 to 333 and button rows 0 to 23.
        const int bx = x + b.x - kCheckboxX, by = y;
        if (bx >= 0 && bx < kCheckboxSide && by >= 0 && by < kCheckboxSide) p = {0, 0, 0};
      }
    // These three pictures are written with Black::Transparent, where the panel and ordinary
    // buttons use Black::Lift.
    WriteBmp((out / names[look]).string(), img, Black::Transparent);
  }
}

void WriteOptions(const fs::path& out, const DialogArt& d, const ScreenFonts& fonts, const Font& title) {
  // The only dark panel among the dialogs, for the light cyan label.
  Image panel = Panel(d.w, d.h, Tone::Dark, true);
  // The fit check uses tracking 4, the same tracking PaintGoldText is given, against the panel
  // width less 40.
  CheckFits(Tr("OPTIONS"), title.TextWidth(Tr("OPTIONS"), 4), d.w - 40, "a dialog title");
  PaintGoldText(panel, title, Tr("OPTIONS"), d.w / 2, 40, 4, 0.25f);
  // The eight slots of the volume slider, recessed into the panel.
  for (int i = 0; i < 8; ++i) {
    const int x = kSliderLeft + kSlotW * i;
    // Each slot's recess is inset 2 pixels at the sides and 1 at the top and bottom, leaving a
    // 4-pixel ridge between neighbours.
    PaintRecess(panel, {x + 2, kSliderTop + 1, kSlotW - 4, kSlotH - 2}, 3.f, {16, 12, 34});
  }
  // A loudness wedge under the slots.
  for (int x = kSliderLeft + 2; x < kSliderLeft + 8 * kSlotW - 2; ++x) {
    const float t = float(x - kSliderLeft) / float(8 * kSlotW);
    // t goes from about 0.01 at x = 154 to about 0.98 at x = 309, so the top falls from row 205 to
    // 200. The wedge is one row tall at the left and six rows tall at the right.
    const int top = 205 - int(t * 6.f);
    for (int y = top; y <= 205; ++y) panel.Ref(x, y) = Mix(panel.At(x, y), {150, 200, 210}, 0.35f);
  }
  // A rule between the two settings.
  PaintBrass(panel, {60, 118, d.w - 120, 6}, RoundRect(60.f, 120.f, float(d.w - 60), 121.5f, 0.7f), nullptr, 0.6f);
  // With the language row (buttons 6 and 7): another rule above it, and the
  // plate between the arrows where the game writes the language's name.
  if (d.buttons.size() >= 7) {
    // This rule sits at y = 216, in the same 1.5-row form as the rule at y = 120.
    PaintBrass(panel, {60, 214, d.w - 120, 6}, RoundRect(60.f, 216.f, float(d.w - 60), 217.5f, 0.7f), nullptr, 0.6f);
    const ButtonArt& back = d.buttons[5];
    const ButtonArt& next = d.buttons[6];
    // The plate fills the gap between button 6's right edge and button 7's left edge, 4 pixels
    // clear of each, at button 6's height.
    PaintRecess(panel, {back.x + back.w + 4, back.y, next.x - back.x - back.w - 8, back.h}, 4.f, {16, 12, 34});
  }
  // All painting must come before this line and the button writes, which crop from this panel.
  WriteBmp((out / "Image.bmp").string(), panel, Black::Lift);
  // Options' buttons.inf must list at least one button. Button 1 is the checkbox row, and the
  // ordinary buttons are numbered from 2.
  WriteCheckboxButton(out, panel, d.buttons[0], fonts);
  WriteButtons(out, panel, d, fonts, 2);
  // The checkbox, tick and slider marker pictures do not depend on the panel.
  WriteBmp((out / "Free.bmp").string(), CheckboxFree(), Black::Transparent);
  WriteBmp((out / "Checked.bmp").string(), CheckMark(), Black::Transparent);
  WriteBmp((out / "Selected.bmp").string(), VolumeMarker(), Black::Transparent);
}

// ---- Hiscores -------------------------------------------------------------------------

void WriteHiscores(const fs::path& out, const DialogArt& d, const ScreenFonts& fonts, const Font& title) {
  // A light panel; the game's own texts go on the stripes painted below.
  Image panel = Panel(d.w, d.h, Tone::Light, true);
  CheckFits(Tr("HISCORES"), title.TextWidth(Tr("HISCORES"), 4), d.w - 40, "a dialog title");
  PaintGoldText(panel, title, Tr("HISCORES"), d.w / 2, 40, 4, 0.25f);
  // Small headings on the light paper are engraved, not shadowed: a blurred
  // dark halo around 13-pixel letters reads as a smudge.
  constexpr Rgb kHead{70, 52, 110};
  // The '#' heading is centred on x = 120, NAME starts at x = 140 and SCORE ends at x = 330, all
  // on baseline 88.
  PaintEngraved(panel, fonts.small, "#", 120 - fonts.small.TextWidth("#") / 2, 88, kHead);
  PaintEngraved(panel, fonts.small, Tr("NAME"), 140, 88, kHead);
  PaintEngraved(panel, fonts.small, Tr("SCORE"), 330 - fonts.small.TextWidth(Tr("SCORE")), 88, kHead);
  // Ten quiet stripes, one behind each row the game writes at y = 82 + 18 r.
  for (int r = 1; r <= 10; ++r) {
    // Row r's stripe starts one row above 82 + 18r and is 18 rows tall; r = 1 spans y 99 to 116.
    // Odd rows get the lighter tint.
    const int top = 82 + 18 * r - 1;
    const Rgb tint = r % 2 ? Rgb{255, 250, 236} : Rgb{236, 226, 204};
    for (int y = top; y < top + 18; ++y)
      for (int x = 92; x < 346; ++x) {
        // edge fades the stripe in over x 92 to 100 and out over 338 to 346, so the full 65% tint
        // holds only between 100 and 338.
        const float edge = SmoothStep(92.f, 100.f, float(x)) * (1.f - SmoothStep(338.f, 346.f, float(x)));
        panel.Ref(x, y) = Mix(panel.At(x, y), tint, 0.65f * edge);
      }
  }
  WriteBmp((out / "Image.bmp").string(), panel, Black::Lift);
  WriteButtons(out, panel, d, fonts, 1);
}

// ---- Name entry -------------------------------------------------------------------------

void WriteNewName(const fs::path& out, const DialogArt& d, const ScreenFonts& fonts, const Font& title) {
  Image panel = Panel(d.w, d.h, Tone::Light, true);
  // This title uses tracking 3 rather than 4, both in the fit check and when painted.
  CheckFits(Tr("NEW HISCORE!"), title.TextWidth(Tr("NEW HISCORE!"), 3), d.w - 40, "a dialog title");
  PaintGoldText(panel, title, Tr("NEW HISCORE!"), d.w / 2, 40, 3, 0.25f);
  // The name field (screens/UNewName): room for 20 letters.
  PaintRecess(panel, {102, 119, 200, 28}, 4.f, {34, 26, 70});
  WriteBmp((out / "Image.bmp").string(), panel, Black::Lift);
  WriteButtons(out, panel, d, fonts, 1);
}

// ---- About ------------------------------------------------------------------------------

// The game's name in the band; two engraved rules part the version and what
// the game is from the licence, and the licence from the sources.
void WriteAbout(const fs::path& out, const DialogArt& d, const ScreenFonts& fonts, const Font& title) {
  Image panel = Panel(d.w, d.h, Tone::Light, true);
  // The game's name is painted as given, not through Tr.
  PaintGoldText(panel, title, "BRIMOV ZORVEX", d.w / 2, 40, 3, 0.25f);
  // Each rule is 200 pixels wide and 1.5 rows tall, centred on the panel. It sits in a 220 × 6
  // region that starts two rows above y.
  for (const int y : {128, 186}) {
    const Region r{d.w / 2 - 110, y - 2, 220, 6};
    PaintBrass(panel, r, RoundRect(float(d.w / 2 - 100), float(y), float(d.w / 2 + 100), float(y) + 1.5f, 0.7f),
               nullptr, 0.6f);
  }
  WriteBmp((out / "Image.bmp").string(), panel, Black::Lift);
  WriteButtons(out, panel, d, fonts, 1);
}

// ---- Keys and mouse ----------------------------------------------------------------------

// The title in the band and an engraved rule between the two columns of keys.
void WriteShortcuts(const fs::path& out, const DialogArt& d, const ScreenFonts& fonts, const Font& title) {
  Image panel = Panel(d.w, d.h, Tone::Light, true);
  PaintGoldText(panel, title, Tr("KEYS AND MOUSE"), d.w / 2, 40, 3, 0.25f);
  // The rule runs down the panel's centre from y = 70 to 70 rows above the bottom, and is 1.5
  // pixels wide.
  const int x = d.w / 2, top = 70, bottom = d.h - 70;
  const Region r{x - 3, top - 2, 6, bottom - top + 4};
  PaintBrass(panel, r, RoundRect(float(x) - 0.75f, float(top), float(x) + 0.75f, float(bottom), 0.7f), nullptr, 0.6f);
  WriteBmp((out / "Image.bmp").string(), panel, Black::Lift);
  WriteButtons(out, panel, d, fonts, 1);
}

// ---- How to play --------------------------------------------------------------------------

// The title in the band and the small board the pages play on: a dark ring of
// 30-pixel cells around a lighter 6 x 6 field, the cells parted by fine lines
// (game/UHelp draws the tiles at (28 + 30x, 92 + 30y)).
void WriteHelp(const fs::path& out, const DialogArt& d, const ScreenFonts& fonts, const Font& title) {
  Image panel = Panel(d.w, d.h, Tone::Light, true);
  PaintGoldText(panel, title, Tr("HOW TO PLAY"), d.w / 2, 40, 3, 0.25f);
  // kSide is eight cells, 240 pixels: the six inner cells plus one ring cell on each side.
  constexpr int kCell = 30, kLeft = 28, kTop = 92, kSide = 8 * kCell;
  // The recess reaches 6 pixels past the board on every side.
  PaintRecess(panel, {kLeft - 6, kTop - 6, kSide + 12, kSide + 12}, 6.f, {40, 30, 78});
  const Rgb ring{58, 46, 104}, field{92, 78, 150}, line{30, 22, 60};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // cx and cy are cell indices from 0 to 7. Cells 1 to 6 in both directions form the lighter
      // field; the rest form the ring.
      const int cx = x / kCell, cy = y / kCell;
      const bool inner = cx >= 1 && cx <= 6 && cy >= 1 && cy <= 6;
      // The last pixel column and row of each cell is a line, so x = 29 is a line and x = 30
      // starts cell 1.
      const bool edge = x % kCell == kCell - 1 || y % kCell == kCell - 1;
      panel.Ref(kLeft + x, kTop + y) = edge ? line : inner ? field : ring;
    }
  WriteBmp((out / "Image.bmp").string(), panel, Black::Lift);
  WriteButtons(out, panel, d, fonts, 1);
}

// ---- Statistics ---------------------------------------------------------------------------

// Two recesses for the charts the game draws, a rule under the numbers and
// quiet stripes behind the rows of the list (screens/UStats).
void WriteStats(const fs::path& out, const DialogArt& d, const ScreenFonts& fonts, const Font& title) {
  Image panel = Panel(d.w, d.h, Tone::Light, true);
  PaintGoldText(panel, title, Tr("STATISTICS"), d.w / 2, 40, 4, 0.25f);
  constexpr Rgb kChart{40, 30, 78};
  // Both chart recesses are 412 wide from x = 268. They are 104 and 88 rows tall, at y = 80 and y
  // = 206.
  PaintRecess(panel, {268, 80, 412, 104}, 4.f, kChart);
  PaintRecess(panel, {268, 206, 412, 88}, 4.f, kChart);
  PaintBrass(panel, {24, 200, 226, 6}, RoundRect(24.f, 202.f, 250.f, 203.5f, 0.7f), nullptr, 0.6f);
  PaintBrass(panel, {20, 296, d.w - 40, 6}, RoundRect(20.f, 298.f, float(d.w - 20), 299.5f, 0.7f), nullptr, 0.6f);
  for (int r = 0; r < 7; ++r) {
    // There are seven 18-row stripes from y = 325. Because r starts at 0 here, even rows get the
    // lighter tint. Each stripe fades over 8 pixels starting 24 pixels in from each side.
    const int top = 325 + 18 * r;
    const Rgb tint = r % 2 ? Rgb{236, 226, 204} : Rgb{255, 250, 236};
    for (int y = top; y < top + 18; ++y)
      for (int x = 24; x < d.w - 24; ++x) {
        const float edge =
            SmoothStep(24.f, 32.f, float(x)) * (1.f - SmoothStep(float(d.w - 32), float(d.w - 24), float(x)));
        panel.Ref(x, y) = Mix(panel.At(x, y), tint, 0.65f * edge);
      }
  }
  WriteBmp((out / "Image.bmp").string(), panel, Black::Lift);
  WriteButtons(out, panel, d, fonts, 1);
}

// ---- Loading screen -----------------------------------------------------------------------

void WriteInit(const fs::path& out, const ArtPlan& plan, const std::string& serif) {
  // The loading screen is full screen size and reads neither size.inf nor buttons.inf.
  Image img(kScreenW, kScreenH);
  PaintSky(img);
  PaintGears(img);
  const Region plaque{150, 150, 500, 270};
  PaintRecess(img, plaque, 14.f, Mix(kPanel, kSkyTop, 0.4f));
  // Both fonts are opened from the serif file at their own sizes, separately from the 24-pixel
  // title font.
  const Font small(serif, 26), large(serif, 78);
  PaintGoldText(img, small, "BRIMOV", 400, 218, 12, 0.2f);
  PaintGoldText(img, large, "ZORVEX", 400, 300, 4, 0.45f);
  // The eight tiles are 54 pixels apart. Their span 8 × 54 − 6 = 426 is centred on x = 400, so
  // left = 187 and the last tile starts at 565.
  const int step = 54, left = 400 - (8 * step - 6) / 2;
  // k runs from 1 to 8 and picks plan.enamel[k − 1], so the plan needs at least eight enamel
  // colours.
  for (int k = 1; k <= 8; ++k) img.Paste(TileStill(k, plan.enamel[size_t(k - 1)]), left + step * (k - 1), 334);
  WriteJpeg((out / "Image.jpg").string(), img, 92);
}

}  // namespace

void WriteDialogs(const fs::path& modesDir, const std::string& artPath, const fs::path& out, const ScreenFonts& fonts,
                  const std::string& serifPath, const ArtPlan& plan) {
  // Captions are read once and shared by all dialogs. A bad caption file throws before any
  // directory is created.
  const Captions captions = ReadCaptions(artPath);
  const Font title(serifPath, 24);
  for (const char* name : {"Message", "Options", "Hiscores", "NewName", "About", "Shortcuts", "Help", "Stats", "Init"})
    fs::create_directories(out / "Modes" / name);
  // Each dialog reads its size.inf and buttons.inf just before it is drawn. Init takes the plan
  // and serif path instead.
  WriteMessage(out / "Modes" / "Message", ReadDialog(modesDir, "Message", captions), fonts);
  WriteOptions(out / "Modes" / "Options", ReadDialog(modesDir, "Options", captions), fonts, title);
  WriteHiscores(out / "Modes" / "Hiscores", ReadDialog(modesDir, "Hiscores", captions), fonts, title);
  WriteNewName(out / "Modes" / "NewName", ReadDialog(modesDir, "NewName", captions), fonts, title);
  WriteAbout(out / "Modes" / "About", ReadDialog(modesDir, "About", captions), fonts, title);
  WriteShortcuts(out / "Modes" / "Shortcuts", ReadDialog(modesDir, "Shortcuts", captions), fonts, title);
  WriteHelp(out / "Modes" / "Help", ReadDialog(modesDir, "Help", captions), fonts, title);
  WriteStats(out / "Modes" / "Stats", ReadDialog(modesDir, "Stats", captions), fonts, title);
  WriteInit(out / "Modes" / "Init", plan, serifPath);
}

}  // namespace art
