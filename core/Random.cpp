// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Random.h"

namespace core {
namespace {
RandomGenerator g_generator;
}  // namespace

RandomGenerator& Generator() { return g_generator; }

void ResetRandom() { g_generator.SetState(0); }

}  // namespace core
