// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArtPlan.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace art {

namespace {

// Messages take the form "path:line: what", matching the header's promise; being noreturn, it can
// end a check with no else branch.
[[noreturn]] void Fail(const std::string& path, int line, const std::string& what) {
  throw std::runtime_error(path + ":" + std::to_string(line) + ": " + what);
}

// Returns the rest of the line after the words already read, with leading blanks and trailing
// spaces or '\r' removed; for example, "button 2  New game \r" gives "New game".
std::string Rest(std::istringstream& in) {
  std::string rest;
  std::getline(in >> std::ws, rest);
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
  return rest;
}

// Reads button rectangles: a count, then x y w h hotkey transparent lines.
std::vector<ButtonArt> ReadButtons(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string text;
  std::getline(in, text);
  int count = 0;
  // The first line must hold a count from 0 to 32; lines are numbered from 1, so button i is
  // reported at line i + 2.
  if (!(std::istringstream(text) >> count) || count < 0 || count > 32) Fail(path, 1, "bad button count");
  std::vector<ButtonArt> out(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (!std::getline(in, text)) Fail(path, i + 2, "missing button line");
    std::istringstream line(text);
    ButtonArt& b = out[size_t(i)];
    // Only the rectangle is read and the caption stays empty; x and y are not range-checked.
    if (!(line >> b.x >> b.y >> b.w >> b.h) || b.w <= 0 || b.h <= 0 || b.w > 800 || b.h > 600)
      Fail(path, i + 2, "bad button rectangle");
  }
  return out;
}

}  // namespace

std::vector<ButtonArt> ReadButtonRects(const std::string& path) { return ReadButtons(path); }

ArtPlan ReadArtPlan(const std::string& artPath, const std::string& buttonsPath) {
  ArtPlan plan;
  // The buttons are read first, so that each "button N" line can be checked against their count.
  plan.buttons = ReadButtons(buttonsPath);
  std::ifstream in(artPath);
  if (!in) throw std::runtime_error("cannot read " + artPath);
  std::string text;
  for (int n = 1; std::getline(in, text); ++n) {
    std::istringstream line(text);
    std::string key;
    // Blank lines and lines whose first word starts with '#' are skipped.
    if (!(line >> key) || key[0] == '#') continue;
    int index = 0;
    if (key == "tile") {
      std::string hex;
      // Exactly six hex digits are required, so stoul cannot throw; "tile 3 ff8000" sets enamel[2]
      // from 0xFF8000.
      if (!(line >> index >> hex) || index < 1 || index > 8 || hex.size() != 6 ||
          hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        Fail(artPath, n, "expected: tile KIND RRGGBB");
      plan.enamel[size_t(index - 1)] = Hex(uint32_t(std::stoul(hex, nullptr, 16)));
    } else if (key == "button") {
      if (!(line >> index) || index < 1 || index > int(plan.buttons.size()))
        Fail(artPath, n, "button number not in buttons.inf");
      // A repeated number overwrites the earlier caption, and the hint works the same way;
      // plaqueHint is not set here.
      plan.buttons[size_t(index - 1)].caption = Rest(line);
    } else if (key == "hint") {
      plan.hint = Rest(line);
    } else {
      Fail(artPath, n, "unknown keyword " + key);
    }
  }
  return plan;
}

}  // namespace art
