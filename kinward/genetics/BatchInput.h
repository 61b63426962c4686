// The batch input file <project>.tmp: the analysis engine's input, written
// from the project's pedigree file, with pseudo-founders for parents that
// have no line of their own and pseudo-mates for animals with one known
// parent. Writing it also rebuilds the age distribution of the selected
// living animals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "genetics/DemographyLink.h"
#include "genetics/GenesProject.h"
#include "genetics/GenesRecords.h"
#include "shell/Result.h"

namespace genetics {

// The largest year the birth-year and year-out fields take: the engine reads
// them as 16-bit whole numbers, so a larger one would reach it as another
// year. 0 is the year not known.
inline constexpr int kMaxYear = 32767;

// One animal line of the batch input file, field by field.
struct StudbookLine {
  std::string id;
  std::string sire;
  std::string dam;
  int sex = 0;
  std::string selected;
  std::string dead;
  int lineNo = 0;
  int sireLine = 0;
  int damLine = 0;
  int age = 0;
  int birthYear = 0;
  int yearOut = 0;
  std::string location;
  std::string localId;
  std::string otherId;
};

// Appends one animal line, CR LF ended, to out. The engine reads most fields
// by width, so a value that would not fit (and would shift every later field)
// is refused: *error then says why and out is unchanged.
bool writeToStudbook(std::string& out, const StudbookLine& line, std::string* error);

// message: why the file was not written.
struct BatchInputResult : kw::Result {
  BatchInputResult() { ok = false; }
  int16_t count = 0;      // the animal count written into line 2
};

// Writes <projectFolder>/<name>.tmp from the pedigree file project.geneticFile
// and, on success, sets model.nAdjust and the age tables of demog. On failure
// nothing is written or changed and the result holds a message for the user.
BatchInputResult readExchangeWriteStudbook2(const GenesProject& project, const std::string& name,
                                            GenesModel& model, DemographyLink& demog);

// The shell's SplitStr with trimming: every part loses its leading blanks, the
// last part its trailing blanks too, and an empty last part gives no part.
std::vector<std::string> splitTrim(std::string_view text, char delimiter);

}  // namespace genetics
