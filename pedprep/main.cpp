/*
 * Runs the pedigree converter and returns its outcome as the process's exit status.
 */
#include "pedprep.h"

int main(int argc, char** argv) { return pedprep::run(argc, argv); }
