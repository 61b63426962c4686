/*
 * Builds and runs the demography window: a tab strip over seven panels (two life tables, the age
 * distribution, three projections and reproductive planning), each filled from the DemogModel,
 * with send buttons passing grids, graphs and texts to the host's report. Edits in grids and boxes
 * go to the model, and its verdict decides what is refilled. The busy_ flag is raised while the
 * window fills its own grids, so the itemChanged signals that filling fires are not taken for the
 * keeper's edits. Panels sit under the tab strip without a layout and are placed by hand, and a
 * tab's content is refreshed from the model when its tab is clicked. Two small widgets draw the
 * age pyramid and the upright caption.
 */
#include "demography/frmDemog.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "demography/DemogFormsHost.h"
#include "demography/DemogModel.h"
#include "GraphView.h"
#include "render.h"
#include "reports/ReportText.h"
#include "shell/HoverHelp.h"
#include "shell/KeyConventions.h"
#include "shell/LinkLabel.h"
#include "shell/NamedLabel.h"
#include "shell/WholeTabCaptions.h"

namespace demography {

namespace {

// 15 twips to a pixel.
int twips(int t) { return (t + 7) / 15; }

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Captions in tab order; tab k, counted from 1, shows Picture1[k - 1].
constexpr const char* kTabs[kDemogTabs] = {"Male Life Table",    "Female Life Table",  "Age Distribution",
                                           "Male Projections",   "Female Projections", "Total Projections",
                                           "Reproductive Planning"};

QToolButton* sendButton(const char* name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  b->setToolTip("Send to the report");
  return b;
}

// Row height and column widths are given in twips; widths past the heading count are ignored, and
// columns without a width keep the default.
QTableWidget* grid(const char* name, const QStringList& headings, const std::vector<int>& widths,
                   QWidget* parent) {
  auto* g = new QTableWidget(parent);
  g->setObjectName(name);
  g->setColumnCount(headings.size());
  g->setHorizontalHeaderLabels(headings);
  g->verticalHeader()->hide();
  g->verticalHeader()->setDefaultSectionSize(twips(255));
  for (int c = 0; c < headings.size() && c < int(widths.size()); ++c) g->setColumnWidth(c, twips(widths[size_t(c)]));
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  // Editing is open by default; the callers switch it off for grids the keeper may only read.
  g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                     QAbstractItemView::AnyKeyPressed);
  return g;
}

// Rows of texts into a grid; cells in `editable` columns can be edited.
void fillGrid(QTableWidget* g, const std::vector<std::vector<std::string>>& rows, std::initializer_list<int> editable) {
  // Items already present are reused, so a refill changes only texts and flags; each setText fires
  // itemChanged, which is why callers raise busy_ around this.
  g->setRowCount(int(rows.size()));
  for (int r = 0; r < int(rows.size()); ++r) {
    for (int c = 0; c < int(rows[size_t(r)].size()) && c < g->columnCount(); ++c) {
      QTableWidgetItem* it = g->item(r, c);
      if (!it) {
        it = new QTableWidgetItem;
        g->setItem(r, c, it);
      }
      it->setText(qs(rows[size_t(r)][size_t(c)]));
      it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      // Flags are set afresh on every fill, so a column left out of editable loses any edit flag
      // it had before.
      for (int e : editable)
        if (e == c) f |= Qt::ItemIsEditable;
      it->setFlags(f);
    }
  }
}

// The first rows of a grid only.
class FirstRows : public reports::GridSource {
 public:
  // The source is held by reference and must outlive this view; rows_ is capped at the source's
  // own row count.
  FirstRows(const reports::GridSource& g, int rows) : g_(g), rows_(std::min(rows, g.rows())) {}
  int rows() const override { return rows_; }
  int cols() const override { return g_.cols(); }
  QString textMatrix(int row, int col) const override { return g_.textMatrix(row, col); }

 private:
  const reports::GridSource& g_;
  int rows_;
};

QLineEdit* box(const char* name, QWidget* parent, int widthTwips = 900) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setFixedWidth(twips(widthTwips));
  return e;
}

// A line per set over the years 0 to points - 1.
void fillGraph(graph::GraphView* view, const std::vector<std::vector<float>>& sets, int points,
               const QStringList& legend) {
  // After reset(1) the sets and points are given anew. Labels and values are 1-based, point i + 1
  // being year i, and a set shorter than points writes only its own values.
  graph::Graph& g = view->settings();
  g.reset(1);
  g.graphType = graph::kLineGraph;
  g.style = graph::kStyleLines;
  g.setNumSets(int(sets.size()));
  g.setNumPoints(points);
  for (int i = 0; i < points; ++i) g.setLabel(i + 1, QString::number(i));
  for (size_t k = 0; k < sets.size(); ++k) {
    g.setThisSet(int(k) + 1);
    if (int(k) < legend.size()) g.setLegendText(legend[int(k)]);
    for (int i = 0; i < points && i < int(sets[k].size()); ++i) g.setValue(i + 1, double(sets[k][size_t(i)]));
  }
  // Set 1 is made current again once every set is filled.
  g.setThisSet(1);
  view->setDrawMode(graph::kDraw);
}

// A number as a general number shows it: 3, 2.5.
std::string general(float v) { return QString::number(double(v), 'g', 7).toStdString(); }

}  // namespace

// ------------------------------------------------------------ the pyramid

namespace {
// The design's box and frame, in twips.
constexpr int kBoxWidth = 5652, kBoxHeight = 5175;
constexpr PyramidFrame kFrame{};
constexpr int kAxisLeft = 240;
}  // namespace

// A white background, and a minimum of half the design's size, so the pyramid stays legible when
// the panel shrinks.
AgePyramidView::AgePyramidView(QWidget* parent) : QWidget(parent) {
  setObjectName("picAgeGraph");
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setMinimumSize(twips(kBoxWidth) / 2, twips(kBoxHeight) / 2);
}

QSize AgePyramidView::sizeHint() const { return {twips(kBoxWidth), twips(kBoxHeight)}; }

// The geometry comes from the model in design twips; update() schedules the repaint.
void AgePyramidView::setGeometryOf(PyramidGeometry g) {
  g_ = std::move(g);
  update();
}

// The report gets the pyramid at no less than the design's size, whatever
// room the box has on screen: a small window would leave its labels unreadable.
QImage AgePyramidView::picture() {
  // expandedTo takes the larger of each dimension, and draw scales to the image exactly as it does
  // on screen.
  QImage img(size().expandedTo(sizeHint()), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  draw(p, img.size());
  return img;
}

void AgePyramidView::mouseReleaseEvent(QMouseEvent* e) {
  // Only the right button emits the signal; the base handler still runs for every button.
  if (e->button() == Qt::RightButton) emit rightClicked(e->position().toPoint());
  QWidget::mouseReleaseEvent(e);
}

void AgePyramidView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  draw(p, size());
}

// Every coordinate below is in design twips. A single scale factor, the smaller of the two ratios,
// keeps the proportions: a box of 1413 by 2000 pixels gives min(0.25, 0.386) = 0.25.
void AgePyramidView::draw(QPainter& p, QSize box) const {
  p.setRenderHint(QPainter::Antialiasing, false);
  // The drawing keeps the design's proportions, scaled to the box.
  const double scale = std::min(box.width() / double(kBoxWidth), box.height() / double(kBoxHeight));
  p.scale(scale, scale);
  const PyramidFrame& f = kFrame;
  // Text of about 10 points in the design's twips.
  QFont font = p.font();
  font.setPixelSize(150);
  font.setBold(false);
  p.setFont(font);
  // Titles and legend.
  p.setPen(Qt::black);
  p.drawText(QRect(kAxisLeft, 120, 1400, 300), Qt::AlignLeft | Qt::AlignVCenter, "Age Class");
  p.fillRect(QRect(4500, 700, 160, 160), QColor(0, 0, 255));
  p.drawText(QRect(4740, 640, 900, 280), Qt::AlignLeft | Qt::AlignVCenter, "actual");
  p.setPen(QPen(QColor(255, 0, 0), 30));
  p.drawLine(4480, 1060, 4680, 1060);
  p.setPen(Qt::black);
  p.drawText(QRect(4740, 920, 900, 280), Qt::AlignLeft | Qt::AlignVCenter, "stable");
  p.drawText(QRect(kAxisLeft, f.b + 280, f.R - kAxisLeft, 280), Qt::AlignCenter, "Number of individuals");
  p.drawText(QRect(0, f.b + 560, 600, 400), Qt::AlignCenter, QString::fromUtf8("\u2642"));
  p.drawText(QRect(f.R - 300, f.b + 560, 600, 400), Qt::AlignCenter, QString::fromUtf8("\u2640"));

  // Without a drawable geometry, only the titles, the legend and the axes are drawn.
  if (g_.drawable) {
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    auto bars = [&](const std::vector<PyramidBar>& list) {
      for (const PyramidBar& b : list) {
        // Hidden or zero-width bars are skipped, so a class with no animals draws nothing.
        if (!b.visible || b.width <= 0) continue;
        // A class keeps at least a hairline of height, so hundreds of
        // classes still show their bars.
        const QRect r(b.left, b.top, b.width, std::max(b.height, 1));
        p.fillRect(r, QColor(0, 0, 255));
        if (!b.text.empty()) {
          // Bar texts in a pale yellow, to stand out on the blue.
          p.setPen(QColor(255, 255, 192));
          p.drawText(r, Qt::AlignCenter, qs(b.text));
        }
      }
    };
    bars(g_.maleBars);
    bars(g_.femaleBars);
    // The stable age lines are 30 twips of red, drawn over the bars as in the legend.
    p.setPen(QPen(QColor(255, 0, 0), 30));
    for (const auto* line : {&g_.maleStable, &g_.femaleStable})
      for (const PyramidSegment& s : *line) p.drawLine(s.x1, s.y1, s.x2, s.y2);
    p.setFont(font);
    // Class labels in the window's text colour and the normal weight, after the bold bar texts.
    p.setPen(palette().color(QPalette::WindowText));
    for (const auto* labels : {&g_.maleLabels, &g_.femaleLabels})
      for (const PyramidLabel& l : *labels)
        p.drawText(QRect(l.left, l.top, l.width, l.height), Qt::AlignCenter, qs(l.text));
  }
  // The axes last, over the bars.
  p.setPen(QPen(Qt::black, 15));
  p.drawLine(f.c, f.t, f.c, f.b);
  p.drawLine(kAxisLeft, f.b, f.R, f.b);
}

// ------------------------------------------------------------ vertical caption

VerticalCaption::VerticalCaption(const char* name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  QFont f = font();
  f.setBold(true);
  setFont(f);
}

QSize VerticalCaption::sizeHint() const {
  // The text stands upright, so the width is one line of text plus 10 and the height is the
  // caption's length plus 20.
  return {fontMetrics().height() + 10, fontMetrics().horizontalAdvance("Age Class (x)") + 20};
}

void VerticalCaption::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  // Moves the origin to the baseline of a caption centred in the height, then turns by -90 degrees
  // so the text reads from bottom to top.
  p.translate(5 + fontMetrics().ascent(), height() / 2 + fontMetrics().horizontalAdvance("Age Class (x)") / 2);
  p.rotate(-90);
  p.drawText(0, 0, "Age Class (x)");
}

// ------------------------------------------------------------ the window

frmDemog::frmDemog(DemogModel& model, DemogFormsHost& host, QWidget* parent)
    : QWidget(parent), model_(model), host_(host) {
  setObjectName("frmDemog");
  setWindowTitle("Demography");
  auto* col = new QVBoxLayout(this);
  // A bold banner in white on dark blue, whose text showModel sets to the species.
  lblBar = kw::namedLabel("lblBar", "", this);
  lblBar->setAutoFillBackground(true);
  QPalette bp = lblBar->palette();
  bp.setColor(QPalette::Window, QColor(0, 0, 128));
  bp.setColor(QPalette::WindowText, Qt::white);
  lblBar->setPalette(bp);
  QFont bf = lblBar->font();
  bf.setBold(true);
  bf.setPointSizeF(bf.pointSizeF() * 1.3);
  lblBar->setFont(bf);
  lblBar->setContentsMargins(twips(120), twips(60), twips(120), twips(60));
  col->addWidget(lblBar);

  // The strip holds the tab bar and every panel as plain children with no layout; layOutPanel and
  // resizeEvent place them.
  auto* strip = new QWidget(this);
  strip->setObjectName("TabStripArea");
  col->addWidget(strip, 1);
  TabStrip1 = new QTabBar(strip);
  TabStrip1->setObjectName("TabStrip1");
  for (const char* t : kTabs) TabStrip1->addTab(t);
  TabStrip1->setExpanding(false);
  kw::keepTabCaptionsWhole(TabStrip1);
  HoverHelp::attach(TabStrip1, "Click on a tab to work with the various demographic characteristics of this population.");
  HoverHelp::attachBackground(this);
  // Every panel starts hidden; the build functions below fill them by index, so they must exist
  // first.
  for (int i = 0; i < kDemogTabs; ++i) {
    auto* p = new QWidget(strip);
    p->setObjectName(QString("Picture1(%1)").arg(i));
    p->hide();
    HoverHelp::attachBackground(p);
    Picture1[size_t(i)] = p;
  }
  // The build order follows Picture1's indices: life tables 0 and 1, ages 2, projections 3 to 5,
  // planning 6.
  buildLifeTableTab(true);
  buildLifeTableTab(false);
  buildAgeTab();
  for (int i = 0; i < 3; ++i) buildProjectionTab(i);
  buildPlanningTab();
  // The tab bar counts from 0, while TabStrip1_Click and currentTab_ count from 1.
  connect(TabStrip1, &QTabBar::currentChanged, this, [this](int index) { TabStrip1_Click(index + 1); });
  // Panel 0 on show from the start.
  layOutPanel(Picture1[0]);
  Picture1[0]->show();
  // sizeHint gives 15000 by 9300 twips, the window's starting size.
  resize(sizeHint());
}

QSize frmDemog::sizeHint() const { return {twips(15000), twips(9300)}; }

// Kept in labels_ by name so that the fill and report functions can find it later; a name used
// twice keeps the later label.
QLabel* frmDemog::addLabel(const char* name, const QString& text, QWidget* parent) {
  QLabel* l = kw::namedLabel(name, text, parent);
  labels_[name] = l;
  return l;
}

QLabel* frmDemog::addLink(const char* name, const QString& text, std::function<void()> click, QWidget* parent) {
  QLabel* l = kw::namedLink(name, text, std::move(click), parent);
  labels_[name] = l;
  return l;
}

// Gives nullptr for an unknown name; the fill functions call through the result directly, so every
// name they use must have been added while building.
QLabel* frmDemog::label(const std::string& name) const {
  auto it = labels_.find(name);
  return it == labels_.end() ? nullptr : it->second;
}

void frmDemog::buildLifeTableTab(bool isMale) {
  QWidget* p = Picture1[isMale ? 0 : 1];
  const QString sex = isMale ? "Male" : "Female";
  auto* v = new QVBoxLayout(p);
  QLabel* heading = new QLabel(isMale ? "Male Life Table" : "female Life Table", p);
  QFont hf = heading->font();
  hf.setBold(true);
  hf.setPointSizeF(hf.pointSizeF() * 1.2);
  heading->setFont(hf);
  v->addWidget(heading);
  auto* row = new QHBoxLayout;
  v->addLayout(row, 1);

  // The actual table comes first and the model table second, side by side in the stretch ratio 7
  // to 9.
  for (bool modelTable : {false, true}) {
    const QString which = modelTable ? "Smooth" : "Actual";
    auto* box = new QGroupBox(QString("%1: %2").arg(isMale ? "Males" : "Females", modelTable ? "Model Data" : "Actual Data"), p);
    row->addWidget(box, modelTable ? 9 : 7);
    auto* bv = new QVBoxLayout(box);
    QStringList headings{"Age (x)", "Qx", "Px", "lx", "Mx"};
    std::vector<int> widths{705, 720, 720, 720, 720};
    // Only the model table carries the Vx and Ex columns.
    if (modelTable) {
      headings << "Vx" << "Ex";
      widths.insert(widths.end(), {720, 720});
    }
    headings << "Risk (Qx)" << "Risk (Mx)";
    widths.insert(widths.end(), {720, 720});
    // For example, a male model table gets the name "VSMaleSmooth".
    const std::string gridName = "VS" + sex.toStdString() + which.toStdString();
    QTableWidget* g = grid(gridName.c_str(), headings, widths, box);
    bv->addWidget(g, 1);
    if (!modelTable) {
      HoverHelp::attach(g, QString("This grid displays the actual demographic data for %1 in this population.  "
                                   "The data here cannot be altered.")
                               .arg(isMale ? "males" : "females"));
      // The actual table takes no edits, so it never reaches modelTableEdited.
      g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else {
      connect(g, &QTableWidget::itemChanged, this, [this, isMale](QTableWidgetItem* it) {
        // The model is given rows counted from 1.
        modelTableEdited(isMale, it->row() + 1, it->column(), it->text());
      });
    }
    (isMale ? (modelTable ? VSMaleSmooth : VSMaleActual) : (modelTable ? VSFemaleSmooth : VSFemaleActual)) = g;

    // The five estimates, each a caption and a value.
    auto* est = new QGridLayout;
    const std::string s = sex.toStdString(), w = which.toStdString();
    struct Est {
      const char* caption;
      std::string name;
    };
    // Each value label's name is the prefix plus sex and table, such as "lblrMaleSmooth", which
    // fillLifeTableLabels and lifeTableText build the same way.
    const Est ests[] = {{"r = ", "lblr" + s + w},
                        {"\u03bb =", "lblLambda" + s + w},
                        {"T =", "lblT" + s + w},
                        {"N =", "lblN" + s + w},
                        {"N         =", "lblN20" + s + w}};
    int r = 0;
    for (const Est& e : ests) {
      auto* cap = new QLabel(QString::fromUtf8(e.caption), box);
      if (e.name.rfind("lblN20", 0) == 0) {
        // " 20 yrs" sits in the caption's blank space, a little lowered.
        auto* sub = new QLabel(" 20 yrs", cap);
        QFont sf = sub->font();
        sf.setPointSizeF(sf.pointSizeF() * 0.75);
        sub->setFont(sf);
        sub->move(cap->fontMetrics().horizontalAdvance("N"), cap->fontMetrics().height() / 3);
      }
      // Three estimates to a grid row: the fourth (N) goes to row 1, its caption in column 0 and
      // its value in column 1.
      est->addWidget(cap, r / 3, (r % 3) * 2);
      QLabel* val = addLabel(e.name.c_str(), "", box);
      val->setMinimumWidth(twips(900));
      est->addWidget(val, r / 3, (r % 3) * 2 + 1);
      ++r;
    }
    bv->addLayout(est);
    auto* foot = new QHBoxLayout;
    if (!modelTable) {
      // fillMortality and lifeTableText find these four labels by exactly these names.
      QLabel* cap = addLabel(isMale ? "lblMort30dMale" : "lblMort",
                             isMale ? "30-day mortality (both sexes): " : "30-day mortality (both sexes):", box);
      QLabel* val = addLabel(isMale ? "lblMortMale" : "lblMort30d", "", box);
      foot->addWidget(cap);
      foot->addWidget(val);
    } else {
      auto* smoothed = new QVBoxLayout;
      auto* line1 = new QHBoxLayout;
      line1->addWidget(new QLabel("These data have been smoothed", box));
      line1->addWidget(addLabel(isMale ? "lblTimesSmoothedMale" : "lblTimesSmoothedFemale", "0x", box));
      line1->addStretch();
      auto* line2 = new QHBoxLayout;
      // One more smoothing pass, then this sex's two tables and every estimate label are filled
      // again and the host is told.
      QLabel* link = addLink(isMale ? "lblSmoothMale" : "lblSmoothFemale", "Smooth", [this, isMale] {
        model_.smoothOnce(isMale);
        fillLifeTables(isMale);
        fillLifeTableLabels();
        host_.overviewChanged();
      }, box);
      HoverHelp::attach(link, "Click here to run the smoothing routine on the model data one more time.");
      (isMale ? lblSmoothMale : lblSmoothFemale) = link;
      line2->addWidget(link);
      line2->addWidget(new QLabel(" the data once more", box));
      line2->addStretch();
      line2->setSpacing(0);
      smoothed->addLayout(line1);
      smoothed->addLayout(line2);
      foot->addLayout(smoothed);
    }
    foot->addStretch();
    // For example, "btnLTSmoothMale" for the male model table.
    const std::string btn = std::string("btnLT") + w + s;
    QToolButton* b = sendButton(btn.c_str(), box);
    foot->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, isMale, modelTable] { sendLifeTable(isMale, modelTable); });
    (isMale ? (modelTable ? btnLTSmoothMale : btnLTActualMale) : (modelTable ? btnLTSmoothFemale : btnLTActualFemale)) = b;
    bv->addLayout(foot);
  }
}

void frmDemog::buildAgeTab() {
  QWidget* p = Picture1[2];
  auto* row = new QHBoxLayout(p);
  auto* left = new QVBoxLayout;
  row->addLayout(left, 5);
  VSAgeDist = grid("VSAgeDist", {"Age (x)", "Actual", "Stable", "Actual", "Stable"}, {705, 900, 900, 900, 900}, p);
  // The five columns share the grid's width, so the two headings stand over
  // their sex's two columns.
  VSAgeDist->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  VSAgeDist->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* heads = new QHBoxLayout;
  auto* m = new QLabel("Males", p);
  auto* f = new QLabel("Females", p);
  m->setAlignment(Qt::AlignCenter);
  f->setAlignment(Qt::AlignCenter);
  heads->addStretch(1);
  heads->addWidget(m, 2);
  heads->addWidget(f, 2);
  // The spacing reserves room for the scroll bar, which is always shown, plus a margin, so the two
  // sex headings stay over their columns.
  heads->addSpacing(VSAgeDist->verticalScrollBar()->sizeHint().width() + twips(480));
  left->addLayout(heads);
  HoverHelp::attach(VSAgeDist, "This grid displays the actual and stable age distributions for both males and females.");
  // Rows go to the model counted from 1; only columns 1 and 3, the actual counts, are made
  // editable when filling.
  connect(VSAgeDist, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* it) { ageCountEdited(it->row() + 1, it->column(), it->text()); });
  auto* gridRow = new QHBoxLayout;
  gridRow->addWidget(VSAgeDist, 1);
  btnAgeDist = sendButton("btnAgeDist", p);
  connect(btnAgeDist, &QToolButton::clicked, this, [this] {
    reports::ModelGrid source(VSAgeDist->model(), true);
    host_.sendGrid(source);
  });
  gridRow->addWidget(btnAgeDist, 0, Qt::AlignTop);
  left->addLayout(gridRow, 1);
  auto* totals = new QGridLayout;
  totals->addWidget(addLabel("lblTotalMales", "", p), 0, 0);
  totals->addWidget(addLabel("lblTotalFemales", "", p), 0, 1);
  totals->addWidget(addLabel("lblUnknownMales", "", p), 1, 0);
  totals->addWidget(addLabel("lblUnknownFemales", "", p), 1, 1);
  left->addLayout(totals);
  auto* reset = new QHBoxLayout;
  // Puts the imported counts back, then the grid, totals, pyramid and estimate labels are filled
  // again.
  lblResetAgeDist = addLink("lblResetAgeDist", "Reset Age Distributions", [this] {
    model_.resetAgeDist();
    fillAgeDist();
    fillLifeTableLabels();
    host_.overviewChanged();
  }, p);
  reset->addWidget(lblResetAgeDist);
  reset->addWidget(new QLabel(" to the imported values.", p));
  reset->addStretch();
  reset->setSpacing(0);
  left->addLayout(reset);

  auto* right = new QVBoxLayout;
  row->addLayout(right, 6);
  picAgeGraph = new AgePyramidView(p);
  HoverHelp::attach(picAgeGraph, "This graph displays the actual and stable age distributions, with males to the "
                                 "left and females to the right.");
  connect(picAgeGraph, &AgePyramidView::rightClicked, this,
          [this](QPoint pos) { host_.graphPopUp(picAgeGraph, pos, 99, nullptr, picAgeGraph); });
  // The key that opens a pop-up menu emits the same signal as a right click.
  kw::opensPopUpByKey(picAgeGraph, [g = picAgeGraph](QPoint at) { emit g->rightClicked(at); });
  auto* graphRow = new QHBoxLayout;
  graphRow->addWidget(picAgeGraph, 1);
  btnAgeDistGraph = sendButton("btnAgeDistGraph", p);
  // Sends the pyramid picture, then the four total and unknown labels, one to a line.
  connect(btnAgeDistGraph, &QToolButton::clicked, this, [this] {
    host_.sendGraph(picAgeGraph->picture());
    QString text;
    for (const char* n : {"lblTotalMales", "lblTotalFemales", "lblUnknownMales", "lblUnknownFemales"})
      text += label(n)->text() + '\n';
    host_.sendText(text, -1);
  });
  graphRow->addWidget(btnAgeDistGraph, 0, Qt::AlignTop);
  right->addLayout(graphRow, 1);
}

void frmDemog::buildProjectionTab(int index) {
  // Object names for the male, female and total tabs: grid, graph, years box, link, grid button,
  // graph button and caption.
  static const char* const names[3][7] = {
      {"VSMaleProject", "graphProjectMale", "txtNumYearsMale", "lblChangeNumYearsMale", "btnProjectMaleGrid",
       "btnProjectionsMale", "picMaleProject"},
      {"VSFemaleProject", "graphProjectFemale", "txtNumYearsFemale", "lblChangeNumYearsFemale",
       "btnProjectFemaleGrid", "btnProjectionsFemale", "picFemaleProject"},
      {"VSProjectTotal", "graphProjectTotal", "txtNumYearsTotal", "lblChangeNumYearsTotal", "btnProjectTotal",
       "btnProjectionsTotal", "picProjectTotal"}};
  const char* const* n = names[index];
  QWidget* p = Picture1[size_t(3 + index)];
  ProjectionControls& c = projections[size_t(index)];
  auto* v = new QVBoxLayout(p);
  auto* top = new QHBoxLayout;
  QLabel* heading = new QLabel("Age Distribution Projections Over Years", p);
  QFont hf = heading->font();
  hf.setBold(true);
  hf.setPointSizeF(hf.pointSizeF() * 1.2);
  heading->setFont(hf);
  top->addWidget(heading);
  top->addStretch();
  if (index < 2) top->addWidget(new QLabel(index == 0 ? "male Projections" : "female projections", p));
  v->addLayout(top);

  auto* years = new QHBoxLayout;
  years->addWidget(new QLabel("Projections have been made for", p));
  c.txtNumYears = box(n[2], p, 600);
  years->addWidget(c.txtNumYears);
  years->addWidget(new QLabel("years.", p));
  years->addStretch();
  v->addLayout(years);
  auto* change = new QHBoxLayout;
  change->setSpacing(0);
  change->addWidget(new QLabel("Enter a different number of years in the text box and ", p));
  // The link passes true for extend, while Enter in the box passes false.
  c.lblChangeNumYears = kw::namedLink(n[3], "click here", [this, index] { yearsChanged(index, true); }, p);
  change->addWidget(c.lblChangeNumYears);
  change->addWidget(new QLabel(" to recalculate projections.", p));
  change->addStretch();
  v->addLayout(change);
  if (index < 2) {
    HoverHelp::attach(c.txtNumYears, "Enter a new value for the number of years to project data then press enter or "
                                     "click below to recalculate the data.");
    HoverHelp::attach(c.lblChangeNumYears, "Click here to change the number of years to project to that whatever "
                                           "value is entered in the text box above.");
  }
  connect(c.txtNumYears, &QLineEdit::returnPressed, this, [this, index] { yearsChanged(index, false); });

  auto* body = new QHBoxLayout;
  c.caption = new VerticalCaption(n[6], p);
  body->addWidget(c.caption);
  auto* gridCol = new QVBoxLayout;
  auto* yearsLabel = new QLabel("Years", p);
  yearsLabel->setAlignment(Qt::AlignCenter);
  gridCol->addWidget(yearsLabel);
  // No headings yet; fillProjection sets the columns once the years are known.
  c.grid = grid(n[0], {}, {}, p);
  c.grid->horizontalHeader()->setDefaultSectionSize(twips(800));
  HoverHelp::attach(c.grid, "Click on a cell, type a new value, and press enter.  The rest of the data and the graph "
                            "at right will be recalculated accordingly.");
  // Only edits in row 0, the births, are passed on; fillProjection makes no other row editable.
  connect(c.grid, &QTableWidget::itemChanged, this,
          [this, index](QTableWidgetItem* it) {
            if (it->row() == 0) birthsEdited(index, it->column(), it->text());
          });
  gridCol->addWidget(c.grid, 1);
  body->addLayout(gridCol, 5);
  c.btnGrid = sendButton(n[4], p);
  body->addWidget(c.btnGrid, 0, Qt::AlignTop);
  auto* graphCol = new QVBoxLayout;
  c.graph = new graph::GraphView(p);
  c.graph->setObjectName(n[1]);
  c.graph->settings().bottomTitle = "Years";
  c.graph->settings().leftTitle = "Population Size";
  c.graph->setMinimumSize(twips(3600), twips(3000));
  if (index == 1)
    HoverHelp::attach(c.graph, "This graph displays projections for N using either actual age distributions or an "
                               "assumed stable age distribution.");
  // Only the female and total graphs open the pop-up menu.
  if (index > 0) {
    connect(c.graph, &graph::GraphView::rightClicked, this,
            [this, g = c.graph](QPoint pos) { host_.graphPopUp(g, pos, 1, g, g); });
    kw::opensPopUpByKey(c.graph, [g = c.graph](QPoint at) { emit g->rightClicked(at); });
  }
  graphCol->addWidget(c.graph, 1);
  body->addLayout(graphCol, 4);
  c.btnGraph = sendButton(n[5], p);
  body->addWidget(c.btnGraph, 0, Qt::AlignTop);
  v->addLayout(body, 1);
  connect(c.btnGrid, &QToolButton::clicked, this, [this, index] {
    reports::ModelGrid source(projections[size_t(index)].grid->model(), true);
    host_.sendGrid(source);
  });
  connect(c.btnGraph, &QToolButton::clicked, this, [this, index] {
    graph::GraphView* g = projections[size_t(index)].graph;
    // The graph goes to the report at a fixed 640 by 420 pixels, whatever its size on screen.
    host_.sendGraph(graph::picture(g->drawn(), QSize(640, 420)));
  });
}

void frmDemog::buildPlanningTab() {
  QWidget* p = Picture1[6];
  auto* v = new QVBoxLayout(p);
  QLabel* title = new QLabel("Reproductive Planning: How many births are required to reach a desired population size?", p);
  QFont tf = title->font();
  tf.setBold(true);
  title->setFont(tf);
  title->setWordWrap(true);
  v->addWidget(title);
  auto* body = new QHBoxLayout;
  v->addLayout(body, 1);
  auto* left = new QVBoxLayout;
  body->addLayout(left, 4);

  txtPlanPopSize = box("txtPlanPopSize", p);
  txtPlanNewPopSize = box("txtPlanNewPopSize", p);
  txtPlanGrowthRate = box("txtPlanGrowthRate", p);
  txtPlanYears = box("txtPlanYears", p, 600);
  txtRatioMale = box("txtRatioMale", p, 600);
  txtRatioFemale = box("txtRatioFemale", p, 600);
  txtBirthdsNeeded = box("txtBirthdsNeeded", p);
  txtLitSize = box("txtLitSize", p);
  txtProbPairBreeds = box("txtProbPairBreeds", p);
  txtPairsNeeded = box("txtPairsNeeded", p);
  // Pairs Needed is read-only; the model works it out and fillPlan shows it.
  txtPairsNeeded->setReadOnly(true);

  left->addWidget(new QLabel("Births needed to increase the population from a current", p));
  auto* l2 = new QHBoxLayout;
  l2->addWidget(new QLabel("size of", p));
  l2->addWidget(txtPlanPopSize);
  l2->addWidget(new QLabel("to a new size of", p));
  l2->addWidget(txtPlanNewPopSize);
  l2->addWidget(new QLabel("with a ", p));
  l2->addStretch();
  left->addLayout(l2);
  auto* l3 = new QHBoxLayout;
  l3->addWidget(new QLabel("growth rate of ", p));
  l3->addWidget(txtPlanGrowthRate);
  l3->addWidget(new QLabel("over the next ", p));
  l3->addWidget(txtPlanYears);
  l3->addWidget(new QLabel("years.", p));
  l3->addStretch();
  left->addLayout(l3);
  left->addSpacing(twips(120));
  left->addWidget(new QLabel("Assumed sex ratio at birth:", p));
  auto* l4 = new QHBoxLayout;
  l4->addWidget(txtRatioMale);
  l4->addWidget(new QLabel("% Male", p));
  l4->addWidget(txtRatioFemale);
  l4->addWidget(new QLabel("% Female", p));
  l4->addStretch();
  left->addLayout(l4);
  left->addSpacing(twips(120));
  auto* col = new QGridLayout;
  const std::pair<const char*, QLineEdit*> rows[] = {{"Births Needed", txtBirthdsNeeded},
                                                     {"Litter / Clutch Size", txtLitSize},
                                                     {"Prob Pair Breeds", txtProbPairBreeds},
                                                     {"Pairs Needed", txtPairsNeeded}};
  for (int r = 0; r < 4; ++r) {
    col->addWidget(new QLabel(rows[r].first, p), r, 0);
    col->addWidget(rows[r].second, r, 1);
  }
  lblDefaultValuesOnly = kw::namedLabel("lblDefaultValuesOnly", "These are default values only", p);
  lblDefaultValuesOnly->setFrameShape(QFrame::Box);
  // The note spans rows 1 and 2, beside the litter size and the breeding probability.
  col->addWidget(lblDefaultValuesOnly, 1, 2, 2, 1);
  col->setColumnStretch(3, 1);
  left->addLayout(col);
  left->addSpacing(twips(120));
  Check1 = new QCheckBox("Apply these reproductive plans to the projections", p);
  Check1->setObjectName("Check1");
  left->addWidget(Check1);
  left->addStretch();
  // The box shows what the model kept, which can differ from the click.
  connect(Check1, &QCheckBox::clicked, this, [this](bool ticked) {
    model_.applyPlan(ticked);
    Check1->setChecked(model_.state().plan.Check1);
    host_.overviewChanged();
  });

  auto* right = new QVBoxLayout;
  body->addLayout(right, 5);
  auto* gridRow = new QHBoxLayout;
  VSPlanBirths = grid("VSPlanBirths", {"Year", "# Births", "# Pairs"}, {600, 900, 900}, p);
  // The plan's births are worked out by the model and cannot be edited here.
  VSPlanBirths->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The pairs stay in sight beside the births they are worked from, also
  // when a small screen leaves the panel little room.
  VSPlanBirths->setMinimumWidth(twips(600 + 900 + 900) + VSPlanBirths->verticalScrollBar()->sizeHint().width() +
                                2 * VSPlanBirths->frameWidth());
  gridRow->addWidget(VSPlanBirths, 2);
  graphPlanPopSize = new graph::GraphView(p);
  graphPlanPopSize->setObjectName("graphPlanPopSize");
  graphPlanPopSize->settings().bottomTitle = "Years";
  graphPlanPopSize->settings().leftTitle = "Population Size";
  graphPlanPopSize->setMinimumSize(twips(1800), twips(2600));
  gridRow->addWidget(graphPlanPopSize, 3);
  btnReproPlanning = sendButton("btnReproPlanning", p);
  gridRow->addWidget(btnReproPlanning, 0, Qt::AlignTop);
  right->addLayout(gridRow, 1);
  right->addWidget(new QLabel("Negative (-) values represent # of animals to cull", p));
  // Sends the plan's text, then the first 12 rows of the births grid only.
  connect(btnReproPlanning, &QToolButton::clicked, this, [this] {
    host_.sendText(qs(model_.planReportText()), -1);
    reports::ModelGrid source(VSPlanBirths->model(), true);
    host_.sendGrid(FirstRows(source, 12));
  });

  // Pairs Needed has no entry here, so it never reports an edit to the model.
  const std::pair<QLineEdit*, PlanBox> boxes[] = {
      {txtPlanPopSize, PlanBox::txtPlanPopSize}, {txtPlanNewPopSize, PlanBox::txtPlanNewPopSize},
      {txtPlanGrowthRate, PlanBox::txtPlanGrowthRate}, {txtPlanYears, PlanBox::txtPlanYears},
      {txtRatioMale, PlanBox::txtRatioMale}, {txtRatioFemale, PlanBox::txtRatioFemale},
      {txtBirthdsNeeded, PlanBox::txtBirthdsNeeded}, {txtLitSize, PlanBox::txtLitSize},
      {txtProbPairBreeds, PlanBox::txtProbPairBreeds}};
  for (const auto& [e, which] : boxes) {
    planBoxes_[e] = static_cast<int>(which);
    // The filter catches focus loss, so leaving a box counts as using it as well as pressing Enter
    // does.
    e->installEventFilter(this);
    connect(e, &QLineEdit::returnPressed, this, [this, e = e] { planBoxUsed(e, false); });
  }
}

bool frmDemog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // Objects other than the plan boxes are never found in planBoxes_, so their focus loss does
    // nothing here.
    auto it = planBoxes_.find(static_cast<QLineEdit*>(watched));
    if (it != planBoxes_.end()) planBoxUsed(it->first, true);
  }
  // The base result is returned, so the event still reaches the box.
  return QWidget::eventFilter(watched, event);
}

void frmDemog::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // With no layout in the strip, each resize places the tab bar and the panel on show by hand.
  TabStrip1->resize(TabStrip1->parentWidget()->width(), TabStrip1->sizeHint().height());
  for (QWidget* p : Picture1)
    if (!p->isHidden()) layOutPanel(p);
}

void frmDemog::layOutPanel(QWidget* p) {
  QWidget* area = TabStrip1->parentWidget();
  TabStrip1->resize(area->width(), TabStrip1->sizeHint().height());
  // Alone, the tab bar is hidden and the panel begins 240 twips down; tabbed, it begins below the
  // tab bar and never less than 360 twips down.
  const int top = alone_ ? twips(240) : std::max(twips(360), TabStrip1->sizeHint().height() + 2);
  // A 120-twip margin on each side; max(0, ...) keeps the size from going negative in a tiny
  // window.
  p->setGeometry(twips(120), top, std::max(0, area->width() - twips(240)),
                 std::max(0, area->height() - top - twips(120)));
}

// ------------------------------------------------------------ filling

void frmDemog::showModel(bool setUp) {
  modelShown_ = true;
  // The banner's title is plural after a set-up and singular otherwise.
  lblBar->setText(qs((setUp ? "Demographic Analyses for " : "Demographic Analysis for ") + model_.species()));
  fillContent();
  // A set-up into a window on show refreshes the tab on show.
  refreshTab(currentTab_);
}

void frmDemog::fillContent() {
  fillLifeTables(true);
  fillLifeTables(false);
  fillLifeTableLabels();
  fillMortality();
  fillAgeDist();
  for (int i = 0; i < 3; ++i) fillProjection(i);
  fillPlan();
}

void frmDemog::fillProjection(int index) {
  const ProjectionView& v = model_.view(static_cast<ProjectionTab>(index));
  ProjectionControls& c = projections[size_t(index)];
  const int years = v.years();
  const int n = model_.numAgeClasses();
  busy_ = true;
  // The box names the years its table shows: a tab not refreshed since
  // another tab changed the years still shows its own.
  c.txtNumYears->setText(QString::number(years < 0 || v.grid.empty() ? model_.numYears() : years));
  QTableWidget* g = c.grid;
  if (years < 0 || v.grid.empty()) {
    g->setRowCount(0);
    g->setColumnCount(0);
    busy_ = false;
    return;
  }
  // Column 0 holds row captions and columns 1 to years + 1 the years 0 to years: 10 years give 12
  // columns headed "", 00 to 10.
  g->setColumnCount(years + 2);
  QStringList headings{""};
  for (int j = 0; j <= years; ++j) headings << QString("%1").arg(j, 2, 10, QChar('0'));
  g->setHorizontalHeaderLabels(headings);
  std::vector<std::vector<std::string>> rows;
  // Rows 0 (births) to n + 1 (total); the spare row n + 2 is not shown.
  for (int i = 0; i <= n + 1 && i < int(v.grid.size()); ++i) {
    std::vector<std::string> r;
    // Grid row i from 1 to n is age class i - 1.
    r.push_back(i == 0 ? "" : i <= n ? std::to_string(i - 1) : "Total");
    for (int j = 0; j <= years; ++j) r.push_back(fixed(v.grid[size_t(i)][size_t(j)], 2));
    rows.push_back(std::move(r));
  }
  fillGrid(g, rows, {});
  // Only the births of years 1 on can be edited.
  for (int col = 2; col < g->columnCount(); ++col)
    if (QTableWidgetItem* it = g->item(0, col)) it->setFlags(it->flags() | Qt::ItemIsEditable);
  busy_ = false;
  fillGraph(c.graph, {v.actual, v.stable}, years + 1, QStringList{"actual", "stable"});
}

void frmDemog::fillPlan() {
  const PlanPanel& p = model_.state().plan;
  const std::pair<QLineEdit*, const std::string*> texts[] = {
      {txtPlanPopSize, &p.txtPlanPopSize}, {txtPlanNewPopSize, &p.txtPlanNewPopSize},
      {txtPlanGrowthRate, &p.txtPlanGrowthRate}, {txtPlanYears, &p.txtPlanYears},
      {txtRatioMale, &p.txtRatioMale}, {txtRatioFemale, &p.txtRatioFemale},
      {txtBirthdsNeeded, &p.txtBirthdsNeeded}, {txtLitSize, &p.txtLitSize},
      {txtProbPairBreeds, &p.txtProbPairBreeds}, {txtPairsNeeded, &p.txtPairsNeeded}};
  // A box is written only when its text differs from the plan's.
  for (const auto& [e, t] : texts)
    if (e->text() != qs(*t)) e->setText(qs(*t));
  lblDefaultValuesOnly->setVisible(p.lblDefaultValuesOnly);
  Check1->setChecked(p.Check1);
  std::vector<std::vector<std::string>> rows;
  for (size_t j = 0; j < p.births.size(); ++j)
    rows.push_back({QString("%L1").arg(j).toStdString(), fixed(p.births[j], 1), j < p.pairs.size() ? p.pairs[j] : ""});
  busy_ = true;
  fillGrid(VSPlanBirths, rows, {});
  busy_ = false;
  // One point per size, the years of the plan starting at 0.
  fillGraph(graphPlanPopSize, {p.sizes}, int(p.sizes.size()), {});
}

void frmDemog::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Loading the window alone (hiding it loads it) restores nothing: only a
  // window the keeper sees works the demography out.
  if (!modelShown_ && host_.restoreView()) {
    showModel(false);
    return;
  }
  // Any other showing refills every panel from the model as it stands.
  fillContent();
}

void frmDemog::fillLifeTables(bool isMale) {
  busy_ = true;
  fillGrid(isMale ? VSMaleActual : VSFemaleActual, model_.lifeTableCells(isMale, false), {});
  // In the model table the Qx, Px and Mx columns can be edited.
  fillGrid(isMale ? VSMaleSmooth : VSFemaleSmooth, model_.lifeTableCells(isMale, true), {1, 2, 4});
  // Every heading and figure in full.
  for (QTableWidget* g : {isMale ? VSMaleActual : VSFemaleActual, isMale ? VSMaleSmooth : VSFemaleSmooth})
    g->resizeColumnsToContents();
  busy_ = false;
}

void frmDemog::fillLifeTableLabels() {
  for (bool isMale : {true, false}) {
    const std::string s = isMale ? "Male" : "Female";
    for (bool modelTable : {false, true}) {
      // Each sex gets two sets of labels, one worked from the actual data and one from the model
      // data.
      const EstimateLabels e = modelTable ? model_.modelLabels(isMale) : model_.actualLabels(isMale);
      const std::string w = modelTable ? "Smooth" : "Actual";
      label("lblr" + s + w)->setText(qs(e.r));
      label("lblLambda" + s + w)->setText(qs(e.lambda));
      label("lblT" + s + w)->setText(qs(e.T));
      label("lblN" + s + w)->setText(qs(e.N));
      label("lblN20" + s + w)->setText(qs(e.N20));
    }
    label("lblTimesSmoothed" + s)->setText(qs(model_.timesSmoothedText(isMale)));
  }
}

void frmDemog::fillMortality() {
  const std::string& mort = model_.mort30d();
  // Both value labels get the same text, for the mortality covers both sexes.
  for (const char* n : {"lblMortMale", "lblMort30d"}) label(n)->setText(qs(" " + mort));
  // The captions hide when there is no 30-day mortality.
  for (const char* n : {"lblMort30dMale", "lblMort"}) label(n)->setVisible(!mort.empty());
}

void frmDemog::fillAgeDist() {
  const DemogState& s = model_.state();
  std::vector<std::vector<std::string>> rows;
  for (int x = 0; x < s.numAgeClasses; ++x) {
    const auto i = size_t(x);
    // Actual counts as general numbers, stable counts to two decimals.
    rows.push_back({std::to_string(x), general(s.ages.AxMale[i]), fixed(s.male.StableAge[i], 2),
                    general(s.ages.AxFemale[i]), fixed(s.female.StableAge[i], 2)});
  }
  busy_ = true;
  fillGrid(VSAgeDist, rows, {1, 3});
  busy_ = false;
  const std::vector<std::string> l = model_.ageDistLabels();
  const char* names[] = {"lblTotalMales", "lblTotalFemales", "lblUnknownMales", "lblUnknownFemales"};
  for (size_t i = 0; i < 4 && i < l.size(); ++i) label(names[i])->setText(qs(l[i]));
  // The pyramid's geometry is taken afresh on every fill, so it follows the edited counts.
  picAgeGraph->setGeometryOf(model_.pyramid());
}

// ------------------------------------------------------------ tabs

void frmDemog::selectTab(int k) {
  // k counts from 1; a value out of range is ignored.
  if (k < 1 || k > kDemogTabs) return;
  TabStrip1->setCurrentIndex(k - 1);
}

void frmDemog::openPanelAlone(int k) {
  // k counts from 0 here.
  if (k < 0 || k >= kDemogTabs) return;
  alone_ = true;
  TabStrip1->hide();
  showOnly(k);
}

void frmDemog::showTabbed() {
  alone_ = false;
  TabStrip1->show();
  showOnly(0);
}

// Through the tab, so that the panel's content is brought up to date as a
// click on the tab would; the panel on show already is laid out again.
void frmDemog::showOnly(int k) {
  // selectTab runs TabStrip1_Click through currentChanged when the tab changes; when k is already
  // current no signal fires, and the lines below still place and show the panel.
  selectTab(k + 1);
  layOutPanel(Picture1[size_t(k)]);
  Picture1[size_t(k)]->show();
  for (int i = 0; i < kDemogTabs; ++i)
    if (i != k) Picture1[size_t(i)]->hide();
}

// k counts from 1; tabs 1 and 2 have nothing to refresh.
void frmDemog::refreshTab(int k) {
  switch (k) {
    case 3:
      model_.refreshAgeDist();
      fillAgeDist();
      break;
    case 4:
      model_.refreshMaleProjection();
      fillProjection(0);
      break;
    case 5:
      model_.refreshFemaleProjection();
      fillProjection(1);
      break;
    case 6:
      model_.refreshTotalProjection();
      fillProjection(2);
      break;
    case 7:
      // The plan is refreshed only while the model marks it as imposed.
      if (model_.state().planImposed) {
        model_.refreshPlanView();
        fillPlan();
      }
      break;
    default:
      break;
  }
}

void frmDemog::TabStrip1_Click(int k) {
  // A click on the tab already current does nothing.
  if (k < 1 || k > kDemogTabs || k == currentTab_) return;
  // The host is kept busy while the model refreshes and the panel changes.
  host_.setBusy(true);
  refreshTab(k);
  QWidget* p = Picture1[size_t(k - 1)];
  layOutPanel(p);
  p->show();
  for (int i = 0; i < kDemogTabs; ++i)
    if (i != k - 1) Picture1[size_t(i)]->hide();
  currentTab_ = k;
  host_.setBusy(false);
}

// ------------------------------------------------------------ edits

void frmDemog::modelTableEdited(bool isMale, int row, int column, const QString& text) {
  // Changes that the window's own filling fires arrive with busy_ raised and are ignored; it stays
  // raised during the model call so that nothing the call sets off is taken for an edit.
  if (busy_) return;
  busy_ = true;
  const Edit e = model_.editModelTable(isMale, row, column, text.toStdString());
  busy_ = false;
  // Whatever the model made of the edit is what the grid shows.
  fillLifeTables(isMale);
  if (e == Edit::Accepted) {
    fillLifeTableLabels();
    host_.overviewChanged();
  }
}

// Rows from the model's count from 1; a refused count is put back by the refill.
void frmDemog::ageCountEdited(int row, int column, const QString& text) {
  if (busy_) return;
  busy_ = true;
  const Edit e = model_.editAgeCount(row, column, text.toStdString());
  busy_ = false;
  fillAgeDist();
  if (e == Edit::Accepted) {
    fillLifeTableLabels();
    host_.overviewChanged();
  }
}

void frmDemog::yearsChanged(int index, bool extend) {
  if (busy_) return;
  busy_ = true;
  // The box's text goes to the model unchecked; the model decides whether to take it.
  model_.changeNumYears(static_cast<ProjectionTab>(index), projections[size_t(index)].txtNumYears->text().toStdString(),
                        extend);
  busy_ = false;
  // A refused number leaves the table as it was, and the box names its years again.
  fillProjection(index);
}

void frmDemog::birthsEdited(int index, int column, const QString& text) {
  if (busy_) return;
  busy_ = true;
  const Edit e = model_.editBirths(static_cast<ProjectionTab>(index), column, text.toStdString());
  busy_ = false;
  if (e == Edit::Accepted) {
    // An accepted births edit refills all three projection tabs; a refused one refills only its
    // own, putting the shown value back.
    for (int i = 0; i < 3; ++i) fillProjection(i);
  } else {
    fillProjection(index);
  }
}

// Runs on Enter and on focus loss alike, the trigger telling the model which one it was.
void frmDemog::planBoxUsed(QLineEdit* box, bool leaving) {
  if (busy_) return;
  auto it = planBoxes_.find(box);
  if (it == planBoxes_.end()) return;
  busy_ = true;
  const Edit e = model_.planInput(static_cast<PlanBox>(it->second), box->text().toStdString(),
                                  leaving ? PlanTrigger::Leave : PlanTrigger::Enter);
  busy_ = false;
  // Every box shows the text the plan beside it was made from: a refused
  // text gives way to the one last accepted.
  fillPlan();
  if (e == Edit::Accepted) host_.overviewChanged();
}

// ------------------------------------------------------------ report

QString frmDemog::lifeTableText(bool isMale, bool modelTable) const {
  const std::string s = isMale ? "Male" : "Female";
  const std::string w = modelTable ? "Smooth" : "Actual";
  QString text;
  if (!modelTable && !model_.mort30d().empty())
    text += "30-day mortality (both sexes): " + label("lblMort30d")->text() + "\n\n";
  text += "r = " + label("lblr" + s + w)->text() + '\n';
  text += "lambda = " + label("lblLambda" + s + w)->text() + '\n';
  text += "T = " + label("lblT" + s + w)->text() + '\n';
  text += "N = " + label("lblN" + s + w)->text() + '\n';
  text += "N(at 20 yrs) = " + label("lblN20" + s + w)->text() + '\n';
  return text;
}

// Sends the grid first, then the estimates as text.
void frmDemog::sendLifeTable(bool isMale, bool modelTable) {
  QTableWidget* g = isMale ? (modelTable ? VSMaleSmooth : VSMaleActual) : (modelTable ? VSFemaleSmooth : VSFemaleActual);
  reports::ModelGrid source(g->model(), true);
  host_.sendGrid(source);
  host_.sendText(lifeTableText(isMale, modelTable), -1);
}

}  // namespace demography
