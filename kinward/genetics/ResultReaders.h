// The readers of the analysis engine's text results in the project folder:
// the annual tally (.his), the genetic summary (.gen), the animal statistics
// (.dat), the founder statistics (.fdr), the inbreeding list (.inb), and the
// filter conditions of the studbook export; and what the genetics window
// shows of them (three result grids and the summary captions).
//
// The files are outside input: every reader checks line counts, field counts
// and numbers, and a bad file gives a message naming the file and line, with
// the caller's records left as they were.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "genetics/GenesProject.h"
#include "shell/Result.h"
#include "genetics/GenesRecords.h"

namespace genetics {


// <path> read into history: one element per year line, in file order.
kw::Result readHisFile(const std::string& path, HistoryRec& history);

// <path> read into summary. The file must hold its 20 leading lines.
kw::Result readGenFile(const std::string& path, GenSummaryRec& summary);

// <path> read into individuals: record 0 and the last record are empty, the
// animals are 1 .. N. FOKE is MK x 4 x fokeN. The line the engine writes when
// no animal is alive gives an empty table and a note in the message.
kw::Result readDatFile(const std::string& path, double fokeN, std::vector<IndividualRec>& individuals);

// <path> read into founders: record 0 is empty, the founders are 1 .. N. The
// engine's placeholder line for "no founder" gives no founder.
kw::Result readFdrFile(const std::string& path, std::vector<FounderRec>& founders);

// <path> (the inbreeding list) read into records holding ID, Sex, Age,
// Location, Known and F; the ID of a dead animal keeps its square brackets.
kw::Result readInbFile(const std::string& path, std::vector<IndividualRec>& rows);

// The lines the "other information" panel shows: the filter conditions copy
// <geneticFolder>/<projectName>.txt, or <geneticFolder>/exchange.txt when
// that is missing or empty; the first line skipped, at most eleven lines.
inline constexpr int kFilterConditionLabels = 11;
std::vector<std::string> readFilterConditions(const std::string& geneticFolder,
                                              const std::string& projectName);

// A result grid: row 0 holds the headings; every row has as many cells.
struct ResultGrid {
  std::vector<std::string> headings;
  std::vector<int> widthsTwips;
  std::vector<std::vector<std::string>> rows;   // data rows 1 .. n, without the heading row
};

// Fixed-pattern numbers of the grids and labels: "0.0000" is format(v, 4).
std::string formatFixed(double value, int decimals);

ResultGrid fillFounderGrid(const std::vector<FounderRec>& founders);
// Animals whose mean kinship is 0.5 or more show "---" from "Vx" to "FOKE".
ResultGrid fillIndividualGrid(const std::vector<IndividualRec>& individuals);
ResultGrid fillInbreedingGrid(const std::vector<IndividualRec>& rows);

// Captions by control name. The genetics window's own labels are named as
// they are ("lblGD"); the overview panel's labels are prefixed "frmPVW.".
using Captions = std::map<std::string, std::string>;

struct SummaryCounts {
  int numOffspring = 0;
  int nAdjust = 0;
  int culled = 0;      // rows of the removal list
  int numPairs = 0;
};
Captions fillSummaryLabels(const GenSummaryRec& s, const SummaryCounts& counts);

// The current effective size the overview panel shows: the first word of NeCurrentLine.
std::string currentNe(const GenSummaryRec& s);

}  // namespace genetics
