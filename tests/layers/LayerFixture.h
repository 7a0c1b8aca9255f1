// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh game folder per test (the working folder), the log on, fatal ends
// thrown, the picture loader installed and every module state reset.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../display_images/ImageFixtures.h"
#include "../support/PixelArt.h"
#include "../support/TempDir.h"
#include "core/Timing.h"
#include "core/Ulog.h"
#include "display/DxImages.h"
#include "display/DxUse.h"
#include "display/UColors.h"
#include "layers/LayerVars.h"
#include "layers/LoadSurface.h"
#include "layers/PictureCache.h"
#include "resources/data5.h"

namespace layers_test {

class LayerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetExitMode(core::ExitMode::ThrowOnExit);
    core::ResetLog();
    core::CreateLog();
    core::ResetTiming();
    display::ResetDisplay();
    display::ResetColors();
    layers::EmptySurfaceCache();
    resources::ResetArchives();
    layers::ResetLayerVars();
    layers::ResetLoader();
  }
  void TearDown() override {
    layers::EmptySurfaceCache();
    layers::ResetLoader();
    core::ResetLog();
  }

  void Write(const std::string& name, const std::string& text) const { dir_.Write(name, text); }
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    dir_.Write(name, std::string(bytes.begin(), bytes.end()));
  }
  [[nodiscard]] std::string Log() const { return dir_.Read("Log.txt"); }
  [[nodiscard]] bool Logged(const std::string& line) const {
    return Log().find("\r\n" + line + "\r\n") != std::string::npos;
  }

  // The message the program would end with, or "(no end)" when it runs through.
  template <class Fn>
  std::string EndMessage(Fn&& fn) {
    try {
      fn();
    } catch (const core::ProgramExit& e) {
      layers::ResetLoader();
      return e.message;
    }
    return "(no end)";
  }

  // The 0x00RRGGBB value a display pixel widens to.
  static uint32_t Wide(uint16_t pixel) {
    platform::Surface s = platform::Surface::Create(1, 1);
    s.Row(0)[0] = pixel;
    uint32_t out = 0;
    platform::SurfaceToBitmap32(s, &out, display::Layout());
    return out;
  }

  testsupport::TempDir dir_;
};

}  // namespace layers_test
