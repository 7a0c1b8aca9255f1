// SPDX-License-Identifier: GPL-3.0-or-later
// The game runs from its own folder (or its installed tree); its options are
// listed by --help (app/Startup).
#include "app/Startup.h"

int main(int argc, char** argv) { return app::RunGame(argc, argv); }
