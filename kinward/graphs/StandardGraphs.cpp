/*
 * Turns the genetics tables into StandardGraph answers for the Graph menu and hands them to
 * Graphs. Each builder first checks that there is enough to draw, and answers a message when there
 * is not. It then fills the labels and one or more series in step, each ending with an empty label
 * and a 0 value. Tally years in which no animal was counted become NaN gaps. drawStandard is the
 * one part that touches the windows, and it routes by kind.
 */
#include "graphs/StandardGraphs.h"

#include "graphs/Graphs.h"

#include <limits>

namespace graphs {

namespace {

StandardGraph message(const std::string& text) {
  StandardGraph g;
  g.kind = StandardGraph::Kind::Message;
  g.message = text;
  return g;
}

StandardGraph graphOf(int type, const char* title, const char* left, const char* bottom) {
  StandardGraph g;
  g.kind = StandardGraph::Kind::Graph;
  g.graphType = type;
  g.title = title;
  g.leftTitle = left;
  g.bottomTitle = bottom;
  return g;
}

// A cell that is not a number counts as 0, as in the census panel's graphs.
float cellValue(const std::string& text) { return QString::fromStdString(text).trimmed().toFloat(); }

}  // namespace

// An index past the end of either array counts as a counted year, so a short tally gives real
// values, not gaps.
bool noAnimalsCounted(const genetics::HistoryRec& h, size_t year) {
  // Such a year carries no gene diversity, inbreeding or genome
  // equivalents: the tally writes 0, 1 and 0.5 there.
  return year < h.livingDesc.size() && year < h.GD.size() && h.livingDesc[year] == 0 && h.GD[year] == 0;
}

StandardGraph tallyGraph(const genetics::HistoryRec& h, TallyColumn column) {
  // Founders has no float column: floats stays null, and the integer h.founders is both
  // size-checked and plotted, never as a gap.
  const std::vector<float>* floats = nullptr;
  const char* title = "";
  const char* left = "";
  switch (column) {
    case TallyColumn::GD: floats = &h.GD, title = "Genetic Diversity vs. Time", left = "GD"; break;
    case TallyColumn::Founders: title = "Number of Founders vs. Time", left = "# Founders"; break;
    case TallyColumn::FGE: floats = &h.FGE, title = "Founder Genome Equivalents vs. Time", left = "f.g.e."; break;
    case TallyColumn::MeanF: floats = &h.meanF, title = "Mean Inbreeding vs. Time", left = "Inbreeding (F)"; break;
  }
  const size_t n = h.year.size();
  // The arrays are parallel; a tally whose column is shorter than its years
  // was not read whole.
  if (n == 0 || (floats ? floats->size() : h.founders.size()) < n) return message(kInsufficientToDraw);
  StandardGraph g = graphOf(kLine, title, left, "Year");
  GraphSet set;
  // Worked example: years {2000, 2001}, GD {0.9, 0} and livingDesc {5, 0} give the labels "2000",
  // "2001" and "", and the values 0.9, NaN and 0.
  for (size_t i = 0; i < n; ++i) {
    g.labels.push_back(QString::number(h.year[i]));
    // An empty year is left out, a gap in the line. Its count of founders,
    // 0, is one.
    if (floats && noAnimalsCounted(h, i)) set.values.push_back(std::numeric_limits<float>::quiet_NaN());
    else set.values.push_back(floats ? (*floats)[i] : static_cast<float>(h.founders[i]));
  }
  g.labels.push_back(QString());
  set.values.push_back(0);
  g.series.push_back(std::move(set));
  return g;
}

StandardGraph founderGraph(const std::vector<genetics::FounderRec>& founders, FounderStat stat) {
  // Fewer than two records means there is no founder after the empty record 0.
  if (founders.size() < 2) return message(kInsufficientToDraw);
  StandardGraph g;
  switch (stat) {
    case FounderStat::Representation:
      g = graphOf(kBar, "Founder Representation", "Representation", "Founder ID");
      break;
    case FounderStat::Contribution: g = graphOf(kBar, "Founder Contributions", "Contribution", "Founder ID"); break;
    case FounderStat::Descendants: g = graphOf(kBar, "Descendants per Founder", "Descendants", "Founder ID"); break;
    case FounderStat::Retention: g = graphOf(kBar, "Founder Allele Retention", "Allele Retention", "Founder ID"); break;
    case FounderStat::PotentialRetention:
      g = graphOf(kBar, "Potential Founder Allele Retention", "Retention", "Founder ID");
      break;
  }
  GraphSet set;
  // Starts at 1 to skip the empty record 0, and pushes one label and one value for each founder,
  // so the two stay in step.
  for (size_t k = 1; k < founders.size(); ++k) {
    const genetics::FounderRec& f = founders[k];
    g.labels.push_back(QString::fromStdString(f.ID));
    float v = 0;
    switch (stat) {
      case FounderStat::Representation: v = f.Repres; break;
      case FounderStat::Contribution: v = f.Contrib; break;
      case FounderStat::Descendants: v = static_cast<float>(f.Desc); break;
      case FounderStat::Retention: v = f.Retent; break;
      case FounderStat::PotentialRetention: v = f.PotRet; break;
    }
    set.values.push_back(v);
  }
  g.labels.push_back(QString());
  set.values.push_back(0);
  g.series.push_back(std::move(set));
  return g;
}

StandardGraph meanKinshipHistogram(const std::vector<genetics::IndividualRec>& individuals) {
  // Fewer than three records leaves no animal between the empty first and last records. The loop
  // takes indices 1 to size() - 2, and these values are counted into 20 classes.
  if (individuals.size() < 3) return message(kInsufficientToDraw);
  StandardGraph g;
  g.kind = StandardGraph::Kind::Histogram;
  g.title = "Mean Kinship";
  g.leftTitle = "# Animals";
  g.bottomTitle = "Mean Kinship";
  g.classes = 20;
  for (size_t i = 1; i + 1 < individuals.size(); ++i) g.values.push_back(individuals[i].MK);
  return g;
}

StandardGraph censusGraph(const genetics::CensusModel& census, int arg) {
  if (!census.censusLoaded) return message(kNoCensus);
  const char* title = arg == -1 ? "Total Census Data" : arg == 0 ? "Male Census Data" : "Female Census Data";
  // Any other arg answers a default StandardGraph of Kind::Nothing, which drawStandard ignores.
  if (arg < -1 || arg > 1) return {};
  StandardGraph g = graphOf(kLine, title, "# Animals", "Year");
  // Total, males, females, unknown sex: columns 1 to 4.
  std::vector<GraphSet> sets(4);
  bool unknowns = false;
  // In each row, column 0 is the year label and columns 1 to 4 are the counts. Unknowns is set as
  // soon as any row's column 4 is above 0.
  for (const genetics::CensusRow& row : census.rows) {
    g.labels.push_back(QString::fromStdString(row[0]));
    for (size_t c = 0; c < 4; ++c) sets[c].values.push_back(cellValue(row[c + 1]));
    if (cellValue(row[4]) > 0) unknowns = true;
  }
  g.labels.push_back(QString());
  for (GraphSet& s : sets) s.values.push_back(0);
  if (arg == -1) {
    const char* names[] = {"Total", "Males", "Females", "Unknowns"};
    for (size_t c = 0; c < 4; ++c) sets[c].name = names[c];
    // Unknowns is the last of the four sets, so pop_back drops only that series.
    if (!unknowns) sets.pop_back();
    g.series = std::move(sets);
  } else {
    // arg 0 takes sets[1], the males of column 2, and arg 1 takes sets[2], the females of column
    // 3. This single series is given no name.
    g.series.push_back(std::move(sets[arg == 0 ? 1 : 2]));
  }
  return g;
}

void drawStandard(Graphs& graphs, const StandardGraph& g) {
  switch (g.kind) {
    case StandardGraph::Kind::Nothing: return;
    case StandardGraph::Kind::Message: graphs.showMessage(g.message); return;
    case StandardGraph::Kind::Histogram:
      graphs.plotHistogram(g.values, g.classes, g.title, g.leftTitle, g.bottomTitle);
      return;
    case StandardGraph::Kind::Graph:
      // plotGraph takes no labels, so the point labels are put into the store before it is called.
      graphs.store().graphLabels = g.labels;
      graphs.plotGraph(g.graphType, g.title, g.leftTitle, g.bottomTitle, g.useLabels, g.series);
      return;
  }
}

}  // namespace graphs
