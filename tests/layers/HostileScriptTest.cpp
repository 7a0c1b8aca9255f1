// SPDX-License-Identifier: GPL-3.0-or-later
// Scripts of random commands with hostile values (fixed seed): every run
// either yields a picture or ends the program with a message, never crashes.
#include <gtest/gtest.h>

#include <algorithm>

#include "LayerFixture.h"
#include "core/Random.h"
#include "layers/LayerRun.h"
#include "layers/LoadSurface.h"
#include "layers/PictureCache.h"

namespace {

// The program's own generator, so runs repeat exactly.
struct Lcg : core::RandomGenerator {
  using core::RandomGenerator::RandomGenerator;
  template <size_t N>
  const char* Pick(const char* const (&list)[N]) {
    return list[Next(N)];
  }
};

const char* const kNumbers[] = {"0",   "1",          "-1",          "2",     "7",   "-10", "31",
                                "200", "2147483647", "-2147483648", "$VAR1", "x1F", "abc", ""};
const char* const kSides[] = {"0", "1", "3", "17", "-1", "100000", "$VAR2"};
const char* const kNumberKeys[] = {"X",   "Y",   "X1",  "Y1",   "X2",   "Y2",     "SX1",
                                   "SY1", "SX2", "SY2", "REPX", "REPY", "SCALEX", "SCALEY"};
const char* const kKeywords[] = {"BLT",       "ALL",        "FLIPX",       "FLIPY",       "CLIP",  "SCALE",
                                 "TILE",      "NEAREST",    "LINEAR",      "SRCCOPY",     "ADD",   "SUB",
                                 "MODULATE",  "TRANSPNONE", "TRANSPBLACK", "TRANSPALPHA", "ALPHA", "ZEROALPHA",
                                 "GRAYSCALE", "PRINT",      "DIRECT",      "KERNING",     ""};
const char* const kSources[] = {"pic.bmp",          "pic",      "other.lay", "BACKGROUND",
                                "pic.bmp(1=2/2=3)", "soup.lay", "none.bmp"};

std::string RandomLine(Lcg& rng) {
  std::string line;
  const uint32_t tokens = rng.Next(7);
  for (uint32_t i = 0; i < tokens; ++i) {
    switch (rng.Next(6)) {
      case 0: line += std::string(rng.Pick(kNumberKeys)) + "=" + rng.Pick(kNumbers); break;
      case 1: line += std::string(rng.Next(2) ? "WIDTH=" : "HEIGHT=") + rng.Pick(kSides); break;
      case 2: line += std::string("SRC=") + rng.Pick(kSources); break;
      case 3: line += std::string("FILL=") + (rng.Next(2) ? "FF8000H" : rng.Pick(kNumbers)); break;
      default: line += rng.Pick(kKeywords); break;
    }
    line += rng.Next(5) ? " " : "  ";
  }
  if (rng.Next(8) == 0) line = "# " + line;
  return line;
}

std::string Repeat(std::string_view text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

class HostileScriptTest : public layers_test::LayerFixture {};

TEST_F(HostileScriptTest, RandomScriptsEndCleanly) {
  WriteBytes("pic.bmp", fixtures::Bmp24({"abc", "cab"}, {{'a', {0, 0, 0}}, {'b', {9, 99, 199}}, {'c', {255, 1, 2}}}));
  Write("other.lay", "WIDTH=5 HEIGHT=2 FILL=123456H\nSRC=pic.bmp ALL TILE SCALEX=2");
  Lcg rng(2024);
  int pictures = 0, ends = 0;
  for (int i = 0; i < 400; ++i) {
    std::string script;
    const uint32_t lines = 1 + rng.Next(6);
    for (uint32_t l = 0; l < lines; ++l) script += RandomLine(rng) + (rng.Next(2) ? "\r\n" : "\n");
    Write("soup.lay", script);
    layers::SetLayerVar(1, rng.Pick(kNumbers));
    layers::SetLayerVar(2, rng.Pick(kSides));
    layers::EmptySurfaceCache();
    const std::string end = EndMessage([&] {
      platform::Surface s = layers::LoadSurface("soup.lay");
      if (s) ++pictures;
    });
    if (end != "(no end)") ++ends;
    ASSERT_LE(layers::SurfaceCache().count, 10) << script;
  }
  EXPECT_GT(pictures, 0);
  EXPECT_GT(ends, 0);
}

// Small versions of two hostile scripts: twenty scaled, modulated blits of a
// 4096 x 4096 picture, and one big picture asked for with sixty different
// parameter sets. Both end at a budget, with a log line that names it,
// instead of running for many seconds or keeping gigabytes.
// The log names the script, the line and the reason before the fatal message.
TEST_F(HostileScriptTest, AFailingLineIsNamedInTheLog) {
  struct Case {
    const char* script;
    const char* logged;
  };
  const Case cases[] = {
      {"WIDTH=4 HEIGHT=4\n# fine\nWIDTH=abc HEIGHT=4", "bad.lay: line 3: WIDTH=abc: "},
      {"WIDTH=2 HEIGHT=2 FILL=GGH", "bad.lay: line 1: FILL=GGH: "},
      {"\r\n\nWIDTH=100000", "bad.lay: line 3: WIDTH=100000: "},
      {"\rWIDTH=1\r\rHEIGHT=-5 FILL=0", "bad.lay: line 4: HEIGHT=-5: "},
      {"SRC=bad.lay", "bad.lay: line 1: SRC=bad.lay: "},
  };
  for (const Case& c : cases) {
    Write("bad.lay", c.script);
    dir_.Write("Log.txt", "");
    const std::string end = EndMessage([&] { (void)layers::LoadSurface("bad.lay"); });
    ASSERT_EQ(end.rfind("An error occured during execution of command: ", 0), 0u) << c.script;
    const std::string log = Log();
    const size_t named = log.find(c.logged);
    ASSERT_NE(named, std::string::npos) << c.script << "\n" << log;
    const size_t lineEnd = log.find("\r\n", named);
    EXPECT_GT(lineEnd, named + std::string(c.logged).size())
        << "a reason follows: " << log.substr(named, lineEnd - named);
    EXPECT_LT(named, log.find("Unhandled exception, program aborted!")) << log;
  }
}

// Blits charge by their cost per pixel: scaled, modulated, alpha-tested
// linear blits of a 1024 x 1024 canvas reach a limit of 2^30 units at the
// third (each is 1024 x 1024 x 425), checked before the blit runs.
TEST_F(HostileScriptTest, BigBlitsStopAtTheWorkBudget) {
  struct Limit {
    Limit() { layers::SetScriptWorkLimit(int64_t{1} << 30); }
    ~Limit() { layers::SetScriptWorkLimit(layers::kMaxScriptWork); }
  } limit;
  std::string script = "WIDTH=1024 HEIGHT=1024 FILL=FF8000H\n";
  for (int i = 0; i < 20; ++i) script += "X2=1023 Y2=1023 SX1=1 SY1=1 SX2=1000 SY2=1000 LINEAR MODULATE TRANSPALPHA\n";
  Write("blits.lay", script);
  const std::string end = EndMessage([&] { (void)layers::LoadSurface("blits.lay"); });
  EXPECT_EQ(end, "An error occured during execution of command: ");  // BLT was the line's last token
  EXPECT_TRUE(Logged("Layer script work budget exceeded: blits.lay (more than 1073741824 units of work)")) << Log();
  EXPECT_TRUE(Logged("blits.lay: line 4: BLT: work budget exceeded")) << Log();
  EXPECT_EQ(display::WorkingPixelsInUse(), 0u);
}

// The budget counts what commands cost: "softening by n passes costs n full
// passes", "the box blur costs two passes whatever its radius". And the
// script a modder could well write, 80 soft passes over an 800 x 600
// canvas, renders well inside the budget.
TEST_F(HostileScriptTest, WorkIsChargedByWhatACommandCosts) {
  auto work = [&](const std::string& line) {
    Write("w.lay", "WIDTH=100 HEIGHT=50 FILL=FF8000H\nALL " + line + " NOBLT\n");
    layers::EmptySurfaceCache();
    EXPECT_TRUE(layers::LoadSurface("w.lay")) << line;
    return layers::ScriptWorkDone();
  };
  const int64_t none = work("BLUR(4/8)=0 RUNBLUR=B");
  const int64_t pass = 100 * 50 * layers::kWorkSoftPass32;
  for (int passes : {1, 2, 10, 255})
    EXPECT_EQ(work("BLUR(4/8)=" + std::to_string(passes) + " RUNBLUR=B"), none + passes * pass) << passes;
  EXPECT_EQ(work("BLUR(0/4)=7 RUNBLUR=A"), none + 7 * 100 * 50 * layers::kWorkSoftPass8);
  const int64_t box = work("BLUR(DRAFT)=1 RUNBLUR=B");
  EXPECT_EQ(box, none + 100 * 50 * layers::kWorkBoxPass32);
  EXPECT_EQ(work("BLUR(DRAFT)=1000,2000 RUNBLUR=B"), box);

  Write("modder.lay", "WIDTH=800 HEIGHT=600 FILL=FF8000H\nALL BLUR(4/8)=80 RUNBLUR=B\n");
  EXPECT_TRUE(layers::LoadSurface("modder.lay"));
  EXPECT_LT(layers::ScriptWorkDone(), layers::kMaxScriptWork / 20);
}

// A smaller limit (the fuzz harness's) fails the line that passes it and
// names itself; the game's limit stays the ceiling.
TEST_F(HostileScriptTest, ASmallerWorkLimitStopsEarlierAndNamesItself) {
  struct Limit {
    Limit() { layers::SetScriptWorkLimit(int64_t{1} << 25); }
    ~Limit() { layers::SetScriptWorkLimit(int64_t{1} << 62); }
  } limit;
  Write("fits.lay", "WIDTH=256 HEIGHT=256 FILL=FF8000H\nX2=255 Y2=255 SX2=100 SY2=100 LINEAR\n");
  EXPECT_TRUE(layers::LoadSurface("fits.lay"));
  Write("big.lay", "WIDTH=1024 HEIGHT=1024 FILL=FF8000H\nX2=1023 Y2=1023 SX2=100 SY2=100 LINEAR\n");
  const std::string end = EndMessage([&] { (void)layers::LoadSurface("big.lay"); });
  EXPECT_EQ(end.rfind("An error occured during execution of command: ", 0), 0u) << end;
  EXPECT_TRUE(Logged("Layer script work budget exceeded: big.lay (more than 33554432 units of work)"));
  EXPECT_EQ(display::WorkingPixelsInUse(), 0u);
}

// Every line fits, but turning the canvas into the picture passes the
// budget: the script fails as a failing line does (found by fuzzing; the
// error used to escape the loader).
TEST_F(HostileScriptTest, ThePicturesOwnConversionCanPassTheBudget) {
  // The line: 9 units a pixel for HEIGHT, 4 for FILL, 8 for the blit; the
  // picture: 8 more.
  struct Limit {
    Limit() { layers::SetScriptWorkLimit(250000); }
    ~Limit() { layers::SetScriptWorkLimit(layers::kMaxScriptWork); }
  } limit;
  Write("last.lay", "WIDTH=100 HEIGHT=100 FILL=FF8000H\n");
  const std::string end = EndMessage([&] { (void)layers::LoadSurface("last.lay"); });
  EXPECT_EQ(end, "An error occured during execution of command: ");
  EXPECT_TRUE(Logged("Layer script work budget exceeded: last.lay (more than 250000 units of work)"));
  EXPECT_TRUE(Logged("last.lay: its picture: work budget exceeded")) << Log();
  EXPECT_EQ(display::WorkingPixelsInUse(), 0u);
}

// A script's text is limited in bytes and in lines (as an editor counts
// them, blank ones too), checked before any line runs. Past either the log
// names the script and the limit, and the script fails as a failing line
// does; at the limits it renders.
TEST_F(HostileScriptTest, AScriptsTextHasALimitInBytesAndLines) {
  const std::string canvas = "WIDTH=2 HEIGHT=1 FILL=FF0000H\n";
  const size_t bytes = layers::kMaxScriptBytes, lines = layers::kMaxScriptLines;
  struct Case {
    std::string what, script;
    const char* logged;  // nullptr: renders
  };
  const Case cases[] = {
      {"bytes at the limit", canvas + "#" + std::string(bytes - canvas.size() - 1, 'a'), nullptr},
      {"one byte more", canvas + "#" + std::string(bytes - canvas.size(), 'a'),
       "longer than the limit of 131072 bytes"},
      {"lines at the limit", canvas + std::string(lines - 1, '\n'), nullptr},
      {"lines at the limit, CR LF", canvas + Repeat("a\r\n", lines - 1), nullptr},
      {"one line more, blank ones count", canvas + std::string(lines, '\r'), "more than the limit of 4096 lines"},
      {"a file far past the limit", canvas + std::string(3 * bytes, '\n'), "longer than the limit of 131072 bytes"},
  };
  for (const Case& c : cases) {
    Write("long.lay", c.script);
    dir_.Write("Log.txt", "");
    layers::EmptySurfaceCache();
    const std::string end = EndMessage([&] { EXPECT_TRUE(layers::LoadSurface("long.lay")) << c.what; });
    if (!c.logged) {
      EXPECT_EQ(end, "(no end)") << c.what;
      continue;
    }
    EXPECT_EQ(end, "An error occured during execution of command: ") << c.what;
    EXPECT_TRUE(Logged(std::string("long.lay: ") + c.logged)) << c.what << "\n" << Log();
    EXPECT_TRUE(Logged("Unhandled exception, program aborted! See error.rep file. ")) << c.what;
    EXPECT_EQ(display::WorkingPixelsInUse(), 0u);
  }
}

TEST(ScriptWorkLimit, IsHeldBetweenNothingAndTheGamesLimit) {
  for (int64_t asked : {int64_t{-5}, int64_t{0}, int64_t{1000}, layers::kMaxScriptWork, layers::kMaxScriptWork * 2}) {
    layers::SetScriptWorkLimit(asked);
    EXPECT_EQ(layers::ScriptWorkLimit(), std::clamp<int64_t>(asked, 0, layers::kMaxScriptWork)) << asked;
  }
  layers::SetScriptWorkLimit(layers::kMaxScriptWork);
}

TEST_F(HostileScriptTest, ManyParameterSetsOfABigPictureEndAtABudget) {
  Write("big.lay", "WIDTH=4096 HEIGHT=4096 FILL=808080H");
  std::string script;
  for (int i = 0; i < 60; ++i) script += "SRC=big.lay(1=" + std::to_string(i) + ") WIDTH=1 HEIGHT=1\n";
  Write("many.lay", script);
  const std::string end = EndMessage([&] { (void)layers::LoadSurface("many.lay"); });
  EXPECT_EQ(end.rfind("An error occured during execution of command: ", 0), 0u) << end;
  EXPECT_NE(Log().find("budget exceeded"), std::string::npos);
  EXPECT_LE(display::PictureMemoryInUse(), display::kPictureMemoryBudget);
}

}  // namespace
