// The standard graphs of the Graph menu over the genetics workspace's
// tables: each builder reads the tables as they stand and answers what to
// draw (series, point labels, titles) or the message to show instead.
// Plain C++ over the records; drawStandard hands the answer to the graph
// windows. The builders keep nothing, so a graph asked for after the
// project was closed or before the analysis ran sees the empty tables.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "genetics/Census.h"
#include "genetics/GenesRecords.h"
#include "graphs/GraphDrawing.h"

namespace graphs {

class Graphs;

inline const std::string kNoCensus = "No census data have been exported from Studline";

struct StandardGraph {
  enum class Kind { Nothing, Message, Graph, Histogram };
  Kind kind = Kind::Nothing;
  std::string message;                 // Kind::Message
  int graphType = kLine;               // Kind::Graph
  QString title, leftTitle, bottomTitle;
  bool useLabels = true;
  std::vector<GraphSet> series;        // each with its spare element
  std::vector<QString> labels;         // with the spare element
  std::vector<float> values;           // Kind::Histogram: the values to count
  int classes = 0;
};

// The columns of the annual tally that have a graph.
enum class TallyColumn { GD, Founders, FGE, MeanF };
StandardGraph tallyGraph(const genetics::HistoryRec& history, TallyColumn column);
// A year of the annual tally in which no animal was counted: its gene
// diversity, genome equivalents and inbreeding are no figures to plot.
bool noAnimalsCounted(const genetics::HistoryRec& history, size_t year);

enum class FounderStat { Representation, Contribution, Descendants, Retention, PotentialRetention };
// founders: record 0 empty, founders 1 .. size() - 1.
StandardGraph founderGraph(const std::vector<genetics::FounderRec>& founders, FounderStat stat);

// individuals: records 0 and size() - 1 empty.
StandardGraph meanKinshipHistogram(const std::vector<genetics::IndividualRec>& individuals);

// arg -1 every sex (unknowns only when counted), 0 males, 1 females.
StandardGraph censusGraph(const genetics::CensusModel& census, int arg);

// Shows the answer: the message, or the graph previewed in the options dialog.
void drawStandard(Graphs& graphs, const StandardGraph& g);

}  // namespace graphs
