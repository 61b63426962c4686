// The demography window on the loris reports, as a keeper meets it: the
// window made, set up and shown; a switch through every tab (each with its
// refresh); an age-count edit until the pyramid and the three projection
// tabs show the new count. Prints the median and the slowest of repeated
// runs of each, in milliseconds.
//
//   bench_demog_window [female.prn male.prn] [repeats]
#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demography/DemogFormsHost.h"
#include "demography/DemogModel.h"
#include "demography/frmDemog.h"

namespace {

struct Quiet : kw::Messages {
  void show(const std::string& text, Icon) override { std::fprintf(stderr, "message: %s\n", text.c_str()); }
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::No; }
};

struct NoHost : demography::DemogFormsHost {
  void sendText(const QString&, std::int16_t) override {}
  void sendGrid(const reports::GridSource&) override {}
  void sendGraph(const QImage&) override {}
  void overviewChanged() override {}
  void setBusy(bool) override {}
};

void report(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("%-44s median %8.2f ms   slowest %8.2f ms\n", what, v[v.size() / 2], v.back());
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  const std::string data = std::string(KW_SOURCE_DIR) + "/tests/fixtures/shared/loris/";
  const std::string female = argc > 2 ? argv[1] : data + "floris.prn";
  const std::string male = argc > 2 ? argv[2] : data + "mloris.prn";
  const int repeats = argc > 3 ? std::atoi(argv[3]) : argc == 2 ? std::atoi(argv[1]) : 20;
  std::vector<double> open, tabs, edit;
  for (int i = 0; i < repeats; ++i) {
    kw::Project project;
    project.flags.noGenes = true;
    Quiet messages;
    NoHost host;
    demography::DemogModel model(project, messages);
    if (!model.demogInit(female, male)) return 1;
    model.demogInit1a();

    QElapsedTimer t;
    t.start();
    model.demoginit2();
    demography::frmDemog form(model, host);
    form.resize(1200, 800);
    form.showModel(true);
    form.show();
    app.processEvents();
    open.push_back(t.nsecsElapsed() / 1e6);

    t.restart();
    for (int k = 2; k <= demography::kDemogTabs; ++k) {
      form.selectTab(k);
      app.processEvents();
    }
    form.selectTab(1);
    app.processEvents();
    tabs.push_back(t.nsecsElapsed() / 1e6);

    form.selectTab(3);
    app.processEvents();
    t.restart();
    form.VSAgeDist->item(2, 1)->setText(QString::number(i % 5 + 1));
    app.processEvents();
    for (int k = 4; k <= 6; ++k) {
      form.selectTab(k);
      app.processEvents();
    }
    edit.push_back(t.nsecsElapsed() / 1e6);
  }
  report("window set up and shown", open);
  report("through all seven tabs", tabs);
  report("age edit to pyramid and three projections", edit);
  return 0;
}
