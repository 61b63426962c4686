/*
 * Builds the metapopulation window and drives it from the workspace's model. Each showing follows
 * the model to the analysis in hand, rebuilds the tree from treeOrder, and fills the grid with the
 * selected population's members taken from the genetics records. Commands change the model and
 * then rebuild the tree, reselecting a population by its index. A right-button press in the grid
 * starts a drag, and the drop ends in a queued dropOn, which keeps the source, target and rows for
 * the pop-up menu's copy, move and test actions. filling_ silences the tree's signals while it is
 * rebuilt.
 */
#include "meta/frmMeta.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "pairing/MatingInfo.h"
#include "pairing/frmMatingInfo.h"
#include "shell/GridSort.h"
#include "shell/HoverHelp.h"
#include "shell/KeyConventions.h"
#include "shell/SingleByteText.h"

namespace meta {

namespace {

// Each tree node carries its population index under this role; index 0 is the whole population.
constexpr int kPopRole = Qt::UserRole;
const char* const kDragType = "application/x-kinward-individuals";

QString q(const std::string& s) { return kw::singleByteText(s); }
// Each character is taken as its Latin-1 byte, the reverse of q for the single-byte texts the
// model holds.
std::string bytes(const QString& s) { return s.toLatin1().toStdString(); }

QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* tip) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setToolTip(tip);
  return b;
}

QLabel* label(QWidget* parent, const char* name, const char* caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  return l;
}

// The shortest decimal text of a value rounded to `decimals`.
QString shortest(double v, int decimals) {
  // Example: v = 0.123456 with decimals 4 gives f = 10000, round(1234.56) = 1235, then 0.1235,
  // printed with up to 12 significant digits and no trailing zeros.
  const double f = std::pow(10.0, decimals);
  return QString::number(std::round(v * f) / f, 'g', 12);
}

}  // namespace

frmMeta::frmMeta(MetaServices services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
  setObjectName("frmMeta");
  setWindowTitle("Metapopulations");

  lblBar = label(this, "lblBar", "Metapopulations");
  lblBar->setStyleSheet("background:#004080;color:white;font-weight:bold;padding:3px;");
  SSPanel1 = label(this, "SSPanel1", " Populations");
  SSPanel2 = label(this, "SSPanel2", " Drag individuals with the right mouse button onto a population.");
  for (QLabel* p : {SSPanel1, SSPanel2}) p->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Label15 = label(this, "Label15", "Current Population Information:");
  lblN = label(this, "lblN", "N = ");
  lblGD = label(this, "lblGD", "GD = ");
  lblfge = label(this, "lblfge", "fge = ");

  tvwPop = new QTreeWidget(this);
  tvwPop->setObjectName("tvwPop");
  tvwPop->setHeaderHidden(true);
  tvwPop->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  tvwPop->setAcceptDrops(true);
  // Drops land on the viewport, so it must accept them too, and the filter watches it for the drag
  // events.
  tvwPop->viewport()->setAcceptDrops(true);
  tvwPop->viewport()->installEventFilter(this);
  // An edited node name reaches the model through itemChanged and renamed.
  tvwPop->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);

  SSPanelPopTitle = label(this, "SSPanelPopTitle", " Population Name");
  SSPanelPopTitle->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  vsPop = new QTableWidget(1, 6, this);
  vsPop->setObjectName("vsPop");
  vsPop->setHorizontalHeaderLabels({"", "ID", "Sex", "MK", "% Known", "Location"});
  vsPop->verticalHeader()->hide();
  vsPop->setSelectionBehavior(QAbstractItemView::SelectRows);
  vsPop->setSelectionMode(QAbstractItemView::ExtendedSelection);
  vsPop->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vsPop->setRowCount(0);
  // The filter takes right-button presses here to start drags, so the grid never sees them.
  vsPop->viewport()->installEventFilter(this);
  vsPop->horizontalHeader()->setStretchLastSection(true);
  vsPop->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  connect(vsPop->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int c) { gridsort::SortByHeader(vsPop, c, false, nullptr); });
  connect(vsPop, &QTableWidget::cellDoubleClicked, this, [this](int, int) { info(); });
  // A keeper without a mouse cannot drag: the pop-up keys send the rows
  // instead, to a population chosen from a list of the tree's.
  kw::opensPopUpByKey(vsPop, [this](QPoint at) { sendSelected(vsPop->mapToGlobal(at)); });
  HoverHelp::attach(vsPop, "Shift+F10 or the menu key sends the selected individuals to another population.");

  ssCreateSubpop = button(this, "ssCreateSubpop", "Create Subpopulation",
                          "Create a subpopulation including the currently selected individuals.");
  ssAutoCreateLocation = button(this, "ssAutoCreateLocation", "By Location",
                                "Click here to create a subpopulation for each location.");
  SSInfoIndividual = button(this, "SSInfoIndividual", "Info", "Get more information on the currently selected individual.");
  ssDeleteIndividual = button(this, "ssDeleteIndividual", "Remove Individual(s)",
                              "Remove the currently selected individual from this subpopulation");
  ssDeletePopulation = button(this, "ssDeletePopulation", "Delete Subpopulation", "Delete the current subpopulation");
  ssCompare = button(this, "ssCompare", "Compare",
                     "Compare created subpopulations or groups of created subpopulations.");

  auto* info = new QHBoxLayout;
  info->addWidget(Label15);
  info->addWidget(lblN);
  info->addWidget(lblGD);
  info->addWidget(lblfge);
  info->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(SSPanelPopTitle);
  right->addWidget(vsPop, 1);
  auto* panes = new QHBoxLayout;
  panes->addWidget(tvwPop, 1);
  panes->addLayout(right, 1);
  auto* buttons = new QGridLayout;
  QPushButton* all[] = {ssCreateSubpop, ssAutoCreateLocation, SSInfoIndividual,
                        ssDeleteIndividual, ssDeletePopulation, ssCompare};
  for (int i = 0; i < 6; ++i) buttons->addWidget(all[i], 0, i);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(4, 4, 4, 4);
  l->addWidget(lblBar);
  l->addLayout(info);
  // Both title panels run the whole width of the window, over the tree and
  // the grid alike.
  l->addWidget(SSPanel1);
  l->addLayout(panes, 1);
  l->addLayout(buttons);
  l->addWidget(SSPanel2);

  connect(tvwPop, &QTreeWidget::currentItemChanged, this, [this] {
    // Rebuilding the tree changes the current item and writes node texts; filling_ keeps these
    // from refreshing the grid or counting as renames.
    if (!filling_) refreshGrid();
  });
  connect(tvwPop, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it) {
    if (!filling_) renamed(it);
  });
  connect(ssCreateSubpop, &QPushButton::clicked, this, [this] { createSubpop(); });
  connect(ssAutoCreateLocation, &QPushButton::clicked, this, [this] { autoCreate(); });
  connect(SSInfoIndividual, &QPushButton::clicked, this, [this] { this->info(); });
  connect(ssDeleteIndividual, &QPushButton::clicked, this, [this] { removeSelected(); });
  connect(ssDeletePopulation, &QPushButton::clicked, this, [this] { deleteSelected(); });
  connect(ssCompare, &QPushButton::clicked, this, [this] { compare(); });
  // Room for the tree's fixed-width texts and the grid's six columns.
  setMinimumSize(720, 460);
  resize(780, 520);
}

void frmMeta::showEvent(QShowEvent* event) {
  // The model is brought in step with the analysis before the base class shows the widget.
  loadView();
  QWidget::showEvent(event);
}

frmMeta::Figures frmMeta::figures() const {
  Figures f;
  const std::vector<genetics::IndividualRec>* ind = services_.individuals ? services_.individuals() : nullptr;
  // The first and last records are not individuals, so 12 records give N = 10, and fewer than two
  // records give 0.
  f.N = static_cast<std::int32_t>(ind && ind->size() >= 2 ? ind->size() - 2 : 0);
  f.summary = services_.summary ? services_.summary() : genetics::GenSummaryRec{};
  f.projectName = services_.projectName ? services_.projectName() : std::string();
  return f;
}

void frmMeta::loadView() {
  const Figures now = figures();
  // This is taken before follow, which loads the model; a first showing then selects the whole
  // population rather than an old index.
  const bool first = !model().loaded();
  services_.workspace->follow(now.projectName, now.N, now.summary.GD);
  showFigures(now, first);
}

void frmMeta::resultsChanged(bool loaded) {
  if (!model().loaded()) return;
  if (!loaded) return showEmpty();
  const Figures now = figures();
  services_.workspace->renew(now.projectName, now.N, now.summary.GD);
  showFigures(now, false);
}

// Every figure comes from the results of the analysis in hand, so the
// labels are written at each showing, not only at the first.
void frmMeta::showFigures(const Figures& now, bool first) {
  lblN->setText("N = " + QString::number(now.N));
  lblGD->setText("GD = " + shortest(now.summary.GD, 4));
  lblfge->setText("fge = " + shortest(now.summary.FGE, 4));
  for (QPushButton* b : {ssCreateSubpop, ssAutoCreateLocation, SSInfoIndividual, ssCompare}) b->setEnabled(true);
  // A later showing keeps the selected population, but an index beyond the model's count, as after
  // the subpopulations were put aside, falls back to 0.
  const int keep = tvwPop->currentItem() && !first ? selectedPop() : 0;
  showTree(keep <= model().numSubPops() ? keep : 0);
}

// No figures of results that are gone: the labels without values, no tree,
// no members, and nothing to act on until the view is shown again.
void frmMeta::showEmpty() {
  lblN->setText("N = ");
  lblGD->setText("GD = ");
  lblfge->setText("fge = ");
  // Clearing under filling_ stops currentItemChanged from refreshing the grid from an empty tree.
  filling_ = true;
  tvwPop->clear();
  filling_ = false;
  vsPop->clearSelection();
  vsPop->setRowCount(0);
  SSPanelPopTitle->setText(" Population Name");
  for (QPushButton* b : {ssCreateSubpop, ssAutoCreateLocation, SSInfoIndividual, ssDeleteIndividual,
                         ssDeletePopulation, ssCompare})
    b->setEnabled(false);
}

int frmMeta::selectedPop() const {
  QTreeWidgetItem* it = tvwPop->currentItem();
  // No current node reads as the whole population.
  return it ? it->data(0, kPopRole).toInt() : 0;
}

void frmMeta::selectPop(int i) {
  for (QTreeWidgetItemIterator it(tvwPop); *it; ++it)
    if ((*it)->data(0, kPopRole).toInt() == i) {
      tvwPop->setCurrentItem(*it);
      break;
    }
  // The grid is refreshed even when no node has index i, since the rebuild under filling_ left it
  // unrefreshed.
  refreshGrid();
}

void frmMeta::showTree(int select) {
  filling_ = true;
  tvwPop->clear();
  // Slots are indexed by population, 0 .. numSubPops(). A child is created under items[p.parent],
  // so this relies on treeOrder listing each parent before its children.
  std::vector<QTreeWidgetItem*> items(static_cast<std::size_t>(model().numSubPops()) + 1, nullptr);
  for (int i : model().treeOrder()) {
    const PopRec& p = model().pop(i);
    QTreeWidgetItem* it = p.parent < 0 ? new QTreeWidgetItem(tvwPop)
                                       : new QTreeWidgetItem(items[static_cast<std::size_t>(p.parent)]);
    it->setText(0, q(nodeText(p)));
    it->setData(0, kPopRole, i);
    it->setIcon(0, style()->standardIcon(i == 0 ? QStyle::SP_DirHomeIcon : QStyle::SP_DirIcon));
    // Only subpopulations can be renamed; the whole population keeps its name.
    if (i != 0) it->setFlags(it->flags() | Qt::ItemIsEditable);
    items[static_cast<std::size_t>(i)] = it;
  }
  tvwPop->expandAll();
  filling_ = false;
  selectPop(select);
}

void frmMeta::refreshGrid() {
  // While autoCreate rebuilds the tree the grid keeps its rows and selection.
  if (autoCreating_ || !model().loaded()) return;
  const int i = selectedPop();
  const std::vector<genetics::IndividualRec>* ind = services_.individuals ? services_.individuals() : nullptr;
  const std::vector<int> members = model().memberList(i);
  // Sorting is off while rows are written, or a sorted grid would move rows under the loop.
  vsPop->setSortingEnabled(false);
  vsPop->clearSelection();
  vsPop->setRowCount(static_cast<int>(members.size()));
  int row = 0;
  for (int k : members) {
    genetics::IndividualRec r;
    // An index outside the records leaves a default record, so the row shows k with empty fields.
    if (ind && static_cast<std::size_t>(k) < ind->size()) r = (*ind)[static_cast<std::size_t>(k)];
    // Column 0 holds the individual's index, which selectedIndividuals and autoCreate read back
    // even after the grid is sorted; Known 0.87654 shows as 87.65.
    const QString cells[] = {QString::number(k), q(r.ID), q(r.Sex), shortest(r.MK, 4),
                             shortest(r.Known * 100.0, 2), q(r.Location)};
    for (int c = 0; c < 6; ++c) {
      auto* cell = vsPop->item(row, c);
      if (!cell) {
        cell = new QTableWidgetItem;
        vsPop->setItem(row, c, cell);
      }
      cell->setText(cells[c]);
    }
    ++row;
  }
  // With no current cell, Info does nothing until a row is clicked.
  vsPop->setCurrentCell(-1, -1);
  vsPop->resizeColumnsToContents();
  SSPanelPopTitle->setText(" " + q(model().pop(i).name));
  updateButtons();
}

void frmMeta::updateButtons() {
  // The whole population can neither lose individuals nor be deleted.
  const bool sub = selectedPop() != 0;
  ssDeleteIndividual->setEnabled(sub);
  ssDeletePopulation->setEnabled(sub);
}

std::vector<int> frmMeta::selectedIndividuals() const {
  std::vector<int> ks;
  for (int r = 0; r < vsPop->rowCount(); ++r) {
    QTableWidgetItem* c = vsPop->item(r, 0);
    if (c && c->isSelected()) ks.push_back(c->text().toInt());
  }
  return ks;
}

void frmMeta::createSubpop() {
  if (!model().loaded()) return;
  // Without a name dialog, creating acts as if it were cancelled.
  std::optional<std::string> name = services_.askName ? services_.askName(this) : std::nullopt;
  if (!name) return;
  auto i = model().createSubPop(*name, selectedPop(), selectedIndividuals());
  // When the model makes nothing, the tree is rebuilt with the same population selected.
  showTree(i ? *i : selectedPop());
}

void frmMeta::autoCreate() {
  if (!model().loaded()) return;
  std::vector<std::pair<int, std::string>> rows;
  for (int r = 0; r < vsPop->rowCount(); ++r) {
    QTableWidgetItem* k = vsPop->item(r, 0);
    QTableWidgetItem* loc = vsPop->item(r, 5);
    // The grid's rows in the order they stand, each with its index and location text.
    if (k && loc) rows.push_back({k->text().toInt(), bytes(loc->text())});
  }
  const int start = selectedPop();
  const std::vector<int> made = model().createPerLocation(start, rows);
  if (made.empty()) return;
  // Only the tree shows the new subpopulations: the grid goes on listing the
  // starting population in the order it stands, with the rows of the last
  // location still selected as they were when its subpopulation was made.
  {
    // The rollback clears autoCreating_ when the scope ends, after showTree has run without
    // touching the grid.
    const QScopedValueRollback<bool> keep(autoCreating_, true);
    showTree(start);
  }
  // The last location made; its members are flagged by individual index.
  const std::vector<bool>& last = model().pop(made.back()).members;
  QItemSelection rowsOfLast;
  for (int r = 0; r < vsPop->rowCount(); ++r) {
    QTableWidgetItem* k = vsPop->item(r, 0);
    const int i = k ? k->text().toInt() : 0;
    // A row whose cell is missing reads as 0 and is skipped, as is any index beyond the flags.
    if (i > 0 && static_cast<std::size_t>(i) < last.size() && last[static_cast<std::size_t>(i)])
      rowsOfLast.select(vsPop->model()->index(r, 0), vsPop->model()->index(r, vsPop->columnCount() - 1));
  }
  // ClearAndSelect replaces whatever rows were selected before.
  vsPop->selectionModel()->select(rowsOfLast, QItemSelectionModel::ClearAndSelect);
  // refreshGrid was skipped, so the buttons are set for the starting population here.
  updateButtons();
}

void frmMeta::removeSelected() {
  const int p = selectedPop();
  if (p == 0) return;
  model().removeIndividuals(p, selectedIndividuals());
  // Rebuilding the tree refreshes both the node texts and the grid of p.
  showTree(p);
}

void frmMeta::deleteSelected() {
  const int p = selectedPop();
  if (p == 0) return;
  // deletePop returns the population to select after the deletion.
  showTree(model().deletePop(p));
}

void frmMeta::info() {
  const int row = vsPop->currentRow();
  QTableWidgetItem* c = row >= 0 ? vsPop->item(row, 1) : nullptr;
  const std::vector<genetics::IndividualRec>* ind = services_.individuals ? services_.individuals() : nullptr;
  if (!c || !ind) return;
  if (auto text = pairing::matingInfo(*ind, bytes(c->text()), 2))
    pairing::frmMatingInfo::showInfo(*text, this);
}

void frmMeta::compare() {
  // A comparison needs at least two subpopulations.
  if (model().numSubPops() < 2) {
    services_.messages->show(kMsgTwoNeeded);
    return;
  }
  // The model follows the current library session before the comparison window is shown.
  model().followSession();
  if (services_.showCompare) services_.showCompare(this);
  // The tree is rebuilt afterwards, keeping the selected population.
  showTree(selectedPop());
}

void frmMeta::renamed(QTreeWidgetItem* item) {
  const int i = item->data(0, kPopRole).toInt();
  if (i == 0) return;
  // An empty refusal accepts the typed name.
  const std::string refusal = nameRefusal(item->text(0));
  if (!refusal.empty()) {
    // The node goes back to what it showed; the name stays as it was.
    {
      // Blocking the tree's signals keeps this setText from calling renamed again.
      const QSignalBlocker block(tvwPop);
      item->setText(0, q(nodeText(model().pop(i))));
    }
    services_.messages->show(refusal);
    return;
  }
  // The model returns the name it kept, which can differ from what was typed; the node then shows
  // the kept name.
  const QString name = q(model().rename(i, nameBytes(item->text(0))));
  if (name != item->text(0)) {
    const QSignalBlocker block(tvwPop);
    item->setText(0, name);
  }
  SSPanelPopTitle->setText(" " + name);
}

// ------------------------------------------------------------------ drag and drop

void frmMeta::startDrag() {
  // The source and rows are taken at the press, before the drag can change the selection.
  dragSource_ = selectedPop();
  dragged_ = selectedIndividuals();
  if (dragged_.empty()) return;
  auto* drag = new QDrag(vsPop);
  auto* data = new QMimeData;
  // The drop checks only this format; the source index in it is not read back.
  data->setData(kDragType, QByteArray::number(dragSource_));
  drag->setMimeData(data);
  // exec runs its own event loop and returns when the drag ends.
  drag->exec(Qt::CopyAction | Qt::MoveAction);
}

bool frmMeta::eventFilter(QObject* watched, QEvent* event) {
  if (watched == vsPop->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* e = static_cast<QMouseEvent*>(event);
    if (e->button() == Qt::RightButton) {
      startDrag();
      // The press is consumed, so the grid keeps its selection instead of selecting the row under
      // the mouse.
      return true;
    }
  }
  if (watched == tvwPop->viewport()) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(event);
        // Drags of other data are left to the default handling.
        if (!e->mimeData()->hasFormat(kDragType)) return false;
        QTreeWidgetItem* it = tvwPop->itemAt(e->position().toPoint());
        // A drop is always offered as a copy; copying or moving is chosen later from the menu.
        e->setDropAction(Qt::CopyAction);
        e->accept();
        // Every node's highlight is cleared first, so only the node under the pointer stays
        // marked.
        for (QTreeWidgetItemIterator i(tvwPop); *i; ++i) (*i)->setBackground(0, QBrush());
        if (it) it->setBackground(0, palette().highlight().color().lighter(160));
        return true;
      }
      case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        if (!e->mimeData()->hasFormat(kDragType)) return false;
        for (QTreeWidgetItemIterator i(tvwPop); *i; ++i) (*i)->setBackground(0, QBrush());
        QTreeWidgetItem* it = tvwPop->itemAt(e->position().toPoint());
        e->acceptProposedAction();
        const QPoint at = tvwPop->viewport()->mapToGlobal(e->position().toPoint());
        // A drop on empty space gives -1, which no population has.
        const int target = it ? it->data(0, kPopRole).toInt() : -1;
        // The menu runs after the drag has ended, not inside it.
        QMetaObject::invokeMethod(this, [this, target, at] { dropOn(target, at); }, Qt::QueuedConnection);
        return true;
      }
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void frmMeta::dropOn(int target, const QPoint& globalPos) {
  // dragged_ still holds the rows of the drag; only when it is empty are the rows selected now
  // used.
  dragSource_ = selectedPop();
  if (dragged_.empty()) dragged_ = selectedIndividuals();
  dropTarget_ = target;
  // On refusal the rows are forgotten and, if a node was hit, it becomes selected.
  if (!model().dropAllowed(dragSource_, target)) {
    dragged_.clear();
    if (target >= 0) showTree(target);
    return;
  }
  // dragged_ is cleared once this returns, so the menu's actions have to run before showMoveMenu
  // returns.
  if (services_.showMoveMenu) services_.showMoveMenu(globalPos);
  dragged_.clear();
  // After a delete in the menu's action the target may no longer exist; an index beyond the count
  // selects the whole population.
  showTree(target <= model().numSubPops() ? target : 0);
}

void frmMeta::sendSelected(const QPoint& globalPos) {
  const std::vector<int> rows = selectedIndividuals();
  if (!model().loaded() || rows.empty()) return;
  const int source = selectedPop();
  QMenu menu(this);
  menu.setObjectName("menuSendTo");
  // The populations as the tree lists them, each indented under its parent;
  // the one the rows are listed from is where they already are.
  for (QTreeWidgetItemIterator it(tvwPop); *it; ++it) {
    const int pop = (*it)->data(0, kPopRole).toInt();
    if (pop == source) continue;
    int depth = 0;
    // Each parent above adds a level: a node under a subpopulation of the whole population has
    // depth 2 and eight blanks.
    for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) ++depth;
    QString name = q(model().pop(pop).name);
    // A lone & would mark a shortcut key; doubled, it is shown as written.
    QAction* a = menu.addAction(QString(4 * depth, ' ') + name.replace('&', "&&"));
    a->setData(pop);
  }
  // With only the source population in the tree there is nowhere to send the rows.
  if (menu.isEmpty()) return;
  QAction* chosen = menu.exec(globalPos);
  if (!chosen) return;
  // A drag let go of outside the tree leaves its rows behind; these are the
  // rows selected now.
  dragged_ = rows;
  dropOn(chosen->data().toInt(), globalPos);
}

void frmMeta::copyIndividuals() {
  // A negative dropTarget_ means no drop is in hand, and then the menu's actions do nothing.
  if (dropTarget_ >= 0) model().copyIndividuals(dropTarget_, dragged_);
}

void frmMeta::moveIndividuals() {
  if (dropTarget_ >= 0) model().moveIndividuals(dropTarget_, dragSource_, dragged_);
}

void frmMeta::testCopy() {
  if (dropTarget_ >= 0) model().testCopy(dropTarget_, dragged_);
}

void frmMeta::testMove() {
  if (dropTarget_ < 0) return;
  // Nothing can be moved out of the whole population; the keeper is told so instead.
  if (dragSource_ == 0) {
    services_.messages->show(kMsgTopMost);
    return;
  }
  model().testMove(dropTarget_, dragSource_, dragged_);
}

}  // namespace meta
