#include "layers/LayerEffects.h"

#include "layers/LayerScript.h"

namespace layers {
namespace {

// Every item of a comma list as a number; an empty list or item fails the line.
std::vector<int32_t> Numbers(const std::string& value) {
  std::vector<int32_t> out;
  for (std::string_view item : SplitCommas(value)) out.push_back(ParseNumber(item));
  return out;
}

}  // namespace

void CmdBlurSoft(ScriptRun& run, const std::string& value) {
  run.layer.Params[7] = 1;
  run.layer.Params[6] = ParseNumber(value);
}

void CmdBlurAverage(ScriptRun& run, const std::string& value) {
  run.layer.Params[7] = 2;
  run.layer.Params[6] = ParseNumber(value);
}

void CmdBlurDraft(ScriptRun& run, const std::string& value) {
  const std::vector<int32_t> n = Numbers(value);
  auto& p = run.layer.Params;
  p[7] = 3;
  p[5] = n[0];
  p[6] = n.size() > 1 ? n[1] : n[0];
}

void CmdGlow(ScriptRun& run, const std::string& value) {
  const std::vector<int32_t> n = Numbers(value);
  auto& p = run.layer.Params;
  p[5] = n[0];
  p[6] = n.size() > 1 ? n[1] : 0;
}

void CmdEmboss(ScriptRun& run, const std::string& value) {
  const std::vector<std::string_view> items = SplitCommas(value);
  auto& p = run.layer.Params;
  p[7] = 1;
  p[6] = 1;
  p[0] = p[1] = ParseNumber(items[0]);
  if (items.size() > 1) p[1] = ParseNumber(items[1]);
  if (items.size() > 2) p[6] = ParseNumber(items[2]);
  if (items.size() > 3) {
    const std::string kind = UpperAscii(items[3]);
    if (kind == "DRAFT") p[7] = 2;
    if (kind == "LIGHT") p[7] = 0;
  }
}

void CmdShadowX(ScriptRun& run, const std::string& value) { run.layer.Params[0] = ParseNumber(value); }
void CmdShadowY(ScriptRun& run, const std::string& value) { run.layer.Params[1] = ParseNumber(value); }

// The effects below check their values; the pixel work comes with the kernels.

void CmdRunBlur(ScriptRun&, const std::string&) {}

void CmdRunEmboss(ScriptRun& run, const std::string& value) {
  const std::vector<int32_t> n = Numbers(value);
  run.layer.Params[2] = n[0];
  run.layer.Params[3] = n.size() > 1 ? n[1] : n[0];
}

void CmdShadow(ScriptRun&, const std::string& value) { (void)ParseColor(value); }
void CmdOuterGlow(ScriptRun&, const std::string& value) { (void)ParseColor(value); }

void CmdGrayscale(ScriptRun&) {}
void CmdDuotone1(ScriptRun&) {}
void CmdDuotone2(ScriptRun&) {}
void CmdShiftColors(ScriptRun&) {}

}  // namespace layers
