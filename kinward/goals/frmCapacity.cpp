/*
 * Runs the goals screen as two stacked panels. The single panel solves one chosen parameter; the
 * multiple panel solves the needed population size over a 5 by 5 grid of two axis variables. A
 * typed value is checked with numberOf and the cell domains, written to GoalsModel, and then
 * solved with solveRow or resolveMulti. After a solve, the grids are refilled from the model,
 * recoloured, given their editable flags and graphed. Two flags hold shared state: active_ lets
 * the watchers act only between showEvent and hideEvent, and filling_ makes the itemChanged
 * handlers ignore the screen's own writes. showEvent prepares and solves the single panel before
 * it sets active_.
 */
#include "goals/frmCapacity.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

#include "GraphView.h"
#include "reports/ReportText.h"
#include "shell/KeyConventions.h"
#include "shell/Messages.h"

namespace goals {

namespace {

// Grid colours: navy for the rows up to the founders row, red for the row solved for or needed,
// green for the two axis rows of the multiple panel, and pale yellow behind the table's axis
// cells.
const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kHeader(255, 255, 192);

// Conversions between the model's std::string texts and Qt's QString.
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// Column 0 holds a row's label and column 2 its value. Column 1 is hidden, and fillGrid never
// writes to it.
QTableWidget* parameterGrid(const char* name, QWidget* parent) {
  auto* g = new QTableWidget(kRows, 3, parent);
  g->setObjectName(name);
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->setColumnHidden(1, true);
  g->setAlternatingRowColors(true);
  g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  g->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  g->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  g->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  return g;
}

// A goal box whose width is capped at 60 pixels, so the goal forms stay compact in their grid.
QLineEdit* box(const char* name, const QString& text, QWidget* parent) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  e->setMaximumWidth(60);
  return e;
}

// The number a box or cell holds, read by the model's numberIn; an empty optional means no number
// was read.
std::optional<double> numberOf(const QString& text) { return numberIn(ss(text)); }

// Decimals of an accepted edit, by row.
int singleEditDecimals(int row) {
  // Every row not listed here (2, 6 to 11, and any row from 13 on) is rounded to a whole number.
  switch (row) {
    case 1: case 3: return 3;
    case 5: return 4;
    case 0: case 12: return 1;
    case 4: return 2;
    default: return 0;
  }
}
int multiEditDecimals(int row) {
  // These places differ from the single grid's: row 0 keeps 2 decimals here against 1 there, and
  // row 5 keeps 3 against 4. Every other row keeps 1.
  switch (row) {
    case 1: case 5: return 3;
    case 0: case 4: return 2;
    default: return 1;
  }
}

// The two forms of a goal, one a row: "% Gene Diversity at the END of" and
// "At Least ... % Gene Diversity DURING", each with its years.
void layGoalForms(QGridLayout* gl, QWidget* parent, QRadioButton* end, QLineEdit* gd, QLineEdit* years,
                  QRadioButton* during, QLineEdit* gdDuring, QLineEdit* yearsDuring) {
  // Row 0 is the END form and row 1 the DURING form. The columns are radio button, percent box,
  // label, years box and "Years".
  gl->addWidget(end, 0, 0);
  gl->addWidget(gd, 0, 1);
  gl->addWidget(new QLabel("% Gene Diversity at the END of", parent), 0, 2);
  gl->addWidget(years, 0, 3);
  gl->addWidget(new QLabel("Years", parent), 0, 4);
  gl->addWidget(during, 1, 0);
  gl->addWidget(gdDuring, 1, 1);
  gl->addWidget(new QLabel("% Gene Diversity DURING", parent), 1, 2);
  gl->addWidget(yearsDuring, 1, 3);
  gl->addWidget(new QLabel("Years", parent), 1, 4);
  // The empty column 5 takes the spare width, so both forms stay packed at the left.
  gl->setColumnStretch(5, 1);
}

}  // namespace

frmCapacity::frmCapacity(GoalsModel& model, GoalsHost host, QWidget* parent)
    : QWidget(parent), model_(model), host_(std::move(host)) {
  setObjectName("frmCapacity");
  setWindowTitle("Population Objectives");
  auto* top = new QVBoxLayout(this);
  lblBar = new QLabel("Population Objectives", this);
  lblBar->setObjectName("lblBar");
  QFont f = lblBar->font();
  f.setBold(true);
  // The title bar's font is bold and 1.3 times the usual size, e.g. 9 points become 11.7.
  f.setPointSizeF(f.pointSizeF() * 1.3);
  lblBar->setFont(f);
  top->addWidget(lblBar);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("How can you meet your genetic goals?", this));
  row->addStretch();
  ssSingle = new QPushButton("Single Comparisons", this);
  ssSingle->setObjectName("ssSingle");
  ssMulti = new QPushButton("Multiple Comparisons", this);
  ssMulti->setObjectName("ssMulti");
  row->addWidget(ssSingle);
  row->addWidget(ssMulti);
  top->addLayout(row);
  panels = new QStackedWidget(this);
  top->addWidget(panels, 1);
  // buildSingle runs first, so picSingle is the stack's first page and the one shown at the start.
  // For that reason the button leading back to it is hidden here.
  buildSingle();
  buildMultiple();
  ssSingle->hide();
  connect(ssMulti, &QPushButton::clicked, this, [this] { showMultiple(); });
  connect(ssSingle, &QPushButton::clicked, this, [this] { showSingle(); });
  // active_ is still false at this point, so refresh only shows what the model holds and nothing
  // is solved before the screen is first shown.
  refresh();
}

void frmCapacity::buildSingle() {
  picSingle = new QWidget(panels);
  picSingle->setObjectName("picSingle");
  panels->addWidget(picSingle);
  auto* lay = new QHBoxLayout(picSingle);
  auto* left = new QVBoxLayout;
  auto* vars = new QGroupBox("Population Variables", picSingle);
  auto* vl = new QVBoxLayout(vars);
  VSCapSingle = parameterGrid("VSCapSingle", vars);
  vl->addWidget(VSCapSingle);
  left->addWidget(vars);

  auto* goalsBox = new QGroupBox("Management Goals", picSingle);
  auto* gl = new QGridLayout(goalsBox);
  optCapSingle0 = new QRadioButton(goalsBox);
  optCapSingle0->setObjectName("optCapSingle0");
  optCapSingle1 = new QRadioButton("At Least", goalsBox);
  optCapSingle1->setObjectName("optCapSingle1");
  optCapSingle0->setChecked(true);
  txtCapGD = box("txtCapGD", "90", goalsBox);
  txtCapYears = box("txtCapYears", "100", goalsBox);
  txtCapGDDuring = box("txtCapGDDuring", "90", goalsBox);
  txtCapYearsDuring = box("txtCapYearsDuring", "100", goalsBox);
  layGoalForms(gl, goalsBox, optCapSingle0, txtCapGD, txtCapYears, optCapSingle1, txtCapGDDuring, txtCapYearsDuring);
  auto* solveFor = new QHBoxLayout;
  solveFor->addWidget(new QLabel("Solve For:", goalsBox));
  comboSingle = new QComboBox(goalsBox);
  comboSingle->setObjectName("comboSingle");
  for (const std::string& item : kSolveForItems) comboSingle->addItem(qs(item));
  // The default choice, which showEvent also solves for through kNeededRow.
  comboSingle->setCurrentText("Population Size Needed to Meet Goals");
  solveFor->addWidget(comboSingle, 1);
  gl->addLayout(solveFor, 2, 0, 1, 6);
  left->addWidget(goalsBox);
  lay->addLayout(left, 3);

  auto* right = new QVBoxLayout;
  lblSingleSolve = new QLabel(picSingle);
  lblSingleSolve->setObjectName("lblSingleSolve");
  lblSingleSolve2 = new QLabel(picSingle);
  lblSingleSolve2->setObjectName("lblSingleSolve2");
  for (QLabel* l : {lblSingleSolve, lblSingleSolve2}) {
    l->setWordWrap(true);
    QFont bf = l->font();
    bf.setBold(true);
    l->setFont(bf);
    right->addWidget(l);
  }
  GraphSingle = new graph::GraphView(picSingle);
  GraphSingle->setObjectName("GraphSingle");
  GraphSingleGD = new graph::GraphView(picSingle);
  GraphSingleGD->setObjectName("GraphSingleGD");
  for (graph::GraphView* g : {GraphSingle, GraphSingleGD}) {
    g->setMinimumSize(240, 150);
    right->addWidget(g, 1);
  }
  btnCapSingle = new QPushButton("Send to Report", picSingle);
  btnCapSingle->setObjectName("btnCapSingle");
  right->addWidget(btnCapSingle, 0, Qt::AlignRight);
  lay->addLayout(right, 2);

  // Choosing another variable re-solves at once, but only while the screen is active. A text that
  // singleRow matches to no row gives a negative index and is skipped.
  connect(comboSingle, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    if (!active_) return;
    const int r = GoalsModel::singleRow(ss(text));
    if (r >= 0) solveRow(r);
  });
  // The other form of the goal is judged at once: no verdict of the form
  // left stays on screen.
  connect(optCapSingle0, &QRadioButton::toggled, this, [this] {
    // Only optCapSingle0 is watched. Both buttons have goalsBox as parent, so they are
    // auto-exclusive, and this one toggles whenever either form is chosen.
    if (!active_) return;
    const int r = solveForRow();
    if (r >= 0) solveRow(r);
  });
  // The last two arguments mark the panel (false means single) and whether the box holds a
  // percentage of gene diversity (true) or years (false).
  connect(txtCapGD, &QLineEdit::editingFinished, this, [this] { goalBoxDone(txtCapGD, false, true); });
  connect(txtCapYears, &QLineEdit::editingFinished, this, [this] { goalBoxDone(txtCapYears, false, false); });
  connect(txtCapGDDuring, &QLineEdit::editingFinished, this, [this] { goalBoxDone(txtCapGDDuring, false, true); });
  connect(txtCapYearsDuring, &QLineEdit::editingFinished, this,
          [this] { goalBoxDone(txtCapYearsDuring, false, false); });
  // filling_ keeps this handler from acting on the grid's own refills.
  connect(VSCapSingle, &QTableWidget::itemChanged, this, &frmCapacity::singleEdited);
  connect(btnCapSingle, &QPushButton::clicked, this, &frmCapacity::singleReport);
}

void frmCapacity::buildMultiple() {
  picMultiple = new QWidget(panels);
  picMultiple->setObjectName("picMultiple");
  panels->addWidget(picMultiple);
  auto* lay = new QHBoxLayout(picMultiple);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Biological Variables", picMultiple));
  VSCapMulti1 = parameterGrid("VSCapMulti1", picMultiple);
  left->addWidget(VSCapMulti1);
  left->addWidget(new QLabel("Program Objectives", picMultiple));
  auto* gl = new QGridLayout;
  optCapMulti0 = new QRadioButton(picMultiple);
  optCapMulti1 = new QRadioButton("At Least", picMultiple);
  // The multiple panel's radio buttons share picMultiple as parent, so they exclude each other,
  // but not the single panel's buttons.
  optCapMulti0->setChecked(true);
  txtMultiGD = box("txtMultiGD", "90", picMultiple);
  txtMultiYears = box("txtMultiYears", "100", picMultiple);
  txtMultiGDDuring = box("txtMultiGDDuring", "90", picMultiple);
  txtMultiYearsDuring = box("txtMultiYearsDuring", "100", picMultiple);
  layGoalForms(gl, picMultiple, optCapMulti0, txtMultiGD, txtMultiYears, optCapMulti1, txtMultiGDDuring,
               txtMultiYearsDuring);
  left->addLayout(gl);
  lay->addLayout(left, 3);

  auto* right = new QVBoxLayout;
  auto* solve = new QHBoxLayout;
  // Wrapped only where the row is short, so that the panel fits beside its
  // controls in an 800-wide screen without a sideways scroll bar.
  auto* solveFor = new QLabel("Solve For Population Size Needed to Meet Goals", picMultiple);
  solveFor->setWordWrap(true);
  solve->addWidget(solveFor, 1);
  lblMultiSolve = new QPushButton("Solve", picMultiple);
  lblMultiSolve->setObjectName("lblMultiSolve");
  solve->addWidget(lblMultiSolve);
  right->addLayout(solve);
  auto* axes = new QGridLayout;
  comboCols = new QComboBox(picMultiple);
  comboCols->setObjectName("comboCols");
  comboRows = new QComboBox(picMultiple);
  comboRows->setObjectName("comboRows");
  for (const std::string& item : kAxisItems) {
    comboCols->addItem(qs(item));
    comboRows->addItem(qs(item));
  }
  // The two axes start on different variables, columns on the first item and rows on the second,
  // so kAxisItems must hold at least two items.
  comboRows->setCurrentIndex(1);
  axes->addWidget(new QLabel("Time Frame", picMultiple), 0, 0, 1, 2);
  axes->addWidget(new QLabel("Columns:", picMultiple), 1, 0);
  axes->addWidget(comboCols, 1, 1);
  axes->addWidget(new QLabel("Rows:", picMultiple), 2, 0);
  axes->addWidget(comboRows, 2, 1);
  right->addLayout(axes);
  // Row 0 and column 0 hold the axis values, and the remaining 5 by 5 cells hold the sizes the
  // model solved for each pair.
  VSCapacity = new QTableWidget(6, 6, picMultiple);
  VSCapacity->setObjectName("VSCapacity");
  VSCapacity->horizontalHeader()->hide();
  VSCapacity->verticalHeader()->hide();
  VSCapacity->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  VSCapacity->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  VSCapacity->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  right->addWidget(VSCapacity);
  Graph1 = new graph::GraphView(picMultiple);
  Graph1->setObjectName("Graph1");
  Graph1->setMinimumSize(240, 160);
  right->addWidget(Graph1, 1);
  btnCapMulti = new QPushButton("Send to Report", picMultiple);
  btnCapMulti->setObjectName("btnCapMulti");
  right->addWidget(btnCapMulti, 0, Qt::AlignRight);
  lay->addLayout(right, 3);

  // Acts only while the multiple panel is the one shown. The chosen name goes into the model
  // first, then that axis's five values are refilled, and the table is solved again.
  const auto axisChanged = [this](bool columns, const QString& text) {
    if (!active_ || !panels || panels->currentWidget() != picMultiple) return;
    (columns ? model_.colVarName : model_.rowVarName) = ss(text);
    columns ? model_.fillColumnValues() : model_.fillRowValues();
    resolveMulti();
  };
  connect(comboCols, &QComboBox::currentTextChanged, this, [axisChanged](const QString& t) { axisChanged(true, t); });
  connect(comboRows, &QComboBox::currentTextChanged, this, [axisChanged](const QString& t) { axisChanged(false, t); });
  connect(optCapMulti0, &QRadioButton::toggled, this, [this] {
    if (active_ && panels->currentWidget() == picMultiple) resolveMulti();
  });
  connect(txtMultiGD, &QLineEdit::editingFinished, this, [this] { goalBoxDone(txtMultiGD, true, true); });
  connect(txtMultiYears, &QLineEdit::editingFinished, this, [this] { goalBoxDone(txtMultiYears, true, false); });
  connect(txtMultiGDDuring, &QLineEdit::editingFinished, this, [this] { goalBoxDone(txtMultiGDDuring, true, true); });
  connect(txtMultiYearsDuring, &QLineEdit::editingFinished, this,
          [this] { goalBoxDone(txtMultiYearsDuring, true, false); });
  connect(lblMultiSolve, &QPushButton::clicked, this, [this] { resolveMulti(); });
  connect(VSCapMulti1, &QTableWidget::itemChanged, this, &frmCapacity::multiEdited);
  connect(VSCapacity, &QTableWidget::itemChanged, this, &frmCapacity::tableEdited);
  connect(btnCapMulti, &QPushButton::clicked, this, &frmCapacity::multiReport);
  connect(Graph1, &graph::GraphView::rightClicked, this, [this](QPoint pos) {
    if (host_.graphPopUp) host_.graphPopUp(Graph1, pos);
  });
  // The callback raises Graph1's rightClicked at the given point, so that route reaches
  // host_.graphPopUp by the same handler as a mouse click.
  kw::opensPopUpByKey(Graph1, [g = Graph1](QPoint at) { emit g->rightClicked(at); });
}

// ------------------------------------------------------------------ showing

void frmCapacity::fillGrid(QTableWidget* grid, const Grid& values, const std::array<const char*, kRows>& labels) {
  // filling_ is restored rather than cleared, so a caller that had already set it keeps it set
  // after this nested call.
  const bool was = filling_;
  filling_ = true;
  for (int r = 0; r < kRows; ++r) {
    // Label cells are enabled only, so they can be neither selected nor edited. Value cells keep
    // the new item's default flags until refreshEditable sets them.
    auto* label = new QTableWidgetItem(labels[r]);
    label->setFlags(Qt::ItemIsEnabled);
    grid->setItem(r, 0, label);
    grid->setItem(r, 2, new QTableWidgetItem(qs(values[r])));
  }
  filling_ = was;
}

void frmCapacity::fillTable() {
  const bool was = filling_;
  filling_ = true;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) {
      auto* item = new QTableWidgetItem(qs(model_.table()[r][c]));
      // Exactly one of r and c is 0 only for the axis cells along the top row and the left column,
      // so those ten are editable. The corner cell (0,0) and the 25 results are not.
      const bool header = (r == 0) != (c == 0);
      item->setFlags(header ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
      // The pale yellow background covers the whole of row 0 and column 0, the corner cell
      // included.
      if (r == 0 || c == 0) item->setBackground(kHeader);
      item->setTextAlignment(Qt::AlignCenter);
      VSCapacity->setItem(r, c, item);
    }
  filling_ = was;
}

void frmCapacity::refresh() {
  const bool was = active_;
  active_ = false;  // what the model holds is shown, not acted on
  fillGrid(VSCapSingle, model_.single(), kSingleLabels);
  fillGrid(VSCapMulti1, model_.multi(), kMultiLabels);
  fillTable();
  const GoalBoxes& g = model_.singleGoal();
  txtCapGD->setText(qs(g.gd));
  txtCapYears->setText(qs(g.years));
  txtCapGDDuring->setText(qs(g.gdDuring));
  txtCapYearsDuring->setText(qs(g.yearsDuring));
  (g.endForm ? optCapSingle0 : optCapSingle1)->setChecked(true);
  // colourSingle runs before refreshEditable. It recolours only the rows up to the founders row,
  // and refreshEditable then greys the addition rows when no founders are added.
  colourSingle(solveForRow());
  colourMulti();
  refreshEditable();
  active_ = was;
}

void frmCapacity::prepSingle() {
  // Each host call is skipped when the host does not supply it. Row 1 of the single grid is the
  // growth rate that solveRow also passes on as lambda.
  if (host_.inputs) model_.prepSingle(host_.inputs());
  if (host_.desiredGrowth) host_.desiredGrowth(model_.single()[1]);
  // The default axes again; the watchers do not act on this.
  const bool was = active_;
  active_ = false;
  // With active_ off, the combo changes do not reach axisChanged. For that reason the axis names
  // are copied into the model by hand just after.
  comboCols->setCurrentIndex(0);
  comboRows->setCurrentIndex(1);
  model_.colVarName = ss(comboCols->currentText());
  model_.rowVarName = ss(comboRows->currentText());
  active_ = was;
  // The species name is left empty when the host gives no species function.
  lblBar->setText(qs("Population Objectives for " + (host_.species ? host_.species() : std::string())));
  refresh();
}

void frmCapacity::refreshEditable() {
  const bool was = filling_;
  filling_ = true;
  // A founders value of 0 switches off the rows after kFoundersRow in that grid, so they can be
  // neither edited nor solved with.
  const bool noFounders = cellValue(model_.single()[kFoundersRow]) == 0;
  const bool noFoundersMulti = cellValue(model_.multi()[kFoundersRow]) == 0;
  const QString solveFor = comboSingle->currentText();
  for (int r = 0; r < kRows; ++r) {
    // A single-grid value is editable unless its label equals the chosen Solve For text, or its
    // row is an addition row while no founders are added.
    const bool single = !(kSingleLabels[r] == solveFor || (r > kFoundersRow && noFounders));
    // In the multiple grid the needed row is never editable, because every solve there yields it.
    const bool multi = !(r == kNeededRow || (r > kFoundersRow && noFoundersMulti));
    if (auto* i = VSCapSingle->item(r, 2))
      i->setFlags(single ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
    if (auto* i = VSCapMulti1->item(r, 2))
      i->setFlags(multi ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
    // Rows of the additions look switched off while no founders are added.
    const QColor off = palette().color(QPalette::Disabled, QPalette::Text);
    for (int c : {0, 2}) {
      if (r > kFoundersRow && noFounders) VSCapSingle->item(r, c)->setForeground(off);
      // In the multiple grid, an addition row that is an axis keeps its colour even while no
      // founders are added, since its values still vary the table.
      if (r > kFoundersRow && noFoundersMulti && r != GoalsModel::axisRow(model_.colVarName) &&
          r != GoalsModel::axisRow(model_.rowVarName))
        VSCapMulti1->item(r, c)->setForeground(off);
    }
  }
  filling_ = was;
}

void frmCapacity::colourSingle(int solvedRow) {
  const bool was = filling_;
  filling_ = true;
  // Rows up to the founders row go back to navy on no background, which removes the red of an
  // earlier solved row. Later rows keep whatever colour refreshEditable gave them.
  for (int r = 0; r <= kFoundersRow; ++r)
    for (int c : {0, 2})
      if (auto* i = VSCapSingle->item(r, c)) {
        i->setForeground(kNavy);
        i->setBackground(QBrush());
      }
  // The row solved for: red, its value kept readable on white.
  if (solvedRow >= 0) {
    VSCapSingle->item(solvedRow, 0)->setBackground(kRed);
    VSCapSingle->item(solvedRow, 0)->setForeground(Qt::white);
    VSCapSingle->item(solvedRow, 2)->setForeground(kRed);
  }
  filling_ = was;
}

void frmCapacity::colourMulti() {
  const bool was = filling_;
  filling_ = true;
  const int colRow = GoalsModel::axisRow(model_.colVarName), rowRow = GoalsModel::axisRow(model_.rowVarName);
  for (int r = 0; r < kRows; ++r) {
    const bool axis = r == colRow || r == rowRow;
    // The rows of the additions keep their own colour unless they are an axis.
    const QBrush c = r == kNeededRow ? QBrush(kRed) : axis ? QBrush(kGreen) : r <= kFoundersRow ? QBrush(kNavy) : QBrush();
    for (int col : {0, 2})
      if (auto* i = VSCapMulti1->item(r, col)) i->setForeground(c);
  }
  filling_ = was;
}

// Negative when the Solve For text names no row of the single grid.
int frmCapacity::solveForRow() const { return GoalsModel::singleRow(ss(comboSingle->currentText())); }

void frmCapacity::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // First shown: as large as it wants within the client area, centred in it.
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  // The dynamic "placed" property marks the subwindow, so it is sized and centred only the first
  // time it is shown.
  if (sub && sub->mdiArea() && !sub->property("placed").toBool()) {
    sub->setProperty("placed", true);
    const QSize area = sub->mdiArea()->viewport()->size();
    sub->resize(sub->sizeHint().boundedTo(area));
    // Example: in an 800 by 600 area, a 500 by 400 window moves to (150, 100). The max with 0
    // keeps the corner inside the area.
    sub->move(std::max(0, (area.width() - sub->width()) / 2), std::max(0, (area.height() - sub->height()) / 2));
  }
  // The watchers stay off while prepSingle, solveRow and showMultiple change boxes and combos, and
  // they are switched on only after all three.
  active_ = false;
  // A model not yet derived is prepared from the host's inputs. Otherwise only the title is set,
  // and the grid keeps what the model holds.
  if (!model_.derived) prepSingle();
  else lblBar->setText(qs("Population Objectives for " + (host_.species ? host_.species() : std::string())));
  // The single panel is solved whichever panel shows; a multiple panel left
  // from another project takes this project's figures.
  solveRow(kNeededRow);
  if (panels->currentWidget() == picMultiple && !model_.multiPrepared) showMultiple();
  active_ = true;
}

void frmCapacity::hideEvent(QHideEvent* e) {
  // From here on, signals raised by the hidden screen change nothing in the model.
  active_ = false;
  QWidget::hideEvent(e);
}

// ------------------------------------------------------------------ single panel

// The goal texts are the model's own, taken only from accepted entries
// (goalBoxDone): a refused or emptied box is never solved with.
void frmCapacity::syncSingleGoal() { model_.singleGoal().endForm = optCapSingle0->isChecked(); }

void frmCapacity::syncMultiGoal() { model_.multiGoal().endForm = optCapMulti0->isChecked(); }

// Any box other than the first seven falls through to the multiple panel's during-years text, so
// only the eight goal boxes may be passed in.
std::string& frmCapacity::goalText(QLineEdit* box) {
  GoalBoxes& s = model_.singleGoal();
  GoalBoxes& m = model_.multiGoal();
  if (box == txtCapGD) return s.gd;
  if (box == txtCapYears) return s.years;
  if (box == txtCapGDDuring) return s.gdDuring;
  if (box == txtCapYearsDuring) return s.yearsDuring;
  if (box == txtMultiGD) return m.gd;
  if (box == txtMultiYears) return m.years;
  if (box == txtMultiGDDuring) return m.gdDuring;
  return m.yearsDuring;
}

void frmCapacity::solveRow(int row) {
  // The radio choice is copied into the model first, so both ready() and the solve judge the form
  // now on screen.
  syncSingleGoal();
  // A goal read back empty has nothing to be solved for: no verdict until its box holds one.
  if (!model_.singleGoal().ready()) {
    lblSingleSolve->clear();
    lblSingleSolve2->clear();
    return;
  }
  // On failure the message is shown as critical and the grid, captions and graphs keep their
  // former content.
  const SingleOutcome o = model_.solveRow(row);
  if (!o.failure.empty()) {
    if (host_.messages) host_.messages().show(o.failure, kw::Messages::Icon::Critical);
    return;
  }
  // The refill comes first, because colourSingle and refreshEditable style the items that fillGrid
  // creates.
  fillGrid(VSCapSingle, model_.single(), kSingleLabels);
  colourSingle(row);
  refreshEditable();
  lblSingleSolve->setText(qs(o.caption));
  lblSingleSolve2->setText(qs(o.caption2));
  drawSingleSeries(o);
  // A size the search stopped at without meeting the goal is no objective:
  // neither the overview nor the reproductive plan takes it.
  if (!o.solved || !o.met) return;
  // Row 1 is the growth rate and kNeededRow the needed size. Both are read after the solve, so
  // they are the figures just shown.
  const std::string& lambda = model_.single()[1];
  const std::string& needed = model_.single()[kNeededRow];
  // The overview receives the growth rate as a fixed three-decimal text.
  if (host_.overview) host_.overview(fixedText(cellValue(lambda), 3), needed);
  if (!host_.handPlan) return;
  std::string why;
  // With no planPopSize function, the plan's current size is passed as 0. When no plan results,
  // the reason is appended to the second caption on a new line.
  const auto plan = planHandOff(host_.planPopSize ? host_.planPopSize() : 0, needed, lambda, &why);
  if (plan) host_.handPlan(*plan);
  else lblSingleSolve2->setText(lblSingleSolve2->text() + (lblSingleSolve2->text().isEmpty() ? "" : "\n") + qs(why));
}

void frmCapacity::drawSingleSeries(const SingleOutcome& o) {
  const auto draw = [](graph::GraphView* view, const std::vector<double>& values, double scale,
                       const QString& left, QColor) {
    graph::Graph& s = view->settings();
    s.reset(1);
    s.graphType = graph::kLineGraph;
    s.style = graph::kStyleLines;
    s.leftTitle = left;
    s.bottomTitle = "Year";
    s.setNumSets(1);
    s.setNumPoints(static_cast<int>(values.size()));
    s.setThisSet(1);
    // A label every tenth year keeps the axis readable.
    for (std::size_t y = 0; y < values.size(); ++y) {
      // Points are 1-based, so year y is point y + 1. Diversities are multiplied by 100 for the
      // percent axis, so 0.9 plots as 90.
      s.setValue(static_cast<int>(y) + 1, values[y] * scale);
      // Only points 1, 11, 21 and so on carry a label, reading 0, 10, 20.
      s.setLabel(static_cast<int>(y) + 1, y % 10 == 0 ? QString::number(y) : QString());
    }
    view->setDrawMode(graph::kDraw);
  };
  draw(GraphSingle, o.sizes, 1.0, "Population Size", kNavy);
  draw(GraphSingleGD, o.diversities, 100.0, "% Gene Diversity", kRed);
}

void frmCapacity::goalBoxDone(QLineEdit* box, bool multi, bool gd) {
  std::string& kept = goalText(box);
  // Surrounding spaces are dropped before the box is judged, so a box holding only spaces counts
  // as emptied.
  const QString text = box->text().trimmed();
  // An emptied box solves nothing and shows again the goal the figures were made from.
  if (text.isEmpty()) {
    box->setText(qs(kept));
    return;
  }
  // Percent boxes and years boxes each have their own domain, whose message is shown on refusal.
  const Domain& domain = gd ? kGoalGDDomain : kGoalYearsDomain;
  const auto v = numberOf(text);
  if (!v || !within(domain, *v)) {
    // Refused: the box shows the goal still in force, before the message.
    box->setText(qs(kept));
    if (host_.messages) host_.messages().show(domain.message);
    return;
  }
  // Percent boxes are rounded to one decimal, e.g. 87.46 becomes 87.5. Years are rounded to whole
  // numbers only in the multiple panel, and the single panel keeps the years text as it stands.
  if (gd) box->setText(qs(roundedText(*v, 1)));
  else if (multi) box->setText(qs(roundedText(*v, 0)));
  kept = ss(box->text());
  // During boxes are recognised by identity, since the eight boxes are the only ones passed in.
  const bool during = box == txtCapGDDuring || box == txtCapYearsDuring || box == txtMultiGDDuring ||
                      box == txtMultiYearsDuring;
  // The during form's boxes are solved with only while that form is chosen:
  // what is shown always belongs to the goal in force.
  if (multi) {
    if (!during || optCapMulti1->isChecked()) resolveMulti();
  } else if (!during || optCapSingle1->isChecked()) {
    const int r = solveForRow();
    if (r >= 0) solveRow(r);
  }
}

void frmCapacity::singleEdited(QTableWidgetItem* item) {
  // Only the value column is handled. Changes made by fillGrid and the colouring code arrive with
  // filling_ set and are ignored.
  if (filling_ || item->column() != 2) return;
  const int row = item->row();
  const auto v = numberOf(item->text());
  if (!v) {
    // A text with no number in it puts the model's values back, with their colours and flags.
    fillGrid(VSCapSingle, model_.single(), kSingleLabels);  // refused: the former text stays
    colourSingle(solveForRow());
    refreshEditable();
    return;
  }
  // The edit is tried on a copy, so a refused edit leaves the model's grid untouched.
  Grid g = model_.single();
  g[row] = roundedText(*v, singleEditDecimals(row));
  // linkSizeRows may rewrite a row linked to the edited one and returns a message when that cannot
  // be worked out. refuseCells shows that message.
  const char* unlinked = linkSizeRows(g, row);
  // In row 5, a value above 1 is read as a percentage, so 25 is stored as 0.25 with four decimals.
  // A value of 1 or less is kept as typed.
  if (row == 5 && *v > 1) g[5] = roundedText(*v / 100.0, 4);
  if (refuseCells(VSCapSingle, row, g, unlinked)) return;
  model_.single() = g;
  const int r = solveForRow();
  // When the Solve For text names no row, nothing is solved and the grid simply shows the accepted
  // value.
  if (r >= 0) solveRow(r);
  else fillGrid(VSCapSingle, model_.single(), kSingleLabels);
  refreshEditable();
}

bool frmCapacity::refuseCells(QTableWidget* grid, int row, const Grid& edited, const char* unlinked) {
  const bool single = grid == VSCapSingle;
  // The row typed in is judged first, then the rows that follow it.
  const Grid& kept = single ? model_.single() : model_.multi();
  const char* message = nullptr;
  // The typed row's own domain is judged first, then the linked-row message, then any other row
  // the edit pushed outside its domain.
  if (!admits(cellDomain(row), edited[row])) message = cellDomain(row).message;
  else if (unlinked) message = unlinked;
  else if (const int bad = rowOutsideDomain(kept, edited); bad >= 0) message = cellDomain(bad).message;
  if (!message) return false;
  // The cell shows its former text again before the message.
  fillGrid(grid, kept, single ? kSingleLabels : kMultiLabels);
  if (single) colourSingle(solveForRow());
  else colourMulti();
  refreshEditable();
  if (host_.messages) host_.messages().show(message);
  return true;
}

void frmCapacity::singleReport() {
  if (host_.sendText)
    host_.sendText(qs(model_.singleReport(ss(lblSingleSolve->text()), ss(comboSingle->currentText()))));
  if (host_.sendGraph) {
    host_.sendGraph(GraphSingle->grab().toImage());
    host_.sendGraph(GraphSingleGD->grab().toImage());
  }
}

// ------------------------------------------------------------------ multiple panel

void frmCapacity::showMultiple() {
  // The single panel's goal texts are carried over into the multiple panel's boxes. The multiple
  // panel keeps its own choice of form.
  syncSingleGoal();
  const GoalBoxes& g = model_.singleGoal();
  txtMultiGD->setText(qs(g.gd));
  txtMultiYears->setText(qs(g.years));
  txtMultiGDDuring->setText(qs(g.gdDuring));
  txtMultiYearsDuring->setText(qs(g.yearsDuring));
  syncMultiGoal();
  // The axis names are copied again because the combos may have changed while the watchers were
  // off.
  model_.colVarName = ss(comboCols->currentText());
  model_.rowVarName = ss(comboRows->currentText());
  // A failure is reported, but the panel is still filled and shown with whatever the model holds.
  const std::string failure = model_.prepMulti();
  if (!failure.empty() && host_.messages) host_.messages().show(failure, kw::Messages::Icon::Critical);
  fillGrid(VSCapMulti1, model_.multi(), kMultiLabels);
  fillTable();
  colourMulti();
  refreshEditable();
  drawMultiGraph();
  panels->setCurrentWidget(picMultiple);
  ssMulti->hide();
  ssSingle->show();
}

void frmCapacity::showSingle() {
  syncMultiGoal();
  // The model leaves the multiple comparisons before refresh reloads both grids and the single
  // goal, and the single panel is then solved again.
  model_.backToSingle();
  panels->setCurrentWidget(picSingle);
  ssSingle->hide();
  ssMulti->show();
  refresh();
  const int r = solveForRow();
  if (r >= 0) solveRow(r);
}

void frmCapacity::resolveMulti() {
  // The radio choice goes into the model before the solve, as syncSingleGoal does for the single
  // panel.
  syncMultiGoal();
  const std::string failure = model_.resolveMulti();
  if (!failure.empty() && host_.messages) host_.messages().show(failure, kw::Messages::Icon::Critical);
  fillGrid(VSCapMulti1, model_.multi(), kMultiLabels);
  fillTable();
  colourMulti();
  refreshEditable();
  drawMultiGraph();
}

void frmCapacity::drawMultiGraph() {
  graph::Graph& s = Graph1->settings();
  s.reset(1);
  s.graphType = graph::kLineGraph;
  s.style = graph::kStyleLinesAndSymbols;
  // The column variable titles the graph and the row variable runs along the bottom. Each of the
  // five sets is one column of the table, and its five points are the rows.
  s.graphTitle = comboCols->currentText();
  s.leftTitle = kMultiLabels[kNeededRow];
  s.bottomTitle = comboRows->currentText();
  s.setNumSets(5);
  s.setNumPoints(5);
  for (int r = 1; r <= 5; ++r) s.setLabel(r, qs(model_.table()[r][0]));
  for (int c = 1; c <= 5; ++c) {
    s.setThisSet(c);
    s.setLegendText(qs(model_.table()[0][c]));
    // A combination without solution is left out: a gap in its line, not a size of 0.
    for (int r = 1; r <= 5; ++r) {
      const std::string& cell = model_.table()[r][c];
      // "NA" becomes NaN, so that combination is drawn as a gap.
      s.setValue(r, cell == "NA" ? std::numeric_limits<double>::quiet_NaN() : cellValue(cell));
    }
  }
  // Set 1 is made current again after the loop left set 5 current.
  s.setThisSet(1);
  Graph1->setDrawMode(graph::kDraw);
}

void frmCapacity::multiEdited(QTableWidgetItem* item) {
  if (filling_ || item->column() != 2) return;
  const int row = item->row();
  const auto v = numberOf(item->text());
  // The reference lets an accepted edit be written straight into the model's grid once refuseCells
  // has passed the copy.
  Grid& g = model_.multi();
  if (v) {
    Grid edited = g;
    edited[row] = roundedText(*v, multiEditDecimals(row));
    const char* unlinked = linkSizeRows(edited, row);
    if (row == 5 && *v > 1) edited[5] = roundedText(*v / 100.0, 4);
    if (refuseCells(VSCapMulti1, row, edited, unlinked)) return;
    g = edited;
    // When the edited row is an axis variable, that axis's five table values are refilled from it
    // before the solve.
    if (row == GoalsModel::axisRow(model_.colVarName)) model_.fillColumnValues();
    if (row == GoalsModel::axisRow(model_.rowVarName)) model_.fillRowValues();
    resolveMulti();
    return;
  }
  // A text with no number in it restores the model's values, colours and flags without solving.
  fillGrid(VSCapMulti1, g, kMultiLabels);
  colourMulti();
  refreshEditable();
}

void frmCapacity::tableEdited(QTableWidgetItem* item) {
  if (filling_) return;
  // Only the axis cells are editable, so r == 0 marks the column axis and otherwise c == 0 marks
  // the row axis.
  const int r = item->row(), c = item->column();
  if (!numberOf(item->text())) {
    fillTable();
    return;
  }
  // An axis value is a figure of its variable's row and is solved with as
  // one: outside the row's field (a generation of 0, a negative share of
  // founders' genomes) it would fill the table with sizes no population has.
  const int row = GoalsModel::axisRow(r == 0 ? model_.colVarName : model_.rowVarName);
  // An axis name that matches no grid row gives a negative row, and its values are then taken
  // without a domain check.
  if (row >= 0 && !admits(cellDomain(row), ss(item->text()))) {
    fillTable();
    if (host_.messages) host_.messages().show(cellDomain(row).message);
    return;
  }
  // The trimmed text is stored, and the whole table is solved again with it.
  model_.table()[r][c] = ss(item->text().trimmed());
  resolveMulti();
}

void frmCapacity::multiReport() {
  // The report receives the heading, the table, the other figures and the graph, in that order,
  // with the goal form synced first.
  syncMultiGoal();
  if (host_.sendText) host_.sendText(qs(model_.multiReportHeading()));
  if (host_.sendGrid) host_.sendGrid(reports::ModelGrid(VSCapacity->model()));
  if (host_.sendText) host_.sendText(qs(model_.multiReportOthers()));
  if (host_.sendGraph) host_.sendGraph(Graph1->grab().toImage());
}

}  // namespace goals
