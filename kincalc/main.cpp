// kincalc: the batch analysis program.
#include "driver.h"

int main(int argc, char* argv[]) { return kincalc::runKincalc(argc, argv); }
