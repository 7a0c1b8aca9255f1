// The game takes no arguments and runs from its own folder.
#include "core/Startup.h"

int main() { return core::RunGame(); }
