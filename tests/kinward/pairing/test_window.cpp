// The pairing and removal screens in the program's genetics window, put
// there by the same install calls as in the program, over the sample okapi
// project that the build writes: the lists are filled the first time the
// window shows, and a decision shows in its summary strip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "demography/DemogWorkspace.h"
#include "demography/DemographyInstall.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/GeneticsInstall.h"
#include "genetics/frmGenes.h"
#include "goals/GoalsInstall.h"
#include "pairing/PairingInstall.h"
#include "pairing/PairingPages.h"
#include "pairing/frmTypePair.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "testsupport.h"
#include "textio.h"

namespace {

namespace fs = std::filesystem;

struct Recorder : kw::Messages {
  std::vector<std::string> shown;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    shown.push_back(text);
    return Answer::No;
  }
};

TEST(PairingWindow, TheGeneticsWindowShowsTheFilledScreensOnItsPanelsAtOnce) {
  const std::string sample = kwtest::programDir() + "/Projects/okapi";
  ASSERT_TRUE(fs::is_regular_file(sample + "/okapi.kwf")) << "the build did not write the sample project";
  // A copy of its own: other tests may hold the build's sample open.
  kwtest::TempDir root;
  const std::string folder = kwtest::copyOfSample(root);

  Recorder messages;
  genetics::GenesWorkspace* genes = nullptr;
  QPointer<MDIForm1> main = StartUp([&](MDIForm1& m) {
    demography::DemogWorkspace& demog = demography::installDemography(m);
    genes = &genetics::installGenetics(m, demog.model(), kwtest::programDir());
    pairing::installPairing(m, *genes, demog.model());
    // The sample project holds goals.
    goals::installGoals(m, demog.model(), *genes, kwtest::programDir());
  });
  main->setAttribute(Qt::WA_DeleteOnClose, false);
  main->setMessages(&messages);
  ASSERT_EQ(main->session().openProject(folder + "/okapi.kwf"), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !genes->run().pending(); }, 30000));
  ASSERT_TRUE(main->project().flags.genesDone);

  auto* g = qobject_cast<genetics::frmGenes*>(main->window("frmGenes"));
  ASSERT_TRUE(g);
  g->show();
  QTest::mouseClick(g->tabs, Qt::LeftButton, {}, g->tabs->tabRect(5).center());
  ASSERT_TRUE(g->Picture1[5]->isVisible());

  // One of each list, the screen's, on the panel on show.
  for (const char* name : {"VSMate1", "VSMate2", "VSCullCurrent"})
    EXPECT_EQ(g->findChildren<QTableWidget*>(name).size(), 1u) << name;
  for (const char* name : {"listOffspring", "listCulled"})
    EXPECT_EQ(g->findChildren<QListWidget*>(name).size(), 1u) << name;
  auto* page = g->Picture1[5]->findChild<pairing::PairingPage*>();
  ASSERT_TRUE(page);
  EXPECT_EQ(g->VSMate1, page->VSMate1);
  ASSERT_GT(page->VSMate1->rowCount(), 0);
  ASSERT_GT(page->VSMate2->rowCount(), 0);
  auto* cull = g->Picture1[6]->findChild<pairing::CullPage*>();
  ASSERT_TRUE(cull);
  EXPECT_GT(cull->VSCullCurrent->rowCount(), 0);

  // Create offspring of the rows on show: the window's list and its summary
  // strip show the new animal.
  page->VSMate1->setCurrentCell(0, 0);
  page->VSMate2->setCurrentCell(0, 0);
  const QString before = g->lblGenesN->text();
  const int pairs = g->listOffspring->count();   // the sample's own
  messages.shown.clear();
  QTest::mouseClick(page->cmdAcceptMating, Qt::LeftButton);
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  ASSERT_EQ(g->listOffspring->count(), pairs + 1);
  EXPECT_NE(g->lblGenesN->text(), before);
  EXPECT_TRUE(g->textOffspring().contains(g->listOffspring->item(pairs)->text()));

  // A pair typed in its window shows in the summary strip and the list of
  // pairs at once; its refusal speaks through the program's messages.
  QTest::mouseClick(page->lblTypePair, Qt::LeftButton);
  auto* typed = page->findChild<pairing::frmTypePair*>("frmTypePair");
  ASSERT_TRUE(typed);
  const QString n = g->lblGenesN->text();
  QTest::keyClicks(typed->Text1, page->VSMate1->item(1, 0)->text());
  QTest::keyClicks(typed->Text2, page->VSMate2->item(1, 0)->text());
  QTest::keyClick(typed->Text2, Qt::Key_Return);
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  EXPECT_EQ(g->listOffspring->count(), pairs + 2);
  EXPECT_EQ(g->lblNumPairs->text(), QString("# Pairs = %1").arg(pairs + 2));
  EXPECT_NE(g->lblGenesN->text(), n);
  typed->Text2->clear();
  QTest::mouseClick(typed->cmdAcceptPair, Qt::LeftButton);
  EXPECT_EQ(messages.shown, std::vector<std::string>{pairing::kInvalidPairMessage});
  typed->close();

  // "Rank Data By": both lists take the measure as their heading and are
  // sorted by it again.
  messages.shown.clear();
  struct Rank {
    const char* item;
    const char* key;
  } ranks[] = {{"menuKV", "kv"},     {"menuGU", "GU"},         {"menuProbLost", "P(Lost)"},
               {"menuFOKE", "FOKE"}, {"menuRelMK", "Rel mk"}, {"menuMK", "mk"}};
  for (const Rank& r : ranks) {
    main->menuItem(r.item)->trigger();
    for (QTableWidget* t : {page->VSMate1, page->VSMate2}) {
      EXPECT_EQ(t == page->VSMate1 ? page->lblMate1[1]->text() : page->lblMate2[1]->text(), r.key) << r.item;
      std::vector<double> v;
      for (int row = 0; row < t->rowCount(); ++row) v.push_back(t->item(row, 1)->text().toDouble());
      ASSERT_GT(v.size(), 1u) << r.item;
      EXPECT_TRUE(std::is_sorted(v.begin(), v.end()) || std::is_sorted(v.rbegin(), v.rend())) << r.item;
    }
    for (QLabel* l : {page->lblMate1Sorted, page->lblMate2Sorted})
      EXPECT_EQ(l->text(), QString("Currently sorted by %1.").arg(r.key)) << r.item;
  }
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();

  delete main.data();
  QApplication::processEvents();
}

}  // namespace

// Ticking "Include offspring" puts the session's calves into the age
// distribution with the demography window never shown. The project saved
// then holds the projections of those ages: opened again and shown, its
// demography works out the same figures.
TEST(PairingWindow, OffspringTickedIntoTheAgesSaveTheProjectionsTheyGive) {
  kwtest::TempDir root;
  const std::string folder = kwtest::copyOfSample(root);
  Recorder messages;
  genetics::GenesWorkspace* genes = nullptr;
  demography::DemogWorkspace* demog = nullptr;
  QPointer<MDIForm1> main = StartUp([&](MDIForm1& m) {
    demog = &demography::installDemography(m);
    genes = &genetics::installGenetics(m, demog->model(), kwtest::programDir());
    pairing::installPairing(m, *genes, demog->model());
    goals::installGoals(m, demog->model(), *genes, kwtest::programDir());
  });
  main->setAttribute(Qt::WA_DeleteOnClose, false);
  main->setMessages(&messages);
  auto open = [&] {
    return main->session().openProject(folder + "/okapi.kwf") == kw::ProjectSession::OpenResult::Opened &&
           QTest::qWaitFor([&] { return !genes->run().pending(); }, 30000);
  };
  ASSERT_TRUE(open());
  auto* g = qobject_cast<genetics::frmGenes*>(main->window("frmGenes"));
  ASSERT_TRUE(g);
  g->show();
  auto* page = g->Picture1[5]->findChild<pairing::PairingPage*>();
  ASSERT_TRUE(page);
  ASSERT_GT(g->listOffspring->count(), 0) << "the sample books a calf";
  const demography::DemogState& s = demog->model().state();
  const float before = s.male.NActual + s.female.NActual;
  page->chkOffspring->click();
  ASSERT_GT(s.male.NActual + s.female.NActual, before) << "the calves joined the ages";
  const std::vector<float> male = s.male.Proj, female = s.female.Proj;
  ASSERT_TRUE(main->session().saveProject(folder + "/okapi.kwf"));

  main->session().closeProject();
  ASSERT_TRUE(open());
  main->ssDemography->click();
  // Years 0 to T; a series read from a file carries one entry more.
  const std::size_t years = static_cast<std::size_t>(s.numYears) + 1;
  for (const std::vector<float>* v : {&male, &female, &s.male.Proj, &s.female.Proj}) ASSERT_GE(v->size(), years);
  for (std::size_t t = 0; t < years; ++t) {
    EXPECT_NEAR(s.male.Proj[t], male[t], 1e-3 * (1 + male[t])) << "male, year " << t;
    EXPECT_NEAR(s.female.Proj[t], female[t], 1e-3 * (1 + female[t])) << "female, year " << t;
  }
  delete main.data();
  QApplication::processEvents();
}
