/*
 * Builds the graph window: a GraphView inside a framed panel, three buttons, a hint and a Graph
 * menu, all placed by hand in layOut on every resize. The window keeps no program state of its
 * own. Options, Send To Report and the Close button call the hooks the owner sets, and each does
 * nothing while its hook is empty. The menu's Close only closes this window, whereas the Close
 * button asks for onCloseAll.
 */
#include "graphs/frmGraph.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QCloseEvent>
#include <algorithm>

#include "GraphView.h"
#include "shell/KeyConventions.h"

frmGraph::frmGraph(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frmGraph");
  setWindowTitle("Graph");

  menuBar = new QMenuBar(this);
  QString taken;
  menuGraph = menuBar->addMenu(kw::withMnemonic("Graph", taken));
  menuGraph->setObjectName("menuGraph");
  menuOptions = menuGraph->addAction("Options");
  menuOptions->setObjectName("menuOptions");
  menuSendToReport = menuGraph->addAction("Send To Report");
  menuSendToReport->setObjectName("menuSendToReport");
  menuPrint = menuGraph->addAction("Print");
  menuPrint->setObjectName("menuPrint");
  menuClose = menuGraph->addAction("Close");
  menuClose->setObjectName("menuClose");
  kw::openFirstMenuOnF10(menuBar, this);

  picGraph1 = new QFrame(this);
  picGraph1->setObjectName("picGraph1");
  picGraph1->setFrameShape(QFrame::StyledPanel);
  Graph1 = new graph::GraphView(picGraph1);
  Graph1->setObjectName("Graph1");

  btnGraph = new QPushButton("Send To Report", this);
  btnGraph->setObjectName("btnGraph");
  ssOptions = new QPushButton("Options...", this);
  ssOptions->setObjectName("ssOptions");
  SSClose = new QPushButton("Close", this);
  SSClose->setObjectName("SSClose");
  lblOptions = new QLabel(
      "Click the options button to return to the options window.  Right click the graph for more "
      "advanced options.",
      this);
  lblOptions->setObjectName("lblOptions");
  lblOptions->setWordWrap(true);
  for (QPushButton* b : {btnGraph, ssOptions, SSClose}) b->adjustSize();

  // The button and the menu entry share one lambda, so both reach the same hook, and the hook is
  // read at click time.
  auto options = [this] {
    if (onOptions) onOptions();
  };
  auto send = [this] {
    if (onSendToReport) onSendToReport();
  };
  connect(ssOptions, &QPushButton::clicked, this, options);
  connect(menuOptions, &QAction::triggered, this, options);
  connect(btnGraph, &QPushButton::clicked, this, send);
  connect(menuSendToReport, &QAction::triggered, this, send);
  connect(menuPrint, &QAction::triggered, this, [this] { print(); });
  connect(menuClose, &QAction::triggered, this, [this] { close(); });
  connect(SSClose, &QPushButton::clicked, this, [this] {
    if (onCloseAll) onCloseAll();
  });

  // The direct call to layOut places the children for this first size.
  resize(720, 560);
  layOut();
}

void frmGraph::print() {
  QPrinter printer(QPrinter::HighResolution);
  // With no print box hook set, Print does nothing at all.
  if (!askPrinter || !askPrinter(printer)) return;
  // The orientation the box chose, as 0 portrait or 1 landscape.
  Graph1->settings().printSettings[graph::kPrintOrientation] =
      printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
  // The printer is a local object, so the view is pointed at it only for this one print draw, and
  // the pointer is cleared before the printer is destroyed on return.
  Graph1->setPrinter(&printer);
  Graph1->setDrawMode(graph::kDrawPrint);
  Graph1->setPrinter(nullptr);
}

void frmGraph::closeEvent(QCloseEvent* e) {
  kw::handKeyboardOn(this);
  QWidget::closeEvent(e);
}

void frmGraph::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layOut();
}

// The graph fills the window above a strip of 66 pixels: the report button
// just under the graph at the right, Close and Options... below it, the
// hint at the left. Very small windows keep the graph at least 40 pixels.
void frmGraph::layOut() {
  const int top = menuBar->sizeHint().height();
  menuBar->setGeometry(0, 0, width(), top);
  const int w = width(), h = height();
  // Worked example: at 720 by 560 with a 24-pixel menu bar, the frame is 704 by 450, starts at (8,
  // 32) and ends 78 pixels above the window's bottom. The 40-pixel minimums apply only to tiny
  // windows.
  picGraph1->setGeometry(8, top + 8, std::max(w - 16, 40), std::max(h - top - 8 - 78, 40));
  // The view sits inside the frame's border with a further 3-pixel margin on each side.
  Graph1->setGeometry(picGraph1->contentsRect().adjusted(3, 3, -3, -3));
  const int below = picGraph1->geometry().bottom() + 1;
  btnGraph->move(w - (btnGraph->width() + 8), below + 4);
  // Close goes 6 pixels below the report button, and Options... sits 8 pixels to the left of Close
  // on the same row.
  SSClose->move(w - (SSClose->width() + 8), below + 4 + btnGraph->height() + 6);
  ssOptions->move(SSClose->x() - (ssOptions->width() + 8), SSClose->y());
  // The hint may wrap over the whole strip in a narrow window.
  lblOptions->setGeometry(8, below + 4, std::max(ssOptions->x() - 16, 10),
                          std::max(h - below - 8, ssOptions->height()));
  lblOptions->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
}
