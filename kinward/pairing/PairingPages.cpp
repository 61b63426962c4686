/*
 * Builds the pairing page and the removal page as Qt widgets over one PairingModel, which holds
 * everything they show. Each keeper action (a click, a heading, a row change, an import) calls the
 * model's handler and then the page's showModel, which copies the model's grids, headings, labels
 * and lists into the widgets. The showing_ flag stops the selection signals that showModel itself
 * raises from writing back into the model. Redrawing is kept minimal: rows and entries already on
 * show are left in place so the keeper's selections survive. Previews are asked for again whenever
 * the highlighted rows hold animals other than those last previewed.
 */
#include "pairing/PairingPages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "pairing/DecisionImport.h"
#include "shell/SingleByteText.h"
#include "pairing/PairingModel.h"
#include "shell/FileBoxes.h"
#include "shell/GridSort.h"
#include "shell/Helpers.h"
#include "pairing/frmMatingInfo.h"
#include "pairing/frmTypePair.h"
#include "shell/HoverHelp.h"
#include "shell/KeyConventions.h"
#include "shell/LinkLabel.h"
#include "shell/NamedLabel.h"

namespace pairing {

namespace {

// The design widths are in twips at 15 a pixel; the widgets' font is larger
// than the design's, so columns get half as much again.
constexpr int kTwipsPerPixel = 10;

// A read-only table that selects whole rows and hides Qt's own headers; the page's heading labels
// stand above it instead. Its width is fixed to the columns plus the vertical scrollbar and two
// frames. For example, the mate widths give 57+60+60+39+111 = 327 pixels before the scrollbar and
// frames.
QTableWidget* list(const char* name, const std::vector<int>& widthsTwips, QWidget* parent) {
  auto* t = new QTableWidget(0, static_cast<int>(widthsTwips.size()), parent);
  t->setObjectName(name);
  t->horizontalHeader()->hide();
  t->verticalHeader()->hide();
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  for (size_t c = 0; c < widthsTwips.size(); ++c) t->setColumnWidth(int(c), widthsTwips[c] / kTwipsPerPixel);
  t->verticalHeader()->setDefaultSectionSize(18);
  int w = 0;
  for (int x : widthsTwips) w += x / kTwipsPerPixel;
  t->setFixedWidth(w + t->verticalScrollBar()->sizeHint().width() + 2 * t->frameWidth());
  return t;
}

// A row with fewer cells than the table has columns gets empty cells, rather than a read past the
// end of the row.
QString cellText(const std::vector<std::string>& row, int column) {
  return column < int(row.size()) ? kw::singleByteText(row[size_t(column)]) : QString();
}

// The grid already shows these rows in these colours.
bool gridShows(const QTableWidget* t, const ListGrid& g) {
  // A differing row count, a missing item or any differing text means the grid must be rebuilt.
  if (t->rowCount() != g.rowCount()) return false;
  for (int r = 0; r < g.rowCount(); ++r) {
    const auto& row = g.rows[size_t(r)];
    for (int c = 0; c < t->columnCount(); ++c) {
      const QTableWidgetItem* item = t->item(r, c);
      if (!item || item->text() != cellText(row, c)) return false;
    }
    // Only column 0's colour is compared, because showGrid gives every cell of a row the same
    // foreground. Items built without red keep the default colour, so they compare as not red.
    if ((t->item(r, 0)->foreground().color() == Qt::red) != bool(g.red[size_t(r)])) return false;
  }
  return true;
}

// The grid as the model holds it: rows, colours, current row. Rows already
// on show are left alone, and so is a current row that is already the
// model's: setting it again would make it the whole selection, and the
// keeper's Ctrl+click, Shift+click and drag selections would be lost.
void showGrid(QTableWidget* t, const ListGrid& g, const std::vector<int>& leftColumns) {
  // Any difference at all rebuilds every item of the table. Otherwise the items, and with them the
  // keeper's selection, stay as they are.
  const bool rebuild = !gridShows(t, g);
  // With updates off, a rebuild of many rows paints once at the end instead of cell by cell.
  t->setUpdatesEnabled(false);
  if (rebuild) {
    t->setRowCount(g.rowCount());
    for (int r = 0; r < g.rowCount(); ++r) {
      const auto& row = g.rows[size_t(r)];
      for (int c = 0; c < t->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(cellText(row, c));
        const bool left = std::find(leftColumns.begin(), leftColumns.end(), c) != leftColumns.end();
        item->setTextAlignment((left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
        if (g.red[size_t(r)]) item->setForeground(Qt::red);
        t->setItem(r, c, item);
      }
    }
  }
  // New rows hold other animals: the old selection's row numbers mean nothing.
  if (g.current >= 0 && (rebuild || t->currentRow() != g.current)) t->setCurrentCell(g.current, 0);
  t->setUpdatesEnabled(true);
}

// The entry the list shows highlighted, -1 when none. Its current row is
// no choice of the keeper's: Qt keeps it when the highlight is taken away,
// and sets one when the list is tabbed into.
int highlightedRow(const QListWidget* l) {
  // The first selected item decides the result. A list with a current row but no selection counts
  // as having no highlight.
  const QList<QListWidgetItem*> items = l->selectedItems();
  return items.isEmpty() ? -1 : l->row(items.first());
}

// The entries as the model holds them, the chosen one highlighted. Entries
// already on show are left alone: filling the list anew would drop the
// keeper's highlight at every preview.
void showEntries(QListWidget* l, const std::vector<std::string>& entries, int chosen) {
  // The entries count as shown only when the count matches and every text matches in order. A
  // single difference clears the list and refills all of it.
  bool shown = l->count() == static_cast<int>(entries.size());
  for (int i = 0; shown && i < l->count(); ++i) shown = l->item(i)->text() == kw::singleByteText(entries[size_t(i)]);
  if (!shown) {
    l->clear();
    for (const std::string& e : entries) l->addItem(kw::singleByteText(e));
  }
  // ClearAndSelect makes the chosen entry the only highlight, and it is set only when another is
  // highlighted. A chosen index of -1, or one beyond the list, removes any highlight.
  if (chosen >= 0 && chosen < l->count()) {
    if (highlightedRow(l) != chosen) l->setCurrentRow(chosen, QItemSelectionModel::ClearAndSelect);
  } else if (highlightedRow(l) >= 0) {
    l->clearSelection();
  }
}

// The sort help of a heading, which names its caption of the moment (the
// measure heading changes with the measure menus).
void showHeading(QLabel* l, const std::string& caption) {
  const QString text = kw::singleByteText(caption);
  // The kwSortHelp property records that the hover help is attached. An unchanged caption
  // therefore neither resets the text nor attaches the help a second time.
  if (l->text() == text && l->property("kwSortHelp").toBool()) return;
  l->setText(text);
  HoverHelp::attach(l, "Click here to sort the data in the table by " + text + ".");
  l->setProperty("kwSortHelp", true);
}

// A caption over a part of a page; the mouse over it brings the default help back.
QLabel* boxHeading(const char* name, const char* text, QWidget* parent) {
  auto* l = kw::namedLabel(name, text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  HoverHelp::attachBackground(l);
  return l;
}

// One clickable label per heading, each capturing its own index so a click reports which heading
// it was. Each label takes its column's width from the same twip table as the list, so it stands
// over its column. The trailing stretch keeps the labels packed to the left.
std::vector<QLabel*> headingRow(const char* name, const std::vector<Heading>& h, const std::vector<int>& widthsTwips,
                                std::function<void(int)> click, QWidget* parent, QHBoxLayout* row) {
  std::vector<QLabel*> labels;
  for (size_t i = 0; i < h.size(); ++i) {
    auto* l = new kw::LinkLabel(parent);
    l->setAlignment(Qt::AlignCenter);
    l->onClick = [click, i] { click(int(i)); };
    l->setObjectName(QString("%1_%2").arg(name).arg(i));
    l->setFixedWidth(widthsTwips[i] / kTwipsPerPixel);
    showHeading(l, h[i].caption);
    row->addWidget(l);
    labels.push_back(l);
  }
  row->addStretch(1);
  return labels;
}

// A file import: only while a session takes decisions; the open box starts
// in the project folder when it is there; a cancel does nothing. An import
// changes the session and the summary, and its refill puts the lists back at
// their first rows: both previews are made again for the rows highlighted.
void chooseAndImport(PairingModel& model, QWidget* parent, const ImportFileChooser& choose,
                     const std::function<std::string()>& projectFolder, const QString& filter,
                     void (*import)(PairingModel&, const std::string&)) {
  // Without an open session the import does nothing, not even opening the file box.
  if (!model.sessionOpen()) return;
  // The start folder is empty when the page has no project-folder callback or the folder does not
  // exist. The chooser then starts wherever it starts by default.
  std::string folder = projectFolder ? projectFolder() : std::string();
  if (!kw::FolderExists(folder)) folder.clear();
  std::optional<std::string> path;
  // A chooser set on the page is asked instead of the file box. Either way, a cancel returns
  // nothing and the import is skipped.
  if (choose) {
    path = choose(folder, filter);
  } else if (std::optional<QString> chosen = kw::openFileBox(parent, QString::fromStdString(folder), filter)) {
    path = chosen->toStdString();
  }
  if (!path) return;
  import(model, *path);
  model.mateRowChanged();
  model.cullRowChanged();
}

// A double-click on a listed animal shows its information, and so do the
// pop-up keys and Return on its line; a list without a current row, or a row
// whose animal has no record, shows nothing.
void showsAnimalInfo(QTableWidget* t, PairingModel& model) {
  // The animal is named by column 0 of the current row. Its text goes back to single-byte form, as
  // it was shown. When matingInfo finds no record, nothing is shown.
  const auto show = [t, &model](std::optional<QPoint> near) {
    const QTableWidgetItem* cell = t->currentRow() < 0 ? nullptr : t->item(t->currentRow(), 0);
    if (!cell) return;
    if (auto text = matingInfo(model.genes().individuals, cell->text().toLatin1().toStdString()))
      frmMatingInfo::showInfo(*text, t, near);
  };
  QObject::connect(t, &QTableWidget::cellDoubleClicked, t, [show] { show(std::nullopt); });
  // A key opens the information near the row, at the position mapped to the screen. A double-click
  // passes no position.
  kw::opensPopUpByKey(t, [t, show](QPoint at) { show(t->mapToGlobal(at)); }, kw::PopUpOnReturn::Yes);
}

const char* const kMateListHelp =
    "Select one individual from each of these two tables to see the results of the mating.  Double-click an "
    "animal for more info.";
const char* const kCullListHelp =
    "Select one or more individuals to be culled and click the Cull Button at right to remove them from the "
    "population.";
// The keyboard's way to an animal's information, on all three lists (Shift+F10
// and the menu key do the same).
const char* const kInfoKeysHelp = "  Return: info.";

// Column widths in twips: five for each mate list, of which column 2 is hidden, and eleven for the
// removal list. The last column of each, 1110 twips wide, is the left-aligned one.
const std::vector<int> kMateWidths = {570, 600, 600, 390, 1110};
const std::vector<int> kCullWidths = {570, 390, 600, 600, 600, 600, 600, 600, 630, 390, 1110};

}  // namespace

// ------------------------------------------------------------------ pairing page

PairingPage::PairingPage(PairingModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setObjectName("PairingPage");
  auto* top = new QVBoxLayout(this);
  top->addWidget(boxHeading("Label28", "WHAT TO DO:", this));
  auto* instructions = kw::namedLabel(
      "Label29",
      "Select a sire and a dam from the tables.  Information about the offspring and changes to the population "
      "as a result of the potential mating are displayed in the box at the right.  Click \"Create Pair\" to "
      "select the pair. ",
      this);
  instructions->setWordWrap(true);
  HoverHelp::attachBackground(instructions);
  top->addWidget(instructions);
  auto* lists = new QHBoxLayout;
  top->addLayout(lists, 1);
  // Builds one mate list: the sort indicator, the heading row and the table. `which` is the list
  // number headingClick expects (1 for sires, 2 for dams).
  auto side = [&](const char* grid, const char* heads, const char* sorted, QTableWidget*& t,
                  std::vector<QLabel*>& labels, QLabel*& indicator, const std::vector<Heading>& h, int which) {
    auto* v = new QVBoxLayout;
    indicator = kw::namedLabel(sorted, "", this);
    v->addWidget(indicator);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // A heading click sorts in the model and redraws. The redraw previews again when the sort
    // brought other animals under the highlight.
    labels = headingRow(heads, h, kMateWidths, [this, which](int i) {
      model_.headingClick(which, i);
      showModel();
    }, this, row);
    // Index 2 matches the table's hidden column, so the headings still line up with the visible
    // columns.
    labels[2]->hide();   // the known-ancestry column stays hidden
    v->addLayout(row);
    t = list(grid, kMateWidths, this);
    // One sire and one dam make a pair.
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setColumnHidden(2, true);
    // The hidden column takes no room beside the others.
    t->setFixedWidth(t->width() - kMateWidths[2] / kTwipsPerPixel);
    v->addWidget(t, 1);
    lists->addLayout(v);
  };
  // The sire list is built first, so it stands on the left and comes first in the tab order.
  side("VSMate1", "lblMate1", "lblMate1Sorted", VSMate1, lblMate1, lblMate1Sorted, model.lblMate1, 1);
  side("VSMate2", "lblMate2", "lblMate2Sorted", VSMate2, lblMate2, lblMate2Sorted, model.lblMate2, 2);

  auto* box = new QGridLayout;
  lblMateF = kw::namedLabel("lblMateF", "", this);
  lblMateKnown = kw::namedLabel("lblMateKnown", "", this);
  lblMateDKnown = kw::namedLabel("lblMateDKnown", "", this);
  lblMateGD = kw::namedLabel("lblMateGD", "", this);
  lblMateDGD = kw::namedLabel("lblMateDGD", "", this);
  lblMateGV = kw::namedLabel("lblMateGV", "", this);
  lblMateDGV = kw::namedLabel("lblMateDGV", "", this);
  lblMatefge = kw::namedLabel("lblMatefge", "", this);
  lblMateDfge = kw::namedLabel("lblMateDfge", "", this);
  box->addWidget(boxHeading("Label20_0", "Resulting Offspring:", this), 0, 0, 1, 3);
  box->addWidget(lblMateF, 1, 0, 1, 3);
  box->addWidget(boxHeading("Label20_1", "Affected Statistics:", this), 2, 0, 1, 3);
  int r = 3;
  // Each statistic takes one grid row from row 3 on: the value, a delta sign, and the change
  // against the summary.
  for (auto [v, d] : {std::pair{lblMateGD, lblMateDGD}, {lblMateGV, lblMateDGV}, {lblMatefge, lblMateDfge},
                      {lblMateKnown, lblMateDKnown}}) {
    box->addWidget(v, r, 0);
    box->addWidget(new QLabel(QString::fromUtf8("\u0394"), this), r, 1);
    box->addWidget(d, r, 2);
    ++r;
  }
  for (QLabel* l : {lblMateF, lblMatefge, lblMateGD, lblMateGV}) HoverHelp::attachBackground(l);
  cmdAcceptMating = new QPushButton("Create offspring", this);
  cmdAcceptMating->setObjectName("cmdAcceptMating");
  HoverHelp::attach(cmdAcceptMating, "Click here to carry out the mating between the two selected individuals.");
  cmdAcceptPairing = new QPushButton("Create Pair", this);
  cmdAcceptPairing->setObjectName("cmdAcceptPairing");
  HoverHelp::attach(cmdAcceptPairing, "Click here to select a pairing, but don't assume success.");
  chkOffspring = new QCheckBox("Include offspring in age structure data", this);
  chkOffspring->setObjectName("chkOffspring");
  box->addWidget(cmdAcceptMating, r++, 0, 1, 3);
  box->addWidget(cmdAcceptPairing, r++, 0, 1, 3);
  box->addWidget(chkOffspring, r++, 0, 1, 3);
  // Pairs come from .prs files; chooseAndImport has already previewed again, and showModel then
  // draws the result.
  lblImportPair = kw::namedLink("lblImportPair", "Import pairs", [this] {
    chooseAndImport(model_, this, chooseFile, projectFolder, "Pairing Files (*.prs)", &importPairs);
    showModel();
  }, this);
  box->addWidget(lblImportPair, r++, 0, 1, 3);
  lists->addLayout(box);

  listOffspring = new QListWidget(this);
  listOffspring->setObjectName("listOffspring");
  listOffspring->setMaximumHeight(110);
  top->addWidget(boxHeading("Label20_2", "Pairs Selected", this));
  auto* accepted = new QHBoxLayout;
  accepted->addWidget(listOffspring, 1);
  auto* undo = new QVBoxLayout;
  lblRemovePairing = kw::namedLink("lblRemovePairing", "Remove", [this] {
    // The highlighted entry is passed (-1 for none), not Qt's current row, which can remain after
    // the highlight is gone.
    model_.lblRemovePairing_Click(highlightedRow(listOffspring));
    showModel();
  }, this);
  lblResetPairings = kw::namedLink("lblResetPairings", "Reset pairings", [this] {
    model_.lblResetPairings_Click();
    showModel();
  }, this);
  undo->addWidget(lblRemovePairing);
  undo->addWidget(lblResetPairings);
  undo->addStretch(1);
  accepted->addLayout(undo);
  top->addLayout(accepted);
  // The typed-pair window books through the model; this page is only its parent.
  lblTypePair = kw::namedLink("lblTypePair", "Type in a pairing", [this] { frmTypePair::open(model_, this); }, this);
  // It stands under Import pairs, above the pairs selected.
  setTabOrder(lblImportPair, lblTypePair);
  box->addWidget(lblTypePair, r++, 0, 1, 3);
  box->setRowStretch(r, 1);

  for (QTableWidget* t : {VSMate1, VSMate2}) {
    HoverHelp::attach(t, kMateListHelp, {kInfoKeysHelp, gridsort::kSortByKeyHelp});
    showsAnimalInfo(t, model_);
  }
  HoverHelp::attach(listOffspring,
                    "This is the list of offspring that have been added to the population through matings.");

  // The signals raised while showModel sets current cells are ignored, so the model's own current
  // rows are not overwritten halfway through a redraw. A keeper's change copies both current rows,
  // because a preview needs the sire and the dam together.
  auto rowChanged = [this] {
    if (showing_) return;
    model_.VSMate1.current = VSMate1->currentRow();
    model_.VSMate2.current = VSMate2->currentRow();
    model_.mateRowChanged();
    showModel();
  };
  connect(VSMate1, &QTableWidget::itemSelectionChanged, this, rowChanged);
  connect(VSMate2, &QTableWidget::itemSelectionChanged, this, rowChanged);
  // Only a keeper's highlight is stored. showEntries' own changes happen while showing_ is set.
  connect(listOffspring, &QListWidget::itemSelectionChanged, this, [this] {
    if (!showing_) model_.listOffspringChosen = highlightedRow(listOffspring);
  });
  connect(cmdAcceptMating, &QPushButton::clicked, this, [this] {
    model_.cmdAcceptMating_Click();
    showModel();
  });
  connect(cmdAcceptPairing, &QPushButton::clicked, this, [this] {
    model_.cmdAcceptPairing_Click();
    showModel();
  });
  // showModel blocks this box's signals while setting it, so only a keeper's click reaches
  // chkOffspring_Click.
  connect(chkOffspring, &QCheckBox::toggled, this, [this](bool on) { model_.chkOffspring_Click(on); });
  showModel();
}

// The guard also stops the redraws that handlers called from inside this function would start.
void PairingPage::showModel() {
  // A preview made below shows itself here, once.
  if (showing_) return;
  showing_ = true;
  // The index of the sire headings is used for the dam headings as well.
  for (size_t i = 0; i < lblMate1.size(); ++i) {
    showHeading(lblMate1[i], model_.lblMate1[i].caption);
    showHeading(lblMate2[i], model_.lblMate2[i].caption);
  }
  lblMate1Sorted->setText(kw::singleByteText(model_.lblMate1Sorted));
  lblMate2Sorted->setText(kw::singleByteText(model_.lblMate2Sorted));
  showGrid(VSMate1, model_.VSMate1, {4});
  showGrid(VSMate2, model_.VSMate2, {4});
  // A sort or a refill moves the highlight to other animals without a
  // selection of the keeper's: the preview follows it.
  const ListGrid& sires = model_.VSMate1;
  const ListGrid& dams = model_.VSMate2;
  // A preview is made only when both lists have a current row within range. It is skipped when the
  // rows still name the animals previewed last, so an unchanged highlight is not previewed again.
  if (sires.current >= 0 && sires.current < sires.rowCount() && dams.current >= 0 && dams.current < dams.rowCount() &&
      (sires.rows[size_t(sires.current)][0] != model_.previewedSire ||
       dams.rows[size_t(dams.current)][0] != model_.previewedDam))
    model_.mateRowChanged();
  // labels is read with operator[], which inserts an empty text for a name not yet set, so such a
  // label shows empty.
  for (QLabel* l : {lblMateF, lblMateKnown, lblMateDKnown, lblMateGD, lblMateDGD, lblMateGV, lblMateDGV, lblMatefge,
                    lblMateDfge})
    l->setText(kw::singleByteText(model_.labels[l->objectName().toStdString()]));
  showEntries(listOffspring, model_.listOffspring, model_.listOffspringChosen);
  // Blocking the signals keeps this assignment from being taken as a click on the box.
  chkOffspring->blockSignals(true);
  chkOffspring->setChecked(model_.chkOffspring);
  chkOffspring->blockSignals(false);
  // Cleared last, so only selection changes made after this redraw count as the keeper's.
  showing_ = false;
}

// ------------------------------------------------------------------ removal page

CullPage::CullPage(PairingModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setObjectName("CullPage");
  auto* top = new QVBoxLayout(this);
  auto* help = new QLabel(
      "Select an individual or group of individuals from the Current Population table at left and click the Cull "
      "Button to cull them from the population.  You can cull multiple animals at once even though the preview of "
      "the changes to the population stats will not reflect this.",
      this);
  help->setWordWrap(true);
  HoverHelp::attachBackground(help);
  top->addWidget(help);
  auto* body = new QHBoxLayout;
  top->addLayout(body, 1);
  auto* v = new QVBoxLayout;
  lblCullCurrentSorted = kw::namedLabel("lblCullCurrentSorted", "", this);
  v->addWidget(lblCullCurrentSorted);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  // List 3 is the removal list in headingClick's numbering.
  lblCullCurrent = headingRow("lblCullCurrent", model.lblCullCurrent, kCullWidths,
                              [this](int i) { model_.headingClick(3, i); showModel(); }, this, row);
  v->addLayout(row);
  VSCullCurrent = list("VSCullCurrent", kCullWidths, this);
  // Several animals can be chosen and culled at once, unlike the mate lists, which take one animal
  // each.
  VSCullCurrent->setSelectionMode(QAbstractItemView::ExtendedSelection);
  HoverHelp::attach(VSCullCurrent, kCullListHelp, {kInfoKeysHelp, gridsort::kSortByKeyHelp});
  showsAnimalInfo(VSCullCurrent, model_);
  v->addWidget(VSCullCurrent, 1);
  body->addLayout(v);

  auto* box = new QGridLayout;
  lblCullKnown = kw::namedLabel("lblCullKnown", "", this);
  lblCullDKnown = kw::namedLabel("lblCullDKnown", "", this);
  lblCullGD = kw::namedLabel("lblCullGD", "", this);
  lblCullDGD = kw::namedLabel("lblCullDGD", "", this);
  lblCullGV = kw::namedLabel("lblCullGV", "", this);
  lblCullDGV = kw::namedLabel("lblCullDGV", "", this);
  lblCullFGE = kw::namedLabel("lblCullFGE", "", this);
  lblCullDFGE = kw::namedLabel("lblCullDFGE", "", this);
  box->addWidget(boxHeading("Label20_4", "Statistics Affected:", this), 0, 0, 1, 3);
  int r = 1;
  // The statistics start at grid row 1, under the heading in row 0, each as value, delta sign and
  // change.
  for (auto [a, d] : {std::pair{lblCullGD, lblCullDGD}, {lblCullGV, lblCullDGV}, {lblCullFGE, lblCullDFGE},
                      {lblCullKnown, lblCullDKnown}}) {
    box->addWidget(a, r, 0);
    box->addWidget(new QLabel(QString::fromUtf8("\u0394"), this), r, 1);
    box->addWidget(d, r, 2);
    ++r;
  }
  cmdCull = new QPushButton("Cull", this);
  cmdCull->setObjectName("cmdCull");
  chkCull = new QCheckBox("Apply cullings to age structure data", this);
  chkCull->setObjectName("chkCull");
  box->addWidget(cmdCull, r++, 0, 1, 3);
  box->addWidget(chkCull, r++, 0, 1, 3);
  box->addWidget(boxHeading("Label20_3", "Culled Individuals:", this), r++, 0, 1, 3);
  listCulled = new QListWidget(this);
  listCulled->setObjectName("listCulled");
  box->addWidget(listCulled, r++, 0, 1, 3);
  lblImportCulls = kw::namedLink("lblImportCulls", "Import culls", [this] {
    // Culls come from .cul files, the same import path as the pairs.
    chooseAndImport(model_, this, chooseFile, projectFolder, "Culling Files (*.cul)", &importCulls);
    showModel();
  }, this);
  box->addWidget(lblImportCulls, r++, 0, 1, 3);
  lblResetCull = kw::namedLink("lblResetCull", "Reset cullings", [this] {
    model_.lblResetCull_Click();
    showModel();
  }, this);
  box->addWidget(lblResetCull, r++, 0, 1, 3);
  body->addLayout(box);

  // As on the pairing page, signals raised during a redraw leave the model's current row alone.
  connect(VSCullCurrent, &QTableWidget::itemSelectionChanged, this, [this] {
    if (showing_) return;
    model_.VSCullCurrent.current = VSCullCurrent->currentRow();
    model_.cullRowChanged();
    showModel();
  });
  connect(cmdCull, &QPushButton::clicked, this, [this] {
    std::vector<int> rows;
    // Only rows selected across every column are collected, in the order the selection model gives
    // them. cmdCull_Click puts them in list order itself.
    for (const QModelIndex& i : VSCullCurrent->selectionModel()->selectedRows()) rows.push_back(i.row());
    model_.cmdCull_Click(rows);
    showModel();
  });
  connect(chkCull, &QCheckBox::toggled, this, [this](bool on) { model_.chkCull_Click(on); });
  showModel();
}

void CullPage::showModel() {
  if (showing_) return;
  showing_ = true;
  for (size_t i = 0; i < lblCullCurrent.size(); ++i) showHeading(lblCullCurrent[i], model_.lblCullCurrent[i].caption);
  lblCullCurrentSorted->setText(kw::singleByteText(model_.lblCullCurrentSorted));
  // Column 10 is the left-aligned last column.
  showGrid(VSCullCurrent, model_.VSCullCurrent, {10});
  const ListGrid& g = model_.VSCullCurrent;
  // The removal preview follows the highlight in the same way: it is made again only when the
  // current row names an animal other than the one last previewed.
  if (g.current >= 0 && g.current < g.rowCount() && g.rows[size_t(g.current)][0] != model_.previewedCull)
    model_.cullRowChanged();
  for (QLabel* l : {lblCullKnown, lblCullDKnown, lblCullGD, lblCullDGD, lblCullGV, lblCullDGV, lblCullFGE, lblCullDFGE})
    l->setText(kw::singleByteText(model_.labels[l->objectName().toStdString()]));
  // Unlike the list of pairs, this list is refilled on every redraw, so any highlight in it is
  // dropped.
  listCulled->clear();
  for (const CulledEntry& e : model_.listCulled) listCulled->addItem(kw::singleByteText(e.id));
  chkCull->blockSignals(true);
  // The box shows the model's state without calling chkCull_Click, because its signals are blocked
  // around the assignment.
  chkCull->setChecked(model_.chkCull);
  chkCull->blockSignals(false);
  showing_ = false;
}

}  // namespace pairing
