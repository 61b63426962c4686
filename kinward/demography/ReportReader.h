// The two demographic data files (one per sex, *.prn life-table reports of
// the outside studbook program) and the 30-day summary exch30d.txt.
//
// A report: title line; common name; lines up to the sex line (first six
// characters "female", any case), the line before it being the species;
// header lines up to the column-title line (first six characters "Number");
// one skipped line; data rows until a line that is blank; in the female file
// the filter conditions after that. Data rows hold Number Alive, Qx, Mx, the
// age class ("0- 1" counts as two fields up to "8- 9"), and the two sample
// sizes. A file with fewer than nine rows counts as ten rows, the missing
// classes being 0. The male file is read from its column-title line on.
//
// The reader reads both files whole before it returns anything: a file that
// does not follow the layout is refused with a message naming the file and
// the fault, and the caller's state stays as it was.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "demography/LifeTable.h"

namespace demography {

// One sex's columns, indexed by age class.
struct SexReport {
  Table Ax{};         // Number Alive
  Table Qx{};
  Table Mx{};
  Table QxSample{};
  Table MxSample{};
  int rows = 0;       // the row count by the reader's rule
};

struct DemogReport {
  SexReport female, male;
  int numAgeClasses = 0;   // the larger row count; the other sex padded with 0
  std::string commonName, species;
  std::string dataExported, compiledBy, dataCurrent, scopeOfData;
  std::string filterConditions;   // each item followed by two blanks
};

// At most this many data rows (age classes 0 to 199): every table holds the
// classes 0 to 200, and class n takes the qx tail.
inline constexpr int kMaxReportRows = 200;

// The exports are printed reports whose lines stay well under a hundred
// characters; a line past this length is no report line, and one of a few
// megabytes would otherwise reach the labels and the project file whole.
inline constexpr std::size_t kMaxReportLine = 4096;

// The living animals of one population, both sexes and every class: the
// program's population total is a 16-bit count.
inline constexpr double kMaxLivingAnimals = 32767;

// Reads both reports. nullopt and *error (a message for the keeper) when a
// file can't be read or does not follow the layout: a line longer than
// kMaxReportLine, or a value outside its range (Number Alive and the sample
// sizes 0 or more, the living animals of both files together at most
// kMaxLivingAnimals, Qx 0 to 1, Mx 0 or more).
std::optional<DemogReport> readDemogReports(const std::string& femalePath, const std::string& malePath,
                                            std::string* error);
// The same over the files' bytes (what the file reader uses).
std::optional<DemogReport> parseDemogReports(const std::string& femaleBytes, const std::string& maleBytes,
                                             std::string* error);

struct Summary30 {
  std::string mort30d, currentBirths, currentDeaths;
};
// The 30-day summary's three texts from the file's bytes. A line longer than
// kMaxReportLine refuses the whole summary: all texts empty, and *error
// names the line.
Summary30 parseSummary30(const std::string& bytes, std::string* error = nullptr);
// exch30d.txt in the genetic data folder (name matched in any case); all
// texts empty when the file is missing or empty. A summary refused as above
// gives empty texts too, and *error names the file and the line.
Summary30 readSummary30(const std::string& geneticFolder, std::string* error = nullptr);

}  // namespace demography
