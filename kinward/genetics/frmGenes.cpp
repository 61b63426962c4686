#include "genetics/frmGenes.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "GraphView.h"
#include "render.h"
#include "genetics/FormParts.h"
#include "genetics/GenesFormsHost.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/frmKinFinder.h"
#include "reports/ReportText.h"
#include "shell/GridSort.h"
#include "shell/LinkLabel.h"
#include "shell/HoverHelp.h"
#include "shell/KeyConventions.h"
#include "shell/NamedLabel.h"
#include "shell/WholeTabCaptions.h"

namespace genetics {

namespace {

const char* kTabs[] = {"Population Statistics", "Founder Statistics", "Individual Statistics", "Inbreeding",
                       "Kinship Matrix", "Pairings"};
// The panels without a tab of the window's design are offered on further
// tabs, in panel order: the removal screen among them, which the keeper
// otherwise reaches only through guided mode.
struct ExtraTab {
  const char* caption;
  int panel;
};
const ExtraTab kExtraTabs[] = {
    {"Culling", 6}, {"Effective Size", 7}, {"Other Information", 8}, {"Census", 9}};

const char* kNoCensus = "You have no census data to send to the clipboard.";

}  // namespace

// The tab strip's style with the room beside each caption narrowed: a
// window too narrow for the captions with the style's own room takes from
// that room first (down to a few pixels), so that the strip scrolls only
// where even that is not enough. Otherwise the application's, focus mark
// included.
class TabRoom : public kw::PlainFocusStyle {
 public:
  int room = -1;   // the room beside each caption; -1: the style's own
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_TabBarTabHSpace && room >= 0) return room;
    return kw::PlainFocusStyle::pixelMetric(metric, option, widget);
  }
};

namespace {

QTableWidget* resultGrid(const char* name, QWidget* parent) {
  auto* g = new QTableWidget(parent);
  g->setObjectName(name);
  return g;
}

// A send button with its small caption, at the right of a panel's top row.
QHBoxLayout* sendRow(QToolButton* button, const char* caption, QWidget* sorted = nullptr) {
  auto* row = new QHBoxLayout;
  if (sorted) row->addWidget(sorted);
  row->addStretch();
  auto* cap = new QLabel(caption);
  QFont f = cap->font();
  f.setPointSizeF(f.pointSizeF() * 0.85);
  cap->setFont(f);
  row->addWidget(cap);
  row->addWidget(button);
  return row;
}

void fillGraph(graph::GraphView* view, const CensusGraph& g) {
  graph::Graph& s = view->settings();
  s.reset(1);
  s.graphType = graph::kLineGraph;
  s.style = graph::kStyleLinesAndSymbols;
  s.bottomTitle = qs(g.bottomTitle);
  s.leftTitle = qs(g.leftTitle);
  s.setNumSets(static_cast<int>(g.series.size()));
  s.setNumPoints(static_cast<int>(g.pointLabels.size()));
  for (size_t p = 0; p < g.pointLabels.size(); ++p) s.setLabel(int(p) + 1, qs(g.pointLabels[p]));
  for (size_t k = 0; k < g.series.size(); ++k) {
    s.setThisSet(int(k) + 1);
    if (k < g.legend.size()) s.setLegendText(qs(g.legend[k]));
    for (size_t p = 0; p < g.series[k].size(); ++p) s.setValue(int(p) + 1, g.series[k][p]);
  }
  s.setThisSet(1);
  view->setDrawMode(graph::kDraw);
}

}  // namespace

frmGenes::frmGenes(GenesWorkspace& workspace, GenesFormsHost& host, QWidget* parent)
    : QWidget(parent), ws_(workspace), host_(host) {
  setObjectName("frmGenes");
  setWindowTitle("Genetics");
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(4, 4, 4, 4);
  lblBar = kw::namedLabel("lblBar", "Genetic Analyses for ", this);
  QFont bf = lblBar->font();
  bf.setPointSizeF(bf.pointSizeF() * 1.4);
  bf.setBold(true);
  lblBar->setFont(bf);
  lblBar->setAutoFillBackground(true);
  QPalette bp = lblBar->palette();
  bp.setColor(QPalette::Window, kDarkBlue);
  bp.setColor(QPalette::WindowText, Qt::white);
  lblBar->setPalette(bp);
  col->addWidget(lblBar);
  buildSummary();
  col->addWidget(SuperPanel1);

  TabStrip1 = new QFrame(this);
  TabStrip1->setObjectName("TabStrip1");
  TabStrip1->setFrameShape(QFrame::StyledPanel);
  tabs = new QTabBar(TabStrip1);
  tabs->setObjectName("tabs");
  for (const char* t : kTabs) tabs->addTab(t);
  for (const ExtraTab& t : kExtraTabs) tabs->addTab(t.caption);
  tabs->setExpanding(false);
  kw::keepTabCaptionsWhole(tabs);
  tabRoom_ = new TabRoom;
  tabRoom_->setParent(this);
  tabs->setStyle(tabRoom_);
  tabs->move(0, 0);
  TabStrip1->setMinimumSize(twips(9000), twips(4800));
  col->addWidget(TabStrip1, 1);
  HoverHelp::attach(tabs, "Click on the various tabs to access the different genetic data for the population.");
  HoverHelp::attachBackground(this);
  buildPanels();
  connect(tabs, &QTabBar::tabBarClicked, this, [this](int index) { TabStrip1_Click(index + 1); });
  // A tab chosen by the arrow keys (or the wheel) shows its panel as a click
  // does; the window's own changes of tab are made with the signals blocked.
  connect(tabs, &QTabBar::currentChanged, this, [this](int index) { TabStrip1_Click(index + 1); });
  resize(twips(14000), twips(9000));
  clearResults();
  showResults();
}

QSize frmGenes::sizeHint() const {
  // Wide enough for the whole tab strip with its captions in full, each tab
  // as wide as the style draws it.
  const int strip = fullTabStrip();
  const QMargins m = layout()->contentsMargins();
  const int frame = 2 * TabStrip1->frameWidth();
  return {std::max(twips(15600), strip + m.left() + m.right() + frame), twips(9600)};
}

void frmGenes::buildSummary() {
  SuperPanel1 = new QFrame(this);
  SuperPanel1->setObjectName("SuperPanel1");
  SuperPanel1->setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(SuperPanel1);
  // The summaries stand apart where there is room and close up in a narrow
  // window, so that the window fits a small screen.
  row->setSpacing(6);
  lblGenesN = kw::namedLabel("lblGenesN", "Current N = ", SuperPanel1);
  lblGD = kw::namedLabel("lblGD", "GD = ", SuperPanel1);
  lblMK = kw::namedLabel("lblMK", "MK = ", SuperPanel1);
  lblMeanF = kw::namedLabel("lblMeanF", "GV = ", SuperPanel1);
  lblPercentKnown = kw::namedLabel("lblPercentKnown", "% Known = ", SuperPanel1);
  lblfge = kw::namedLabel("lblfge", "fge = ", SuperPanel1);
  lblNumPairs = kw::namedLabel("lblNumPairs", "# Pairs =", SuperPanel1);
  for (QLabel* l : {lblGenesN, lblGD, lblMK, lblMeanF, lblPercentKnown, lblfge, lblNumPairs}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    if (l != lblGenesN) row->addSpacerItem(new QSpacerItem(twips(360) - 6, 0, QSizePolicy::Preferred));
    row->addWidget(l);
    labels_[l->objectName().toStdString()] = l;
  }
  row->addStretch();
  btnPopStats = sendButton("btnPopStats", SuperPanel1);
  row->addWidget(btnPopStats);
  connect(btnPopStats, &QToolButton::clicked, this, [this] { host_.sendText(textPopStats(), -1); });
}

void frmGenes::buildPanels() {
  for (int i = 0; i < kGenesPanels; ++i) {
    auto* p = new QWidget(TabStrip1);
    p->setObjectName(QString("Picture1(%1)").arg(i));
    p->hide();
    HoverHelp::attachBackground(p);
    Picture1[size_t(i)] = p;
  }

  // 0: population statistics, current and potential.
  {
    QWidget* p = Picture1[0];
    auto* v = new QVBoxLayout(p);
    btnPopPermanentStats = sendButton("btnPopPermanentStats", p);
    v->addLayout(sendRow(btnPopPermanentStats, "pop stats"));
    auto* g = new QGridLayout;
    g->addWidget(new QLabel("<b>Current</b>", p), 0, 1);
    g->addWidget(new QLabel("<b>Potential</b>", p), 0, 2);
    struct Row {
      const char* caption;
      const char* current;
      const char* potential;
    } rows[] = {
        {"Founders", "lblFoundersCurrentOmit", "lblFoundersPotentialOmit"},
        {"Living Descendants", "lblLivingDescendCurrentOmit", nullptr},
        {"Percent Known", "lblPercentKnownCurrentOmit", nullptr},
        {"Mean Inbreeding (F)", "lblMeanFCurrentOmit", nullptr},
        {"Founder Genome Equivalents", "lblfgeCurrentOmit", "lblfgePotentialOmit"},
        {"Founder Genomes Surviving", "lblFounderGenSurvivingCurrentOmit", "lblFounderGenSurvivingPotentialOmit"},
        {"Gene Diversity", "lblGDCurrentOmit", "lblGDPotentialOmit"},
        {"Gene Value", "lblGVCurrentOmit", "lblGVPotentialOmit"},
    };
    int r = 1;
    for (const Row& row : rows) {
      g->addWidget(new QLabel(row.caption, p), r, 0);
      for (int k = 0; k < 2; ++k) {
        const char* name = k == 0 ? row.current : row.potential;
        if (!name) continue;
        QLabel* l = kw::namedLabel(name, "", p);
        l->setMinimumWidth(twips(1800));
        omitLabels[name] = l;
        labels_[name] = l;
        g->addWidget(l, r, k + 1);
      }
      ++r;
    }
    g->setColumnStretch(3, 1);
    v->addLayout(g);
    v->addStretch();
    connect(btnPopPermanentStats, &QToolButton::clicked, this,
            [this] { host_.sendText(textPopPermanentStats(), -1); });
  }

  // 1 to 3: the result grids, sorted by a click on their heading row.
  struct GridPanel {
    int panel;
    QTableWidget** grid;
    const char* name;
    QLabel** sorted;
    const char* sortedName;
    QToolButton** button;
    const char* buttonName;
    const char* caption;
    const char* help;
  } grids[] = {
      {1, &VSFounderStats, "VSFounderStats", &lblFounderStatsSorted, "lblFounderStatsSorted", &btnFounderStats,
       "btnFounderStats", "fouder stats",
       "This table displays general information for each of the founders in the population."},
      {2, &vsIndividual, "vsIndividual", &lblIndividualStatsSorted, "lblIndividualStatsSorted", &btnIndStats,
       "btnIndStats", "ind. stats", "This table displays general information on each individual in the population."},
      {3, &VSInbreeding, "VSInbreeding", &lblInbreedingSorted, "lblInbreedingSorted", &btnInbreedingStats,
       "btnInbreedingStats", "inbreeding",
       "This table contains data on inbreeding for each individual in the population."},
  };
  for (const GridPanel& gp : grids) {
    QWidget* p = Picture1[size_t(gp.panel)];
    auto* v = new QVBoxLayout(p);
    *gp.sorted = kw::namedLabel(gp.sortedName, "", p);
    *gp.button = sendButton(gp.buttonName, p);
    v->addLayout(sendRow(*gp.button, gp.caption, *gp.sorted));
    *gp.grid = resultGrid(gp.name, p);
    v->addWidget(*gp.grid, 1);
    HoverHelp::attach(*gp.grid, gp.help, {gridsort::kSortByHeadingKeyHelp});
    QTableWidget* grid = *gp.grid;
    QLabel* sorted = *gp.sorted;
    // Only a click on the heading row sorts, or its keyboard's way.
    auto sortBy = [grid, sorted](int column) { gridsort::SortByHeader(grid, column, true, sorted); };
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, sortBy);
    gridsort::SortByHeadingOnKey(grid, sortBy);
    connect(*gp.button, &QToolButton::clicked, this, [this, grid] {
      reports::ModelGrid source(grid->model(), true);
      host_.sendGrid(source);
    });
  }
  {
    ResultGrid f = fillFounderGrid({});
    setUpResultGrid(VSFounderStats, f.headings, f.widthsTwips);
    ResultGrid i = fillIndividualGrid({});
    setUpResultGrid(vsIndividual, i.headings, i.widthsTwips);
    ResultGrid b = fillInbreedingGrid({});
    setUpResultGrid(VSInbreeding, b.headings, b.widthsTwips);
  }

  // 4: the kinship viewer.
  {
    QWidget* p = Picture1[4];
    auto* v = new QVBoxLayout(p);
    picKinTable = new QWidget(p);
    picKinTable->setObjectName("picKinTable");
    auto* kt = new QVBoxLayout(picKinTable);
    kt->setContentsMargins(0, 0, 0, 0);
    gridKinship = resultGrid("gridKinship", picKinTable);
    gridKinship->horizontalHeader()->hide();
    gridKinship->verticalHeader()->hide();
    gridKinship->verticalHeader()->setDefaultSectionSize(twips(260));
    gridKinship->horizontalHeader()->setDefaultSectionSize(twips(800));
    gridKinship->setEditTriggers(QAbstractItemView::NoEditTriggers);
    kt->addWidget(gridKinship, 1);
    auto* finderRow = new QHBoxLayout;
    lblKinFinder = kw::namedLink("lblKinFinder", "Click here", [this] { kinFinder()->exec(); }, picKinTable);
    finderRow->addWidget(lblKinFinder);
    finderRow->addWidget(
        new QLabel("to quickly find the kinship between any two individuals from the above grid.", picKinTable));
    finderRow->addStretch();
    kt->addLayout(finderRow);
    v->addWidget(picKinTable, 1);

    picKinFinder = new QWidget(p);
    picKinFinder->setObjectName("picKinFinder");
    auto* kf = new QGridLayout(picKinFinder);
    kf->addWidget(new QLabel("Individual 1", picKinFinder), 0, 0);
    kf->addWidget(new QLabel("Individual 2", picKinFinder), 0, 1);
    listInd1 = new QListWidget(picKinFinder);
    listInd1->setObjectName("listInd1");
    listInd2 = new QListWidget(picKinFinder);
    listInd2->setObjectName("listInd2");
    kf->addWidget(listInd1, 1, 0);
    kf->addWidget(listInd2, 1, 1);
    auto* how = new QLabel(
        "Select one animal from each of the lists at left and their kinship will be displayed below.",
        picKinFinder);
    how->setWordWrap(true);
    kf->addWidget(how, 1, 2, Qt::AlignTop);
    lblKinFound = kw::namedLabel("lblKinFound", "Kinship = 0.5000", picKinFinder);
    QFont f = lblKinFound->font();
    f.setBold(true);
    lblKinFound->setFont(f);
    kf->addWidget(lblKinFound, 2, 0, 1, 2);
    kf->setColumnStretch(2, 1);
    v->addWidget(picKinFinder, 1);
    picKinFinder->hide();
    auto chosen = [this] {
      lblKinFound->setText(qs(ws_.run().kinship().kinshipCaption(listInd1->currentRow(), listInd2->currentRow())));
    };
    connect(listInd1, &QListWidget::currentRowChanged, this, chosen);
    connect(listInd2, &QListWidget::currentRowChanged, this, chosen);
  }

  // 5: pairings. The pairing screen, where the program has one, is the
  // panel's page; its lists are the ones the send buttons report.
  {
    QWidget* p = Picture1[5];
    auto* v = new QVBoxLayout(p);
    btnMate1 = sendButton("btnMate1", p);
    btnPairings = sendButton("btnPairings", p);
    v->addLayout(sendRow(btnMate1, "mates"));
    if (QWidget* page = host_.panelPage(5, p)) {
      v->addWidget(page, 1);
      VSMate1 = page->findChild<QTableWidget*>("VSMate1");
      VSMate2 = page->findChild<QTableWidget*>("VSMate2");
      listOffspring = page->findChild<QListWidget*>("listOffspring");
      chkOffspring = page->findChild<QCheckBox*>("chkOffspring");
      v->addLayout(sendRow(btnPairings, "pairings"));
    } else {
      auto* grids = new QHBoxLayout;
      VSMate1 = resultGrid("VSMate1", p);
      VSMate2 = resultGrid("VSMate2", p);
      grids->addWidget(VSMate1);
      grids->addWidget(VSMate2);
      v->addLayout(grids, 1);
      auto* bottom = new QHBoxLayout;
      listOffspring = new QListWidget(p);
      listOffspring->setObjectName("listOffspring");
      bottom->addWidget(listOffspring, 1);
      bottom->addWidget(btnPairings, 0, Qt::AlignTop);
      v->addLayout(bottom);
      chkOffspring = new QCheckBox("Include offspring in age structure data", p);
      chkOffspring->setObjectName("chkOffspring");
      v->addWidget(chkOffspring);
      // Without the pairing screen the box is the project's alone.
      connect(chkOffspring, &QCheckBox::toggled, this, [this](bool on) { ws_.setAgeStructureBox(true, on); });
    }
    connect(btnMate1, &QToolButton::clicked, this, [this] { host_.sendText(textMates(), 8); });
    connect(btnPairings, &QToolButton::clicked, this, [this] { host_.sendText(textOffspring(), -1); });
  }

  // 6: removals, the same way with the removal screen.
  {
    QWidget* p = Picture1[6];
    auto* v = new QVBoxLayout(p);
    btnCullCurrent = sendButton("btnCullCurrent", p);
    btnCulled = sendButton("btnCulled", p);
    v->addLayout(sendRow(btnCullCurrent, "current"));
    if (QWidget* page = host_.panelPage(6, p)) {
      v->addWidget(page, 1);
      VSCullCurrent = page->findChild<QTableWidget*>("VSCullCurrent");
      listCulled = page->findChild<QListWidget*>("listCulled");
      chkCull = page->findChild<QCheckBox*>("chkCull");
      v->addLayout(sendRow(btnCulled, "removals"));
    } else {
      VSCullCurrent = resultGrid("VSCullCurrent", p);
      v->addWidget(VSCullCurrent, 1);
      auto* bottom = new QHBoxLayout;
      listCulled = new QListWidget(p);
      listCulled->setObjectName("listCulled");
      bottom->addWidget(listCulled, 1);
      bottom->addWidget(btnCulled, 0, Qt::AlignTop);
      v->addLayout(bottom);
      chkCull = new QCheckBox("Apply cullings to age structure data", p);
      chkCull->setObjectName("chkCull");
      v->addWidget(chkCull);
      connect(chkCull, &QCheckBox::toggled, this, [this](bool on) { ws_.setAgeStructureBox(false, on); });
    }
    connect(btnCullCurrent, &QToolButton::clicked, this, [this] {
      reports::ModelGrid source(VSCullCurrent->model(), false);
      host_.sendGrid(source);
    });
    connect(btnCulled, &QToolButton::clicked, this, [this] { host_.sendText(textCulled(), -1); });
  }

  // 7: effective size.
  {
    QWidget* p = Picture1[7];
    auto* v = new QVBoxLayout(p);
    btnEffPopSize = sendButton("btnEffPopSize", p);
    v->addLayout(sendRow(btnEffPopSize, "eff. pop size"));
    lbMeanNe = kw::namedLabel("lbMeanNe", "Mean Ne", p);
    lblCurrentNe = kw::namedLabel("lblCurrentNe", "Current Ne", p);
    lblNeNRatio = kw::namedLabel("lblNeNRatio", "Ne / N Ratio", p);
    for (QLabel* l : {lbMeanNe, lblCurrentNe, lblNeNRatio}) {
      v->addWidget(l);
      labels_[l->objectName().toStdString()] = l;
    }
    v->addStretch();
    connect(btnEffPopSize, &QToolButton::clicked, this, [this] { host_.sendText(textEffPopSize(), -1); });
  }

  // 8: other information (the studbook export's filter conditions).
  {
    QWidget* p = Picture1[8];
    auto* v = new QVBoxLayout(p);
    btnOtherInfo = sendButton("btnOtherInfo", p);
    v->addLayout(sendRow(btnOtherInfo, "other info"));
    for (int i = 0; i < 11; ++i) {
      QLabel* l = kw::namedLabel("", "Other info...", p);
      l->setObjectName(QString("lblOtherInfo(%1)").arg(i));
      l->setFixedHeight(twips(360));
      lblOtherInfo[size_t(i)] = l;
      v->addWidget(l);
    }
    v->addStretch();
    connect(btnOtherInfo, &QToolButton::clicked, this, [this] { host_.sendText(textOtherInfo(), -1); });
  }

  // 9: census.
  {
    QWidget* p = Picture1[9];
    auto* v = new QVBoxLayout(p);
    btnCensus = sendButton("btnCensus", p);
    SuperButtonShape1 = sendButton("SuperButtonShape1", p);
    auto* top = sendRow(btnCensus, "census");
    top->addWidget(new QLabel("graph", p));
    top->addWidget(SuperButtonShape1);
    v->addLayout(top);
    auto* body = new QHBoxLayout;
    vsCensus = resultGrid("vsCensus", p);
    std::vector<std::string> headings(censusHeadings().begin(), censusHeadings().end());
    setUpResultGrid(vsCensus, headings, std::vector<int>(kCensusColumns, 1200));
    body->addWidget(vsCensus, 1);
    auto* graphs = new QVBoxLayout;
    graphCensus = new graph::GraphView(p);
    graphCensus->setObjectName("graphCensus");
    GraphBirthType = new graph::GraphView(p);
    GraphBirthType->setObjectName("GraphBirthType");
    GraphBirthType->hide();
    graphs->addWidget(graphCensus, 1);
    graphs->addWidget(GraphBirthType, 1);
    PickCensusGraph = new QPushButton("Show census graph by birth type", p);
    PickCensusGraph->setObjectName("PickCensusGraph");
    graphs->addWidget(PickCensusGraph);
    body->addLayout(graphs, 1);
    v->addLayout(body, 1);
    connect(PickCensusGraph, &QPushButton::clicked, this, [this] {
      CensusModel& c = ws_.run().census();
      PickCensusGraph->setText(qs(c.pickCensusGraph()));
      graphCensus->setVisible(!c.censusByBirthType);
      GraphBirthType->setVisible(c.censusByBirthType);
    });
    connect(btnCensus, &QToolButton::clicked, this, [this] { sendCensus(false); });
    connect(SuperButtonShape1, &QToolButton::clicked, this, [this] { sendCensus(true); });
  }
}

int frmGenes::fullTabStrip() const {
  // Each tab is its caption plus the room beside it, so the strip with the
  // style's own room is the strip as it stands plus the room taken.
  const int own = tabRoom_->baseStyle()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
  const int taken = tabRoom_->room >= 0 ? own - tabRoom_->room : 0;
  return tabs->sizeHint().width() + taken * tabs->count();
}

void frmGenes::fitTabCaptions() {
  const int own = tabRoom_->baseStyle()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
  const int missing = fullTabStrip() - TabStrip1->width();
  const int n = std::max(1, tabs->count());
  const int room = missing > 0 ? std::max(4, own - (missing + n - 1) / n) : -1;
  if (room == tabRoom_->room) return;
  tabRoom_->room = room;
  // The tab bar measures its tabs again on a change of style.
  QEvent change(QEvent::StyleChange);
  QApplication::sendEvent(tabs, &change);
}

void frmGenes::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  fitTabCaptions();
  tabs->resize(TabStrip1->width(), tabs->sizeHint().height());
  // The panel on show follows also while the window itself is still hidden:
  // it grows to the size it asks for before it is first shown.
  for (QWidget* p : Picture1)
    if (!p->isHidden()) layOutPanel(p);
}

void frmGenes::layOutPanel(QWidget* p) {
  // Inside the tab strip's frame, below its tabs.
  const int top = alone_ ? twips(240) : std::max(twips(360), tabs->sizeHint().height() + 2);
  // The strip holds at least the least size of the panel on show: a panel
  // squeezed below it draws its parts over one another, where a window that
  // cannot shrink is reached by scrolling the client area.
  const QSize least = p->minimumSizeHint();
  QSize strip(twips(9000), twips(4800));
  if (least.isValid())
    strip = strip.expandedTo(least + QSize(twips(240), top + twips(120)));
  if (TabStrip1->minimumSize() != strip) TabStrip1->setMinimumSize(strip);
  p->setGeometry(twips(120), top, std::max(0, TabStrip1->width() - twips(240)),
                 std::max(0, TabStrip1->height() - top - twips(120)));
}

void frmGenes::showPanel(int panel) {
  if (panel < 0 || panel >= kGenesPanels) return;
  QWidget* p = Picture1[size_t(panel)];
  layOutPanel(p);
  // A panel that needs more room than the window has on show grows the
  // window's frame; the client area scrolls to what does not fit. Once the
  // click on its tab is done with: the tab bar takes the tab under the
  // pointer after its click signal, and the growth moves the tabs.
  QTimer::singleShot(0, this, [this, p] {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || !sub->isVisible() || p->isHidden()) return;
    updateGeometry();  // the strip's least size has just changed
    const QSize short_ = minimumSizeHint() - size();
    const QSize need = sub->size() + QSize(std::max(0, short_.width()), std::max(0, short_.height()));
    if (need != sub->size()) sub->resize(need);
    layOutPanel(p);
  });
  p->show();
  for (int i = 0; i < kGenesPanels; ++i)
    if (i != panel) Picture1[size_t(i)]->hide();
  // The tab that shows the panel, when it has one.
  int tab = panel < 6 ? panel : -1;
  for (size_t k = 0; k < std::size(kExtraTabs); ++k)
    if (kExtraTabs[k].panel == panel) tab = 6 + int(k);
  if (tab >= 0) {
    const QSignalBlocker block(tabs);
    tabs->setCurrentIndex(tab);
  }
  ws_.window().currentTab = static_cast<int16_t>(tab >= 0 ? tab + 1 : ws_.window().currentTab);
}

void frmGenes::openPanelAlone(int panel) {
  if (panel < 0 || panel >= kGenesPanels) return;
  alone_ = true;
  alonePanel_ = panel;
  tabs->hide();
  showPanel(panel);
}

void frmGenes::showTabbed() {
  alone_ = false;
  tabs->show();
  showPanel(0);
}

void frmGenes::TabStrip1_Click(int k) {
  if (k == ws_.window().currentTab && Picture1[size_t(k <= 6 ? k - 1 : kExtraTabs[k - 7].panel)]->isVisible())
    return;
  if (k < 1 || k > tabs->count()) return;
  host_.setBusy(true);
  showPanel(k <= 6 ? k - 1 : kExtraTabs[k - 7].panel);
  host_.setBusy(false);
}

void frmGenes::setCaption(const std::string& name, const std::string& text) {
  auto it = labels_.find(name);
  if (it != labels_.end()) it->second->setText(QString::fromLatin1(text.c_str()));
}

void frmGenes::clearResults() {
  for (QTableWidget* g : {VSFounderStats, vsIndividual, VSInbreeding}) g->setRowCount(0);
  for (auto& [name, l] : omitLabels) l->clear();
  lblGenesN->setText("Current N = ");
  lblGD->setText("GD = ");
  lblMK->setText("MK = ");
  lblMeanF->setText("GV = ");
  lblPercentKnown->setText("% Known = ");
  lblfge->setText("fge = ");
  lblNumPairs->setText("# Pairs =");
  lbMeanNe->setText("Mean Ne");
  lblCurrentNe->setText("Current Ne");
  lblNeNRatio->setText("Ne / N Ratio");
  for (QLabel* l : lblOtherInfo) l->hide();
  gridKinship->setRowCount(0);
  gridKinship->setColumnCount(0);
  listInd1->clear();
  listInd2->clear();
  for (QLabel* l : {lblFounderStatsSorted, lblIndividualStatsSorted, lblInbreedingSorted}) l->clear();
  lblBar->setText("Genetic Analyses for ");
  alone_ = false;
  tabs->show();
  showPanel(0);
}

void frmGenes::showResults() {
  const GenesDisplay& d = ws_.run().display();
  const bool loaded = ws_.model().individuals.size() >= 2;
  chkCull->setVisible(ws_.chkCullVisible());
  // The pairing and removal screens keep their boxes themselves.
  if (chkOffspring->parentWidget() == Picture1[5]) {
    const QSignalBlocker a(chkOffspring);
    chkOffspring->setChecked(ws_.ageStructureBox(true));
  }
  if (chkCull->parentWidget() == Picture1[6]) {
    const QSignalBlocker b(chkCull);
    chkCull->setChecked(ws_.ageStructureBox(false));
  }
  if (!loaded) {
    // An opened project before its results are reloaded: the saved captions.
    for (const auto& [name, text] : ws_.restoredCaptions())
      if (name != "lblGD" && !text.empty()) setCaption(name, text);
    showCensus();
    return;
  }
  lblBar->setText(qs(d.barCaption));
  for (const auto& [name, text] : d.captions) setCaption(name, text);
  // A window made after decisions (or after the replay of an opened project)
  // shows their figures, as the window on show when they were made does.
  if (const PairingScreens* screens = ws_.run().pairing())
    for (const auto& [name, text] : screens->summaryCaptions())
      if (!text.empty()) setCaption(name, text);
  fillResultGrid(VSFounderStats, d.founders);
  fillResultGrid(vsIndividual, d.individuals);
  fillResultGrid(VSInbreeding, d.inbreeding);
  for (size_t i = 0; i < lblOtherInfo.size(); ++i) {
    const bool shown = i < d.filterConditions.size();
    lblOtherInfo[i]->setVisible(shown);
    if (shown) lblOtherInfo[i]->setText(QString::fromLatin1(d.filterConditions[i].c_str()));
  }
  fillKinshipViewer();
  showCensus();
  // A panel shown on its own keeps the window while results come in: the
  // step that asked for it is still the one on show.
  if (alone_) {
    showPanel(alonePanel_);
    return;
  }
  showPanel(ws_.window().currentTab <= 6 ? ws_.window().currentTab - 1 : kExtraTabs[ws_.window().currentTab - 7].panel);
}

void frmGenes::fillKinshipViewer() {
  const KinshipViewer& k = ws_.run().kinship();
  const bool full = k.fullGrid();
  picKinTable->setVisible(full || k.kinCount() == 0);
  picKinFinder->setVisible(!full && k.kinCount() > 0);
  gridKinship->setUpdatesEnabled(false);
  gridKinship->clear();
  listInd1->clear();
  listInd2->clear();
  if (full) {
    const auto& g = k.grid();
    gridKinship->setRowCount(static_cast<int>(g.size()));
    gridKinship->setColumnCount(static_cast<int>(g.size()));
    for (size_t r = 0; r < g.size(); ++r)
      for (size_t c = 0; c < g[r].size(); ++c) {
        auto* it = new QTableWidgetItem(QString::fromLatin1(g[r][c].c_str()));
        it->setTextAlignment(Qt::AlignCenter);
        if (KinshipViewer::shaded(int(r), int(c))) it->setBackground(kLightYellow);
        if (r == 0 || c == 0) {
          QFont f = it->font();
          f.setBold(true);
          it->setFont(f);
        }
        gridKinship->setItem(int(r), int(c), it);
      }
    if (finder_) finder_->fill(gridKinship);
  } else {
    gridKinship->setRowCount(0);
    gridKinship->setColumnCount(0);
    for (const std::string& id : k.ids()) {
      listInd1->addItem(QString::fromLatin1(id.c_str()));
      listInd2->addItem(QString::fromLatin1(id.c_str()));
    }
    if (listInd1->count() > 0) {
      listInd1->setCurrentRow(0);
      listInd2->setCurrentRow(0);
    }
  }
  gridKinship->setUpdatesEnabled(true);
}

frmKinFinder* frmGenes::kinFinder() {
  if (!finder_) {
    finder_ = new frmKinFinder(this);
    finder_->setWindowFlag(Qt::Window);
    finder_->fill(gridKinship);
  }
  return finder_;
}

void frmGenes::showCensus() {
  CensusModel& c = ws_.run().census();
  vsCensus->setRowCount(static_cast<int>(c.rows.size()));
  for (size_t r = 0; r < c.rows.size(); ++r)
    for (int k = 0; k < kCensusColumns; ++k)
      vsCensus->setItem(int(r), k, new QTableWidgetItem(QString::fromLatin1(c.rows[r][size_t(k)].c_str())));
  // Every column in sight beside the graph: the counts are short, and at
  // the grids' usual width the birth types stood behind a scroll bar.
  vsCensus->resizeColumnsToContents();
  int wide = 2 * vsCensus->frameWidth() + vsCensus->verticalScrollBar()->sizeHint().width();
  for (int k = 0; k < vsCensus->columnCount(); ++k) wide += vsCensus->columnWidth(k);
  vsCensus->setMinimumWidth(wide);
  fillGraph(graphCensus, c.drawnBySex);
  fillGraph(GraphBirthType, c.drawnByBirthType);
  graphCensus->setVisible(!c.censusByBirthType);
  GraphBirthType->setVisible(c.censusByBirthType);
  PickCensusGraph->setText(qs(c.pickCaption()));
}

void frmGenes::sendCensus(bool graphToo) {
  if (vsCensus->rowCount() < 1) {
    host_.messages().show(kNoCensus);
    return;
  }
  if (!graphToo) {
    reports::ModelGrid source(vsCensus->model(), true);
    host_.sendGrid(source);
    return;
  }
  graph::GraphView* shown = ws_.run().census().censusByBirthType ? GraphBirthType : graphCensus;
  host_.sendGraph(graph::picture(shown->drawn(), QSize(640, 420)));
}

// ------------------------------------------------------------ report texts

QString frmGenes::textPopStats() const {
  QString t;
  for (QLabel* l : {lblGenesN, lblPercentKnown, lblMK, lblGD, lblMeanF, lblfge, lblNumPairs}) t += l->text() + "\n";
  return t;
}

QString frmGenes::textPopPermanentStats() const {
  const std::pair<const char*, const char*> lines[] = {
      {"Founders = ", "lblFoundersCurrentOmit"},
      {"Potential Founders = ", "lblFoundersPotentialOmit"},
      {"Living Descendants = ", "lblLivingDescendCurrentOmit"},
      {"Percent Known = ", "lblPercentKnownCurrentOmit"},
      {"GD = ", "lblGDCurrentOmit"},
      {"Potential GD = ", "lblGDPotentialOmit"},
      {"GV = ", "lblGVCurrentOmit"},
      {"fge = ", "lblfgeCurrentOmit"},
      {"Potential fge = ", "lblfgePotentialOmit"},
      {"Founder Genomes Surviving = ", "lblFounderGenSurvivingCurrentOmit"},
      {"Potential Founder Genomes Surviving = ", "lblFounderGenSurvivingPotentialOmit"},
      {"Mean F = ", "lblMeanFCurrentOmit"},
  };
  QString t;
  for (auto [prefix, name] : lines) t += QString(prefix) + omitLabels.at(name)->text() + "\n";
  return t;
}

QString frmGenes::textMates() const {
  auto cells = [](const QTableWidget* g, int r) {
    QString s;
    for (int c = 0; c < g->columnCount(); ++c) s += (g->item(r, c) ? g->item(r, c)->text() : QString()) + "\t";
    return s;
  };
  const int m = std::min(VSMate1->rowCount(), VSMate2->rowCount());
  QString t;
  for (int r = 0; r < m; ++r) t += cells(VSMate1, r) + "\t" + cells(VSMate2, r) + "\n";
  for (int r = m; r < VSMate1->rowCount(); ++r) t += cells(VSMate1, r) + "\n";
  // A dam row without its sire row starts where the dam cells of the paired
  // rows start, after one tab per sire column and the one between the lists.
  const QString noSire(VSMate1->columnCount() + 1, '\t');
  for (int r = m; r < VSMate2->rowCount(); ++r) t += noSire + cells(VSMate2, r) + "\n";
  return t;
}

QString frmGenes::textOffspring() const {
  QString t;
  for (int i = 0; i < listOffspring->count(); ++i) t += listOffspring->item(i)->text() + "\n";
  return t;
}

QString frmGenes::textCulled() const {
  QString t;
  for (int i = 0; i < listCulled->count(); ++i) t += listCulled->item(i)->text() + "; ";
  return t + "\n";
}

QString frmGenes::textEffPopSize() const {
  return lbMeanNe->text() + "\n" + lblCurrentNe->text() + "\n" + lblNeNRatio->text() + "\n";
}

QString frmGenes::textOtherInfo() const {
  QString t;
  // isHidden: the window itself may be off screen while the text is built.
  for (QLabel* l : lblOtherInfo)
    if (!l->isHidden()) t += l->text() + "\n";
  return t;
}

}  // namespace genetics
