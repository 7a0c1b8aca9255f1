// SPDX-License-Identifier: GPL-3.0-or-later
#include "Translate.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/Catalogue.h"
#include "core/CodePage.h"

namespace art {
namespace {

// Function-local statics hold the module's state. The catalogue stays empty until UseCatalogue
// succeeds.
std::optional<core::Catalogue>& Current() {
  static std::optional<core::Catalogue> catalogue;
  return catalogue;
}

bool& Pseudo() {
  static bool pseudo = false;
  return pseudo;
}

std::vector<std::string>& Failures() {
  static std::vector<std::string> failures;
  return failures;
}

}  // namespace

void CheckFits(const std::string& text, int width, int room, const std::string& where) {
  // A text exactly as wide as its room fits. Failures are only collected here and read through
  // FitFailures.
  if (width <= room) return;
  Failures().push_back(where + ": \"" + text + "\" is " + std::to_string(width) + " pixels wide, the room " +
                       std::to_string(room));
}

const std::vector<std::string>& FitFailures() { return Failures(); }

void UseCatalogue(const std::string& moPath) {
  std::ifstream in(moPath, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the catalogue " + moPath);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  core::ReadResult<core::Catalogue> read = core::Catalogue::Read(bytes, core::Catalogue::Charset::Any);
  if (!read) throw std::runtime_error(read.error().InFileNamed(moPath).Describe());
  // This replaces any earlier catalogue. A failed read throws first and leaves the previous one in
  // place.
  Current() = std::move(*read);
}

void UsePseudoLanguage() { Pseudo() = true; }

std::string Tr(const std::string& english) {
  // The pseudo language wins over a loaded catalogue, whatever order the two were set in.
  if (Pseudo()) return core::ToUtf8(core::PseudoText(english));
  if (!Current()) return english;
  const char* found = Current()->Find(english);
  // A text the catalogue lacks falls back to the English.
  return found ? found : english;
}

}  // namespace art
