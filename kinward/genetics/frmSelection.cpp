/*
 * Builds the animal selection screen: the current population in the left table, the removed
 * animals in the right, and Remove, Add, Create New and Accept between them. Both tables only show
 * the workspace's selection rows. Every change goes to the workspace first (remove, add, a cell
 * edit, a sort, the check box), and refresh then rebuilds both tables from it. Each row's first
 * cell stores that row's index in the workspace vector, which is how a sort writes the shown order
 * back. A successful Accept hides this window and the create-individual window.
 */
#include "genetics/frmSelection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "genetics/FormParts.h"
#include "genetics/GenesFormsHost.h"
#include "genetics/GenesWorkspace.h"
#include "reports/ReportText.h"
#include "shell/GridSort.h"
#include "shell/HoverHelp.h"
#include "shell/KeyConventions.h"
#include "shell/LinkLabel.h"

namespace genetics {

namespace {

// The order of the headings matches the cells in fillTable (id, sex, age, location) and the column
// numbers passed to sortBy.
const char* kHeadings[4] = {"Studbook #", "Sex", "Age", "Location"};
// The design's widths give this font too little room for "Studbook #" and a
// nine-character location.
const int kWidths[4] = {1200, 915, 915, 1600};

// The sex column is edited by choosing from the letters.
class SexDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // One choice is offered for each '|'-separated part of kSelectionSexChoices.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* c = new QComboBox(parent);
    c->addItems(QString(kSelectionSexChoices).split('|'));
    return c;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // For this non-editable combo box, a value that is not among the choices leaves the first
    // choice current, and that choice is written back on commit.
    static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    // The written text raises itemChanged, so it still goes through cellEdited and editCell, which
    // may refuse it.
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
  }
};

QTableWidget* selectionTable(const char* name, QWidget* parent) {
  auto* g = new QTableWidget(0, 4, parent);
  g->setObjectName(name);
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->verticalHeader()->setDefaultSectionSize(twips(260));
  for (int c = 0; c < 4; ++c) g->setColumnWidth(c, twips(kWidths[c]));
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Extended selection lets several separate blocks of rows be picked; selectedRows merges them.
  g->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // With AnyKeyPressed, typing on a cell starts editing it straight away.
  g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                     QAbstractItemView::AnyKeyPressed);
  g->setAlternatingRowColors(true);
  QPalette p = g->palette();
  p.setColor(QPalette::AlternateBase, kLightYellow);
  g->setPalette(p);
  // The four columns and the grid's own scroll bar and frame, and no more,
  // so that the screen fits a small main window.
  g->setFixedWidth(twips(1200 + 915 * 2 + 1600) + g->verticalScrollBar()->sizeHint().width() +
                   2 * g->frameWidth());
  // The table always keeps room for sixteen rows.
  g->setMinimumHeight(twips(260) * 16);
  return g;
}

// A button on a light-yellow frame slightly larger than itself.
QFrame* framed(QPushButton* b, QWidget* parent) {
  auto* f = new QFrame(parent);
  // The fill is what paints the yellow. refresh switches it on and off to show or hide the Accept
  // highlight.
  f->setAutoFillBackground(true);
  QPalette p = f->palette();
  p.setColor(QPalette::Window, kLightYellow);
  f->setPalette(p);
  auto* l = new QVBoxLayout(f);
  l->setContentsMargins(4, 4, 4, 4);
  l->addWidget(b);
  return f;
}

}  // namespace

frmSelection::frmSelection(GenesWorkspace& workspace, GenesFormsHost& host, QWidget* parent)
    : QWidget(parent), ws_(workspace), host_(host) {
  setObjectName("frmSelection");
  setWindowTitle("Animal Selection");
  resize(twips(11982), twips(7800));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  Picture1 = new QWidget(this);
  Picture1->setObjectName("Picture1");
  outer->addWidget(Picture1);
  HoverHelp::attachBackground(Picture1);

  auto* grid = new QGridLayout(Picture1);
  grid->setContentsMargins(6, 6, 6, 6);
  // The framed buttons between the lists keep them apart: with the style's
  // wider gaps the window was a few pixels wider than an 800-wide screen's
  // client area.
  grid->setHorizontalSpacing(2);
  auto* lblTitle = new QLabel("Animal Selection", Picture1);
  lblTitle->setObjectName("lblTitle");
  QFont tf = lblTitle->font();
  tf.setPointSizeF(tf.pointSizeF() * 1.5);
  tf.setBold(true);
  lblTitle->setFont(tf);
  grid->addWidget(lblTitle, 0, 0, 1, 3);

  VSCullCurrent = selectionTable("VSCullCurrent", Picture1);
  VSCullOut = selectionTable("VSCullOut", Picture1);
  VSCullCurrent->setItemDelegateForColumn(1, new SexDelegate(VSCullCurrent));
  HoverHelp::attach(VSCullCurrent,
                    "Select one or more individuals to be culled and click the Cull Button at right to remove them "
                    "from the population.",
                    {gridsort::kSortByKeyHelp});
  HoverHelp::attach(VSCullOut,
                    "Culled individuals.  Select individuals and click the Add Button at left to return them to the "
                    "current population.",
                    {gridsort::kSortByKeyHelp});

  // Makes four clickable headings named base(c) and stores them in the given array, which sortBy
  // and the tab order read later.
  auto headingRow = [&](std::array<QLabel*, 4>& labels, const char* base, bool current) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    for (int c = 0; c < 4; ++c) {
      auto* l = new kw::LinkLabel(kHeadings[c], Picture1);
      l->setObjectName(QString("%1(%2)").arg(base).arg(c));
      l->setProperty("Tag", "0");
      l->setFixedWidth(twips(kWidths[c]));
      // current and c are captured by value, so each heading sorts its own table by its own
      // column.
      l->onClick = [this, current, c] { sortBy(current, c); };
      HoverHelp::attach(l, QString("Click here to sort the data in the table by %1.").arg(kHeadings[c]));
      labels[size_t(c)] = l;
      row->addWidget(l);
    }
    row->addStretch();
    return row;
  };

  lblCurPopSize = new QLabel(Picture1);
  lblCurPopSize->setObjectName("lblCurPopSize");
  lblUnselected = new QLabel(Picture1);
  lblUnselected->setObjectName("lblUnselected");
  lblCullCurrentSorted = new QLabel("Unsorted", Picture1);
  lblCullCurrentSorted->setObjectName("lblCullCurrentSorted");
  lblCullOutSorted = new QLabel("Unsorted", Picture1);
  lblCullOutSorted->setObjectName("lblCullOutSorted");
  btnCullCurrent = sendButton("btnCullCurrent", Picture1);
  btnCullOut = sendButton("btnCullOut", Picture1);

  auto* left = new QVBoxLayout;
  auto* lt = new QHBoxLayout;
  lt->addWidget(lblCurPopSize);
  lt->addStretch();
  lt->addWidget(btnCullCurrent);
  left->addLayout(lt);
  left->addLayout(headingRow(lblCullCurrent, "lblCullCurrent", true));
  // The stretch factor of 1 gives the table any extra height.
  left->addWidget(VSCullCurrent, 1);
  left->addWidget(lblCullCurrentSorted);
  grid->addLayout(left, 1, 0);

  auto* middle = new QVBoxLayout;
  middle->addStretch();
  cmdRemove = new QPushButton(">> Remove >>", Picture1);
  cmdRemove->setObjectName("cmdRemove");
  cmdAdd = new QPushButton("<< Add <<", Picture1);
  cmdAdd->setObjectName("cmdAdd");
  SSCommand1 = new QPushButton("<< Create New", Picture1);
  SSCommand1->setObjectName("SSCommand1");
  cmdAcceptSelect = new QPushButton("Accept", Picture1);
  cmdAcceptSelect->setObjectName("cmdAcceptSelect");
  for (QPushButton* b : {cmdRemove, cmdAdd, SSCommand1}) middle->addWidget(framed(b, Picture1));
  shapeAcceptSelectLight = framed(cmdAcceptSelect, Picture1);
  shapeAcceptSelectLight->setObjectName("shapeAcceptSelectLight");
  // The Accept button stays when its highlight is hidden.
  auto* acceptSlot = new QWidget(Picture1);
  auto* as = new QVBoxLayout(acceptSlot);
  as->setContentsMargins(0, 0, 0, 0);
  as->addWidget(shapeAcceptSelectLight);
  middle->addWidget(acceptSlot);
  middle->addStretch();
  grid->addLayout(middle, 1, 1);

  auto* right = new QVBoxLayout;
  auto* rt = new QHBoxLayout;
  rt->addWidget(lblUnselected);
  rt->addStretch();
  rt->addWidget(btnCullOut);
  right->addLayout(rt);
  right->addLayout(headingRow(lblCullOut, "lblCullOut", false));
  right->addWidget(VSCullOut, 1);
  right->addWidget(lblCullOutSorted);
  grid->addLayout(right, 1, 2);

  chkSelect = new QCheckBox("Use Selection for Age Structure and Demographic Projections", Picture1);
  chkSelect->setObjectName("chkSelect");
  // The box starts from the stored value; refresh sets it again on every fill.
  chkSelect->setChecked(ws_.selection().chkSelect);
  grid->addWidget(chkSelect, 2, 0, 1, 3);
  auto* what = new QLabel(
      "<b>WHAT TO DO:</b> Select an animal or animals from the Current Population table at left and click "
      "Remove to exclude them from analyses.  To add animals back into the current population, select them "
      "from the table at right and click Add.  Click Accept when finished to confirm the selections.",
      Picture1);
  what->setWordWrap(true);
  grid->addWidget(what, 3, 0, 1, 3);
  auto* note = new QLabel("Individuals displayed in red were not initially selected.", Picture1);
  note->setStyleSheet("color: red");
  grid->addWidget(note, 4, 0, 1, 3);

  // The tables were made before their headings and buttons.
  std::vector<QWidget*> order{btnCullCurrent};
  order.insert(order.end(), lblCullCurrent.begin(), lblCullCurrent.end());
  order.insert(order.end(), {VSCullCurrent, cmdRemove, cmdAdd, SSCommand1, cmdAcceptSelect, btnCullOut});
  order.insert(order.end(), lblCullOut.begin(), lblCullOut.end());
  order.insert(order.end(), {VSCullOut, chkSelect});
  // The keyboard focus then follows this list from the left table to the right.
  kw::tabInReadingOrder(order);

  connect(chkSelect, &QCheckBox::toggled, this, [this](bool on) { ws_.selection().chkSelect = on; });
  connect(cmdRemove, &QPushButton::clicked, this, [this] {
    // The selected row numbers are positions in ws_.selection().current, because fillTable writes
    // the rows in vector order and sortBy keeps the vector in the order shown.
    ws_.selection().remove(selectedRows(VSCullCurrent), ws_.model().lists, host_.wizardMode());
    // The tables are rebuilt rather than patched, so the colours, captions and Accept state also
    // follow the change.
    refresh();
  });
  connect(cmdAdd, &QPushButton::clicked, this, [this] {
    ws_.selection().add(selectedRows(VSCullOut), ws_.model().lists, host_.wizardMode());
    refresh();
  });
  connect(SSCommand1, &QPushButton::clicked, this, [this] { host_.showWindow("frmCreateIndividual"); });
  connect(cmdAcceptSelect, &QPushButton::clicked, this, &frmSelection::acceptIt);
  connect(btnCullCurrent, &QToolButton::clicked, this,
          [this] { host_.sendText(qs(ws_.selection().idsText(true)), -1); });
  connect(btnCullOut, &QToolButton::clicked, this,
          [this] { host_.sendText(qs(ws_.selection().idsText(false)), -1); });
  // Both tables share one handler, which tells them apart by the item's table.
  connect(VSCullCurrent, &QTableWidget::itemChanged, this, &frmSelection::cellEdited);
  connect(VSCullOut, &QTableWidget::itemChanged, this, &frmSelection::cellEdited);
  refresh();
}

QSize frmSelection::minimumSizeHint() const {
  // The layout counts the wrapped instructions as one line; cut down to that
  // height (as a short client area does), the window squeezed its lists
  // under the sort captions below them. At the least width the text takes
  // the most lines, so that height holds at every width.
  QSize least = QWidget::minimumSizeHint();
  if (QLayout* l = layout(); l && l->hasHeightForWidth())
    least.setHeight(std::max(least.height(), l->heightForWidth(least.width())));
  return least;
}

void frmSelection::showEvent(QShowEvent* e) {
  // The workspace can change while the window is hidden, for example when another window creates
  // an animal, so each showing refills the tables.
  refresh();
  QWidget::showEvent(e);
}

std::vector<int> frmSelection::selectedRows(QTableWidget* grid) const {
  // The ranges may overlap or arrive in click order; the set removes repeats and sorts. For
  // example, ranges 5–6 and 2–5 give 2, 5, 6.
  std::set<int> rows;
  for (const QTableWidgetSelectionRange& r : grid->selectedRanges())
    for (int i = r.topRow(); i <= r.bottomRow(); ++i) rows.insert(i);
  return {rows.begin(), rows.end()};
}

void frmSelection::fillTable(QTableWidget* grid, bool current) {
  const std::vector<SelRow>& rows = current ? ws_.selection().current : ws_.selection().out;
  grid->clearContents();
  grid->setRowCount(static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    const SelRow& row = rows[r];
    const std::string cells[4] = {row.id, row.sex, row.age, row.location};
    for (int c = 0; c < 4; ++c) {
      // Each stored text is read as Latin-1.
      auto* it = new QTableWidgetItem(QString::fromLatin1(cells[c].c_str()));
      if (row.colour == RowColour::Red) it->setForeground(kRed);
      if (row.colour == RowColour::Blue) it->setForeground(kBlue);
      // Only column 0 carries the row's index in the workspace vector; sortBy reads it back after
      // reordering.
      if (c == 0) it->setData(Qt::UserRole, static_cast<int>(r));
      grid->setItem(int(r), c, it);
    }
  }
}

void frmSelection::refresh() {
  // filling_ makes cellEdited ignore any itemChanged raised while the code itself writes cells.
  filling_ = true;
  fillTable(VSCullCurrent, true);
  fillTable(VSCullOut, false);
  filling_ = false;
  const SelectionScreen& s = ws_.selection();
  // The workspace decides whether Accept can be pressed.
  cmdAcceptSelect->setEnabled(s.acceptEnabled);
  // Guided mode hides Accept and its highlight and accepts by itself.
  shapeAcceptSelectLight->setVisible(!host_.wizardMode());
  // The highlight is the frame's light yellow.
  shapeAcceptSelectLight->setAutoFillBackground(s.highlight);
  chkSelect->setChecked(s.chkSelect);
  refreshCaptions();
}

void frmSelection::refreshCaptions() {
  lblCurPopSize->setText(qs(ws_.selection().curPopCaption()));
  lblUnselected->setText(qs(ws_.selection().unselectedCaption()));
}

void frmSelection::cellEdited(QTableWidgetItem* item) {
  // Edits are ignored while the tables are being filled and when no item is given.
  if (filling_ || !item) return;
  QTableWidget* grid = item->tableWidget();
  const bool current = grid == VSCullCurrent;
  const int row = item->row(), col = item->column();
  // editCell returns a message only when it refuses the entry.
  auto refused = ws_.selection().editCell(current, row, col, item->text().toStdString(), ws_.model().lists);
  // The cell shows what the table holds: the entry as taken, or the old value.
  refresh();
  // The message comes after the refresh, so the table already shows the old value while the
  // message is up.
  if (refused) host_.messages().show(*refused);
}

void frmSelection::sortBy(bool current, int column) {
  QTableWidget* grid = current ? VSCullCurrent : VSCullOut;
  QLabel* label = current ? lblCullCurrent[size_t(column)] : lblCullOut[size_t(column)];
  // The sort moves items around, so cellEdited is silenced while it runs.
  filling_ = true;
  gridsort::SortByLabel(grid, label, column, current ? lblCullCurrentSorted : lblCullOutSorted);
  filling_ = false;
  // The table's rows take the order shown.
  std::vector<SelRow>& rows = current ? ws_.selection().current : ws_.selection().out;
  std::vector<SelRow> sorted;
  // The shown order is read back through the stored indices. For example, a vector A, B, C shown
  // as C, A, B holds indices 2, 0, 1 and becomes C, A, B; refresh then renumbers the rows 0, 1, 2.
  for (int r = 0; r < grid->rowCount(); ++r)
    if (QTableWidgetItem* it = grid->item(r, 0)) sorted.push_back(rows[size_t(it->data(Qt::UserRole).toInt())]);
  // The vector is replaced only when every shown row had a first cell; otherwise the old order
  // stays.
  if (sorted.size() == rows.size()) rows = std::move(sorted);
  // The current row number is saved before refresh rebuilds the cells, then restored in the sorted
  // column.
  const int currentRow = grid->currentRow();
  refresh();
  grid->setCurrentCell(currentRow, column);
}

void frmSelection::acceptIt() {
  AcceptOutcome o = ws_.acceptIt();
  // A refused accept changes nothing here, and the window stays open.
  if (!o.ok) return;
  host_.hideWindow("frmCreateIndividual");
  host_.hideWindow("frmSelection");
}

}  // namespace genetics
