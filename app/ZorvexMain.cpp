// SPDX-License-Identifier: GPL-3.0-or-later
// The game runs from its own folder (or its installed tree); it takes only
// --fullscreen / --windowed.
#include "app/Startup.h"

int main(int argc, char** argv) { return app::RunGame(argc, argv); }
