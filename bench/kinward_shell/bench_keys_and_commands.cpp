// A keeper's keys and clicks through the key conventions and the gate that
// every command passes: in a window of 20 boxes, a table and a menu, each
// round types a value in a box, chooses a command by its key and by its
// menu, edits a cell and leaves it, and moves on by Tab. The figure is the
// time a round takes, median and worst over the runs: what the application's
// event filters add to every key and click shows in it.
// Usage: bench_keys_and_commands [rounds] [runs]
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shell/KeyConventions.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform's notes on raising windows would bury the figures.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtWarningMsg && type != QtInfoMsg && type != QtDebugMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  kw::keepKeyConventions();

  QMainWindow main;
  auto* centre = new QWidget(&main);
  auto* column = new QVBoxLayout(centre);
  std::vector<QLineEdit*> boxes;
  int checks = 0;
  for (int i = 0; i < 20; ++i) {
    auto* box = new QLineEdit(centre);
    QObject::connect(box, &QLineEdit::editingFinished, box, [&checks] { ++checks; });
    column->addWidget(box);
    boxes.push_back(box);
  }
  auto* table = new QTableWidget(50, 10, centre);
  for (int r = 0; r < 50; ++r)
    for (int c = 0; c < 10; ++c) table->setItem(r, c, new QTableWidgetItem(QString::number(r * c)));
  column->addWidget(table);
  main.setCentralWidget(centre);
  QMenu* file = main.menuBar()->addMenu("&File");
  QAction* save = file->addAction("&Save");
  save->setShortcut(QKeySequence("Ctrl+S"));
  main.addAction(save);
  int saves = 0;
  QObject::connect(save, &QAction::triggered, &main, [&saves] { ++saves; });
  main.show();
  main.activateWindow();
  (void)QTest::qWaitForWindowActive(&main);

  using Clock = std::chrono::steady_clock;
  std::vector<double> perRound;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
      if (QApplication::activeWindow() != &main) QApplication::setActiveWindow(&main);
      QLineEdit* box = boxes[size_t(i % 20)];
      box->setFocus();
      box->selectAll();
      QTest::keyClicks(box, "1234");
      QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
      QTest::keyClicks(box, "5");
      file->popup(main.mapToGlobal(QPoint(0, 0)));
      QTest::keyClick(file, Qt::Key_S);
      QApplication::processEvents();
      table->setFocus();
      table->setCurrentCell(i % 50, i % 10);
      QTest::keyClicks(table, "77");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QApplication::processEvents();
    }
    perRound.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / rounds);
  }
  std::sort(perRound.begin(), perRound.end());
  std::printf("rounds %d x %d runs: median %.1f us a round, worst %.1f us (saves %d, checks %d)\n", rounds, runs,
              perRound[perRound.size() / 2], perRound.back(), saves, checks);
  return 0;
}
