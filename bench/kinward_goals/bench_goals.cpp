// The goals screen over the real solver library, loaded by name from the
// program folder: the time from a click on "Multiple Comparisons" to the
// filled 5 x 5 table and its graph drawn, and from a choice under "Solve For"
// to the verdict and the yearly series drawn; then the heaviest table a
// goal during the years asks for: founders added every five years up to
// year 200 and the goal held in every one of 200 years. Prints the median,
// minimum and maximum of each over the runs.
// Usage: bench_goals [runs]
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GraphView.h"
#include "goals/QtSizeSolver.h"
#include "goals/frmCapacity.h"
#include "shell/Messages.h"

namespace {

struct Quiet : kw::Messages {
  void show(const std::string& text, Icon) override { std::fprintf(stderr, "message: %s\n", text.c_str()); }
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::Ok; }
};

void report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%s: median %.2f ms, min %.2f ms, max %.2f ms\n", what, ms[ms.size() / 2], ms.front(), ms.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  goals::QtSizeSolver solver(KW_PROGRAM_DIR);
  goals::GoalsModel model(solver);
  Quiet quiet;
  goals::GoalsHost host;
  host.messages = [&quiet]() -> kw::Messages& { return quiet; };
  // A growing population of 120 with a ceiling of 5000 and founders added
  // every ten years: every solve searches its whole range.
  goals::GoalsInputs in;
  in.demogDone = in.genesDone = true;
  in.TSmoothmale = 7.5f;
  in.TSmoothFemale = 8.5f;
  in.lambdaSmoothMale = in.lambdaSmoothFemale = 1.06;
  in.NActualMale = 55;
  in.NActualFemale = 65;
  in.neRatioLine = "0.35";
  in.GD = 0.95f;
  host.inputs = [in] { return in; };
  goals::frmCapacity form(model, host);
  model.prepSingle(in);
  model.single()[6] = "5000";
  model.single()[8] = "2";
  model.single()[9] = "10";
  model.single()[10] = "80";
  model.single()[11] = "10";
  form.refresh();
  form.resize(1200, 800);
  form.show();
  app.processEvents();

  std::vector<double> multi, single;
  QElapsedTimer t;
  int solved = 0;
  // One click on "Multiple Comparisons" timed to its table and graph; the
  // cells solved counted, then back to the single panel.
  const auto tableClick = [&](std::vector<double>& times) {
    t.start();
    form.ssMulti->click();
    form.Graph1->repaint();
    times.push_back(t.nsecsElapsed() / 1e6);
    for (int r = 1; r <= 5; ++r)
      for (int c = 1; c <= 5; ++c) solved += form.VSCapacity->item(r, c)->text() != "NA";
    form.ssSingle->click();
    app.processEvents();
  };
  for (int i = 0; i < runs; ++i) {
    tableClick(multi);

    form.comboSingle->setCurrentText("Ratio of Ne/N");
    app.processEvents();
    t.start();
    form.comboSingle->setCurrentText("Population Size Needed to Meet Goals");
    form.GraphSingle->repaint();
    form.GraphSingleGD->repaint();
    single.push_back(t.nsecsElapsed() / 1e6);
    app.processEvents();
  }
  std::printf("%s | %s\n", form.lblSingleSolve->text().toUtf8().constData(),
              form.lblSingleSolve2->text().toUtf8().constData());
  std::printf("solved cells per table: %d of 25\n", solved / runs);
  report("multiple comparison, click to table and graph", multi);
  report("single solution, choice to verdict and series", single);

  // Every one of 200 years is judged, and the additions lift the years
  // between them, so the least size that keeps them all may lie far from
  // the size that keeps the last year alone. At 80 % every combination has
  // a size: the most cells to search. The other rows stay as the single
  // solutions above leave them (a ratio of Ne/N of 0.07).
  model.single()[10] = "200";
  model.single()[11] = "5";
  model.singleGoal().gdDuring = "80";
  model.singleGoal().yearsDuring = "200";
  form.refresh();
  form.optCapMulti1->setChecked(true);
  app.processEvents();
  std::vector<double> during;
  solved = 0;
  for (int i = 0; i < runs; ++i) tableClick(during);
  std::printf("solved cells per during table: %d of 25\n", solved / runs);
  report("multiple comparison during 200 years, click to table and graph", during);
  return 0;
}
