// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/LayerVars.h"

namespace layers {
namespace {

struct VarsModule {
  LayerVarTable vars;
};
// One struct, so ResetLayerVars empties all nine by assigning a fresh value.
VarsModule g_vars;

}  // namespace

void SetLayerVar(int n, std::string_view value) {
  if (n < 1 || n > kLayerVarCount) return;
  g_vars.vars[static_cast<size_t>(n - 1)] = std::string(value.substr(0, kLayerVarLength));
}

const std::string& LayerVar(int n) {
  // Static, so the reference returned for a number outside 1..9 stays valid after the call.
  static const std::string kNone;
  if (n < 1 || n > kLayerVarCount) return kNone;
  return g_vars.vars[static_cast<size_t>(n - 1)];
}

const LayerVarTable& LayerVars() { return g_vars.vars; }

void RestoreLayerVars(const LayerVarTable& saved) { g_vars.vars = saved; }

void ResetLayerVars() { g_vars = VarsModule{}; }

}  // namespace layers
