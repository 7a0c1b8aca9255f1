#include "layers/LayerText.h"

#include <algorithm>

#include "layers/LayerScript.h"

namespace layers {

void CmdText(ScriptRun& run, const std::string& value) {
  run.layer.Text = value;
  std::replace(run.layer.Text.begin(), run.layer.Text.end(), '_', ' ');
}

void CmdFont(ScriptRun& run, const std::string& value) { run.layer.Font = ParseNumber(value); }

void CmdTextColor(ScriptRun& run, const std::string& value) {
  const std::string v = UpperAscii(value);
  TLayer& t = run.layer;
  const size_t first = v.find(',');
  if (first == std::string::npos) {
    t.TextColor1 = ParseColor(v);
    return;
  }
  t.TextColor1 = ParseColor(std::string_view(v).substr(0, first));
  const std::string_view rest = std::string_view(v).substr(first + 1);
  const size_t second = rest.find(',');
  t.TextColor2 = ParseColor(rest.substr(0, second));
  t.TextColor3 = ParseColor(second == std::string_view::npos ? rest : rest.substr(second + 1));
}

void CmdAlign(ScriptRun& run, const std::string& value) {
  const std::string word = UpperAscii(value);
  if (word == "CENTER") run.layer.Align = 2;
  if (word == "RIGHT") run.layer.Align = 1;
  if (word == "JUSTIFY") run.layer.Align = 3;
}

void CmdSpacing(ScriptRun& run, const std::string& value) { run.layer.Spacing = ParseNumber(value); }

void CmdKerning(ScriptRun& run) { run.layer.Kerning = true; }

// The drawing comes with the bitmap fonts.
void CmdDirect(ScriptRun&) {}
void CmdPrint(ScriptRun&) {}

}  // namespace layers
