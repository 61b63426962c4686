#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <deque>
#include <filesystem>

#include "guided/GuidedInstall.h"
#include "answers.h"
#include "guided/GuidedSteps.h"
#include "shell/MDIForm1.h"
#include "testsupport.h"

namespace {

using Answers = guidedtest::Answers;

template <class T = QLabel>
T* child(MDIForm1& main, const QString& name) {
  return main.findChild<T*>(name);
}

struct Strip : ::testing::Test {
  kwtest::TempDir dir;
  Answers messages;
  MDIForm1 main;
  void SetUp() override {
    std::filesystem::create_directory(dir.file("extras"));
    main.setMessages(&messages);
    guided::installGuidedMode(main, dir.path());
  }
  void click(const QString& name) { QTest::mouseClick(child(main, name), Qt::LeftButton); }
  QString pageTitle() { return child<QTextBrowser>(main, "rtfWizard")->document()->begin().text(); }
};

TEST_F(Strip, StartsAtTheDataStepWithTheNote) {
  main.guidedModeCalls().startGuidedMode(0);
  EXPECT_TRUE(main.project().wizardMode);
  EXPECT_FALSE(main.ssPanelWizard->isHidden());
  EXPECT_TRUE(main.ssPanelNormal->isHidden());
  EXPECT_EQ(pageTitle(), "Data");
  QWidget* note = main.window("frmData", false);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->windowTitle(), "Data");
  EXPECT_TRUE(child(main, "Label1")->text().startsWith("Before running Kinward, files with data"));
  EXPECT_FALSE(child(main, "lblWizardBack")->isEnabled());
  EXPECT_TRUE(child(main, "lblWizardNext")->isEnabled());
  EXPECT_EQ(child(main, "lblWizardExit")->text(), "Exit Wizard");
  for (int i = 0; i < kw::kStepLabels; ++i) {
    QLabel* l = child(main, QStringLiteral("lblWizardStep%1").arg(i));
    EXPECT_EQ(l->isHidden(), i >= 22) << i;
    EXPECT_EQ(l->isEnabled(), i == 0) << i;
    if (i < 22) {
      EXPECT_EQ(l->text(), QString::number(i + 1));
    }
  }
  // Not reached yet: the label ignores the click.
  click("lblWizardStep5");
  EXPECT_EQ(main.project().wizardStep, 0);

  click("lblWizardNext");
  EXPECT_EQ(main.window("frmData", false), nullptr);
  EXPECT_EQ(pageTitle(), "Create New Project");
  EXPECT_EQ(main.project().wizardStep, 1);
  EXPECT_TRUE(main.guidedModeCalls().wizardStepReached(1));
  click("lblWizardBack");
  EXPECT_NE(main.window("frmData", false), nullptr);
  EXPECT_EQ(main.project().wizardStep, 0);
}

TEST_F(Strip, ResumesAtTheSavedStep) {
  main.guidedModeCalls().resumeGuidedMode(6);
  EXPECT_EQ(pageTitle(), "Male Projections");
  EXPECT_EQ(main.project().wizardStep, 6);
  for (int i = 0; i < 22; ++i)
    EXPECT_EQ(child(main, QStringLiteral("lblWizardStep%1").arg(i))->isEnabled(), i <= 6) << i;
  click("lblWizardStep3");
  EXPECT_EQ(pageTitle(), "Male Life Table");
  EXPECT_EQ(main.project().wizardStep, 3);
}

TEST_F(Strip, LeavingAsksAndNoChangesNothing) {
  main.guidedModeCalls().startGuidedMode(4);
  messages.answers = {kw::Messages::Answer::No};
  click("lblWizardExit");
  EXPECT_EQ(messages.shown.back(), "Once you leave the wizard you cannont return.  Do you wish to continue?");
  EXPECT_TRUE(main.project().wizardMode);
  EXPECT_FALSE(main.ssPanelWizard->isHidden());
  messages.answers = {kw::Messages::Answer::Yes};
  click("lblWizardExit");
  EXPECT_FALSE(main.project().wizardMode);
  EXPECT_TRUE(main.ssPanelWizard->isHidden());
  EXPECT_FALSE(main.ssPanelNormal->isHidden());
  EXPECT_FALSE(main.picStatus->isHidden());
  EXPECT_EQ(main.currentView(), "report");
  EXPECT_EQ(main.project().wizardStep, 4);
}

// Without the extras folder no page is written; the strip shows no step and
// nothing reads past the empty list.
TEST_F(Strip, NoPagesWrittenLeavesAnEmptyStrip) {
  std::filesystem::remove(dir.file("extras"));
  main.guidedModeCalls().startGuidedMode(5);
  for (int i = 0; i < kw::kStepLabels; ++i)
    EXPECT_TRUE(child(main, QStringLiteral("lblWizardStep%1").arg(i))->isHidden()) << i;
  EXPECT_FALSE(child(main, "lblWizardNext")->isEnabled());
  click("lblWizardNext");
  main.guidedModeCalls().drawStepLabels(0);
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
