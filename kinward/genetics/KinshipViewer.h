// The kinship viewer over the engine's kinship report (<project>.kin): for
// fewer than 200 animals the whole matrix is held as a grid; from 200 on only
// the animals' identifiers are held and each look-up reads the one value it
// needs from the file, because the full report grows with the square of the
// number of animals.
//
// Identifiers are the report's whole fields (with the "U" of partly unknown
// ancestry where the report has it) and are compared whole and exactly, so
// "12" never finds "120".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "genetics/ResultReaders.h"

namespace genetics {

inline constexpr int kKinGridLimit = 200;
inline constexpr int kKinColumnsPerBlock = 7;

class KinshipViewer {
 public:
  // setUpKinshipViewer: counts the animals and loads the grid or the lists.
  // On a bad file the viewer is empty and the result says why.
  kw::Result setUp(const std::string& path);
  void clear();

  int kinCount() const { return static_cast<int>(ids_.size()); }
  bool fullGrid() const { return kinCount() > 0 && kinCount() < kKinGridLimit; }
  // The identifiers in the report's order (the lists of either form).
  const std::vector<std::string>& ids() const { return ids_; }
  // The grid: N + 1 rows and columns, row 0 and column 0 the identifiers,
  // cell (r, c) the report's value text. Empty when the lists are used.
  const std::vector<std::vector<std::string>>& grid() const { return grid_; }
  // Pale-yellow cells: bands of five rows and columns after every five plain ones.
  static bool shaded(int row, int column);

  // The kinship of two identifiers; nullopt (with *error) when either is not
  // an animal of the report or the file no longer matches it.
  std::optional<float> getKinship(const std::string& id1, const std::string& id2,
                                  std::string* error = nullptr) const;
  // The caption under the lists: "Kinship = " and the value with 4 decimals;
  // "Kinship = " alone while either list has no selection (index -1).
  std::string kinshipCaption(int index1, int index2) const;

 private:
  std::optional<int> position(const std::string& id) const;
  std::string path_;
  std::vector<std::string> ids_;
  std::vector<std::vector<std::string>> grid_;
};

// countKinAnimals: the rows of the first block; nullopt when the file is missing.
std::optional<int> countKinAnimals(const std::string& path);

}  // namespace genetics
