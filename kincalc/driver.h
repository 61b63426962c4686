// kincalc's run order, from the command line to the completion marker.
#pragma once

#include <string>

namespace kincalc {

// Runs kincalc in the working directory and answers its exit code (0 after
// the success marker, 1 after a failure marker).
int runKincalc(int argc, const char* const argv[]);

}  // namespace kincalc
