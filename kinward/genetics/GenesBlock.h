// The genetics block of the project file (after "GENES:" and genesDone) and
// the pairing file <project>.prs written with it.
//
// The block keeps the option letters and texts, the accepted pairs and
// removals, the animals moved out of the selection, a few summary captions,
// the FOKE population figure and the census table; not the results, which
// are reloaded from the result files when the project is set up.
//
// List lines hold their elements joined by ","; census rows hold their cells
// separated by blanks. So that an element or a cell holding a separator (or
// nothing at all) reads back exactly, such characters are written as %XX
// (two hexadecimal digits) and an empty element or cell as a lone "%".
// Elements and cells of ordinary text are written as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "genetics/Census.h"
#include "genetics/GenesRecords.h"
#include "shell/ProjectFileStream.h"

namespace genetics {

// What the block holds, as written or as read.
struct GenesBlockState {
  bool genesReload = true;
  int16_t nAdjust = 0;
  std::string lblCurrentNe;   // NeCurrentLine when written; the caption when read
  std::string lblNeNRatio;
  std::string lblGD;          // the summary's GD, read back as the caption's text
  std::string studbookName;
  std::string kincalcFlags;
  std::string kinlibFlags;
  std::string txtGenedrop;
  std::string txtLitter = "1";
  int16_t litterSize = 1;
  TextList pairIDs{""};
  IntList pairOffspring{0};
  TextList cullIDs{""};
  TextList deselected1{""}, deselected2{""}, deselected3{""}, deselected4{""};
  bool pairsSaved = false;
  bool cullsSaved = false;
  double fokeN = -1.0;
  bool censusLoaded = false;
  bool censusUnkSex = false;
  bool censusUnkBirth = false;
  std::vector<CensusRow> census;
};

// Writes the block (the shell has written "GENES:" and genesDone).
void writeGenesBlock(kw::ProjectFileWriter& w, const GenesBlockState& s);
// Reads the block; throws kw::ProjectFileError (with its line) for a block
// that does not follow the layout or holds values out of range.
GenesBlockState readGenesBlock(kw::ProjectFileReader& r);

// The pairs' offspring entries as saved: each count as it stands, and each
// mating's first offspring numbered as the replay of the saved pairs numbers
// it in a session of its own (the earlier matings' counts added up). The
// library numbers offspring once per process and never reuses a number, so
// the numbers of the session on show depend on what else this process did;
// saved so, an unchanged project saves the same bytes again after opening.
IntList savedOffspringNumbers(const IntList& pairOffspring);

// The escapes of list elements and census cells.
std::string escapeElement(std::string_view text);
std::string escapeCell(std::string_view text);
// False for a malformed escape.
bool unescape(std::string_view text, std::string& out);

// Rewrites <folder>/<name>.prs from the pairs: one line per pair, sire,
// " x ", dam, one blank and the offspring count; CR LF; replaced atomically.
// Without pairs the file is removed, so that it never lists undone pairs.
bool writePairs(const std::string& path, const TextList& pairIDs, const IntList& pairOffspring,
                std::string* error);

}  // namespace genetics
