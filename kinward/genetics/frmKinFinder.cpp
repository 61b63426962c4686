/*
 * Fills two lists from the identifiers in row 0 of a kinship grid, columns 1 onward, and shows the
 * grid cell at the chosen pair. List row k stands for grid column k + 1, and the same number is
 * used as grid row k + 1, so the grid's rows must follow the same order as its columns. Only a
 * pointer to the grid is kept, and fill must run before any choice can show a value.
 */
#include "genetics/frmKinFinder.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "genetics/ResultReaders.h"
#include "textio.h"

namespace genetics {

frmKinFinder::frmKinFinder(QWidget* parent) : QDialog(parent) {
  setObjectName("frmKinFinder");
  setWindowTitle("Kinship Finder");
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel("Individual 1", this), 0, 0);
  g->addWidget(new QLabel("Individual 2", this), 0, 1);
  listInd1 = new QListWidget(this);
  listInd1->setObjectName("listInd1");
  listInd2 = new QListWidget(this);
  listInd2->setObjectName("listInd2");
  g->addWidget(listInd1, 1, 0);
  g->addWidget(listInd2, 1, 1);
  auto* how = new QLabel(
      "Select one animal from each of the lists at left and their kinship will be displayed below.", this);
  how->setWordWrap(true);
  g->addWidget(how, 1, 2);
  // This caption is replaced by chosen() as soon as fill selects the first rows.
  lblKinFound = new QLabel("Kinship = 0.5000", this);
  lblKinFound->setObjectName("lblKinFound");
  QFont f = lblKinFound->font();
  f.setBold(true);
  lblKinFound->setFont(f);
  g->addWidget(lblKinFound, 2, 0, 1, 2);
  Command1 = new QPushButton("Close", this);
  Command1->setObjectName("Command1");
  g->addWidget(Command1, 2, 2);
  connect(listInd1, &QListWidget::currentRowChanged, this, &frmKinFinder::chosen);
  connect(listInd2, &QListWidget::currentRowChanged, this, &frmKinFinder::chosen);
  // Closing only hides: the lists and the last value stay.
  connect(Command1, &QPushButton::clicked, this, &QDialog::hide);
  resize(460, 320);
}

void frmKinFinder::fill(QTableWidget* grid) {
  grid_ = grid;
  listInd1->clear();
  listInd2->clear();
  // Column 0 is skipped, so list row k matches column k + 1. A missing heading cell still adds an
  // empty entry, which keeps the lists aligned with the columns.
  for (int c = 1; c < grid->columnCount(); ++c) {
    const QTableWidgetItem* it = grid->item(0, c);
    const QString id = it ? it->text() : QString();
    listInd1->addItem(id);
    listInd2->addItem(id);
  }
  if (listInd1->count() > 0) {
    // Each setCurrentRow raises currentRowChanged and so calls chosen(). After both calls the
    // label shows the first animal paired with itself.
    listInd1->setCurrentRow(0);
    listInd2->setCurrentRow(0);
  }
}

void frmKinFinder::chosen() {
  // With no current row, currentRow() is -1, which gives 0, and the check below turns that down.
  const int i = listInd1->currentRow() + 1, j = listInd2->currentRow() + 1;
  QString value;
  // Any failure leaves value empty, so the label reads "Kinship = " with nothing after it. The
  // failures are no grid, an index out of range, an empty cell or text that does not parse. For
  // example, list rows 2 and 0 read grid cell (3, 1), and a text of 0.125 shows as 0.1250.
  if (grid_ && i >= 1 && j >= 1 && i < grid_->rowCount() && j < grid_->columnCount())
    if (const QTableWidgetItem* it = grid_->item(i, j))
      if (auto v = textio::parseDouble(it->text().toStdString())) value = QString::fromStdString(formatFixed(*v, 4));
  lblKinFound->setText("Kinship = " + value);
}

}  // namespace genetics
