// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's games in the history: placeholder until the recording tests land.
#include <gtest/gtest.h>
