// The desktop program's entry.
#pragma once

namespace lumora {

// The whole desktop program: returns the process exit code once the event loop ends.
int run_desktop(int argc, char** argv);

}  // namespace lumora
