// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-po: the translations' build steps that gettext's own tools lack.
//
//   zorvex-po convert IN.po OUT.po [FONT.fnt...]
//     writes the translation in code page 1251 and fails, naming IN.po and
//     the line, on any character the code page or one of the fonts cannot draw;
//   zorvex-po art-pot OUT.pot ART...
//     writes the captions of the picture plans as a template to merge with
//     the one xgettext extracts from the sources.
// Exit status 0 on success, 1 with the reasons on standard error, 2 on a wrong call.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PoConvert.h"
#include "platform/Files.h"

namespace {

bool ReadFile(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Replaces the file whole: a failed write leaves the old one as it was.
bool WriteFile(const char* path, const std::string& text) {
  if (platform::ReplaceFile(path, text.data(), text.size())) return true;
  std::fprintf(stderr, "zorvex-po: %s: cannot be written: %s\n", path, platform::LastWriteFailure().c_str());
  return false;
}

int Convert(int argc, char** argv) {
  std::vector<potool::FontCoverage> fonts;
  for (int i = 4; i < argc; ++i) {
    std::string bytes;
    potool::FontCoverage f;
    f.name = argv[i];
    if (!ReadFile(argv[i], bytes) || !potool::ReadCoverage(bytes, f)) {
      std::fprintf(stderr, "zorvex-po: %s: not a font the game reads\n", argv[i]);
      return 1;
    }
    fonts.push_back(std::move(f));
  }
  std::string utf8;
  if (!ReadFile(argv[2], utf8)) {
    std::fprintf(stderr, "zorvex-po: %s: cannot be read\n", argv[2]);
    return 1;
  }
  const potool::Converted converted = potool::ConvertPo(utf8, fonts);
  for (const std::string& e : converted.errors) std::fprintf(stderr, "%s:%s\n", argv[2], e.c_str() + 5);
  if (!converted.errors.empty()) return 1;
  return WriteFile(argv[3], converted.text) ? 0 : 1;
}

int ArtPot(int argc, char** argv) {
  potool::ArtTemplate pot;
  for (int i = 3; i < argc; ++i) {
    std::string art;
    if (!ReadFile(argv[i], art)) {
      std::fprintf(stderr, "zorvex-po: %s: cannot be read\n", argv[i]);
      return 1;
    }
    pot.Add(art, argv[i]);
  }
  return WriteFile(argv[2], pot.Text()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "convert" && argc >= 4) return Convert(argc, argv);
  if (command == "art-pot" && argc >= 4) return ArtPot(argc, argv);
  std::fprintf(stderr,
               "usage: zorvex-po convert IN.po OUT.po [FONT.fnt...]\n       zorvex-po art-pot OUT.pot ART...\n");
  return 2;
}
