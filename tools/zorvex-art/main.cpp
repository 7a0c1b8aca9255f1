// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-art: draws the game's base pictures from vector shapes.
//
// Usage:
//   zorvex-art --art main.art --buttons buttons.inf --font SANS.ttf
//              [--title-font SERIF.ttf] --out DIR [--mockup FILE.bmp]
//              [--dialogs MODES_DIR --dialog-art dialogs.art] [--catalogue LANG.mo | --pseudo yes]
//
// Writes, below DIR:
//   Modes/main/Image.jpg                     the main screen's background
//   Modes/main/but|defbut|prbut<N>.bmp       hover, idle, pressed buttons
//   Mouse/mouse1.bmp, Mouse/hand.bmp         cursor pictures
//   pack/tile<K>.bmp, lit<K>.bmp, mask<K>.bmp, arrow<K>.bmp, flow<K>.bmp, RedFigure.bmp
//                                            pictures packed into graphics.dat
//   Modes/{Message,Options,Hiscores,NewName,About,Shortcuts,Help,Stats}/Image.bmp and their buttons,
//   Modes/Options/Free|Checked|Selected.bmp, Modes/Init/Image.jpg
//                                            with --dialogs (see Dialogs.h)
//
//   zorvex-art --art main.art --buttons buttons.inf --icons DIR --icon-name NAME
// writes only the application icon, DIR/<S>x<S>/apps/NAME.png for the usual
// desktop sizes S (a tile of the game on a clear ground).
// With --catalogue every caption, title and label is drawn in that language
// (a UTF-8 catalogue); a text it lacks stays English. --pseudo yes draws the
// test language (see core/CodePage.h).
// Exit status 0 on success, 1 with a message on standard error otherwise.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ArtPlan.h"
#include "Cursor.h"
#include "Dialogs.h"
#include "Glyphs.h"
#include "Icon.h"
#include "Mockup.h"
#include "Screen.h"
#include "Tiles.h"
#include "Translate.h"
#include "Writers.h"

namespace {

namespace fs = std::filesystem;
using namespace art;

struct Options {
  std::map<std::string, std::string> values;
  [[nodiscard]] std::string Get(const std::string& key, const std::string& fallback = {}) const {
    const auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
  }
};

Options ParseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key.rfind("--", 0) != 0) throw std::runtime_error("unexpected argument " + key);
    o.values[key.substr(2)] = argv[i + 1];
  }
  const bool icons = !o.Get("icons").empty();
  const std::vector<std::string> needed = icons ? std::vector<std::string>{"art", "buttons", "icon-name"}
                                                : std::vector<std::string>{"art", "buttons", "font", "out"};
  for (const std::string& need : needed)
    if (o.Get(need).empty()) throw std::runtime_error(std::string("missing --") + need);
  return o;
}

std::string Numbered(const std::string& stem, int n, const char* ext) { return stem + std::to_string(n) + ext; }

void WriteTiles(const fs::path& pack, const ArtPlan& plan, MockupParts& parts) {
  for (int k = 1; k <= kKinds; ++k) {
    const Rgb enamel = plan.enamel[size_t(k - 1)];
    const size_t i = size_t(k - 1);
    parts.tiles[i] = TileStill(k, enamel);
    parts.lit[i] = TileLit(k, enamel);
    parts.mask[i] = FlowMask(k);
    parts.flow[i] = FlowPattern(k);
    WriteBmp(pack / Numbered("tile", k, ".bmp"), parts.tiles[i], Black::Lift);
    WriteBmp(pack / Numbered("lit", k, ".bmp"), parts.lit[i], Black::Lift);
    WriteGreyBmp(pack / Numbered("mask", k, ".bmp"), parts.mask[i]);
    // The silhouette's grey sets how strong the hover glow gets at the arrow.
    WriteGreyBmp(pack / Numbered("arrow", k, ".bmp"), ArrowSilhouette(k, 150.f));
    // Kinds 6 and 8 walk the patterns of 5 and 7 mirrored.
    if (k != 6 && k != 8) WriteBmp(pack / Numbered("flow", k, ".bmp"), parts.flow[i], Black::Transparent);
  }
  WriteBmp(pack / "RedFigure.bmp", RedFigure(), Black::Lift);
}

// The icon: the up-right tile, the kind that reads best at 16 pixels.
int RunIcons(const Options& o) {
  const ArtPlan plan = ReadArtPlan(o.Get("art"), o.Get("buttons"));
  constexpr int kIconKind = 6;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const fs::path dir = fs::path(o.Get("icons")) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    fs::create_directories(dir);
    WritePng((dir / (o.Get("icon-name") + ".png")).string(), TileIcon(kIconKind, plan.enamel[kIconKind - 1], size));
  }
  return 0;
}

int Run(const Options& o) {
  if (!o.Get("icons").empty()) return RunIcons(o);
  if (!o.Get("catalogue").empty()) UseCatalogue(o.Get("catalogue"));
  const bool pseudo = o.Get("pseudo") == "yes";
  if (pseudo) UsePseudoLanguage();
  ArtPlan plan = ReadArtPlan(o.Get("art"), o.Get("buttons"));
  for (ButtonArt& b : plan.buttons) b.caption = Tr(b.caption);
  plan.plaqueHint = plan.hint;
  plan.hint = Tr(plan.hint);
  const std::string sans = o.Get("font"), serif = o.Get("title-font", sans);
  const Font label(sans, 17), small(sans, 13), hint(sans, 12), titleSmall(serif, 16), titleLarge(serif, 33);
  const ScreenFonts fonts{label, small, hint, titleSmall, titleLarge};

  const fs::path out = o.Get("out");
  const fs::path main = out / "Modes" / "main", mouse = out / "Mouse", pack = out / "pack";
  for (const fs::path& dir : {main, mouse, pack}) fs::create_directories(dir);

  const Image background = MainBackground(plan, fonts);
  WriteJpeg(main / "Image.jpg", background, 92);
  MockupParts parts{background, {}, {}, {}, {}, {}, 0, 0};
  for (size_t n = 0; n < plan.buttons.size(); ++n) {
    const ButtonArt& b = plan.buttons[n];
    const ButtonPictures pics = MakeButton(background, b, fonts);
    const int number = int(n) + 1;
    WriteBmp(main / Numbered("defbut", number, ".bmp"), pics.idle, Black::Lift);
    WriteBmp(main / Numbered("but", number, ".bmp"), pics.hover, Black::Lift);
    WriteBmp(main / Numbered("prbut", number, ".bmp"), pics.pressed, Black::Lift);
    if (n == 0) parts.hoverButton = pics.hover, parts.hoverX = b.x, parts.hoverY = b.y;
  }
  WriteBmp(mouse / "mouse1.bmp", ArrowCursor(), Black::Transparent);
  WriteBmp(mouse / "hand.bmp", HandCursor(), Black::Transparent);
  WriteTiles(pack, plan, parts);

  if (!o.Get("dialogs").empty()) WriteDialogs(o.Get("dialogs"), o.Get("dialog-art"), out, fonts, serif, plan);

  const std::string mockup = o.Get("mockup");
  if (!mockup.empty()) WriteBmp(mockup, ComposeMockup(parts, Font(sans, 16)), Black::Lift);
  if (FitFailures().empty()) return 0;
  const std::string language = pseudo ? "the test language" : o.Get("catalogue", "English");
  for (const std::string& f : FitFailures())
    std::fprintf(stderr, "zorvex-art: %s%s: %s\n", pseudo ? "warning: " : "", language.c_str(), f.c_str());
  return pseudo ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(ParseArgs(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorvex-art: %s\n", e.what());
    return 1;
  }
}
