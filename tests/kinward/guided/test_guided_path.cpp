// The whole guided path through the real program over the loris studbook, as
// a keeper walks it with the strip's Next and step labels: the data note, the
// project made in the guided form, the demography, the selection accepted and
// the analysis by the real engine, a removal and a pairing, the goals, and the
// report saved with the project; then the saved project opened again resumes
// guided mode at the step it was saved at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <algorithm>
#include <filesystem>

#include "answers.h"
#include "composed_program.h"
#include "create/frmWizardCreate.h"
#include "demography/frmDemog.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/frmGenes.h"
#include "genetics/frmSelection.h"
#include "loris_project.h"
#include "pairing/PairingPages.h"
#include "reports/frmSaveFileAs.h"
#include "shell/MDIForm1.h"
#include "shell/frmIntro.h"
#include "table_clicks.h"
#include "testsupport.h"
#include "textio.h"

namespace fs = std::filesystem;

namespace {

using kwtest::cell;
using kwtest::clickRow;

QString q(const std::string& s) { return QString::fromStdString(s); }

class GuidedPath : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = kwtest::startComposedProgram(messages_);
    genes_ = dynamic_cast<genetics::GenesWorkspace*>(main_->session().workspaces().genetics);
    ASSERT_TRUE(genes_);
    QApplication::processEvents();
  }
  void TearDown() override {
    delete main_.data();
    QApplication::processEvents();
  }

  template <class W = QWidget>
  W* win(const char* name) {
    return qobject_cast<W*>(main_->window(name, false));
  }
  QLabel* label(const QString& name) { return main_->findChild<QLabel*>(name); }
  QLabel* stepLabel(int i) { return label(QStringLiteral("lblWizardStep%1").arg(i)); }
  void click(QLabel* l) {
    ASSERT_TRUE(l);
    QTest::mouseClick(l, Qt::LeftButton);
    QApplication::processEvents();
  }
  void next() { click(label("lblWizardNext")); }
  std::string page() {
    return main_->findChild<QTextBrowser*>("rtfWizard")->document()->begin().text().toStdString();
  }
  int step() { return main_->project().wizardStep; }
  bool analysed() {
    return QTest::qWaitFor([&] { return !genes_->run().pending(); }, 60000);
  }
  std::string shown() { return ::testing::PrintToString(messages_.shown); }
  // A selection list's animals, in studbook order.
  static std::vector<std::string> ids(QTableWidget* t) {
    std::vector<std::string> v;
    for (int r = 0; r < t->rowCount(); ++r) v.push_back(cell(t, r, 0));
    std::sort(v.begin(), v.end());
    return v;
  }

  // The step is current: its page in the pane, its label reached, Back and
  // Next as the step list has them.
  void atStep(int s, const char* title) {
    ASSERT_EQ(step(), s) << shown();
    EXPECT_EQ(page(), title);
    EXPECT_TRUE(stepLabel(s)->isEnabled());
    EXPECT_EQ(label("lblWizardBack")->isEnabled(), s > 0);
    EXPECT_EQ(label("lblWizardNext")->isEnabled(), s < 21);
  }
  // The demography window shows panel k alone, without its tabs.
  void demogPanel(int k) {
    auto* d = win<demography::frmDemog>("frmDemog");
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->TabStrip1->isHidden());
    for (int i = 0; i < int(d->Picture1.size()); ++i)
      EXPECT_EQ(d->Picture1[size_t(i)]->isVisible(), i == k) << "demography panel " << i;
    EXPECT_EQ(main_->currentView(), "demog");
  }
  genetics::frmGenes* genesPanel(int k) {
    auto* g = win<genetics::frmGenes>("frmGenes");
    if (!g) return nullptr;
    EXPECT_TRUE(g->isVisible());
    EXPECT_TRUE(g->tabs->isHidden());
    for (int i = 0; i < int(g->Picture1.size()); ++i)
      EXPECT_EQ(g->Picture1[size_t(i)]->isVisible(), i == k) << "genetics panel " << i;
    EXPECT_EQ(main_->currentView(), "genes");
    return g;
  }

  kwtest::TempDir root_;
  guidedtest::Answers messages_;
  QPointer<MDIForm1> main_;
  genetics::GenesWorkspace* genes_ = nullptr;
};

TEST_F(GuidedPath, FromTheDataNoteToTheSavedReportAndBackAtTheSavedStep) {
  // The start screen's guided-mode button, which it keeps hidden.
  auto* intro = win<frmIntro>("frmIntro");
  ASSERT_TRUE(intro);
  intro->ssWizard->click();
  QApplication::processEvents();
  EXPECT_EQ(win("frmIntro"), nullptr);
  ASSERT_NO_FATAL_FAILURE(atStep(0, "Data"));
  ASSERT_TRUE(win("frmData"));
  EXPECT_TRUE(win("frmData")->isVisible());
  for (int i = 1; i < 22; ++i) EXPECT_FALSE(stepLabel(i)->isEnabled()) << i;

  // ---- the project, described in the guided form and made on the way on
  ASSERT_NO_FATAL_FAILURE(next());
  ASSERT_NO_FATAL_FAILURE(atStep(1, "Create New Project"));
  EXPECT_EQ(win("frmData"), nullptr);
  QPointer<frmWizardCreate> form = win<frmWizardCreate>("frmWizardCreate");
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->isVisible());
  const std::string data = kwtest::copyLorisTable(root_.path());
  QTest::keyClicks(form->txtProjectName, "loris");
  form->txtDirectory->setText(q(root_.path() + "/Projects/loris"));
  form->txtMale->setText(q(data + "/mloris.prn"));
  form->txtFemale->setText(q(data + "/floris.prn"));
  form->txtFName->setText(q(data + "/exchange.dbf"));
  messages_.answers = {kw::Messages::Answer::Yes};  // make the project folder
  ASSERT_NO_FATAL_FAILURE(next());
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 30000)) << shown();
  ASSERT_NO_FATAL_FAILURE(atStep(2, "Clipboard"));
  EXPECT_EQ(main_->windowTitle(), "Kinward - loris");
  EXPECT_EQ(main_->currentView(), "report");
  // Guided mode keeps its strip over the project just made.
  EXPECT_FALSE(main_->ssPanelWizard->isHidden());
  EXPECT_TRUE(main_->ssPanelNormal->isHidden());
  messages_.shown.clear();

  // ---- the demography steps, each a panel of the demography window alone
  const char* demogTitles[] = {"Male Life Table", "Female Life Table", "Age Distribution",
                               "Male Projections", "Female Projections", "Total Projections"};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(demogTitles[k]);
    ASSERT_NO_FATAL_FAILURE(next());
    ASSERT_NO_FATAL_FAILURE(atStep(3 + k, demogTitles[k]));
    ASSERT_NO_FATAL_FAILURE(demogPanel(k));
  }
  EXPECT_TRUE(main_->project().flags.demogDone);
  // A reached step's label takes the keeper back, and a later one forward.
  ASSERT_NO_FATAL_FAILURE(click(stepLabel(3)));
  ASSERT_NO_FATAL_FAILURE(atStep(3, "Male Life Table"));
  ASSERT_NO_FATAL_FAILURE(demogPanel(0));
  ASSERT_NO_FATAL_FAILURE(click(stepLabel(8)));
  ASSERT_NO_FATAL_FAILURE(atStep(8, "Total Projections"));
  ASSERT_NO_FATAL_FAILURE(demogPanel(5));

  // ---- the selection, accepted by Next: the analysis by the real engine
  ASSERT_NO_FATAL_FAILURE(next());
  ASSERT_NO_FATAL_FAILURE(atStep(9, "Animal Selection"));
  QPointer<genetics::frmSelection> sel = win<genetics::frmSelection>("frmSelection");
  ASSERT_TRUE(sel);
  EXPECT_TRUE(sel->isVisible());
  EXPECT_TRUE(sel->cmdAcceptSelect->isHidden());
  ASSERT_GT(sel->VSCullCurrent->rowCount(), 10);
  EXPECT_TRUE(messages_.shown.empty()) << shown();
  const std::vector<std::string> fresh = ids(sel->VSCullCurrent), freshOut = ids(sel->VSCullOut);
  // One animal left out of this first selection.
  ASSERT_NO_FATAL_FAILURE(clickRow(sel->VSCullCurrent, 0));
  QTest::mouseClick(sel->cmdRemove, Qt::LeftButton);
  ASSERT_EQ(sel->VSCullCurrent->rowCount(), int(fresh.size()) - 1) << shown();
  ASSERT_NO_FATAL_FAILURE(next());
  ASSERT_NO_FATAL_FAILURE(atStep(10, "Population Statistics"));
  ASSERT_TRUE(analysed());
  ASSERT_TRUE(main_->project().flags.genesDone) << shown();
  ASSERT_TRUE(genesPanel(0));

  // ---- back to the selection once the analysis is done: after the
  // question, the genetics window of that analysis goes and the lists start
  // afresh from the genetic data file, the animal left out back in them
  QPointer<genetics::frmGenes> earlier = win<genetics::frmGenes>("frmGenes");
  ASSERT_TRUE(earlier);
  messages_.answers = {kw::Messages::Answer::Yes};
  ASSERT_NO_FATAL_FAILURE(click(stepLabel(9)));
  ASSERT_NO_FATAL_FAILURE(atStep(9, "Animal Selection"));
  ASSERT_EQ(messages_.shown.size(), 1u) << shown();
  EXPECT_EQ(messages_.shown[0].rfind("Going back to the selection step", 0), 0u) << shown();
  EXPECT_TRUE(QTest::qWaitFor([&] { return earlier.isNull(); }, 5000));
  ASSERT_TRUE(sel);
  EXPECT_TRUE(sel->isVisible());
  EXPECT_TRUE(sel->cmdAcceptSelect->isHidden());
  EXPECT_EQ(ids(sel->VSCullCurrent), fresh);
  EXPECT_EQ(ids(sel->VSCullOut), freshOut);
  // Next accepts this selection again.
  EXPECT_FALSE(stepLabel(10)->isEnabled());
  messages_.shown.clear();
  ASSERT_NO_FATAL_FAILURE(next());
  ASSERT_NO_FATAL_FAILURE(atStep(10, "Population Statistics"));
  ASSERT_TRUE(analysed());
  EXPECT_TRUE(messages_.shown.empty()) << shown();
  ASSERT_TRUE(genesPanel(0));

  // The founders' step runs the analysis again.
  ASSERT_NO_FATAL_FAILURE(next());
  ASSERT_NO_FATAL_FAILURE(atStep(11, "Founder Statistics"));
  ASSERT_TRUE(analysed());
  EXPECT_TRUE(messages_.shown.empty()) << shown();
  ASSERT_TRUE(genesPanel(1));

  const char* genesTitles[] = {"Individual Statistics", "Inbreeding", "Kinship Matrix",
                               "Pairings", "Culling", "Effective Population Size"};
  genetics::frmGenes* g = nullptr;
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(genesTitles[k]);
    ASSERT_NO_FATAL_FAILURE(next());
    ASSERT_NO_FATAL_FAILURE(atStep(12 + k, genesTitles[k]));
    ASSERT_TRUE(g = genesPanel(2 + k));
    if (k != 4) continue;
    // ---- a removal on the removal screen
    auto* cull = g->Picture1[6]->findChild<pairing::CullPage*>();
    ASSERT_TRUE(cull);
    const int before = g->VSCullCurrent->rowCount();
    const std::string culled = cell(g->VSCullCurrent, 0, 0);
    ASSERT_NO_FATAL_FAILURE(clickRow(g->VSCullCurrent, 0));
    QTest::mouseClick(cull->cmdCull, Qt::LeftButton);
    ASSERT_EQ(g->listCulled->count(), 1) << shown();
    EXPECT_EQ(g->listCulled->item(0)->text().toStdString(), culled);
    EXPECT_EQ(g->VSCullCurrent->rowCount(), before - 1);
  }
  EXPECT_TRUE(messages_.shown.empty()) << shown();

  // ---- the goals, with both analyses done
  ASSERT_NO_FATAL_FAILURE(next());
  ASSERT_NO_FATAL_FAILURE(atStep(18, "Goals"));
  EXPECT_TRUE(messages_.shown.empty()) << shown();
  ASSERT_TRUE(win("frmCapacity"));
  EXPECT_TRUE(win("frmCapacity")->isVisible());
  EXPECT_FALSE(win("frmDemog")->isVisible());
  EXPECT_EQ(main_->currentView(), "capacity");
  EXPECT_TRUE(main_->project().flags.goalsDone);

  ASSERT_NO_FATAL_FAILURE(next());
  ASSERT_NO_FATAL_FAILURE(atStep(19, "Family Planning"));
  ASSERT_NO_FATAL_FAILURE(demogPanel(6));

  // ---- a pairing on the pairing screen
  ASSERT_NO_FATAL_FAILURE(next());
  ASSERT_NO_FATAL_FAILURE(atStep(20, "Pairings"));
  ASSERT_TRUE(g = genesPanel(5));
  auto* pairs = g->Picture1[5]->findChild<pairing::PairingPage*>();
  ASSERT_TRUE(pairs);
  ASSERT_GT(g->VSMate1->rowCount(), 1);
  ASSERT_GT(g->VSMate2->rowCount(), 1);
  const std::string sire = cell(g->VSMate1, 1, 0), dam = cell(g->VSMate2, 1, 0);
  ASSERT_NO_FATAL_FAILURE(clickRow(g->VSMate1, 1));
  ASSERT_NO_FATAL_FAILURE(clickRow(g->VSMate2, 1));
  QTest::mouseClick(pairs->cmdAcceptPairing, Qt::LeftButton);
  ASSERT_EQ(g->listOffspring->count(), 1) << shown();
  EXPECT_TRUE(g->listOffspring->item(0)->text().startsWith(q(sire + " & " + dam)));

  // ---- the last step: the report, saved with the project
  ASSERT_NO_FATAL_FAILURE(next());
  ASSERT_NO_FATAL_FAILURE(atStep(21, "Finishing Up"));
  EXPECT_EQ(main_->currentView(), "report");
  ASSERT_TRUE(win("frmViewer"));
  EXPECT_TRUE(win("frmViewer")->isVisible());
  ASSERT_NO_FATAL_FAILURE(next());  // Next is disabled at the last step
  EXPECT_EQ(step(), 21);
  EXPECT_TRUE(messages_.shown.empty()) << shown();

  const std::string report =
      win("frmViewer")->findChild<QTextEdit*>("rtfReport")->toPlainText().toStdString();
  EXPECT_NE(report.find("Project: loris"), std::string::npos);
  main_->menuItem("menuSave")->trigger();
  auto* save = win<frmSaveFileAs>("frmSaveFileAs");
  ASSERT_TRUE(save);
  QTest::mouseClick(save->cmdSave, Qt::LeftButton);
  QApplication::processEvents();
  const std::string kwf = main_->project().projectPath(".kwf");
  ASSERT_TRUE(fs::is_regular_file(kwf)) << shown();
  ASSERT_TRUE(fs::is_regular_file(main_->project().projectPath(".rtf")));
  EXPECT_EQ(kwtest::readBytes(main_->project().projectPath(".prs")), sire + " x " + dam + " 0\r\n");
  EXPECT_TRUE(messages_.shown.empty()) << shown();

  // ---- opened again: guided mode resumes at the saved step, every earlier
  // step reached
  main_->session().closeProject();
  QApplication::processEvents();
  main_->project().wizardMode = false;
  main_->project().wizardStep = 0;
  ASSERT_EQ(main_->session().openProject(kwf), kw::ProjectSession::OpenResult::Opened) << shown();
  ASSERT_TRUE(analysed());
  EXPECT_TRUE(main_->project().wizardMode);
  ASSERT_NO_FATAL_FAILURE(atStep(21, "Finishing Up"));
  for (int i = 0; i < 22; ++i) EXPECT_TRUE(stepLabel(i)->isEnabled()) << i;
  EXPECT_FALSE(main_->ssPanelWizard->isHidden());
  EXPECT_TRUE(main_->picStatus->isHidden());
  EXPECT_EQ(main_->currentView(), "report");
  EXPECT_TRUE(win("frmViewer")->isVisible());
  // A reached step by its label, over the opened project.
  ASSERT_NO_FATAL_FAILURE(click(stepLabel(16)));
  ASSERT_NO_FATAL_FAILURE(atStep(16, "Culling"));
  ASSERT_TRUE(analysed());
  ASSERT_TRUE(g = genesPanel(6));
  EXPECT_EQ(g->listCulled->count(), 1);

  // ---- leaving guided mode: both windows get their tabs back
  messages_.answers = {kw::Messages::Answer::Yes};
  ASSERT_NO_FATAL_FAILURE(click(label("lblWizardExit")));
  EXPECT_FALSE(main_->project().wizardMode);
  EXPECT_TRUE(main_->ssPanelWizard->isHidden());
  auto* d = win<demography::frmDemog>("frmDemog");
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->TabStrip1->isHidden());
  EXPECT_FALSE(d->Picture1[0]->isHidden());
  EXPECT_FALSE(g->tabs->isHidden());
  EXPECT_FALSE(g->Picture1[0]->isHidden());
  for (size_t i = 1; i < g->Picture1.size(); ++i) EXPECT_TRUE(g->Picture1[i]->isHidden()) << i;
}

}  // namespace
