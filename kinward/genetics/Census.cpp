/*
 * Builds the census panel's two graphs from the table's rows and keeps the choice of which graph
 * is on show. Each graph takes column 0, the year, as its point labels and one series per chosen
 * column. A cell that does not read as a finite number within float range draws as 0.
 * prepCensusGraph draws both graphs and sets the by-sex graph on show; pickCensusGraph flips the
 * choice and answers the caption for the other graph.
 */
#include "genetics/Census.h"

#include <cmath>
#include <limits>

#include "textio.h"

namespace genetics {

const std::array<const char*, kCensusColumns>& censusHeadings() {
  static const std::array<const char*, kCensusColumns> h = {
      "Year", "Total", "Males", "Females", "UnkSex", "WildBorn", "CaptiveBorn", "UnkBirth"};
  return h;
}

namespace {

float cellValue(const std::string& text) {
  auto v = textio::parseDouble(text);
  // A value beyond float's range would not survive the cast, so it draws as 0 like a cell that is
  // not a number; "1e40" gives 0.
  if (!v || !std::isfinite(*v) || std::fabs(*v) > std::numeric_limits<float>::max()) return 0.0f;
  return static_cast<float>(*v);
}

CensusGraph graphOf(const std::vector<CensusRow>& rows, std::vector<std::string> legend,
                    const std::vector<int>& columns) {
  CensusGraph g;
  g.legend = std::move(legend);
  for (const CensusRow& r : rows) g.pointLabels.push_back(r[0]);
  for (int c : columns) {
    std::vector<float> s;
    for (const CensusRow& r : rows) s.push_back(cellValue(r[static_cast<size_t>(c)]));
    g.series.push_back(std::move(s));
  }
  return g;
}

}  // namespace

void CensusModel::prepCensus() {
  // A census not loaded from the project file draws no "Unknown" line the next time the graphs are
  // drawn; a loaded one keeps the flags it was read with.
  if (!censusLoaded) censusUnkSex = censusUnkBirth = false;
}

void CensusModel::prepCensusGraph() {
  censusByBirthType = false;
  drawnBySex = graphBySex();
  drawnByBirthType = graphByBirthType();
}

std::string CensusModel::pickCensusGraph() {
  censusByBirthType = !censusByBirthType;
  return pickCaption();
}

std::string CensusModel::pickCaption() const {
  return censusByBirthType ? "Show census graph by sex" : "Show census graph by birth type";
}

CensusGraph CensusModel::graphBySex() const {
  // Columns 1 to 4 are Total, Males, Females and UnkSex in the heading order; column 4 is drawn
  // only when the flag is set.
  if (censusUnkSex) return graphOf(rows, {"Total", "Males", "Females", "Unknown"}, {1, 2, 3, 4});
  return graphOf(rows, {"Total", "Males", "Females"}, {1, 2, 3});
}

CensusGraph CensusModel::graphByBirthType() const {
  // Columns 5 to 7 are WildBorn, CaptiveBorn and UnkBirth, so the by-birth-type graph skips
  // columns 2 to 4.
  if (censusUnkBirth) return graphOf(rows, {"Total", "WildBorn", "CaptiveBorn", "Unknown"}, {1, 5, 6, 7});
  return graphOf(rows, {"Total", "WildBorn", "CaptiveBorn"}, {1, 5, 6});
}

}  // namespace genetics
