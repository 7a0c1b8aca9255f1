// SPDX-License-Identifier: GPL-3.0-or-later
// Tiny surfaces drawn as ASCII art: each character maps to a pixel through a legend.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Surface.h"

namespace testsupport {

using Legend = std::map<char, uint16_t>;

inline platform::Surface SurfaceFromArt(const std::vector<std::string>& rows, const Legend& legend) {
  platform::Surface s = platform::Surface::Create(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) s.Row(static_cast<int>(y))[x] = legend.at(rows[y][x]);
  return s;
}

// The surface written back as art; pixels missing from the legend show as '?'.
inline std::vector<std::string> ArtFromSurface(const platform::Surface& s, const Legend& legend) {
  std::vector<std::string> rows;
  for (int y = 0; y < s.Height(); ++y) {
    std::string row;
    for (int x = 0; x < s.Width(); ++x) {
      char c = '?';
      for (const auto& [k, v] : legend)
        if (v == s.Row(y)[x]) c = k;
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

inline std::string Joined(const std::vector<std::string>& rows) {
  std::string out;
  for (const auto& r : rows) out += r + "\n";
  return out;
}

#define EXPECT_ART(surface, legend, ...)                                           \
  EXPECT_EQ(::testsupport::Joined(::testsupport::ArtFromSurface(surface, legend)), \
            ::testsupport::Joined(std::vector<std::string>{__VA_ARGS__}))

}  // namespace testsupport
