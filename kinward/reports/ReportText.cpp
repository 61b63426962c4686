/*
 * Turns a grid source into plain text for the report. gridText writes every cell followed by a tab
 * and ends each row with a line feed. vsGridText and vsGridColumns share customGridText, which
 * quotes cells that are not numbers and puts two blanks after each cell. Only the column form also
 * puts a tab between cells. isNumericText decides the quoting with the C locale.
 */
#include "reports/ReportText.h"

#include <QAbstractItemModel>
#include <QLocale>

namespace reports {

// With a header, row 0 is the model's horizontal header and every model row moves down by one.
int ModelGrid::rows() const {
  if (!model_) return 0;
  return model_->rowCount() + (header_ ? 1 : 0);
}

int ModelGrid::cols() const { return model_ ? model_->columnCount() : 0; }

QString ModelGrid::textMatrix(int row, int col) const {
  if (!model_) return {};
  if (header_) {
    if (row == 0) return model_->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    --row;
  }
  return model_->data(model_->index(row, col), Qt::DisplayRole).toString();
}

std::optional<QString> gridText(const GridSource& grid) {
  const int rows = grid.rows(), cols = grid.cols();
  // Negative sizes give no text; a grid with no rows gives an empty string.
  if (rows < 0 || cols < 0) return std::nullopt;
  QString t;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      t += grid.textMatrix(r, c);
      t += u'\t';
    }
    t += u'\n';
  }
  return t;
}

namespace {

std::optional<QString> customGridText(const GridSource& grid, int rowCount, bool tabs) {
  const int rows = grid.rows(), cols = grid.cols();
  // A rowCount above the grid's rows fails, and 0 means all rows: with 5 rows, 0 gives 5 rows and
  // 6 gives nullopt.
  if (rows < 0 || cols < 0 || rowCount < 0 || rowCount > rows) return std::nullopt;
  if (rowCount == 0) rowCount = rows;
  QString t;
  for (int r = 0; r < rowCount; ++r) {
    for (int c = 0; c < cols; ++c) {
      // Row cells "a" and "1.5" with tabs become "a" in quotes, two blanks, a tab, 1.5, two
      // blanks, then a line feed.
      if (tabs && c > 0) t += u'\t';
      const QString cell = grid.textMatrix(r, c);
      if (isNumericText(cell))
        t += cell;
      else
        t += u'"' + cell + u'"';
      t += QStringLiteral("  ");
    }
    t += u'\n';
  }
  return t;
}

}  // namespace

std::optional<QString> vsGridText(const GridSource& grid, int rowCount) {
  return customGridText(grid, rowCount, false);
}

std::optional<QString> vsGridColumns(const GridSource& grid, int rowCount) {
  return customGridText(grid, rowCount, true);
}

bool isNumericText(const QString& text) {
  // The grids hold numbers as the program wrote them, never in the user's
  // regional form: under a comma setting "6.9" would be no number and
  // "0.920" a number of 920.
  const QLocale written = QLocale::c();
  const QString s = text.trimmed();
  if (s.isEmpty()) return false;
  bool ok = false;
  written.toDouble(s, &ok);
  if (ok) return true;
  // A leading plus sign is a number too.
  if (s.startsWith(u'+')) written.toDouble(s.mid(1), &ok);
  return ok;
}

// The check ignores case, so "Report.RTF" is kept; "notes" becomes "notes.rtf", and "a.rtf.bak"
// becomes "a.rtf.bak.rtf".
std::string withReportExtension(const std::string& path) {
  if (path.size() >= 4) {
    std::string end = path.substr(path.size() - 4);
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (end == ".rtf") return path;
  }
  return path + ".rtf";
}

}  // namespace reports
