// Writes the sample okapi project into <program folder>/Projects/okapi at
// build time. It is made by the program's own code (project creation, the
// genetics set-up, a real kincalc run, the pairing and removal screens' model
// and the project writer), so that what ships is exactly what a user's own
// project would be, a few breeding decisions included. Everything it names
// lies in its own folder, which its file records relative to itself: the
// program folder can be copied or moved and the sample goes with it.
//
//   kw_make_okapi <program folder> <studbook folder>
//
// The studbook folder holds okapi.ped and the male and female demographic
// reports mokapi.prn and fokapi.prn. Any message fails the build step,
// naming the message. The same studbook gives the same files, byte for byte,
// in whatever folder they are made: the gene drop runs under a fixed seed
// and nothing written names the day or the folder of the build.
#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "create/NewProjectModel.h"
#include "create/ProjectCreation.h"
#include "demography/frmDemog.h"
#include "genetics/frmGenes.h"
#include "goals/frmCapacity.h"
#include "program/Composition.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "shell/QtSeams.h"
#include "demography/DemogWorkspace.h"
#include "genetics/BatchInput.h"
#include "genetics/GenesWorkspace.h"
#include "meta/MetaWorkspace.h"
#include "meta/QtSubpopLibrary.h"
#include "genetics/QtGenesServices.h"
#include "goals/GoalsSources.h"
#include "goals/GoalsWorkspace.h"
#include "goals/QtSizeSolver.h"
#include "pairing/PairingModel.h"
#include "reports/ReportDocument.h"
#include "reports/frmViewer.h"
#include "shell/ProjectSession.h"
#include "textio.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kName = "okapi";
const QDate kCalcDate(2025, 12, 31);
constexpr int kRunLimitMs = 120000;
constexpr const char* kGoalGD = "85";
constexpr const char* kGoalYears = "100";
constexpr const char* kGoalCeiling = "200";
constexpr const char* kComments = "A fictional okapi studbook to explore the program with.";

struct Failure {
  std::string what;
};

// Messages go to a list; every question is answered Yes (the only one is
// whether to reuse the freshly made project folder).
struct Recorded : kw::Messages {
  std::vector<std::string> shown;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::Yes; }
};

// The main program's part in creation, without windows: the session, the
// demography and genetics workspaces and the report box.
class Host : public creation::CreationWindow, public creation::CreationHost {
 public:
  Host(kw::ProjectSession& session, demography::DemogWorkspace& demog, genetics::GenesWorkspace& genes,
       QTextEdit& report)
      : session_(session), demog_(demog), genes_(genes), report_(report) {}

  void hideCreationWindow() override {}
  void showCreationWindowAgain() override {}
  void unloadCreationWindow() override {}
  void unloadStartScreen() override {}
  void closeProject() override { session_.closeProject(); }
  bool initProject(const std::string& name, const std::string& folder,
                   const std::string& comments) override {
    return session_.initProject(name, folder, comments);
  }
  void setToolbarHeight() override {}
  void showProjectCommands() override {}
  void showGuidedProjectCommands() override {}
  void showWait(const std::string&) override {}
  void unloadWait() override {}
  void setBusy(bool) override {}
  void hideViewerAndOverview() override {}
  void fitReportViewer() override {}
  void showViewer() override {}
  void appendToReport(const std::string& text) override {
    QTextCursor c(report_.document());
    c.movePosition(QTextCursor::End);
    c.insertText(QString::fromStdString(text));
  }
  // Without demographic data of its own the project starts from the sample reports.
  void demogInit(const std::string& female, const std::string& male) override { demog_.demogInit(female, male); }
  void demogInit1a() override { demog_.demogInit1a(); }
  std::string demogFilter() const override { return demog_.demogFilter(); }
  void genesInit(const std::string& geneticFile) override { genes_.genesInit(geneticFile); }
  void writeVx() override { genes_.writeVx(); }
  void setKincalcFlags(const std::string& flags) override { genes_.model().kincalcFlags = flags; }

 private:
  kw::ProjectSession& session_;
  demography::DemogWorkspace& demog_;
  genetics::GenesWorkspace& genes_;
  QTextEdit& report_;
};

// The pairing screens' messages join the others.
struct PairingMessages : pairing::PairingHost {
  explicit PairingMessages(Recorded& m) : messages(m) {}
  void showMessage(const std::string& text) override { messages.shown.push_back(text); }
  Recorded& messages;
};

// A shipped project carries the date it describes, not the day it was built.
struct FixedClock : kw::Clock {
  QDateTime now() const override { return QDateTime(kCalcDate, QTime(12, 0)); }
};

// The project folder starts empty: files of an earlier build (the engine's
// results above all) must not be taken for this one's.
void freshFolder(const std::string& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (ec) throw Failure{"cannot clear " + folder + ": " + ec.message()};
  fs::create_directories(folder, ec);
  if (ec) throw Failure{"cannot make " + folder + ": " + ec.message()};
}

// New projects named okapi are proposed this same folder. One that a user
// made there (its own comments line) is theirs, and a rebuild must not
// wipe it; the sample, even opened and saved again, may be written afresh.
bool holdsTheSample(const std::string& folder) {
  const std::string file = folder + "/" + kName + ".kwf";
  if (!fs::exists(file)) return true;
  auto lines = textio::readLines(file);
  return lines && lines->size() > 7 && (*lines)[7] == std::string("COMMENTS: ") + kComments;
}

// The census of the studbook: the animals held on 31 December of each year
// from the first arrival to the analysis year, by sex (1 male, 0 female) and
// by birth type (wild parents, studbook parents, neither known). An animal
// caught in the wild counts from the year its comment says it arrived, not
// from its estimated birth.
genetics::CensusModel censusOf(const std::string& pedigree, int lastYear) {
  auto lines = textio::readLines(pedigree);
  if (!lines) throw Failure{"cannot read " + pedigree};
  genetics::CensusModel c;
  std::vector<std::vector<std::string>> animals;
  int firstYear = lastYear;
  for (size_t i = 2; i < lines->size(); ++i) {
    auto f = genetics::splitTrim((*lines)[i], ';');
    if (f.size() < 8 || f[6].size() != 8) continue;
    const std::size_t arrived = (*lines)[i].find("arrived ");
    if (arrived != std::string::npos && (*lines)[i].size() >= arrived + 12)
      f[6] = std::max(f[6], (*lines)[i].substr(arrived + 8, 4) + "0101");
    firstYear = std::min(firstYear, std::stoi(f[6].substr(0, 4)));
    animals.push_back(std::move(f));
  }
  for (int y = firstYear; y <= lastYear; ++y) {
    const std::string yearEnd = std::to_string(y) + "1231";
    int n[7] = {};
    for (const auto& f : animals) {
      const bool alive = f[6] <= yearEnd && (f[7].empty() ? f[5] != "T" : f[7] > yearEnd);
      if (!alive) continue;
      ++n[0];
      ++n[f[3] == "1" ? 1 : f[3] == "0" ? 2 : 3];
      const bool wild = f[1] == "WILD" && f[2] == "WILD";
      const bool unknown = (f[1] == "UNK" || f[1] == "WILD") && (f[2] == "UNK" || f[2] == "WILD");
      ++n[wild ? 4 : unknown ? 6 : 5];
    }
    genetics::CensusRow row{std::to_string(y)};
    for (int k = 0; k < 7; ++k) row[size_t(k) + 1] = std::to_string(n[k]);
    c.rows.push_back(row);
    c.censusUnkSex = c.censusUnkSex || n[3] > 0;
    c.censusUnkBirth = c.censusUnkBirth || n[6] > 0;
  }
  c.censusLoaded = !c.rows.empty();
  return c;
}

// The decisions the sample opens with, made on the screens' lists as a
// keeper makes them there, each animal's row found by its studbook number
// (fixed choices: the sample must not change with the order of a list).
//
// - Removed: 270 and 243, the two highest mean kinships of the population
//   (the top of the removal list sorted by mk, highest first), young females
//   of Dunhaven's and Fernvale's well-represented lines. Both are selected
//   and culled with one press of Cull.
// - Mated: 247 x 191, the male of lowest mean kinship but one (178 is
//   eighteen) and the female of lowest mean kinship (234, his half-sister,
//   comes next); 191 is at Calderton, 247 at Brenmoor.
// - Paired, without assuming a calf: 194 x 236, the male of next-lowest mean
//   kinship and the female least related to him.
//
// Removals come first, as the replay on opening takes them.
struct Decision {
  const char* sire;
  const char* dam;
  bool mating;
};
const char* const kRemovals[] = {"270", "243"};
constexpr Decision kPairs[] = {{"247", "191", true}, {"194", "236", false}};

void replaceInReport(QTextEdit& box, const std::string& from, const std::string& to) {
  QTextDocument* doc = box.document();
  for (QTextCursor c = doc->find(QString::fromStdString(from)); !c.isNull();
       c = doc->find(QString::fromStdString(from), c))
    c.insertText(QString::fromStdString(to));
}

int rowOf(const pairing::ListGrid& grid, const std::string& id) {
  for (int r = 0; r < grid.rowCount(); ++r)
    if (grid.rows[size_t(r)][0] == id) return r;
  throw Failure{"okapi " + id + " is not in the list"};
}

void decide(pairing::PairingModel& screens, Recorded& messages) {
  std::vector<int> rows;
  for (const char* id : kRemovals) rows.push_back(rowOf(screens.VSCullCurrent, id));
  screens.VSCullCurrent.current = rows.front();
  screens.cullRowChanged();
  screens.cmdCull_Click(rows);
  for (const Decision& d : kPairs) {
    screens.VSMate1.current = rowOf(screens.VSMate1, d.sire);
    screens.VSMate2.current = rowOf(screens.VSMate2, d.dam);
    screens.mateRowChanged();
    if (d.mating) screens.cmdAcceptMating_Click();
    else screens.cmdAcceptPairing_Click();
  }
  const auto n = [](const auto& list) { return list.size(); };
  if (!messages.shown.empty() || n(screens.listCulled) != std::size(kRemovals) ||
      n(screens.listOffspring) != std::size(kPairs))
    throw Failure{"the sample's decisions were not all booked"};
}

// Waits, with events running, until done() or the engine's time limit.
template <typename Done>
bool waitFor(Done done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < kRunLimitMs) {
    QEventLoop pause;
    QTimer::singleShot(20, &pause, &QEventLoop::quit);
    pause.exec();
  }
  return done();
}

// False when the folder was left alone.
bool make(const std::string& programFolder, const std::string& studbook) {
  const std::string folder = programFolder + "/Projects/" + kName;
  if (!holdsTheSample(folder)) return false;
  if (!fs::is_regular_file(programFolder + "/kincalc"))
    throw Failure{"kincalc is missing from " + programFolder};
  // The studbook sits in a folder of its own: the engine writes <name>.txt
  // into the project folder, which must not be read as the studbook's
  // filter conditions.
  const std::string data = folder + "/studbook";
  freshFolder(folder);
  std::error_code ec;
  fs::create_directory(data, ec);
  // okapi.txt beside the table is the export's filter conditions, which
  // creation puts in the report and the genetics window shows.
  for (const std::string& file : {std::string(kName) + ".ped", std::string(kName) + ".txt",
                                 "m" + std::string(kName) + ".prn", "f" + std::string(kName) + ".prn"}) {
    fs::copy_file(studbook + "/" + file, data + "/" + file, ec);
    if (ec) throw Failure{"cannot copy " + studbook + "/" + file + ": " + ec.message()};
  }

  Recorded messages;
  kw::ShellHost shellHost;
  kw::ProjectSession session(messages, shellHost);

  QTextEdit box;
  frmViewer::fillStartDocument(&box);
  reports::ReportDocument report([&box] { return &box; });
  session.workspaces().report = &report;

  kw::QtProgramStarter engine;
  genetics::QtKinlibSession library(programFolder);
  library.setMessageHandler([&messages](const std::string& t, const std::string&) { messages.shown.push_back(t); });
  demography::DemogWorkspace demog(session.project(), messages);
  session.workspaces().demography = &demog;
  kw::QtPollTimer poll;
  genetics::GenesWorkspace genes(session.project(), messages,
                                 genetics::GenesServices{&engine, &poll, &library, &demog.model()}, programFolder);
  session.workspaces().genetics = &genes;
  goals::QtSizeSolver sizeSolver(programFolder);
  goals::GoalsWorkspace goalsWs(sizeSolver);
  session.workspaces().goals = &goalsWs;
  demog.model().neighbours().geneticsLitterText = [&genes] { return genes.options().txtLitter; };
  demog.model().neighbours().neRatioLine = [&genes] { return genes.neRatioLine(); };
  // The pairing and removal screens, as the program puts them over the workspace.
  PairingMessages pairingHost(messages);
  pairing::PairingModel screens(genes.model(), genes.window(), library, demog.model(), session.project().labels,
                                pairingHost);
  genes.setPairingScreens(&screens);
  meta::QtSubpopLibrary subpops(programFolder);
  meta::MetaWorkspace metapop(subpops, messages);
  session.workspaces().metapopulation = &metapop;

  Host host(session, demog, genes, box);
  kw::QtProgramStarter starter;
  kw::QtPollTimer wait;
  FixedClock clock;
  const QLocale locale(QLocale::English, QLocale::UnitedStates);
  creation::ProjectCreation create(session.project(), messages, host, host, starter, wait, clock,
                                   {programFolder, locale});
  creation::NewProjectEntries e;
  e.name = kName;
  e.folder = folder;
  e.date = creation::dateText(kCalcDate, locale);
  e.comments = kComments;
  e.geneticFile = data + "/" + kName + ".ped";
  e.male = data + "/m" + kName + ".prn";
  e.female = data + "/f" + kName + ".prn";
  const auto created = create.create(e);

  auto fail = [&](const std::string& step) {
    std::string why = step;
    for (const std::string& m : messages.shown) why += "\n  message: " + m;
    throw Failure{why};
  };
  if (created != creation::ProjectCreation::Result::Finished || !messages.shown.empty())
    fail("the project could not be created");
  kw::Project& p = session.project();
  // The report names the input files the keeper chose; the sample's lie in
  // its own folder, named from there, so that the report reads the same in
  // every copy of the program folder.
  replaceInReport(box, folder + "/", "");

  if (!genes.genesInit2(kName, false)) fail("kincalc could not be started");
  if (!waitFor([&genes] { return !genes.run().pending(); })) {
    genes.genesClose();
    fail("kincalc did not finish within " + std::to_string(kRunLimitMs / 1000) + " seconds");
  }
  if (!messages.shown.empty() || !p.flags.genesDone || genes.model().individuals.size() < 2)
    fail("the genetic analysis gave no results");
  // The demography as its window sets it up, so that the sample opens with
  // life tables, projections and a plan.
  demog.showDemography();
  if (!messages.shown.empty() || !p.flags.demogDone) fail("the demography could not be set up");
  genes.run().census() = censusOf(data + "/" + kName + ".ped", kCalcDate.year());
  try {
    decide(screens, messages);
  } catch (const Failure& f) {
    fail(f.what);
  }

  // Two subpopulations, the living animals of the first two locations, so
  // that the sample opens its metapopulation view with something to compare.
  {
    const auto& ind = genes.model().individuals;
    metapop.load(kName, static_cast<std::int32_t>(ind.size()) - 2, genes.model().genSummary.GD);
    std::vector<std::pair<int, std::string>> rows;
    std::vector<std::string> first;
    for (std::size_t k = 1; k + 1 < ind.size(); ++k) {
      if (std::find(first.begin(), first.end(), ind[k].Location) == first.end() && first.size() < 2)
        first.push_back(ind[k].Location);
      if (std::find(first.begin(), first.end(), ind[k].Location) != first.end())
        rows.push_back({static_cast<int>(k), ind[k].Location});
    }
    p.flags.metaDone = true;
    if (metapop.model().createPerLocation(0, rows).size() != 2 || !messages.shown.empty())
      fail("the sample's two subpopulations could not be made");
  }

  // The goals as the goals screen works them out when it is first shown.
  goals::GoalsModel& goalsModel = goalsWs.model();
  goalsModel.prepSingle(goals::goalsInputs(p, demog.model(), genes));
  // The keeper's goal: 85 % of the gene diversity at the end of a hundred
  // years, with room planned for up to 200 okapi (today's 70 cannot hold
  // 90 % for more than two decades at the growth the life tables allow).
  goalsModel.singleGoal().gd = kGoalGD;
  goalsModel.singleGoal().years = kGoalYears;
  goalsModel.single()[goals::kCeilingRow] = kGoalCeiling;
  const goals::SingleOutcome solved = goalsModel.solveRow(goals::kNeededRow);
  if (!solved.failure.empty() || !solved.solved) fail("the goals could not be worked out");
  if (!solved.met) fail("the sample's goal is out of its reach: " + solved.caption);
  {
    p.labels[kw::OverviewLabel::lblLamDesired].caption = goals::fixedText(goals::cellValue(goalsModel.single()[1]), 3);
    p.labels[kw::OverviewLabel::lblPopObj].caption = goalsModel.single()[goals::kNeededRow];
    std::string why;
    if (const auto plan = goals::planHandOff(demog.model().planPopSize(), goalsModel.single()[goals::kNeededRow],
                                             goalsModel.single()[1], &why))
      goals::handPlan(demog.model(), *plan);
  }
  // The multiple comparisons around the same values, as the goals screen's
  // second panel lays them out.
  const std::string multiFailure = goalsModel.prepMulti();
  const auto& table = goalsModel.table();
  if (!multiFailure.empty() || table[3][3] == "NA" || table[3][3].empty())
    fail("the multiple comparisons could not be worked out: " + multiFailure);
  p.flags.goalsDone = true;

  if (!session.saveProject(p.state.reportFile, kw::ProjectSession::SaveTarget::Report) ||
      !session.saveProject(p.projectPath(".kwf")))
    fail("the project could not be saved");
  genes.genesClose();
  return true;
}

// The sample's report, as a keeper fills it: the program opens the saved
// project, and the send-to-report buttons of each workspace's window add
// their texts, tables and graphs; Save All then writes the project and its
// report. (The subpopulation windows have no such button.)
void fillReport(const std::string& programFolder, const std::string& kwf) {
  Recorded messages;
  QPointer<MDIForm1> main = StartUp([&programFolder](MDIForm1& m) { composeProgram(m, programFolder); });
  if (!main) throw Failure{"the program could not be started"};
  main->setMessages(&messages);
  auto fail = [&](const std::string& step) {
    std::string why = "the report: " + step;
    for (const std::string& m : messages.shown) why += "\n  message: " + m;
    delete main.data();
    throw Failure{why};
  };
  auto* genesWs = dynamic_cast<genetics::GenesWorkspace*>(main->session().workspaces().genetics);
  if (!genesWs || main->session().openProject(kwf) != kw::ProjectSession::OpenResult::Opened ||
      !waitFor([genesWs] { return !genesWs->run().pending(); }))
    fail("the sample could not be opened");
  const auto press = [&](QAbstractButton* button, const char* what) {
    if (!button || !button->isEnabled()) fail(std::string("no button ") + what);
    button->click();
    QApplication::processEvents();
    if (!messages.shown.empty()) fail(std::string("pressing ") + what);
  };

  // Genetics: the population's figures, the founders, the census graph;
  // then the pairing and removal screens' lists of the decisions.
  main->ssGenetics->click();
  auto* g = qobject_cast<genetics::frmGenes*>(main->window("frmGenes", false));
  if (!g) fail("the genetics window did not open");
  press(g->btnPopStats, "population statistics");
  press(g->btnFounderStats, "founder statistics");
  press(g->SuperButtonShape1, "census graph");
  press(g->btnPairings, "pairings");
  press(g->btnCulled, "removals");

  // Demography: the female life table, the age pyramid, a projection's graph
  // and the reproductive plan.
  main->ssDemography->click();
  auto* d = qobject_cast<demography::frmDemog*>(main->window("frmDemog", false));
  if (!d) fail("the demography window did not open");
  press(d->btnLTActualFemale, "female life table");
  press(d->btnAgeDistGraph, "age pyramid");
  press(d->projections[0].btnGraph, "projection graph");
  press(d->btnReproPlanning, "reproductive plan");

  // Goals: the single comparison with its graphs, then the multiple one.
  main->ssGoals->click();
  auto* c = qobject_cast<goals::frmCapacity*>(main->window("frmCapacity", false));
  if (!c) fail("the goals window did not open");
  press(c->btnCapSingle, "single comparisons");
  press(c->ssMulti, "multiple comparisons panel");
  press(c->btnCapMulti, "multiple comparisons");
  press(c->ssSingle, "single comparisons panel");

  main->menuItem("menuSave")->trigger();
  QApplication::processEvents();
  if (!messages.shown.empty()) fail("Save All");
  delete main.data();
  QApplication::processEvents();
}

// The offscreen platform's note that it cannot size a window to its
// contents says nothing about the sample; every other message goes through.
QtMessageHandler passOn = nullptr;
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("does not support propagateSizeHints"))) return;
  if (passOn) passOn(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kw_make_okapi <program folder> <studbook folder>\n");
    return 2;
  }
  // A build step never opens a window, with or without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The engine inherits the seed of its gene drop.
  setenv("KINCALC_SEED", "1955", 1);
  passOn = qInstallMessageHandler(quietOffscreen);
  QApplication app(argc, argv);
  const std::string programFolder = argv[1];
  try {
    if (make(programFolder, argv[2]))
      fillReport(programFolder, programFolder + "/Projects/" + kName + "/" + kName + ".kwf");
    else
      std::fprintf(stderr, "kw_make_okapi: %s/Projects/%s holds a project of its own, not the sample; "
                   "it is left as it is.\n", programFolder.c_str(), kName);
  } catch (const Failure& f) {
    std::fprintf(stderr, "kw_make_okapi: %s\n", f.what.c_str());
    // Half a project would open as a damaged one; none gives the plain
    // "not a valid project" message instead.
    std::error_code ec;
    fs::remove_all(programFolder + "/Projects/" + kName, ec);
    return 1;
  }
  return 0;
}
