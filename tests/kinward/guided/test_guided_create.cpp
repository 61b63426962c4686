// The guided new-project form in the program as it is put together: shown at
// the project step, refusing entries as the plain form does while staying on
// screen, and creating the loris project from its studbook table when the
// user moves on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "composed_program.h"
#include "answers.h"
#include "create/frmWizardCreate.h"
#include "reports/frmProjectFileOpen.h"
#include <QListWidget>
#include "create/ProjectCreation.h"
#include "guided/GuidedPages.h"
#include "guided/GuidedSteps.h"
#include "shell/MenuModel.h"
#include "loris_project.h"
#include "program/Composition.h"
#include "shell/DialogStack.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "testsupport.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

class GuidedCreate : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = kwtest::startComposedProgram(messages_);
    QApplication::processEvents();
    main_->guidedModeCalls().startGuidedMode(0);
    next();
    form_ = qobject_cast<frmWizardCreate*>(main_->window("frmWizardCreate", false));
  }
  void TearDown() override {
    delete main_.data();
    QApplication::processEvents();
  }
  void next() { QTest::mouseClick(main_->findChild<QLabel*>("lblWizardNext"), Qt::LeftButton); }
  void fillLoris(const std::string& data) {
    QTest::keyClicks(form_->txtProjectName, "loris");
    form_->txtDirectory->setText(q(root_.path() + "/Projects/loris"));
    form_->txtMale->setText(q(data + "/mloris.prn"));
    form_->txtFemale->setText(q(data + "/floris.prn"));
    form_->txtFName->setText(q(data + "/exchange.dbf"));
  }

  kwtest::TempDir root_;
  guidedtest::Answers messages_;
  QPointer<MDIForm1> main_;
  QPointer<frmWizardCreate> form_;
};

TEST_F(GuidedCreate, TheFormIsAChildOfTheClientAreaWithoutCreateOrCancel) {
  ASSERT_TRUE(form_);
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(form_->windowTitle(), "Create New Project");
  EXPECT_FALSE(form_->isWindow());
  EXPECT_EQ(form_->cmdCreate, nullptr);
  EXPECT_EQ(form_->cmdCancel, nullptr);
  EXPECT_EQ(form_->findChild<QPushButton*>("cmdCreate"), nullptr);
  // Unlike the plain form, Enter is taken in the comments.
  form_->txtComments->setText("one");
  QTest::keyClick(form_->txtComments, Qt::Key_Return);
  EXPECT_TRUE(messages_.shown.empty());
}

// A refused entry ends the creation with the plain form's message; the form
// stays on screen with what was typed and no project is made.
TEST_F(GuidedCreate, ARefusedEntryLeavesTheFormOnScreenWithItsEntries) {
  ASSERT_TRUE(form_);
  const std::string data = kwtest::copyLorisTable(root_.path());
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"empty name", [this] { form_->txtProjectName->clear(); }, creation::text::kEnterName},
      {"name reaching outside", [this] { form_->txtProjectName->setText("../loris"); },
       creation::text::kInvalidName},
      {"no genetic file", [this, data] { form_->txtFName->setText(q(data + "/none.dbf")); },
       creation::text::kGeneticFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fillLoris(data);
    c.change();
    const QString name = form_->txtProjectName->text();
    messages_.shown.clear();
    form_->createProj();
    EXPECT_EQ(messages_.shown, std::vector<std::string>{c.message});
    ASSERT_TRUE(form_);
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(form_->txtProjectName->text(), name);
    EXPECT_EQ(main_->project().state.projectName, "");
    form_->txtProjectName->clear();
  }
  EXPECT_FALSE(std::filesystem::exists(root_.path() + "/Projects/loris"));
}

TEST_F(GuidedCreate, NextWithoutAProjectNameStaysAtTheFormsStep) {
  ASSERT_TRUE(form_);
  next();
  EXPECT_EQ(messages_.shown, std::vector<std::string>{creation::text::kEnterName});
  ASSERT_TRUE(form_);
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(main_->project().wizardStep, 1);
  EXPECT_FALSE(main_->guidedModeCalls().wizardStepReached(2));
}

// The form sits on the dialog stack from its load to its unload. Only the
// keeper activating another window of the client area while it is topmost
// brings it back, with a beep; a file chooser it opens, and the windows the
// strip's Back and Next bring up, keep the activation.
TEST_F(GuidedCreate, TheFormIsStackedWithoutTakingTheActivationFromTheStripOrAChooser) {
  ASSERT_TRUE(form_);
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.data()));
  DialogStack& stack = main_->dialogStack();
  int beeps = 0;
  stack.setBeep([&] { ++beeps; });
  ASSERT_EQ(stack.top(), 0);
  EXPECT_EQ(stack.at(0)->stackCaption(), "Create New Project");
  auto* area = form_->parentWidget() ? qobject_cast<QMdiSubWindow*>(form_->parentWidget())->mdiArea() : nullptr;
  ASSERT_TRUE(area);
  QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(form_->parentWidget());

  // A file chooser over the main window: it keeps the activation.
  std::string activeInChooser;
  QTimer::singleShot(0, [&] {
    QWidget* chooser = QApplication::activeModalWidget();
    if (!chooser) return;
    QApplication::processEvents();
    activeInChooser = QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none";
    if (auto* d = qobject_cast<QDialog*>(chooser)) d->reject();
  });
  QTest::mouseClick(form_->cmdBrowseFemale, Qt::LeftButton);
  EXPECT_EQ(activeInChooser, "QFileDialog");
  EXPECT_EQ(beeps, 0);
  // The activation back on the main window, as the window manager gives it.
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.data()));
  EXPECT_EQ(beeps, 0);

  // Back shows the data note in front of the form, which stays loaded.
  QTest::mouseClick(main_->findChild<QLabel*>("lblWizardBack"), Qt::LeftButton);
  QApplication::processEvents();
  QWidget* note = main_->window("frmData", false);
  ASSERT_TRUE(note);
  EXPECT_EQ(area->activeSubWindow(), note->parentWidget());
  EXPECT_EQ(beeps, 0);
  next();
  ASSERT_TRUE(form_);
  EXPECT_EQ(area->activeSubWindow(), frame);
  EXPECT_EQ(beeps, 0);
  EXPECT_EQ(stack.top(), 0);

  // The keeper clicks the report viewer: with a beep, the form comes back
  // in front.
  QWidget* viewer = main_->window("frmViewer");
  ASSERT_TRUE(viewer);
  auto* viewerFrame = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
  ASSERT_TRUE(viewerFrame);
  viewerFrame->show();
  QApplication::processEvents();
  ASSERT_EQ(area->activeSubWindow(), frame);
  const int before = beeps;
  // A point of the report itself that the form does not cover.
  auto* report = viewer->findChild<QTextEdit*>("rtfReport");
  ASSERT_TRUE(report);
  const QPoint inArea = report->viewport()->mapTo(area->viewport(), QPoint(5, 5));
  ASSERT_FALSE(frame->geometry().contains(inArea));
  QTest::mouseClick(report->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  QApplication::processEvents();
  EXPECT_EQ(beeps, before + 1);
  EXPECT_EQ(area->activeSubWindow(), frame);

  // Guided mode started again over it, as a project opened in guided mode
  // resumes it: the step's window stays in front.
  const int beforeStart = beeps;
  main_->guidedModeCalls().startGuidedMode(0);
  QApplication::processEvents();
  ASSERT_TRUE(main_->window("frmData", false));
  EXPECT_EQ(area->activeSubWindow(), main_->window("frmData", false)->parentWidget());
  EXPECT_EQ(beeps, beforeStart);

  // Unloaded, it leaves the stack at once.
  main_->unloadWindow("frmWizardCreate");
  EXPECT_EQ(stack.top(), -1);
}

TEST_F(GuidedCreate, MovingOnCreatesTheLorisProjectFromItsStudbookTable) {
  ASSERT_TRUE(form_);
  const std::string data = kwtest::copyLorisTable(root_.path());
  fillLoris(data);
  messages_.answers = {kw::Messages::Answer::Yes};   // make the project folder
  next();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_.isNull(); }, 30000))
      << ::testing::PrintToString(messages_.shown);
  EXPECT_EQ(main_->windowTitle(), "Kinward - loris");
  EXPECT_EQ(main_->project().state.geneticFile, data + "/loris.ped");
  EXPECT_EQ(main_->window("frmWizardCreate", false), nullptr);
  auto* report = main_->findChild<QTextEdit*>("rtfReport");
  ASSERT_TRUE(report);
  const std::string text = report->toPlainText().toStdString();
  EXPECT_NE(text.find("Project: loris"), std::string::npos);
  EXPECT_NE(text.find("Additional genetic information: "), std::string::npos);
  EXPECT_EQ(text.find("Demographic filter conditions"), std::string::npos);
  // Of the menus only Report and Graph come back, and of the File items only
  // Save All, Save Project As and Print Report: the guided pages lead the
  // keeper to nothing else.
  // (The Report menu stays hidden, as the window's design has it: a hidden
  // action reads as disabled, so the menu state is asked.)
  for (const char* name : {"menuReport", "menuGraph"})
    EXPECT_TRUE(main_->menuState().state(name).enabled) << name;
  EXPECT_TRUE(main_->menuItem("menuGraph")->isEnabled());
  EXPECT_FALSE(main_->menuItem("menuData")->isEnabled());
  for (const char* name : {"menuSave", "menuSaveAs", "menuPrintReport"})
    EXPECT_TRUE(main_->menuItem(name)->isVisible()) << name;
  for (const char* name : {"menuNewReport", "menuOpenReport", "menuSaveReportAs"})
    EXPECT_FALSE(main_->menuItem(name)->isVisible()) << name;
}

// A menu path that a page names in bold ("**File > Save All**") is one the
// keeper can open at that step: before the project exists at the first two
// steps, with the menus the guided creation leaves at the others.
TEST_F(GuidedCreate, EveryMenuPathAPageNamesIsOneTheKeeperCanReach) {
  ASSERT_TRUE(form_);
  const QRegularExpression bold(QStringLiteral("\\*\\*([^*]+ > [^*]+)\\*\\*"));
  // The item at the end of the path, by the captions from the menu bar down.
  auto itemOf = [](const QStringList& path) -> std::string {
    std::string parent = menus::kMenuBar;
    for (const QString& caption : path) {
      const menus::Item* found = nullptr;
      for (const menus::Item& i : menus::tree())
        if (i.parent == parent && q(i.caption) == caption.trimmed()) found = &i;
      if (!found) return {};
      parent = found->name;
    }
    return parent;
  };
  auto pathsReachable = [&](int from, int to) -> int {
    int named = 0;
    for (int k = from; k <= to; ++k) {
      const kw::GuidedPageText& page = kw::guidedPages().at(size_t(k));
      for (const QString& line : page.lines)
        for (auto it = bold.globalMatch(line); it.hasNext();) {
          const QString path = it.next().captured(1);
          SCOPED_TRACE(page.title.toStdString() + ": " + path.toStdString());
          ++named;
          const std::string item = itemOf(path.split(QStringLiteral(" > ")));
          if (item.empty()) {
            ADD_FAILURE() << "no such menu item";
            continue;
          }
          EXPECT_TRUE(main_->menuState().reachable(item));
          EXPECT_TRUE(main_->menuItem(item)->isVisible());
        }
    }
    return named;
  };
  EXPECT_EQ(pathsReachable(0, 1), 0);
  const std::string data = kwtest::copyLorisTable(root_.path());
  fillLoris(data);
  messages_.answers = {kw::Messages::Answer::Yes};
  next();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_.isNull(); }, 30000))
      << ::testing::PrintToString(messages_.shown);
  EXPECT_GT(pathsReachable(2, kw::kGuidedSteps - 1), 0);
}

// File > Open Project with no project yet: the opened project is no guided
// one, so the guided creation ends with its form and its strip, and the
// keeper works on the opened project as after any open.
TEST_F(GuidedCreate, OpeningAProjectEndsTheGuidedCreation) {
  ASSERT_TRUE(form_);
  const std::string folder = kwtest::copyOfSample(root_);
  main_->menuItem("menuOpenProject")->trigger();
  QApplication::processEvents();
  auto* open = qobject_cast<frmProjectFileOpen*>(main_->window("frmProjectFileOpen", false));
  ASSERT_TRUE(open && open->isVisible());
  ASSERT_TRUE(open->Dir1->setPath(q(folder)));
  const QList<QListWidgetItem*> files = open->File1->findItems("okapi.kwf", Qt::MatchExactly);
  ASSERT_EQ(files.size(), 1);
  QTest::mouseClick(open->File1->viewport(), Qt::LeftButton, {}, open->File1->visualItemRect(files[0]).center());
  QTest::mouseClick(open->cmdOpen, Qt::LeftButton);
  QApplication::processEvents();

  EXPECT_EQ(main_->windowTitle(), "Kinward - okapi");
  EXPECT_EQ(main_->window("frmWizardCreate", false), nullptr);
  EXPECT_TRUE(!form_ || !form_->isVisible());
  EXPECT_EQ(main_->dialogStack().top(), -1);
  EXPECT_FALSE(main_->project().wizardMode);
  EXPECT_FALSE(main_->ssPanelWizard->isVisible());
  EXPECT_TRUE(main_->ssPanelNormal->isVisible());
  EXPECT_TRUE(main_->picStatus->isVisible());
  EXPECT_TRUE(main_->menuItem("menuData")->isEnabled());
}

}  // namespace
