// The desktop executable: everything else lives in the library.
#include "lib/startup.hpp"

int main(int argc, char** argv) { return lumora::run_desktop(argc, argv); }
