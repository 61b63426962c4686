#include "graphs/Graphs.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "GraphView.h"
#include "graphs/frmGraph.h"
#include "graphs/frmGraphSetup.h"
#include "graphs/frmRightClick.h"
#include "reports/ReportInserter.h"
#include "shell/KeyConventions.h"
#include "shell/Messages.h"
#include "shell/ScreenFit.h"

namespace graphs {

namespace {

// The pop-up's bottom edge stands this far below the click (300 twips).
constexpr int kPopUpDrop = 20;

}  // namespace

Graphs::Graphs(GraphsHost host, QObject* parent) : QObject(parent), host_(std::move(host)) {
  store_.clear();
}

Graphs::~Graphs() {
  // The windows go with their owner; they must not call back into a
  // workspace that is gone.
  for (QWidget* w : {static_cast<QWidget*>(setup_.data()), static_cast<QWidget*>(window_.data()),
                     static_cast<QWidget*>(popUp_.data())})
    if (w) w->disconnect(this);
}

frmGraphSetup* Graphs::setupDialog(bool load) {
  if (setup_ || !load) return setup_;
  auto* d = new frmGraphSetup(host_.owner);
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->onPlot = [this] { plot(); };
  d->onCancel = [this] { unloadSetup(); };
  d->onBack = [this] {
    if (host_.showCustomBuilder) host_.showCustomBuilder();
    unloadSetup();
  };
  connect(d, &QObject::destroyed, this, [this] { setupGone(); });
  setup_ = d;
  return d;
}

frmGraph* Graphs::graphWindow(bool load) {
  if (window_ || !load) return window_;
  auto* w = new frmGraph(host_.owner);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->onOptions = [this] { showOptions(); };
  w->onSendToReport = [this] { sendWindowToReport(); };
  w->onCloseAll = [this] { closeAll(); };
  w->askPrinter = [this](QPrinter& p) { return host_.askPrinter && host_.askPrinter(p); };
  window_ = w;
  return w;
}

void Graphs::unloadSetup() {
  frmGraphSetup* d = setup_;
  if (!d) return;
  setup_ = nullptr;
  disconnect(d, &QObject::destroyed, this, nullptr);
  kw::handKeyboardOn(d);
  d->hide();
  d->setObjectName(QString());
  d->deleteLater();
  setupGone();
}

// However the dialog went (its buttons, its close box, the shell's
// unloading of windows), the store is emptied and the graph window goes.
// Only the dialog in setup_ is ever connected here (unloadSetup cuts the
// tie before it lets a dialog go), so the one going needs no telling apart;
// and it is never looked at: as it goes, it is no longer a frmGraphSetup.
void Graphs::setupGone() {
  setup_ = nullptr;
  store_.clear();
  unloadGraphWindow();
}

void Graphs::unloadGraphWindow() {
  frmGraph* w = window_;
  if (!w) return;
  window_ = nullptr;
  kw::handKeyboardOn(w);
  w->hide();
  w->setObjectName(QString());
  w->deleteLater();
}

void Graphs::plotGraph(int graphType, const QString& title, const QString& leftTitle,
                       const QString& bottomTitle, bool useLabels, std::vector<GraphSet> series) {
  frmGraphSetup* d = setupDialog();
  d->txtTitle->setText(title);
  d->txtLeftTitle->setText(leftTitle);
  d->txtBottomTitle->setText(bottomTitle);
  d->useLabels = useLabels;
  d->selectGraphType(graphType);
  store_.graphSeries = std::move(series);
  // The legend options restore the names of the graph now previewed.
  d->forgetLegendNames();
  if (drawGraph(d->Graph1->control(), store_, graphType, title, leftTitle, bottomTitle, useLabels,
                host_.messages())) {
    d->show();
    d->raise();
    d->activateWindow();
    d->captureLegendNames();
  }
}

void Graphs::plotClasses(const std::optional<Classes>& classes, const QString& title,
                         const QString& leftTitle, const QString& bottomTitle) {
  if (!classes) {
    host_.messages().show(kInsufficientToDraw);
    return;
  }
  store_.graphLabels = classes->labels;
  plotGraph(kBar, title, leftTitle, bottomTitle, true, {GraphSet{classes->counts, QString()}});
}

void Graphs::plotHistogram(const std::vector<float>& values, int classes, const QString& title,
                           const QString& leftTitle, const QString& bottomTitle) {
  plotClasses(histogramClasses(values, classes, QLocale()), title, leftTitle, bottomTitle);
}

void Graphs::plotCumulative(const std::vector<float>& values, int classes, const QString& title,
                            const QString& leftTitle, const QString& bottomTitle) {
  plotClasses(cumulativeClasses(values, classes, QLocale()), title, leftTitle, bottomTitle);
}

void Graphs::plotCustom(const QString& title, const QString& leftTitle, const QString& bottomTitle,
                        bool useLabels) {
  frmGraphSetup* d = setupDialog();
  d->txtTitle->setText(title);
  d->txtLeftTitle->setText(leftTitle);
  d->txtBottomTitle->setText(bottomTitle);
  d->useLabels = useLabels;
  d->selectGraphType(0);
  d->forgetLegendNames();
  if (drawGraph(d->Graph1->control(), store_, kLine, title, leftTitle, bottomTitle, useLabels,
                host_.messages())) {
    d->cmdBack->setVisible(true);
    d->show();
    d->raise();
    d->activateWindow();
    d->captureLegendNames();
  }
}

// "Plot": the window's graph becomes the preview as a whole (values,
// labels or x positions, colours, titles, type, legend, style, markers) and
// is drawn; the dialog is hidden so that "Options..." comes back to it.
void Graphs::plot() {
  frmGraphSetup* d = setupDialog(false);
  if (!d) return;
  d->commitTitles();
  frmGraph* w = graphWindow();
  w->hide();
  graph::Graph& g = w->Graph1->settings();
  g = d->Graph1->settings();
  g.setThisSet(1);
  w->Graph1->setDrawMode(graph::kDraw);
  w->show();
  w->raise();
  // The window the keeper goes on in takes the keyboard, also where no
  // window manager hands it over.
  w->activateWindow();
  d->hide();
}

void Graphs::showOptions() {
  frmGraphSetup* d = setupDialog();
  d->show();
  d->raise();
  d->activateWindow();
  if (window_) window_->hide();
}

void Graphs::sendWindowToReport() {
  frmGraph* w = window_;
  if (!w) return;
  w->hide();
  SendToReport(reports::ReportSource(w->Graph1->control()), reports::kGraph, nullptr, 0, -1);
  w->show();
}

void Graphs::closeAll() {
  unloadGraphWindow();
  unloadSetup();
  if (host_.unloadCustomBuilder) host_.unloadCustomBuilder();
}

void Graphs::ShowRightClick(int x, int y, std::int16_t kind, graph::GraphView* obj1, QWidget* obj2) {
  if (!popUp_) {
    auto* p = new frmRightClick(host_.owner);
    p->setAttribute(Qt::WA_DeleteOnClose);
    p->onSendToReport = [this] {
      if (!popUp_) return;
      popUp_->hide();
      if (host_.startReportTimer) host_.startReportTimer();
    };
    p->onLargerVersion = [this] { largerVersion(); };
    popUp_ = p;
  }
  frmRightClick* p = popUp_;
  p->setSource(kind, obj1, obj2);
  p->adjustSize();
  QPoint at(x, y - p->height() + kPopUpDrop);
  if (host_.clientArea) at = host_.clientArea->mapToGlobal(at);
  p->move(at);
  // A click near the screen's edge does not put the menu off the screen.
  kw::fitIntoScreen(p);
  p->show();
}

void Graphs::relayToReport() {
  frmRightClick* p = popUp_;
  if (!p) return;
  reports::ReportSource source;
  if (p->var1) source = reports::ReportSource(p->var1->control());
  SendToReport(source, p->setType, p->var2, 0, -1);
  p->var1 = nullptr;
  p->var2 = nullptr;
  popUp_ = nullptr;
  p->deleteLater();
}

void Graphs::largerVersion() {
  frmRightClick* p = popUp_;
  if (!p || p->setType != reports::kGraph || !p->var1) return;
  frmGraph* w = graphWindow();
  w->Graph1->settings() = p->var1->settings();
  w->Graph1->setDrawMode(graph::kDraw);
  w->show();
  w->raise();
  w->activateWindow();
  popUp_ = nullptr;
  p->close();
}

void Graphs::showMessage(const std::string& text) { host_.messages().show(text); }

void Graphs::setProducer(const QString& routine, Producer producer) {
  producers_[routine] = std::move(producer);
}

void Graphs::graphRequested(const QString& routine, int arg) {
  auto it = producers_.find(routine);
  if (it != producers_.end() && it->second) it->second(arg);
}

}  // namespace graphs
