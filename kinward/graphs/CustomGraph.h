// The custom graph builder's model: its data sets, the check that the sets
// chosen share an x axis, the interval boxes' check, and the graph store
// built for a line graph, sorted or not, against the sets' natural axis or
// against another set. Plain C++ over the workspaces' tables; the window
// is frmGraphCustom.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "genetics/GenesRecords.h"
#include "graphs/GraphDrawing.h"

namespace graphs {

inline const std::string kCommonAxis = "Please select data sets that can be plotted on a common x-axis!";
inline const std::string kSelectOne = "You must select at least one data set to plot!";
inline const std::string kSingleForHistogram = "You can only plot single variables for a frequency histogram!";
inline const std::string kInsufficientToPlot = "You have insufficient data to draw this plot at the current time!";
inline const std::string kEnterNumber = "Please enter a number!";
inline const std::string kNumberInRange = "Please enter a number between 5 and 50!";

// The x axis a data set's values stand on.
enum Category { kNoCategory = -1, kAgeClasses = 0, kProjectionYears = 1, kAnimals = 2, kTallyYears = 3, kFounders = 4 };

struct CustomDataSet {
  const char* text;
  int category;
};
// The 36 data sets in the list's order; a set's number is its index.
const std::vector<CustomDataSet>& customDataSets();

// Where the data sets' values come from. A null table has not been loaded.
struct CustomSources {
  const genetics::HistoryRec* history = nullptr;
  const std::vector<genetics::FounderRec>* founders = nullptr;      // record 0 empty
  const std::vector<genetics::IndividualRec>* individuals = nullptr;  // records 0 and last empty
  // The demography's sets 0 to 17 in list order, each its age classes or
  // projected years and the spare entry after them; empty while the
  // workspace has no demographic data.
  std::vector<std::vector<float>> demography;
};

// A data set's values, one per entry of its table (NaN, a gap, for a tally
// year with no animals); nullopt when the set cannot be built (its table
// not loaded or empty, or relative mean kinship with every mean kinship 0).
std::optional<std::vector<float>> customValues(int set, const CustomSources& sources);
// The labels of a category's points (age classes and projection years are
// numbered from 0, count of them given); nullopt as for customValues.
std::optional<std::vector<QString>> categoryLabels(int category, const CustomSources& sources, size_t count);

// The selection walked in list order: the category of the last selected
// set, and whether the sets mix categories.
struct SelectionCheck {
  int category = kNoCategory;
  bool mixed = false;
};
SelectionCheck checkSelection(const std::vector<int>& selected);
QString xAxisName(int category);

// An interval box's text: the number of classes, or the message to show.
struct Intervals {
  int classes = 0;
  std::string message;
};
Intervals checkIntervals(const QString& text);

// Sorts values[low..high] ascending; every swap of two values is also
// handed to swapped, for what must move with them.
void quickSort2(std::vector<float>& values, int low, int high, const std::function<void(int, int)>& swapped);

// A line graph of the selected sets (list order), against the set
// `against` (-1: the sets' own axis): the store filled, or the message.
struct CustomLine {
  std::string message;
  GraphStore store;
  QString leftTitle;
  QString xTitle;
  bool useLabels = false;
  bool plotAgainst = false;
};
CustomLine buildCustomLine(const std::vector<int>& selected, int against, bool sorted, const CustomSources& sources);

}  // namespace graphs
