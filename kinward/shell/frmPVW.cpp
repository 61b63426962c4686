/*
 * Builds the population-data panel from a table of rows, each a clickable descriptor and a value
 * label, and keeps the value labels in step with a shared OverviewLabels store. A value label's
 * change writes its caption and colour back into that store, while loadValues fills the labels
 * from it with write-back switched off. A click on a descriptor goes to the host by descriptor
 * name. A new population-size caption asks for an effective-size estimate, which lands in lblNe
 * and so in the store too. The panel reloads each time it is shown.
 */
#include "frmPVW.h"

#include <QEvent>
#include <QMdiSubWindow>

#include "shell/HoverHelp.h"
#include "shell/LinkLabel.h"

namespace {

// Design twips to pixels, 15 to one: the panel's 6900-twip height is 460 pixels.
constexpr int px(int twips) { return twips / 15; }

QColor fromBgr(std::int32_t bgr) {
  // Negative values are system colours, which the panel never sets itself;
  // they show as plain text colour.
  if (bgr < 0) return QColor(Qt::black);
  // Colours are packed with red in the low byte: 0xFF0000 gives red 0, green 0, blue 255.
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// One panel row: the members that receive its two widgets, their object names, the caption, the
// store slot and the hover text.
struct Row {
  QLabel* frmPVW::*descriptor;
  PvwValueLabel* frmPVW::*value;
  const char* descriptorName;
  const char* caption;
  const char* valueName;
  kw::OverviewLabel which;
  const char* help;
};

// The rows run top to bottom as listed; the constructor, valueLabel and loadValues all walk this
// table.
const Row kRows[] = {
    {&frmPVW::lblNLabel, &frmPVW::lblN, "lblNLabel", "Population Size (N) =", "lblN",
     kw::OverviewLabel::lblN, "Click here to determine the size of this population."},
    {&frmPVW::lblLamHistLabel, &frmPVW::lblLamHist, "lblLamHistLabel", "Projected growth Rate =",
     "lblLamHist", kw::OverviewLabel::lblLamHist,
     "Click here to determine what the actual growth rate has been up to this point in this "
     "population."},
    {&frmPVW::lblGenTimeLabel, &frmPVW::lblGenTime, "lblGenTimeLabel", "Generation Time (T) =",
     "lblGenTime", kw::OverviewLabel::lblGenTime,
     "Click here to determine what the duration of each generation is in this population."},
    {&frmPVW::lblAgeDistLabel, &frmPVW::lblAgeDist, "lblAgeDistLabel", "Age Distributions",
     "lblAgeDist", kw::OverviewLabel::lblAgeDist,
     "Click here to find the current and stable age distributions for this population."},
    {&frmPVW::lblGDLabel, &frmPVW::lblGD, "lblGDLabel", "Genetic Diversity =", "lblGD",
     kw::OverviewLabel::lblGD, "Click here to determine the genetic diversity in this population."},
    {&frmPVW::lblInbreedingLabel, &frmPVW::lblInbreeding, "lblInbreedingLabel",
     "Mean Inbreeding (F) =", "lblInbreeding", kw::OverviewLabel::lblInbreeding,
     "Click here to calculate the coefficient of inbreeding for each individual in this "
     "population."},
    {&frmPVW::lblImportanceLabel, &frmPVW::lblImportance, "lblImportanceLabel",
     "Genetic Importance", "lblImportance", kw::OverviewLabel::lblImportance,
     "Click here to determine the genetic importance of each individual within this population."},
    {&frmPVW::lblNeLabel, &frmPVW::lblNe, "lblNeLabel", "Effective Pop. Size =", "lblNe",
     kw::OverviewLabel::lblNe, "Click here to determine the effective size of this population."},
    {&frmPVW::lblMKLabel, &frmPVW::lblMK, "lblMKLabel", "Mean Kinship (MK) =", "lblMK",
     kw::OverviewLabel::lblMK, "Click here to determine the Mean Kinship of this population."},
    {&frmPVW::lblLamDesiredLabel, &frmPVW::lblLamDesired, "lblLamDesiredLabel",
     "Desired Growth Rate =", "lblLamDesired", kw::OverviewLabel::lblLamDesired,
     "Click here to determine the population growth rate you desire for this population."},
    {&frmPVW::lblPopObjLabel, &frmPVW::lblPopObj, "lblPopObjLabel", "Pop. Size (N) Objective =",
     "lblPopObj", kw::OverviewLabel::lblPopObj,
     "Click here to determine what your objectives are for the size of this population."},
    {&frmPVW::lblBirthsNeededLabel, &frmPVW::lblBirthsNeeded, "lblBirthsNeededLabel",
     "Number of Births Needed =", "lblBirthsNeeded", kw::OverviewLabel::lblBirthsNeeded,
     "Click here to determine how many births are required each generation to meet your "
     "management objectives."},
    {&frmPVW::lblRecommendLabel, &frmPVW::lblRecommend, "lblRecommendLabel", "Recommendations",
     "lblRecommend", kw::OverviewLabel::lblRecommend,
     "Click here to make recommendations for matings within this population."},
};

}  // namespace

void PvwValueLabel::setText(const QString& text) {
  // An unchanged caption emits nothing, so neither store nor the effective-size estimate runs for
  // it.
  if (text == QLabel::text()) return;
  QLabel::setText(text);
  emit changed();
  // Only a caption change emits captionChanged, and the estimate listens to this signal alone.
  emit captionChanged();
}

void PvwValueLabel::setColour(std::int32_t bgr) {
  // Unlike setText, this emits changed even when the colour is the same.
  colour_ = bgr;
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, fromBgr(bgr));
  setPalette(pal);
  emit changed();
}

frmPVW::frmPVW(kw::OverviewLabels* labels, Host host, QWidget* parent)
    : QWidget(parent), labels_(labels), host_(std::move(host)) {
  setObjectName("frmPVW");
  setWindowTitle("Population Data");
  QFont sans("MS Sans Serif");
  sans.setStyleHint(QFont::SansSerif);
  QFont rowFont = sans;
  rowFont.setPointSizeF(9.75);
  QFont linkFont = rowFont;
  linkFont.setUnderline(true);
  // As wide as the design, or wider where this system's fonts need it for
  // the longest descriptor and a value to read whole side by side.
  int widest = 0;
  // The link font is underlined, so the captions are measured with it.
  for (const Row& r : kRows) widest = std::max(widest, QFontMetrics(linkFont).horizontalAdvance(r.caption));
  const int valueRoom = QFontMetrics(rowFont).horizontalAdvance("0.000") + px(120);
  // The width is the design's 224 pixels or, if that is more, an 8-pixel margin plus the widest
  // caption, the value room and the 15-pixel right margin.
  setFixedSize(std::max(px(3360), px(120) + widest + valueRoom + px(3360 - 3132)), px(6900));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(pal);
  setAutoFillBackground(true);

  lblBar = new QLabel("Population Data", this);
  lblBar->setObjectName("lblBar");
  lblBar->setGeometry(0, 0, width(), px(228));
  QFont barFont = sans;
  barFont.setPointSizeF(8.25);
  barFont.setBold(true);
  lblBar->setFont(barFont);
  lblBar->setAlignment(Qt::AlignCenter);
  lblBar->setAutoFillBackground(true);
  QPalette barPal = lblBar->palette();
  barPal.setColor(QPalette::Window, QColor(0, 0, 128));
  barPal.setColor(QPalette::WindowText, Qt::white);
  lblBar->setPalette(barPal);

  QPalette grey = palette();
  grey.setColor(QPalette::WindowText, QColor(64, 64, 64));
  Label25 = new QLabel("Analyses Completed", this);
  Label25->setObjectName("Label25");
  QFont headFont = sans;
  headFont.setPointSizeF(13.5);
  Label25->setFont(headFont);
  Label25->setPalette(grey);
  Label25->setAlignment(Qt::AlignCenter);
  Label25->setGeometry(0, px(360), width(), px(480));

  QPalette blue = palette();
  blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
  const int rowHeight = px(285);
  // Values are right-aligned 15 pixels from the panel's right edge, in a 60-pixel box.
  const int valueRight = width() - px(3360 - 3132);
  const int valueWidth = px(900);
  // Rows start 64 pixels down and step by 24, so the thirteenth row sits at 352, each row 19
  // pixels high.
  int top = px(960);
  for (const Row& r : kRows) {
    auto* d = new kw::LinkLabel(r.caption, this);
    d->setObjectName(r.descriptorName);
    d->setFont(linkFont);
    d->setPalette(blue);
    d->move(px(120), top);
    d->resize(d->sizeHint().width(), rowHeight);
    // The name is copied into the callback, so the host learns which descriptor was clicked by its
    // object name.
    d->onClick = [this, name = std::string(r.descriptorName)] {
      if (host_.descriptorClicked) host_.descriptorClicked(name);
    };
    HoverHelp::attach(d, r.help);
    // The pointer-to-member stores the widget in this row's named field.
    this->*r.descriptor = d;

    auto* v = new PvwValueLabel("---", this);
    v->setObjectName(r.valueName);
    v->setFont(rowFont);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setGeometry(valueRight - valueWidth, top, valueWidth, rowHeight);
    HoverHelp::silence(v);
    this->*r.value = v;
    const kw::OverviewLabel which = r.which;
    // Any change of caption or colour writes the row back to its slot in the store.
    connect(v, &PvwValueLabel::changed, this, [this, which] { store(which); });
    top += px(360);
  }
  // The descriptors lie above the values, so a long caption stays readable.
  for (const Row& r : kRows) (this->*r.descriptor)->raise();
  // The estimate follows the population size's caption, not its colour.
  connect(lblN, &PvwValueLabel::captionChanged, this, &frmPVW::nChanged);

  Label1 = new QLabel("Click on any descriptor to determine values or make changes.", this);
  Label1->setObjectName("Label1");
  QFont hintFont = sans;
  hintFont.setPointSizeF(12);
  Label1->setFont(hintFont);
  Label1->setPalette(grey);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setGeometry(px(120), px(5880), width() - px(240), px(900));

  HoverHelp::attachBackground(this);
  HoverHelp::attachBackground(Label1);
  HoverHelp::attachBackground(Label25);
  HoverHelp::silence(lblBar);

  loadValues();
}

// A linear search of the table; an enumerator without a row gives null.
PvwValueLabel* frmPVW::valueLabel(kw::OverviewLabel which) const {
  for (const Row& r : kRows)
    if (r.which == which) return this->*r.value;
  return nullptr;
}

void frmPVW::loadValues() {
  kw::OverviewLabels fresh;
  // With no store, the labels take a default-constructed OverviewLabels.
  const kw::OverviewLabels& from = labels_ ? *labels_ : fresh;
  // The saved captions are shown as they are: neither the project's copy
  // nor the effective-size estimate changes while they are taken.
  loading_ = true;
  for (const Row& r : kRows) {
    PvwValueLabel* v = this->*r.value;
    // Colour is set before text; both emit changed, which store ignores while loading_ is set.
    v->setColour(from[r.which].colour);
    v->setText(QString::fromStdString(from[r.which].caption));
  }
  loading_ = false;
}

void frmPVW::store(kw::OverviewLabel which) {
  // With no store, or while a reload is in progress, nothing is written back.
  if (!labels_ || loading_) return;
  PvwValueLabel* v = valueLabel(which);
  (*labels_)[which] = kw::LabelValue{v->text().toStdString(), v->colour()};
}

void frmPVW::nChanged() {
  // Without a genetics-done query the estimate is not attempted; an absent ratio query counts as
  // an empty ratio line.
  if (loading_ || !host_.genesDone) return;
  const std::string ratioLine = host_.neRatioLine ? host_.neRatioLine() : "";
  // No estimate leaves lblNe as it is; a new one passes through setText and so into the store.
  if (auto ne = kw::effectiveSizeEstimate(lblN->text().toStdString(), host_.genesDone(), ratioLine))
    lblNe->setText(QString::fromStdString(*ne));
}

bool frmPVW::event(QEvent* e) {
  // In the client area the panel has no frame of its own: its title strip
  // is lblBar.
  if (e->type() == QEvent::ParentChange)
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
      sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
  return QWidget::event(e);
}

void frmPVW::showEvent(QShowEvent* e) {
  // The workspaces write the project's values while the panel is out of
  // sight; it comes back showing them.
  loadValues();
  QWidget::showEvent(e);
}
