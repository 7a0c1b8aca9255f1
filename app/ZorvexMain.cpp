// The game takes no arguments and runs from its own folder.
#include "app/Startup.h"

int main() { return app::RunGame(); }
