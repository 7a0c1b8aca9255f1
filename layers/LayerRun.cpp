// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/LayerRun.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/ReadResult.h"
#include "core/Timing.h"
#include "core/Ulog.h"
#include "layers/Blit.h"
#include "layers/LayerEffects.h"
#include "layers/LayerScript.h"
#include "layers/LayerText.h"
#include "layers/LayerVars.h"
#include "layers/LoadSurface.h"
#include "resources/data5.h"

namespace layers {

// Archives hold scripts and pictures to the sizes the loader takes.
static_assert(resources::kMaxScriptEntrySize == kMaxScriptBytes);
static_assert(resources::kMaxPictureEntrySize == kMaxPictureFileBytes);

namespace {

using KeyCommand = void (*)(ScriptRun&, const std::string&);
using KeywordCommand = void (*)(ScriptRun&);

struct KeyEntry {
  std::string_view key;
  KeyCommand run;
};
struct KeywordEntry {
  std::string_view keyword;
  KeywordCommand run;
};

// clang-format off
#define ZV_NUMBER_KEY(NAME) \
  KeyEntry { #NAME, [](ScriptRun& r, const std::string& v) { r.layer.NAME = ParseNumber(v); } }
#define ZV_MODE(WORD, FIELD, VALUE) \
  KeywordEntry { WORD, [](ScriptRun& r) { r.layer.FIELD = VALUE; } }

// Keys with values (the key upper-cased; X and Y arrive as X1 and Y1).
const KeyEntry kKeys[] = {
    ZV_NUMBER_KEY(X1), ZV_NUMBER_KEY(Y1), ZV_NUMBER_KEY(X2), ZV_NUMBER_KEY(Y2),
    ZV_NUMBER_KEY(SX1), ZV_NUMBER_KEY(SY1), ZV_NUMBER_KEY(SX2), ZV_NUMBER_KEY(SY2),
    ZV_NUMBER_KEY(REPX), ZV_NUMBER_KEY(REPY), ZV_NUMBER_KEY(SCALEX), ZV_NUMBER_KEY(SCALEY),
    {"SRC", [](ScriptRun& r, const std::string& v) { v == "BACKGROUND" ? CmdSrcBackground(r) : CmdSrc(r, v); }},
    {"WIDTH", CmdWidth},
    {"HEIGHT", CmdHeight},
    {"FILL", CmdFill},
    {"BLUR(4/8)", CmdBlurSoft},
    {"BLUR(0/4)", CmdBlurAverage},
    {"BLUR(DRAFT)", CmdBlurDraft},
    {"GLOW", CmdGlow},
    {"EMBOSS", CmdEmboss},
    {"SHADOWX", CmdShadowX},
    {"SHADOWY", CmdShadowY},
    {"RUNBLUR", CmdRunBlur},
    {"RUNEMBOSS", CmdRunEmboss},
    {"SHADOW", CmdShadow},
    {"OUTERGLOW", CmdOuterGlow},
    {"TEXT", CmdText},
    {"FONT", CmdFont},
    {"TEXTCOLOR", CmdTextColor},
    {"ALIGN", CmdAlign},
    {"SPACING", CmdSpacing},
};

// Keywords (tokens without '=', upper-cased).
const KeywordEntry kKeywords[] = {
    {"BLT", [](ScriptRun& r) { Blit(r.layer); }},
    {"ALL", [](ScriptRun& r) { CmdAll(r.layer); }},
    {"FLIPX", [](ScriptRun& r) { CmdFlipX(r.layer); }},
    {"FLIPY", [](ScriptRun& r) { CmdFlipY(r.layer); }},
    ZV_MODE("CLIP", Placement, kClip), ZV_MODE("SCALE", Placement, kScale), ZV_MODE("TILE", Placement, kTile),
    ZV_MODE("NEAREST", Sampling, kNearest), ZV_MODE("LINEAR", Sampling, kLinear),
    ZV_MODE("SRCCOPY", BlendMode, kSrcCopy), ZV_MODE("ADD", BlendMode, kAdd),
    ZV_MODE("SUB", BlendMode, kSub), ZV_MODE("MODULATE", BlendMode, kModulate),
    ZV_MODE("TRANSPNONE", Transparency, kTranspNone), ZV_MODE("TRANSPBLACK", Transparency, kTranspBlack),
    ZV_MODE("TRANSPALPHA", Transparency, kTranspAlpha),
    ZV_MODE("ALPHA", ToAlpha, true),
    {"ZEROALPHA", [](ScriptRun& r) { CmdZeroAlpha(r.layer); }},
    {"GRAYSCALE", CmdGrayscale},
    {"DUOTONE1", CmdDuotone1},
    {"DUOTONE2", CmdDuotone2},
    {"SHIFTCOLORS", CmdShiftColors},
    {"KERNING", CmdKerning},
    {"DIRECT", CmdDirect},
    {"PRINT", CmdPrint},
};

#undef ZV_NUMBER_KEY
#undef ZV_MODE
// clang-format on

// Commands charged by the area they touch, units per pixel: the source
// layer's for those that make or change it (PRINT's new text layer too),
// canvas and layer together for the effect commands and DIRECT (their blur
// passes and the emboss's are charged on their own; BLT counts its own
// pixels; text costs its glyphs, a few per pixel of the canvas at most).
struct AreaCost {
  std::string_view command;
  int perPixel;
  bool canvas;
};
const AreaCost kAreaCosts[] = {
    {"SRC", 16, false},       {"WIDTH", 9, false},    {"HEIGHT", 9, false},    {"FILL", 4, false},
    {"ZEROALPHA", 1, true},   {"RUNBLUR", 2, true},   {"RUNEMBOSS", 75, true}, {"SHADOW", 45, true},
    {"OUTERGLOW", 125, true}, {"GRAYSCALE", 7, true}, {"DUOTONE1", 12, true},  {"DUOTONE2", 12, true},
    {"SHIFTCOLORS", 8, true}, {"DIRECT", 1, true},    {"PRINT", 16, false},
};

int64_t Area(const WorkingBitmapRef& b) { return b ? int64_t{b->Width()} * b->Height() : 0; }

void ChargeArea(ScriptRun& run, std::string_view command) {
  for (const AreaCost& c : kAreaCosts) {
    if (c.command != command) continue;
    const int64_t area = Area(run.layer.SourceLayer) + (c.canvas ? Area(run.layer.Canvas) : 0);
    return ChargeScriptWork(1 + area * c.perPixel);
  }
}

struct WorkModule {
  bool counting = false;  // a picture request is in production
  int64_t done = 0;
  int64_t limit = kMaxScriptWork;
  std::string request;
};
WorkModule g_work;

}  // namespace

void ChargeScriptWork(int64_t units) {
  if (!g_work.counting) return;
  g_work.done += units;
  if (g_work.done <= g_work.limit) return;
  core::WriteLog("Layer script work budget exceeded: " + g_work.request + " (more than " +
                 std::to_string(g_work.limit) + " units of work)");
  throw ScriptError("work budget exceeded");
}

void SetScriptWorkLimit(int64_t units) { g_work.limit = std::clamp<int64_t>(units, 0, kMaxScriptWork); }

int64_t ScriptWorkLimit() { return g_work.limit; }

void StartScriptWork(std::string_view request) {
  g_work.counting = true;
  g_work.done = 0;
  g_work.request = std::string(request);
}

void EndScriptWork() { g_work.counting = false; }

int64_t ScriptWorkDone() { return g_work.done; }

void ResetScriptWork() { g_work = WorkModule{}; }

void RunToken(ScriptRun& run, std::string_view token) {
  if (run.NoBackground && UpperAscii(token).find("SRC=") == std::string::npos) return;
  if (token.find('=') != std::string_view::npos) {
    KeyValue kv = SplitKeyValue(token);
    kv.value = SubstituteVars(std::move(kv.value), LayerVars());
    for (const KeyEntry& e : kKeys)
      if (e.key == kv.key) {
        e.run(run, kv.value);
        return ChargeArea(run, kv.key);
      }
    return;
  }
  const std::string keyword = UpperAscii(token);
  for (const KeywordEntry& e : kKeywords)
    if (e.keyword == keyword) {
      e.run(run);
      return ChargeArea(run, keyword);
    }
}

namespace {

std::string ScriptName(const ScriptRun& run) { return run.name.empty() ? std::string("(unnamed)") : run.name; }

// Ends the program for a failing script: where and why go to the log (more
// than the fatal message says), then the part of the line not yet taken.
[[noreturn]] void FailScript(const core::ReadError& why, std::string_view rest) {
  core::WriteLog(why.Describe());
  core::WriteLog("Unhandled exception, program aborted! See error.rep file. ");
  core::DxClose("An error occured during execution of command: " + std::string(rest));
}

// "name: line N: token: reason".
core::ReadError FailedLine(const ScriptRun& run, std::string_view token, std::string_view reason) {
  return core::ReadError::AtLine(ScriptName(run), static_cast<uint64_t>(run.lineNumber),
                                 std::string(token) + ": " + std::string(reason));
}

}  // namespace

void RunScriptLine(ScriptRun& run, std::string_view line) {
  const std::string prepared = PrepareLine(line);
  run.layer.ResetLineFields();
  if (IsCommentLine(prepared)) return;
  std::string_view rest = prepared;
  std::string_view token;
  while (TakeToken(rest, token)) {
    try {
      RunToken(run, token);
    } catch (const core::ProgramExit&) {
      throw;  // a nested failure has already ended the program
    } catch (const display::PictureBudgetError& e) {
      if (PictureBudgetRefusesQuietly()) throw;  // a screen's picture: refused, the game goes on
      FailScript(FailedLine(run, token, e.what()), rest);
    } catch (const std::exception& e) {
      FailScript(FailedLine(run, token, e.what()), rest);
    } catch (...) {
      FailScript(FailedLine(run, token, "unknown failure"), rest);
    }
  }
}

display::Surface RunLayerScript(std::string_view name, std::string_view script) {
  ScriptRun run;
  run.name = std::string(name);
  core::WriteLog("Processing " + run.name);
  core::StartStopwatch(1);
  // A text past the limits is refused before anything of it runs.
  if (script.size() > kMaxScriptBytes)
    FailScript(core::ReadError::InFile(ScriptName(run),
                                       "longer than the limit of " + std::to_string(kMaxScriptBytes) + " bytes"),
               "");
  if (CountTextLines(script) > kMaxScriptLines)
    FailScript(core::ReadError::InFile(ScriptName(run),
                                       "more than the limit of " + std::to_string(kMaxScriptLines) + " lines"),
               "");
  // Blank lines are not run but still count, so the log names the line an editor shows.
  size_t counted = 0, pos = 0;
  run.lineNumber = 1;
  std::string_view line;
  while (NextScriptLine(script, pos, line)) {
    const size_t start = static_cast<size_t>(line.data() - script.data());
    for (; counted < start; ++counted)
      if (script[counted] == '\n' ||
          (script[counted] == '\r' && (counted + 1 >= script.size() || script[counted + 1] != '\n')))
        ++run.lineNumber;
    RunScriptLine(run, line);
  }
  // The canvas becomes a surface: work too, and past the budget the script
  // fails as a failing line does, with no command left to name.
  try {
    ChargeScriptWork(Area(run.layer.Canvas) * kWorkBlit[0][0]);
  } catch (const ScriptError& e) {
    FailScript(core::ReadError::InFile(ScriptName(run), std::string("its picture: ") + e.what()), "");
  }
  if (run.layer.Canvas && !run.NoBackground)
    CheckResultRoom(run.layer.Canvas->Width(), run.layer.Canvas->Height(), ScriptName(run));
  return FinishScript(run);
}

}  // namespace layers
