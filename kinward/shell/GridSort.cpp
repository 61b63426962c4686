/*
 * Sorts a QTableWidget's rows in place by one column and gives the keyboard a menu for heading
 * sorts. Both sort entry points collect the column's text together with each row's original index,
 * let kw::SortRows order them, then take every item out and put it back at its new row.
 * SortByLabel flips the order through the label's Tag property; SortByHeader picks the order from
 * the texts in the first and last rows. SortByHeadingOnKey builds a "Sort by" menu on the context
 * key and hands the chosen column to the caller.
 */
#include "shell/GridSort.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTableWidget>
#include <string>
#include <vector>

#include "shell/Helpers.h"
#include "shell/KeyConventions.h"

namespace gridsort {

namespace {

std::string cellText(const QTableWidget* g, int r, int c) {
  const QTableWidgetItem* it = g->item(r, c);
  return it ? it->text().toStdString() : std::string();
}

// Reorders the rows with the generic sort; the items move whole, so their
// colours go with them.
void sortRows(QTableWidget* grid, int column, kw::SortOrder order) {
  const int rows = grid->rowCount(), cols = grid->columnCount();
  std::vector<std::vector<std::string>> keys(static_cast<size_t>(rows));
  // Each key row is {cell text, original row number}; the stable sort keeps rows with equal cells
  // in their first order, and stoi below reads back where each row came from.
  for (int r = 0; r < rows; ++r) keys[size_t(r)] = {cellText(grid, r, column), std::to_string(r)};
  kw::SortRows(keys, 0, order, 0);
  std::vector<std::vector<QTableWidgetItem*>> items(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) items[size_t(r)].push_back(grid->takeItem(r, c));
  for (int r = 0; r < rows; ++r) {
    const auto& from = items[size_t(std::stoi(keys[size_t(r)][1]))];
    for (int c = 0; c < cols; ++c)
      if (from[size_t(c)]) grid->setItem(r, c, from[size_t(c)]);
  }
}

}  // namespace

void SortByLabel(QTableWidget* grid, QLabel* label, int column, QLabel* indicator) {
  if (!grid || !label || grid->rowCount() < 1 || column < 0 || column >= grid->columnCount()) return;
  grid->setUpdatesEnabled(false);
  const bool sorting = grid->isSortingEnabled();
  // The widget's own sorting is turned off so setItem does not reorder rows partway through;
  // updates are off so the grid is not repainted at every move, and both are restored afterwards.
  grid->setSortingEnabled(false);
  // The column is selected over every row while the rows are put in order.
  const auto mode = grid->selectionMode();
  grid->setSelectionMode(QAbstractItemView::MultiSelection);
  grid->clearSelection();
  grid->setRangeSelected(QTableWidgetSelectionRange(0, column, grid->rowCount() - 1, column), true);
  // A Tag reading 1 gives a descending sort and the new Tag "2"; any other Tag, including none,
  // gives ascending and "1", so each click turns the order round.
  const kw::LabelSort step = kw::SortByLabelStep(label->property("Tag").toString().toStdString());
  sortRows(grid, column, step.order);
  label->setProperty("Tag", QString::fromStdString(step.newTag));
  grid->setSelectionMode(mode);
  grid->setSortingEnabled(sorting);
  grid->setUpdatesEnabled(true);
  grid->setCurrentCell(0, column);
  if (indicator)
    indicator->setText(QString::fromStdString(kw::SortByLabelStatus(label->text().toStdString())));
}

void SortByHeader(QTableWidget* grid, int column, bool showCaption, QLabel* indicator) {
  if (!grid || column < 0 || column >= grid->columnCount() || grid->rowCount() < 1) return;
  // The current cell is restored by position, so after the sort it lies on the same row number,
  // which may now hold other data.
  const int row = grid->currentRow(), col = grid->currentColumn();
  grid->setUpdatesEnabled(false);
  const kw::SortOrder order =
      kw::SortByHeaderOrder(cellText(grid, 0, column), cellText(grid, grid->rowCount() - 1, column));
  sortRows(grid, column, order);
  grid->setUpdatesEnabled(true);
  if (row >= 0 && col >= 0) grid->setCurrentCell(row, col);
  if (showCaption && indicator) {
    const QTableWidgetItem* h = grid->horizontalHeaderItem(column);
    indicator->setText(QString::fromStdString(kw::SortByHeaderStatus(h ? h->text().toStdString() : "")));
  }
}

void SortByHeadingOnKey(QTableWidget* grid, std::function<void(int)> sortBy) {
  kw::opensPopUpByKey(grid, [grid, sortBy = std::move(sortBy)](QPoint at) {
    QMenu menu(grid);
    menu.setObjectName("sortMenu");
    QAction* current = nullptr;
    // Hidden columns get no entry; headerless columns are offered by their 1-based number.
    for (int c = 0; c < grid->columnCount(); ++c) {
      if (grid->isColumnHidden(c)) continue;
      const QTableWidgetItem* h = grid->horizontalHeaderItem(c);
      QAction* a = menu.addAction("Sort by " + (h ? h->text() : QString::number(c + 1)));
      a->setData(c);
      // The first visible column is the fallback, replaced when the loop reaches the current
      // column.
      if (c == grid->currentColumn() || !current) current = a;
    }
    if (!current) return;
    menu.setActiveAction(current);
    // menu.exec runs its own event loop, during which the grid may be deleted; the QPointer shows
    // whether it still exists.
    QPointer<QTableWidget> alive(grid);
    QAction* chosen = menu.exec(grid->mapToGlobal(at), current);
    if (!alive) return;
    // The keyboard goes back to the grid, also where no window manager
    // hands it back as the menu closes.
    grid->activateWindow();
    grid->setFocus(Qt::PopupFocusReason);
    // Escape leaves chosen null, so nothing is sorted.
    if (chosen) sortBy(chosen->data().toInt());
  });
}

}  // namespace gridsort
