// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/layering/IncludeLayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

using layering::CheckIncludes;
using layering::Describe;
using layering::Violation;

// Gives one Describe line per violation, used as the failure message.
std::string Report(const std::vector<Violation>& found) {
  std::string out;
  for (const Violation& v : found) out += Describe(v) + "\n";
  return out;
}

// Runs the check over the real source tree at ZORVEX_SOURCE_DIR.
TEST(IncludeLayersTest, NoProgramFolderIncludesUpTheStack) {
  const std::vector<Violation> found = CheckIncludes(ZORVEX_SOURCE_DIR);
  EXPECT_TRUE(found.empty()) << Report(found);
}

// A small tree that keeps every rule: each folder includes only what lies below it.
void WriteCleanTree(const testsupport::TempDir& dir) {
  // Targets such as core/Ulog.h are never written, because the check reads only the including
  // files.
  dir.Write("platform/Host.h", "#pragma once\n#include <string>\n");
  // SDL is allowed here only because the file lies in platform/.
  dir.Write("platform/SdlHost.cpp", "#include \"platform/Host.h\"\n#include <SDL2/SDL.h>\n");
  dir.Write("core/Ulog.cpp", "#include \"core/Ulog.h\"\n#include \"platform/Host.h\"\n");
  dir.Write("resources/data5.cpp", "#include \"core/Ulog.h\"\n");
  dir.Write("display/DxUse.cpp", "#include \"core/Ulog.h\"\n#include \"platform/Host.h\"\n");
  dir.Write("sound/USound.cpp", "#include \"core/Ulog.h\"\n#include \"resources/data5.h\"\n");
  dir.Write("layers/Blit.h",
            "#include \"display/DxUse.h\"\n#include \"resources/data5.h\"\n#include \"sound/USound.h\"\n");
  // The commented-out include is not read as an include, or it would count as screens/ reaching up
  // to game/.
  dir.Write("screens/UModes.cpp",
            "// #include \"game/UMain.h\" in a comment is no include\n#include \"layers/Blit.h\"\n");
  // UMain may include MainAssist; only the reverse is refused.
  dir.Write("game/UMain.h", "#include \"screens/UModes.h\"\n#include \"game/MainAssist.h\"\n");
  dir.Write("game/MainAssist.h", "#include \"game/Board.h\"\n");
  dir.Write("game/MainAssist.cpp", "#include \"game/MainAssist.h\"\n#include \"game/Engine.h\"\n");
  // An include may skip any number of levels down, as app/ reaching platform/ shows.
  dir.Write("app/Wiring.cpp", "#include \"game/UMain.h\"\n#include \"platform/Host.h\"\n#include \"app/Wiring.h\"\n");
  // tests/ and tools/ are not in the layer table, so they are never walked and their includes go
  // unreported.
  dir.Write("tests/anything/Test.cpp", "#include \"app/Wiring.h\"\n#include <SDL2/SDL.h>\n");
  dir.Write("tools/zorvex-x/Main.cpp", "#include \"app/Wiring.h\"\n");
}

TEST(IncludeLayersTest, ACleanTreePasses) {
  testsupport::TempDir dir;
  WriteCleanTree(dir);
  const std::vector<Violation> found = CheckIncludes(dir.Path());
  EXPECT_TRUE(found.empty()) << Report(found);
}

TEST(IncludeLayersTest, OneAddedUpwardIncludeFailsWithItsFileAndLine) {
  struct Case {
    const char* file;
    const char* addedLine;
    const char* reason;
  };
  const Case cases[] = {
      {"core/Ulog.cpp", "#include \"display/DxUse.h\"", "display/ sits above core/"},
      {"platform/Host.h", "  #  include \"core/Ulog.h\"", "core/ sits above platform/"},
      {"game/UMain.h", "#include \"app/Wiring.h\"", "app/ sits above game/"},
      {"display/DxUse.cpp", "#include \"sound/USound.h\"", "sound/ sits beside display/"},
      {"resources/data5.cpp", "#include \"controlfiles/MyServis.h\"", "controlfiles/ sits beside resources/"},
      {"resources/data5.cpp", "#include \"sound/USound.h\"", "sound/ sits above resources/"},
      {"sound/USound.cpp", "#include \"display/DxUse.h\"", "display/ sits beside sound/"},
      {"layers/Blit.h", "#include <SDL.h>", "only platform/ uses SDL"},
      {"screens/UModes.cpp", "#include \"tests/support/TempDir.h\"", "tests/ is not part of the program"},
      {"screens/sub/Deep.h", "#include \"game/UMain.h\"", "game/ sits above screens/"},
      {"game/MainAssist.h", "#include \"game/UMain.h\"", "the main screen uses its assist, not the other way round"},
      {"game/MainAssist.cpp", "#include \"game/UMain.h\"", "the main screen uses its assist, not the other way round"},
  };
  // Each case gets a fresh tree, so exactly one violation is expected and none carries over.
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    WriteCleanTree(dir);
    const std::string before = dir.Read(c.file);
    dir.Write(c.file, before + c.addedLine + "\n");
    const int line = static_cast<int>(std::count(before.begin(), before.end(), '\n')) + 1;
    const std::vector<Violation> found = CheckIncludes(dir.Path());
    // ASSERT stops the case before found[0] is read when the count is wrong.
    ASSERT_EQ(found.size(), 1u) << c.file << ": " << c.addedLine << "\n" << Report(found);
    EXPECT_EQ(found[0].file, c.file);
    EXPECT_EQ(found[0].line, line) << c.file;
    EXPECT_EQ(found[0].reason, c.reason) << c.file;
  }
}

}  // namespace
