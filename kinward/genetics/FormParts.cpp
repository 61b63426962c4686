/*
 * Builds and fills the read-only grids in which the genetics windows show results, and the small
 * send-to-report button. setUpResultGrid fixes the headings, the design widths in twips and the
 * row height. fillResultGrid then replaces every cell from a ResultGrid, with repaints held off
 * until all rows and widths are set.
 */
#include "genetics/FormParts.h"

#include <QHeaderView>
#include <algorithm>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

#include "genetics/ResultReaders.h"

namespace genetics {

QToolButton* sendButton(const char* name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  b->setToolTip("Send to the report");
  b->setAutoRaise(false);
  return b;
}

void setUpResultGrid(QTableWidget* grid, const std::vector<std::string>& headings,
                     const std::vector<int>& widthsTwips) {
  grid->setColumnCount(static_cast<int>(headings.size()));
  QStringList h;
  for (const auto& s : headings) h << qs(s);
  grid->setHorizontalHeaderLabels(h);
  // Only as many columns as there are widths get a design width; a column beyond the list keeps
  // the grid's default.
  for (size_t c = 0; c < widthsTwips.size(); ++c) grid->setColumnWidth(int(c), twips(widthsTwips[c]));
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(twips(260));
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->horizontalHeader()->setSectionsClickable(true);
  grid->horizontalHeader()->setHighlightSections(false);
}

void fillResultGrid(QTableWidget* grid, const ResultGrid& g) {
  grid->setUpdatesEnabled(false);
  // clearContents drops the old items but keeps the headings, so a refill needs no new set-up.
  grid->clearContents();
  grid->setRowCount(static_cast<int>(g.rows.size()));
  for (size_t r = 0; r < g.rows.size(); ++r)
    for (size_t c = 0; c < g.rows[r].size(); ++c)
      grid->setItem(int(r), int(c), new QTableWidgetItem(QString::fromLatin1(g.rows[r][c].c_str())));
  // The design's widths, widened where this font needs more for a heading or a value.
  for (int c = 0; c < grid->columnCount(); ++c) {
    // A column without a design width uses its present width as the floor. With 1500 twips, twips
    // gives (1500+7)/15 = 100 pixels: content needing 80 pixels still gets 100, and content
    // needing 130 gets 130.
    const int design = c < int(g.widthsTwips.size()) ? twips(g.widthsTwips[size_t(c)]) : grid->columnWidth(c);
    grid->resizeColumnToContents(c);
    grid->setColumnWidth(c, std::max(design, grid->columnWidth(c)));
  }
  grid->setUpdatesEnabled(true);
}

}  // namespace genetics
