// The reproductive value files <project>.fvx (females) and <project>.mvx
// (males): one line per age class, "<index> <value>", read by the analysis
// engine and the library session to weight kinship.
#pragma once

#include <string>
#include <vector>

#include "genetics/DemographyLink.h"
#include "genetics/GenesProject.h"

namespace genetics {

// The value as the shortest text (at most seven significant digits) that reads
// back as the same single-precision number; '.' whatever the process locale.
std::string vxText(float value);

// Writes both files from the demography's tables. A table that is empty (no
// life tables yet) gets no file, and an old file of that name is removed, so
// the analyses run without reproductive values rather than with stale ones.
// Returns false with *error set when a file cannot be written.
bool writeVx(const GenesProject& project, const DemographyLink& demog, std::string* error);

}  // namespace genetics
