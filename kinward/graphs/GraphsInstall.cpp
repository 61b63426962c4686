/*
 * Fills a GraphsHost from the main window and creates the Graphs object as its child, so it lives
 * and is destroyed with that window. Each hook holds a guarded pointer to the main window, and
 * most of them do nothing once it is gone. The main window's timer and its Graph menu signal are
 * then connected to the pop-up's relay and to the producers.
 */
#include "graphs/GraphsInstall.h"

#include <QMdiArea>
#include <QPointer>
#include <QTimer>

#include "graphs/Graphs.h"
#include "graphs/frmGraph.h"
#include "graphs/frmGraphSetup.h"
#include "graphs/frmRightClick.h"
#include "reports/FileCommands.h"
#include "shell/MDIForm1.h"

namespace graphs {

namespace {

// The pop-up's " Send To Report" waits this long on the main window's timer.
constexpr int kRelayMs = 200;

}  // namespace

Graphs& installGraphs(MDIForm1& main) {
  QPointer<MDIForm1> m(&main);
  GraphsHost host;
  host.owner = &main;
  host.clientArea = main.mdiArea();
  host.messages = [m]() -> kw::Messages& { return m->messages(); };
  host.askPrinter = [m](QPrinter& printer) {
    // Having no File commands, or no print box among them, counts the same as a cancelled box.
    reports::FileCommands* commands = m ? reports::fileCommands(*m) : nullptr;
    return commands && commands->askPrinter && commands->askPrinter(printer, false);
  };
  host.startReportTimer = [m] {
    if (!m) return;
    m->Timer1->setInterval(kRelayMs);
    m->Timer1->start();
  };
  host.showCustomBuilder = [m] {
    if (QWidget* w = m ? m->window("frmGraphCustom") : nullptr) w->show();
  };
  host.unloadCustomBuilder = [m] {
    if (m) m->unloadWindow("frmGraphCustom");
  };
  // Because the main window is the parent, the reference returned stays good for as long as that
  // window exists.
  auto* graphs = new Graphs(std::move(host), &main);
  // After the main window's own handler, which stops the timer first.
  QObject::connect(main.Timer1, &QTimer::timeout, graphs, [graphs] { graphs->relayToReport(); });
  QObject::connect(&main, &MDIForm1::graphRequested, graphs, &Graphs::graphRequested);
  return *graphs;
}

}  // namespace graphs
