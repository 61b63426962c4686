// The census panel's table (one row per year: counts by sex and by birth
// type) and the two graphs drawn from it. The rows come only from the
// project file; a result load marks them as not loaded.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace genetics {

inline constexpr int kCensusColumns = 8;
using CensusRow = std::array<std::string, kCensusColumns>;

// "Year", "Total", "Males", "Females", "UnkSex", "WildBorn", "CaptiveBorn", "UnkBirth".
const std::array<const char*, kCensusColumns>& censusHeadings();

struct CensusGraph {
  std::vector<std::string> legend;              // one text per series
  std::vector<std::string> pointLabels;         // the years
  std::vector<std::vector<float>> series;       // series[s][point]
  std::string bottomTitle = "Year";
  std::string leftTitle = "# Animals";
};

struct CensusModel {
  std::vector<CensusRow> rows;   // the table's rows 1 .. n (the heading row is not held)
  bool censusLoaded = false;
  bool censusUnkSex = false;     // the by-sex graph also draws "Unknown"
  bool censusUnkBirth = false;   // the by-birth-type graph also draws "Unknown"
  bool censusByBirthType = false;
  // The two graphs on show, as the last read of the census drew them: a
  // census marked not loaded keeps them, "Unknown" lines and all.
  CensusGraph drawnBySex;
  CensusGraph drawnByBirthType;

  // After "New Data" and after each result load (censusLoaded already cleared).
  // The table and the graphs drawn stay as they are.
  void prepCensus();
  // The restore's end: both graphs drawn from the table, the by-sex graph on show.
  void prepCensusGraph();
  // The switch button: shows the other graph; answers the button's new caption.
  std::string pickCensusGraph();
  std::string pickCaption() const;

  // A cell that is not a number draws as 0.
  CensusGraph graphBySex() const;
  CensusGraph graphByBirthType() const;
};

}  // namespace genetics
