// The texts the report inserter appends for grids, built apart from any
// widget: every cell of a grid followed by a tab, or the custom grid's form
// with numbers bare and other cells quoted.
#pragma once

#include <QString>
#include <optional>
#include <string>

class QAbstractItemModel;

namespace reports {

// A grid as the inserter reads it: rows and columns counted from the top
// row, the header row included, and each cell's text.
class GridSource {
 public:
  virtual ~GridSource() = default;
  virtual int rows() const = 0;
  virtual int cols() const = 0;
  virtual QString textMatrix(int row, int col) const = 0;
};

// A table model as a grid. With a header row, row 0 holds the model's
// horizontal header texts and the model's rows follow.
class ModelGrid : public GridSource {
 public:
  explicit ModelGrid(const QAbstractItemModel* model, bool headerRow = false)
      : model_(model), header_(headerRow) {}
  int rows() const override;
  int cols() const override;
  QString textMatrix(int row, int col) const override;

 private:
  const QAbstractItemModel* model_;
  bool header_;
};

// Every cell followed by a tab, the last of the row included; every row
// ended by a line feed. nullopt when the grid's size is negative.
std::optional<QString> gridText(const GridSource& grid);

// The first rowCount rows (0: all), each cell followed by two blanks, a cell
// that is not a number in double quotes, every row ended by a line feed.
// nullopt when rowCount is negative or beyond the grid's rows.
std::optional<QString> vsGridText(const GridSource& grid, int rowCount);
// The same with a tab between the cells of a row, so that the report can
// set them in columns; every cell and its two blanks stay as they are.
std::optional<QString> vsGridColumns(const GridSource& grid, int rowCount);

// A number as the program writes numbers, with '.' for the decimals whatever
// the regional setting: blanks around it, a sign, ',' between groups of
// digits and an exponent allowed; an empty text is not one.
bool isNumericText(const QString& text);

// A report path always ends in ".rtf": the path as it is when it does (in
// any case), else with ".rtf" added.
std::string withReportExtension(const std::string& path);

}  // namespace reports
