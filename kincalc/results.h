// kincalc's result files and the gene-drop phase that feeds them.
//
// Text files carry CR LF line ends and numbers with '.'; the binary files
// keep their little-endian layouts field by field. A file that can't be
// created ends the run with its failure text (RunFailure).
#pragma once

#include <functional>
#include <string>

#include "engine.h"
#include "genedrop.h"

namespace kincalc {

// The gene drop over the analysed table: gene-drop numbers into each
// record's row field, genome uniqueness and loss probability into the
// records, retention into the founder records. seed: the generator's seed
// (the driver passes the clock's).
DropResult runGeneDrop(Analysis& a, int seed);
// The same, with beside() run on this thread while the drop runs on a second
// one (in turn, when none can be had): the drop reads its own copy of the
// table, and its results reach the records only after both are done. A
// failure of beside() ends the drop and is the run's failure; the drop's own
// failure is thrown after beside() is done.
DropResult runGeneDropBeside(Analysis& a, int seed, const std::function<void()>& beside);

// The kinship phase's hooks that write the inbreeding list while the matrix
// is built and the matrix reports (.kin, .bin with .his, .xin, .rep) after it.
KinshipHooks reportHooks();

// The reports one by one (the matrix must be present).
void writeKin(const Analysis& a);
void writeBin(const Analysis& a);   // also writes the annual tally file
void writeHis(const Analysis& a);
void writeXin(const Analysis& a);
void writeRep(const Analysis& a);

// The animal record file <base>.din. False when it can't be written whole
// (a partly written file is removed).
bool writeDin(const Analysis& a);

// The four main result files (.gen, .fdr, .dat, .txt).
void writeResults(const Analysis& a, const DropResult& drop);

// Names of the files, in the working directory.
std::string resultPath(const Analysis& a, const char* extension);

}  // namespace kincalc
