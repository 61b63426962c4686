#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "guided/GuidedInstall.h"
#include "answers.h"
#include "guided/GuidedSteps.h"
#include "shell/MDIForm1.h"
#include "shell/PartCalls.h"
#include "shell/frmPVW.h"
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
  auto* pvw = qobject_cast<frmPVW*>(main.window("frmPVW"));
  ASSERT_NE(pvw, nullptr);
  main.guidedModeCalls().startGuidedMode(0);
  EXPECT_TRUE(pvw->Label1->isHidden());
  EXPECT_TRUE(main.project().wizardMode);
  EXPECT_FALSE(main.ssPanelWizard->isHidden());
  EXPECT_TRUE(main.ssPanelNormal->isHidden());
  EXPECT_EQ(pageTitle(), "Data");
  QWidget* note = main.window("frmData", false);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->windowTitle(), "Data");
  EXPECT_TRUE(note->findChild<QLabel*>("Label1")->text().startsWith("Before running Kinward, files with data"));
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

// A demography step shows the hourglass while it prepares the demography
// window (the first time) and opens its panel, and the arrow again after.
TEST_F(Strip, ADemographyStepShowsTheHourglassWhileItWorks) {
  std::vector<std::string> seen;
  const auto pointer = [] {
    const QCursor* c = QApplication::overrideCursor();
    return std::string(c && c->shape() == Qt::WaitCursor ? " under the hourglass" : " under the arrow");
  };
  kw::DemographyCalls& calls = main.demographyCalls();
  calls.demogInit2 = [&] {
    seen.push_back("prepared" + pointer());
    main.project().flags.demogDone = true;
  };
  calls.demogOpenPanel = [&](int k) { seen.push_back("panel " + std::to_string(k) + pointer()); };
  const struct {
    int step;
    std::vector<std::string> seen;
  } cases[] = {
      {3, {"prepared under the hourglass", "panel 0 under the hourglass"}},
      {8, {"panel 5 under the hourglass"}},
      {19, {"panel 6 under the hourglass"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    seen.clear();
    main.guidedModeCalls().resumeGuidedMode(c.step);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

void moveMouseOver(QWidget* w) {
  QPointF local(w->width() / 2.0, w->height() / 2.0);
  QMouseEvent e(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The step labels spread over the room between Exit Wizard and Next: label i
// sits spacing x i right of the first, spacing being that room over the 22
// pages, Next at the right edge; laid out again when the window is resized.
TEST_F(Strip, StepLabelsSpreadEvenlyBetweenExitAndNextAtEveryWidth) {
  main.guidedModeCalls().startGuidedMode(0);
  main.show();
  for (int width : {1600, 1024, 800}) {
    SCOPED_TRACE(width);
    main.resize(width, 700);
    QApplication::processEvents();
    QWidget* row = child<QWidget>(main, "guidedStepRow");
    QLabel* exit = child(main, "lblWizardExit");
    QLabel* next = child(main, "lblWizardNext");
    ASSERT_TRUE(row && exit && next);
    ASSERT_GT(row->width(), width / 2);
    EXPECT_EQ(next->x() + next->width(), row->width() - 8);  // 120 twips
    const int from = exit->x() + exit->width();
    const int spacing = (next->x() - from) / 22;
    QLabel* first = child(main, "lblWizardStep0");
    EXPECT_EQ(first->x(), from + first->width() / 4);
    for (int i = 1; i < 22; ++i)
      EXPECT_EQ(child(main, QStringLiteral("lblWizardStep%1").arg(i))->x(), first->x() + spacing * i) << i;
    QLabel* last = child(main, "lblWizardStep21");
    EXPECT_LT(last->x() + last->width(), next->x());
    EXPECT_GE(child(main, "lblWizardBack")->x(), 0);
    EXPECT_LT(child(main, "lblWizardBack")->x() + child(main, "lblWizardBack")->width(), exit->x());
  }
}

// The hover title and the pointer are centred on the label under the mouse,
// the first and the last too, and go when the mouse moves on to Next.
TEST_F(Strip, HoverTitleAndPointerCentreOnTheirLabel) {
  main.guidedModeCalls().resumeGuidedMode(21);
  main.show();
  main.resize(1024, 700);
  QApplication::processEvents();
  QLabel* title = main.lblWizardTitle;
  QLabel* pointer = main.imgWizardPointer;
  struct Case {
    int step;
    QString title;
  };
  for (const Case& c : {Case{0, "[Data]"}, Case{15, "[Pairings]"}, Case{20, "[Pairings]"}, Case{21, "[Finishing Up]"}}) {
    SCOPED_TRACE(c.step);
    QLabel* l = child(main, QStringLiteral("lblWizardStep%1").arg(c.step));
    moveMouseOver(l);
    EXPECT_EQ(title->text(), c.title);
    ASSERT_TRUE(title->isVisible());
    ASSERT_TRUE(pointer->isVisible());
    const int centre = l->x() + l->width() / 2;
    EXPECT_EQ(title->x(), centre - title->width() / 2);
    EXPECT_EQ(pointer->x(), centre - pointer->width() / 2);
    EXPECT_EQ(title->parentWidget(), l->parentWidget());
    EXPECT_LE(title->y() + title->height(), l->y());
    EXPECT_GE(pointer->y(), l->y() + l->height());
    EXPECT_FALSE(pointer->pixmap().isNull());
  }
  moveMouseOver(child(main, "lblWizardNext"));
  EXPECT_FALSE(title->isVisible());
  EXPECT_FALSE(pointer->isVisible());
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

// The strip by keys alone. Tab goes from the page along the row as it reads,
// passing by the steps not yet reached; Return and Space do what a click
// does; a step not reached ignores a key as it ignores a click.
struct StripKeys {
  int from;                          // the step guided mode starts or resumes at
  std::vector<const char*> walked;   // the stops after the page, in order
};

TEST_F(Strip, TabWalksTheRowFromThePage) {
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  const StripKeys cases[] = {
      {0, {"lblWizardExit", "lblWizardStep0", "lblWizardNext"}},
      {3, {"lblWizardBack", "lblWizardExit", "lblWizardStep0", "lblWizardStep1", "lblWizardStep2", "lblWizardStep3",
           "lblWizardNext"}},
  };
  for (const StripKeys& c : cases) {
    SCOPED_TRACE(c.from);
    main.guidedModeCalls().resumeGuidedMode(c.from);
    QApplication::processEvents();
    auto* pane = child<QTextBrowser>(main, "rtfWizard");
    pane->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), pane);
    std::vector<std::string> walked;
    for (size_t i = 0; i < c.walked.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      walked.push_back(QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    }
    EXPECT_EQ(walked, std::vector<std::string>(c.walked.begin(), c.walked.end()));
    // And on out of the row, where no step not reached stopped it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(child<QWidget>(main, "guidedStepRow")->isAncestorOf(QApplication::focusWidget()));
  }
}

struct StripKey {
  int from;
  const char* label;
  Qt::Key key;
  int step;  // the step after the key
};

TEST_F(Strip, ReturnOrSpaceOnALabelDoesWhatAClickDoes) {
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  const StripKey cases[] = {
      {0, "lblWizardNext", Qt::Key_Return, 1}, {1, "lblWizardBack", Qt::Key_Space, 0},
      {6, "lblWizardStep3", Qt::Key_Return, 3}, {6, "lblWizardStep4", Qt::Key_Enter, 4},
      {6, "lblWizardStep9", Qt::Key_Return, 6},  // not reached
      {6, "lblWizardStep9", Qt::Key_Space, 6},
  };
  for (const StripKey& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " from " + std::to_string(c.from));
    main.guidedModeCalls().resumeGuidedMode(c.from);
    QApplication::processEvents();
    QLabel* l = child(main, c.label);
    ASSERT_TRUE(l);
    l->setFocus(Qt::OtherFocusReason);
    // A step not reached takes no focus either.
    EXPECT_EQ(QApplication::focusWidget() == l, l->isEnabled());
    QTest::keyClick(l, c.key);
    QApplication::processEvents();
    EXPECT_EQ(main.project().wizardStep, c.step);
  }
  messages.answers = {kw::Messages::Answer::Yes};
  QLabel* exit = child(main, "lblWizardExit");
  exit->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(exit, Qt::Key_Space);
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_EQ(messages.shown.back(), "Once you leave the wizard you cannont return.  Do you wish to continue?");
  EXPECT_FALSE(main.project().wizardMode);
}

}  // namespace
