// The demography's two blocks of the project file.
//
// The start-up block (after demogInitDone): "CURRENTFILESMALEFEMALE:", the
// male and female report paths, numAgeClasses, 24 pairs of a tag and a line
// of n values (the age distribution and its change, the observed qx and mx
// and their sample sizes, px and lx of both tables, the model mx, vx), the
// two smoothing counts, the 30-day text, six growth rates, the two observed
// generation times, "FILEINFORMATION:" and the five header texts.
//
// The DEMOG block (after demogDone): ex of both sexes, the model lambdas,
// ten sizes and generation times, the stable distributions (when
// ageDistEdited), numYears, each sex's projection series (when projected),
// the plan (when planImposed) and the animals of unknown age.
//
// A values line holds its values each followed by one blank. Every number
// is written with '.'. Tags are checked when read, and counts are bounded
// before they size anything: a damaged block is refused with the line where
// it went wrong (kw::ProjectFileError).
#pragma once

#include "demography/DemogModel.h"
#include "demography/DemogState.h"
#include "shell/ProjectFileStream.h"

namespace demography {

void writeStartBlock(kw::ProjectFileWriter& w, const DemogState& s);
void readStartBlock(kw::ProjectFileReader& r, DemogState& s);

void writeDemogBlock(kw::ProjectFileWriter& w, const DemogState& s, const DemogModel::SavedSeries& series);
void readDemogBlock(kw::ProjectFileReader& r, DemogState& s);

// The values line of entries 0 to count - 1 ("1 0.5 2 ").
std::string valuesLine(const float* values, std::size_t count);

// Entries 0 to n - 1 of the table as a values line gives them back when
// read; the other entries are kept.
Table asSaved(const Table& table, int n);
// A value as a values line gives it back (to seven significant digits).
// The model keeps its tables and typed values so, that a project opened
// again works out the very figures it showed before it was saved.
float asSaved(float v);
void keepAsSaved(std::vector<float>& values);

}  // namespace demography
