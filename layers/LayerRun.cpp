#include "layers/LayerRun.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/Timing.h"
#include "core/Ulog.h"
#include "layers/Blit.h"
#include "layers/LayerEffects.h"
#include "layers/LayerScript.h"
#include "layers/LayerText.h"
#include "layers/LayerVars.h"

namespace layers {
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

// Commands that touch the source layer, and those that touch canvas and
// layer (effects, text); BLT counts its own pixels.
const std::string_view kLayerCommands[] = {"SRC", "WIDTH", "HEIGHT", "FILL"};
const std::string_view kCanvasCommands[] = {"ZEROALPHA", "RUNBLUR",  "RUNEMBOSS",   "SHADOW", "OUTERGLOW", "GRAYSCALE",
                                            "DUOTONE1",  "DUOTONE2", "SHIFTCOLORS", "DIRECT", "PRINT"};

int64_t Area(const WorkingBitmapRef& b) { return b ? int64_t{b->Width()} * b->Height() : 0; }

void ChargeArea(ScriptRun& run, std::string_view command) {
  for (std::string_view c : kLayerCommands)
    if (c == command) return ChargeScriptWork(1 + Area(run.layer.SourceLayer));
  for (std::string_view c : kCanvasCommands)
    if (c == command) return ChargeScriptWork(1 + Area(run.layer.Canvas) + Area(run.layer.SourceLayer));
}

struct WorkModule {
  bool counting = false;  // a picture request is in production
  int64_t done = 0;
  int64_t limit = kMaxScriptWork;
  std::string request;
};
WorkModule g_work;

}  // namespace

void ChargeScriptWork(int64_t pixels) {
  if (!g_work.counting) return;
  g_work.done += pixels;
  if (g_work.done <= g_work.limit) return;
  core::WriteLog("Layer script work budget exceeded: " + g_work.request + " (more than " +
                 std::to_string(g_work.limit) + " pixels)");
  throw ScriptError("work budget exceeded");
}

void SetScriptWorkLimit(int64_t pixels) { g_work.limit = std::clamp<int64_t>(pixels, 0, kMaxScriptWork); }

int64_t ScriptWorkLimit() { return g_work.limit; }

void StartScriptWork(std::string_view request) {
  g_work.counting = true;
  g_work.done = 0;
  g_work.request = std::string(request);
}

void EndScriptWork() { g_work.counting = false; }

int64_t ScriptWorkDone() { return g_work.done; }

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
[[noreturn]] void FailScript(const std::string& where, std::string_view reason, std::string_view rest) {
  core::WriteLog(where + ": " + std::string(reason));
  core::WriteLog("Unhandled exception, program aborted! See error.rep file. ");
  core::DxClose("An error occured during execution of command: " + std::string(rest));
}

std::string FailedLine(const ScriptRun& run, std::string_view token) {
  return "Layer script " + ScriptName(run) + ", line " + std::to_string(run.lineNumber) + ", " + std::string(token);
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
    } catch (const std::exception& e) {
      FailScript(FailedLine(run, token), e.what(), rest);
    } catch (...) {
      FailScript(FailedLine(run, token), "unknown failure", rest);
    }
  }
}

display::Surface RunLayerScript(std::string_view name, std::string_view script) {
  ScriptRun run;
  run.name = std::string(name);
  core::WriteLog("Processing " + run.name);
  core::StartStopwatch(1);
  // Blank lines are not run but still count, so the log names the line an editor shows.
  size_t counted = 0;
  run.lineNumber = 1;
  for (std::string_view line : SplitScriptLines(script)) {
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
    ChargeScriptWork(Area(run.layer.Canvas));
  } catch (const ScriptError& e) {
    FailScript("Layer script " + ScriptName(run) + ", its picture", e.what(), "");
  }
  return FinishScript(run);
}

}  // namespace layers
