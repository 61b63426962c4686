/*
 * Builds the Graph Setup window and keeps the preview's settings in step with its option groups
 * and title boxes. Each radio group hands its button index to a handler, which writes the matching
 * setting into Graph1's settings and redraws. The window's event filter watches the title boxes
 * and copies a box's text into the preview on Return, on a typed blank or when the box loses
 * focus. Legend names are captured when the window becomes active and reused whenever a legend
 * option restores or blanks the texts. Plot, Cancel and Back only call their callbacks, and only
 * when those are set.
 */
#include "graphs/frmGraphSetup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "GraphView.h"
#include "shell/ScreenFit.h"

namespace {

// Makes a captioned column of N exclusive radio buttons named name_0, name_1 and so on, with group
// ids equal to their array index, so a click hands clicked the same index the handlers switch on.
template <size_t N>
QGroupBox* optionGroup(QWidget* owner, const char* caption, const char* name,
                       std::array<QRadioButton*, N>& buttons, std::array<const char*, N> texts,
                       std::function<void(int)> clicked) {
  auto* box = new QGroupBox(caption, owner);
  auto* column = new QVBoxLayout(box);
  auto* group = new QButtonGroup(box);
  for (size_t i = 0; i < N; ++i) {
    buttons[i] = new QRadioButton(texts[i], box);
    buttons[i]->setObjectName(QString("%1_%2").arg(name).arg(i));
    group->addButton(buttons[i], static_cast<int>(i));
    column->addWidget(buttons[i]);
  }
  // Checking by code does not emit idClicked, so the preview keeps its settings until the user
  // clicks an option.
  buttons[0]->setChecked(true);
  QObject::connect(group, &QButtonGroup::idClicked, owner, [clicked](int id) { clicked(id); });
  return box;
}

// The box's events pass through owner's eventFilter, which is how typed titles reach the preview.
QLineEdit* titleBox(QWidget* owner, const char* name) {
  auto* box = new QLineEdit(owner);
  box->setObjectName(name);
  box->installEventFilter(owner);
  return box;
}

}  // namespace

frmGraphSetup::frmGraphSetup(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frmGraphSetup");
  setWindowTitle("Graph Setup");

  lblPreview = new QLabel("Preview:", this);
  Graph1 = new graph::GraphView(this);
  Graph1->setObjectName("Graph1");
  Graph1->setMinimumSize(460, 320);

  txtTitle = titleBox(this, "txtTitle");
  txtLeftTitle = titleBox(this, "txtLeftTitle");
  txtBottomTitle = titleBox(this, "txtBottomTitle");
  auto* titles = new QGridLayout;
  titles->addWidget(new QLabel("Graph Title:", this), 0, 0);
  titles->addWidget(txtTitle, 0, 1);
  titles->addWidget(new QLabel("Left Title:", this), 1, 0);
  titles->addWidget(txtLeftTitle, 1, 1);
  titles->addWidget(new QLabel("Bottom Title:", this), 2, 0);
  titles->addWidget(txtBottomTitle, 2, 1);

  auto* options = new QHBoxLayout;
  options->addWidget(optionGroup<2>(this, "Graph Type:", "optGraphType", optGraphType, {"Line", "Bar"},
                                    [this](int i) { graphTypeClicked(i); }));
  options->addWidget(optionGroup<3>(this, "Legend:", "optLegend", optLegend, {"Right", "Bottom", "None"},
                                    [this](int i) { legendClicked(i); }));
  options->addWidget(optionGroup<3>(this, "Graph Style:", "optStyle", optStyle,
                                    {"Lines", "Symbols", "Lines and Symbols"},
                                    [this](int i) { styleClicked(i); }));

  cmdPlot = new QPushButton("Plot", this);
  cmdPlot->setObjectName("cmdPlot");
  cmdPlot->setDefault(true);
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  cmdBack = new QPushButton("<< Back", this);
  cmdBack->setObjectName("cmdBack");
  // Back starts hidden and nothing in this file shows it.
  cmdBack->hide();
  // A callback may be empty, so each is tested before it is called.
  connect(cmdPlot, &QPushButton::clicked, this, [this] {
    if (onPlot) onPlot();
  });
  connect(cmdCancel, &QPushButton::clicked, this, [this] {
    if (onCancel) onCancel();
  });
  connect(cmdBack, &QPushButton::clicked, this, [this] {
    if (onBack) onBack();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdBack);
  buttons->addStretch(1);
  buttons->addWidget(cmdPlot);
  buttons->addWidget(cmdCancel);

  // On a short screen the preview and options scroll; Plot, Cancel and
  // << Back stay in view.
  auto* column = new QVBoxLayout;
  column->addWidget(lblPreview);
  column->addWidget(Graph1, 1);
  column->addLayout(titles);
  column->addLayout(options);
  kw::scrollingBody(this, column, buttons);
}

// Names are read only when the first held name is empty, as after forgetLegendNames; otherwise
// resizing to the set count keeps earlier names, dropping extras or padding with empty ones. For
// example, after forgetLegendNames a 3-set graph gets three empty names, which are then filled
// from legend texts 1 to 3.
void frmGraphSetup::captureLegendNames() {
  const graph::Graph& g = Graph1->settings();
  legendNames_.resize(static_cast<size_t>(g.numSets()));
  if (!legendNames_.empty() && legendNames_[0].isEmpty())
    for (int s = 1; s <= g.numSets(); ++s) legendNames_[static_cast<size_t>(s - 1)] = g.legendTextOf(s);
}

void frmGraphSetup::selectGraphType(int index) {
  // An out-of-range index is ignored. setChecked emits no idClicked, so only the index is recorded
  // and the graph type in settings stays as it is.
  if (index < 0 || index >= static_cast<int>(optGraphType.size())) return;
  typeIndex_ = index;
  optGraphType[static_cast<size_t>(index)]->setChecked(true);
}

// Every handler ends here, setting the view's draw mode to graph::kDraw.
void frmGraphSetup::redraw() { Graph1->setDrawMode(graph::kDraw); }

void frmGraphSetup::graphTypeClicked(int index) {
  typeIndex_ = index;
  Graph1->settings().graphType = index == 0 ? graph::kLineGraph : graph::kBarGraph;
  redraw();
}

void frmGraphSetup::legendClicked(int index) {
  legendIndex_ = index;
  graph::Graph& g = Graph1->settings();
  for (int s = 1; s <= g.numSets(); ++s) {
    const size_t i = static_cast<size_t>(s - 1);
    // None (index 2) blanks every legend text, while Right and Bottom restore the captured names.
    // A set with no captured name gets a blank, so with 4 sets and 3 names set 4 is blank.
    g.setLegendTextOf(s, index == 2 || i >= legendNames_.size() ? QString() : legendNames_[i]);
  }
  // With None the legend position is left as it was.
  if (index == 0) g.legendPosition = graph::kLegendRight;
  if (index == 1) g.legendPosition = graph::kLegendBottom;
  redraw();
}

void frmGraphSetup::styleClicked(int index) {
  styleIndex_ = index;
  graph::Graph& g = Graph1->settings();
  g.style = index == 0 ? graph::kStyleLines : index == 1 ? graph::kStyleSymbols : graph::kStyleLinesAndSymbols;
  // Any style with symbols gives set s marker s-1, so set 1 gets marker 0. Lines leaves the
  // markers unchanged.
  if (index != 0)
    for (int s = 1; s <= g.numSets(); ++s) g.setMarker(s, s - 1);
  redraw();
}

// A box other than the three title boxes changes nothing, but redraw still runs.
void frmGraphSetup::applyTitle(QLineEdit* box) {
  graph::Graph& g = Graph1->settings();
  if (box == txtTitle) g.graphTitle = box->text();
  else if (box == txtLeftTitle) g.leftTitle = box->text();
  else if (box == txtBottomTitle) g.bottomTitle = box->text();
  redraw();
}

// Only a box whose text differs from the preview's title is applied, so nothing redraws when all
// three already match.
void frmGraphSetup::commitTitles() {
  const graph::Graph& g = Graph1->settings();
  if (txtTitle->text() != g.graphTitle) applyTitle(txtTitle);
  if (txtLeftTitle->text() != g.leftTitle) applyTitle(txtLeftTitle);
  if (txtBottomTitle->text() != g.bottomTitle) applyTitle(txtBottomTitle);
}

bool frmGraphSetup::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box && (box == txtTitle || box == txtLeftTitle || box == txtBottomTitle)) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Enter shows the title so far and does nothing more: a keeper who
      // presses it to see the title keeps the dialog. A blank shows it too
      // and still goes into the box.
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        applyTitle(box);
        // Consuming Return keeps it from travelling on to this window's keyPressEvent, where it
        // would press Plot.
        return true;
      }
      // The blank is applied before the box receives it, so the title applied lacks the new blank.
      // Typing a blank after "My" applies "My", and the blank then enters the box.
      if (key->text() == " ") applyTitle(box);
    } else if (event->type() == QEvent::FocusOut) {
      applyTitle(box);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void frmGraphSetup::changeEvent(QEvent* event) {
  // Runs on each activation, but captureLegendNames fills names only when none are held.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) captureLegendNames();
  QWidget::changeEvent(event);
}

void frmGraphSetup::keyPressEvent(QKeyEvent* event) {
  // The keys of a dialog: Escape cancels; Return presses the button that has
  // the focus, else Plot (a title box keeps its Return for its title).
  QPushButton* pressed = nullptr;
  if (event->key() == Qt::Key_Escape) {
    pressed = cmdCancel;
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    pressed = qobject_cast<QPushButton*>(focusWidget());
    // Return presses a focused, visible button, so with focus on Cancel it cancels. Otherwise it
    // presses Plot.
    if (!pressed || !pressed->isVisible()) pressed = cmdPlot;
  }
  if (!pressed) {
    QWidget::keyPressEvent(event);
    return;
  }
  // The key is accepted even when the chosen button is disabled, so it does nothing and goes no
  // further.
  if (pressed->isEnabled()) pressed->click();
  event->accept();
}
