// The shell's windows driven as a user would, by object name: start-up, the
// menu tree, the tool bar, the start screen, the about box, the overview
// panel, the hover help and the close question.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTest>
#include <functional>
#include <optional>
#include <set>
#include <deque>
#include <string>
#include <vector>

#include "shell/BusyPointer.h"
#include "shell/FileBoxes.h"
#include "shell/HoverHelp.h"
#include "shell/LinkLabel.h"
#include "shell/MDIForm1.h"
#include "shell/PseudoModal.h"
#include "shell/QtMessages.h"
#include "shell/QtSeams.h"
#include "shell/StartUp.h"
#include "shell/frmAbout.h"
#include "shell/frmIntro.h"
#include "shell/frmLoading.h"
#include "shell/frmPVW.h"
#include "focus_marks.h"
#include "override_cursors.h"
#include "testsupport.h"
#include "textio.h"

namespace {

// Answers the message boxes from a script and records what was asked.
struct ScriptedMessages : kw::Messages {
  std::deque<Answer> answers;
  std::vector<std::string> shown;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    shown.push_back(text);
    Answer a = answers.empty() ? Answer::Cancel : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
};

// A report document that writes a small file.
struct FakeReport : kw::ReportWorkspace {
  kw::Result save(const std::string& path) override {
    std::string error;
    if (!textio::atomicReplace(path, "{\\rtf1 report}", &error)) return kw::Result::failure(error);
    return kw::Result::success();
  }
  kw::Result load(const std::string&) override { return kw::Result::success(); }
};

// A started program with scripted messages; closing it never quits the test.
struct Started {
  Started() {
    main = StartUp();
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->setMessages(&messages);
    main->setEndProgram([this] { ++ended; });
    QApplication::processEvents();
  }
  ~Started() {
    delete main.data();
    QApplication::processEvents();
  }
  frmIntro* intro() const { return main->findChild<frmIntro*>("frmIntro"); }
  QPointer<MDIForm1> main;
  ScriptedMessages messages;
  int ended = 0;
};

// A menu's caption as the user reads it, without its mnemonic marker.
std::string caption(const QAction* a) {
  QString t = a->text();
  t.replace("&&", QString(QChar(1)));
  t.remove('&');
  t.replace(QChar(1), '&');
  return t.toStdString();
}

std::vector<std::string> visibleCaptions(QMenu* m) {
  std::vector<std::string> out;
  for (QAction* a : m->actions())
    if (a->isVisible()) out.push_back(caption(a));
  return out;
}

void moveMouseOver(QWidget* w) {
  QPointF local(w->width() / 2.0, w->height() / 2.0);
  QMouseEvent e(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The widget with the keyboard focus after key went to it.
QWidget* afterKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), key, mods);
  return QApplication::focusWidget();
}

QString nameOf(const QWidget* w) { return w ? w->objectName() : QString("(none)"); }

// ------------------------------------------------------------ start-up

TEST(StartUp, OpensTheFrameWithoutAProject) {
  Started s;
  MDIForm1* m = s.main;
  EXPECT_EQ(m->windowTitle(), "Kinward");
  EXPECT_EQ(m->objectName(), "MDIForm1");
  EXPECT_TRUE(m->isVisible());
  EXPECT_NE(m->findChild<QMdiArea*>("mdiArea"), nullptr);
  EXPECT_EQ(visibleCaptions(m->menu("menuFile")),
            (std::vector<std::string>{"New Project", "Open Project", "Quit"}));
  std::vector<std::string> bar;
  for (QAction* a : m->menuBar()->actions())
    if (a->isVisible()) bar.push_back(caption(a) + (a->isEnabled() ? "" : " (greyed)"));
  EXPECT_EQ(bar, (std::vector<std::string>{"File", "Data (greyed)", "Graph (greyed)", "Help"}));
  EXPECT_FALSE(m->picToolBar->isVisible());
  EXPECT_EQ(m->currentView(), "report");
  EXPECT_EQ(m->dialogStack().top(), -1);
  EXPECT_EQ(m->lblHelp->text(), "Move the mouse around and help or instructions will appear here!");
}

TEST(StartUp, StartScreenShowsThreeCentredButtonsAndTheVersion) {
  Started s;
  frmIntro* intro = s.intro();
  ASSERT_NE(intro, nullptr);
  EXPECT_TRUE(intro->isVisible());
  std::vector<std::string> shown;
  for (QPushButton* b : intro->SSPanel3->findChildren<QPushButton*>())
    if (b->isVisible()) shown.push_back(b->text().toStdString());
  EXPECT_EQ(shown, (std::vector<std::string>{"Open Okapi Project", "About This Program", "Quit"}));
  EXPECT_EQ(intro->lblVersion->text(), "Version 1.201 (Teaching)");
  const int left = intro->ssOpen->x();
  for (QPushButton* b : {intro->ssCreateNew, intro->ssAbout, intro->ssWizard, intro->ssQuit})
    EXPECT_EQ(b->x(), left);
  EXPECT_NEAR(left + intro->ssOpen->width() / 2, intro->width() / 2, 1);
  // Centred on the frame, and it stays so whatever size the frame is given
  // later.
  QWidget* frame = intro->parentWidget();
  EXPECT_NEAR(frame->x() + frame->width() / 2, s.main->width() / 2, 2);
  for (QSize size : {QSize(1224, 820), QSize(800, 600), QSize(1600, 1000)}) {
    SCOPED_TRACE(size.width());
    s.main->resize(size);
    QApplication::processEvents();
    EXPECT_NEAR(frame->x() + frame->width() / 2, s.main->width() / 2, 2);
    EXPECT_NEAR(frame->y() + frame->height() / 2, s.main->picVertical->height() / 2, 1);
  }
}

// A window of the client area that asks for a size and can shrink to a
// least one.
class SizedChild : public QWidget {
 public:
  SizedChild(QSize wanted, QSize least) : wanted_(wanted), least_(least) { setMinimumSize(least); }
  QSize sizeHint() const override { return wanted_; }
  QSize minimumSizeHint() const override { return least_; }

 private:
  QSize wanted_, least_;
};

QRect areaOf(MDIForm1* m) { return QRect(QPoint(0, 0), m->mdiArea()->viewport()->size()); }

QMdiSubWindow* showChild(MDIForm1* m, const char* name) {
  auto* sub = qobject_cast<QMdiSubWindow*>(m->window(name)->parentWidget());
  // Its owner gives it the size it asks for, as the program's windows do.
  if (!sub->property("sized").toBool()) {
    sub->setProperty("sized", true);
    sub->resize(sub->sizeHint());
  }
  sub->show();
  m->mdiArea()->setActiveSubWindow(sub);
  QApplication::processEvents();
  return sub;
}

// The sizes a keeper's screen may have.
const QSize kFrames[] = {QSize(800, 600), QSize(1024, 768), QSize(1600, 1000)};

TEST(ClientArea, AWindowFitsWheneverItIsShownAndWheneverTheFrameIsResized) {
  Started s;
  s.main->registerWindow("wide", [] { return new SizedChild({1100, 700}, {300, 200}); }, true);
  s.main->registerWindow("other", [] { return new SizedChild({500, 300}, {200, 100}); }, true);
  s.main->centreOnActivation("wide");
  for (QSize frame : kFrames) {
    SCOPED_TRACE(frame.width());
    s.main->resize(frame);
    QApplication::processEvents();
    QMdiSubWindow* wide = showChild(s.main, "wide");
    const QRect area = areaOf(s.main);
    EXPECT_TRUE(area.contains(wide->geometry())) << wide->geometry().x() << "," << wide->geometry().y();
    // As large as it asks to be where there is room, and in the middle.
    const QSize asked = wide->sizeHint();   // the window with its frame
    EXPECT_EQ(wide->size(), asked.boundedTo(area.size()));
    EXPECT_NEAR(wide->geometry().center().x(), area.center().x(), 1);
    EXPECT_NEAR(wide->geometry().center().y(), area.center().y(), 1);

    // Moved aside by the user, it comes back to the middle each time it is
    // activated.
    wide->move(0, 0);
    showChild(s.main, "other");
    s.main->mdiArea()->setActiveSubWindow(wide);
    QApplication::processEvents();
    EXPECT_NEAR(wide->geometry().center().x(), area.center().x(), 1);

    // Resized while hidden, then shown again: it fits the area as it is now.
    wide->hide();
    s.main->resize(frame - QSize(150, 100));
    QApplication::processEvents();
    showChild(s.main, "wide");
    EXPECT_TRUE(areaOf(s.main).contains(wide->geometry()));
    // Resized while on show: it keeps inside, and grows back with the frame.
    s.main->resize(frame - QSize(250, 150));
    QApplication::processEvents();
    EXPECT_TRUE(areaOf(s.main).contains(wide->geometry()));
    EXPECT_TRUE(areaOf(s.main).contains(s.main->window("other")->parentWidget()->geometry()));
    s.main->resize(frame);
    QApplication::processEvents();
    EXPECT_EQ(wide->size(), asked.boundedTo(areaOf(s.main).size()));
    EXPECT_TRUE(areaOf(s.main).contains(wide->geometry()));
    wide->hide();
    s.main->window("other")->parentWidget()->hide();
  }
}

TEST(ClientArea, AWindowThatCannotShrinkShowsItsCornerAndTheAreaScrolls) {
  Started s;
  s.main->registerWindow("huge", [] { return new SizedChild({1200, 900}, {900, 700}); }, true);
  s.main->resize(800, 600);
  QApplication::processEvents();
  QMdiSubWindow* huge = showChild(s.main, "huge");
  EXPECT_EQ(huge->pos(), QPoint(0, 0));
  EXPECT_GE(huge->width(), 900);
  QMdiArea* area = s.main->mdiArea();
  EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
}

TEST(StartUp, SplashIsTranslucentAndRunsTheStartUpOnce) {
  int runs = 0;
  QPointer<frmLoading> splash = new frmLoading([&] { ++runs; });
  EXPECT_NEAR(splash->windowOpacity(), 210 / 255.0, 0.01);
  EXPECT_EQ(splash->Image1->pixmap().size(), QSize(281, 92));
  splash->show();
  for (int i = 0; i < 20 && splash; ++i) QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(splash.isNull());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ------------------------------------------------------------ the hourglass

// However often and by however many it is asked for, the hourglass is up
// once; the cursor below it comes back when the last holder lets go, and a
// holder that lets go twice or before it held takes nothing off.
TEST(Hourglass, UpOnceWhileAnyHolderHoldsItAndNoHolderTakesOffAnotherCursor) {
  kwtest::ForeignCursor foreign;
  const kwtest::CursorShapes& idle = kwtest::kForeignOnly;
  const kwtest::CursorShapes& busy = kwtest::kHourglassOverForeign;
  kw::BusyPointer a;
  kw::BusyPointer b;
  const struct {
    const char* step;
    std::function<void()> act;
    kwtest::CursorShapes after;
  } steps[] = {
      {"b lets go before it held", [&] { b.set(false); }, idle},
      {"a holds", [&] { a.set(true); }, busy},
      {"a asks again", [&] { a.set(true); }, busy},
      {"b holds too", [&] { b.set(true); }, busy},
      {"a lets go", [&] { a.set(false); }, busy},
      {"a lets go again", [&] { a.set(false); }, busy},
      {"a scope held inside b's",
       [&] {
         kw::BusyPointer scoped(true);
         EXPECT_EQ(kwtest::overrideCursors(), busy);
       },
       busy},
      {"b, the last, lets go", [&] { b.set(false); }, idle},
      {"b lets go again", [&] { b.set(false); }, idle},
      {"a holder goes while it holds", [] { kw::BusyPointer gone(true); }, idle},
      {"a holder that never held goes", [] { kw::BusyPointer never; }, idle},
  };
  for (const auto& s : steps) {
    s.act();
    EXPECT_EQ(kwtest::overrideCursors(), s.after) << s.step;
  }
}

// The tool bar's and the overview panel's demography commands work under the
// hourglass and leave the cursors as they found them, also when the work
// ends early and beside another part that holds the hourglass.
TEST(Hourglass, TheMainWindowsCommandsLeaveTheCursorsAsTheyFoundThem) {
  Started s;
  s.main->showProjectCommands();
  struct EndedEarly {};
  bool endEarly = false;
  std::vector<kwtest::CursorShapes> whileWorking;
  s.main->demographyCalls().demogInit2 = [&] {
    whileWorking.push_back(kwtest::overrideCursors());
    if (endEarly) throw EndedEarly{};
  };
  const struct {
    const char* command;
    std::function<void()> click;
  } commands[] = {
      {"Demography button", [&] { s.main->toolbarClick("ssDemography"); }},
      {"population size descriptor", [&] { s.main->descriptorClick("lblNLabel"); }},
  };
  for (const auto& c : commands)
    for (const bool early : {false, true})
      for (const bool beside : {false, true}) {
        SCOPED_TRACE(std::string(c.command) + (early ? ", ended early" : "") +
                     (beside ? ", beside another holder" : ""));
        kwtest::ForeignCursor foreign;
        std::optional<kw::BusyPointer> other;
        if (beside) other.emplace(true);
        endEarly = early;
        whileWorking.clear();
        try {
          c.click();
        } catch (const EndedEarly&) {
        }
        EXPECT_EQ(whileWorking, std::vector<kwtest::CursorShapes>{kwtest::kHourglassOverForeign});
        EXPECT_EQ(kwtest::overrideCursors(), beside ? kwtest::kHourglassOverForeign : kwtest::kForeignOnly);
        other.reset();
        EXPECT_EQ(kwtest::overrideCursors(), kwtest::kForeignOnly);
      }
}

// ------------------------------------------------------------ menus

// The whole tree as the menu bar holds it: name, caption, parent, and whether
// the design hides it.
struct MenuRow {
  const char* name;
  const char* caption;
  const char* parent;
  bool hidden;
};

const MenuRow kTree[] = {
    {"menuFile", "File", "", false},
    {"menuNewProject", "New Project", "menuFile", false},
    {"menuNewReport", "New Report", "menuFile", false},
    {"menuOpenProject", "Open Project", "menuFile", false},
    {"menuOpenReport", "Open Report", "menuFile", false},
    {"menuSave", "Save All", "menuFile", false},
    {"menuSaveAs", "Save Project As", "menuFile", false},
    {"menuSaveReportAs", "Save Report As", "menuFile", false},
    {"menuPrintReport", "Print Report", "menuFile", false},
    {"menuQuit", "Quit", "menuFile", false},
    {"menuReport", "Report", "", true},
    {"menuClip", "Clipboard", "menuReport", false},
    {"menuUndo", "Undo    Ctrl+Z", "menuClip", false},
    {"menuCopy", "Copy    Ctrl+C", "menuClip", false},
    {"menuCut", "Cut      Ctrl+X", "menuClip", false},
    {"menuPaste", "Paste   Ctrl+V", "menuClip", false},
    {"menuFull", "Full Screen", "menuClip", false},
    {"menuGenerateReport", "Generate Templated Report", "menuReport", true},
    {"menuData", "Data", "", false},
    {"menuDataDemog", "Demography", "menuData", true},
    {"menuDemogNewData", "New Data", "menuDataDemog", true},
    {"menuDemogResetData", "Reset Data", "menuDataDemog", false},
    {"menuGeneticsData", "Genetics", "menuData", false},
    {"menuGenesNew", "New Data", "menuGeneticsData", true},
    {"menuGenesSelection", "New Selection", "menuGeneticsData", true},
    {"menuGeneticsResetData", "Reset Data", "menuGeneticsData", false},
    {"menuCensusData", "Census", "menuData", true},
    {"menuCensusNew", "New Data", "menuCensusData", false},
    {"menuGoals", "Goals", "menuData", false},
    {"menuGoalsReset", "Reset Data", "menuGoals", false},
    {"menuGraph", "Graph", "", false},
    {"menuDemog", "Demography", "menuGraph", true},
    {"menuMxMale", "Mx - Actual vs Model - Males", "menuDemog", false},
    {"menuMxFemale", "Mx - Actual vs Model - Females", "menuDemog", false},
    {"menuPxMale", "Px - Actual vs Model - Males", "menuDemog", false},
    {"menuPxFemale", "Px - Actual vs Model - Females", "menuDemog", false},
    {"menuLxMale", "Lx - Actual vs Model - Males", "menuDemog", false},
    {"menuLxFemale", "Lx - Actual vs Model - Females", "menuDemog", false},
    {"menuVx", "Vx - Males vs Females", "menuDemog", false},
    {"menuNProjectMale", "N Projections - Males", "menuDemog", false},
    {"menuNProjectFemale", "N Projections - Females", "menuDemog", false},
    {"menuNProject", "N Projections", "menuDemog", false},
    {"menuGenetics", "Genetics", "menuGraph", false},
    {"menuPop", "Population Data", "menuGenetics", false},
    {"menuPlotGD", "GD vs. Time", "menuPop", false},
    {"menuPlotFounders", "Founders vs. Time", "menuPop", false},
    {"menuPlotFGE", "f.g.e. vs. Time", "menuPop", true},
    {"menuPlotMeanF", "Mean F vs. Time", "menuPop", false},
    {"menuFounderData", "Founder Data", "menuGenetics", false},
    {"menuRepresent", "Representation", "menuFounderData", false},
    {"menuDescend", "Descendants", "menuFounderData", false},
    {"menuContrib", "Contribution", "menuFounderData", false},
    {"menuRetent", "Retention", "menuFounderData", false},
    {"menuPotRetent", "Potential Retention", "menuFounderData", false},
    {"menuIndData", "Individual Data", "menuGenetics", false},
    {"menuMKHist", "Mean Kinship Histogram", "menuIndData", false},
    {"menuCensus", "Census", "menuGraph", true},
    {"menuCensusTotal", "Total", "menuCensus", false},
    {"menuCensusMales", "Males", "menuCensus", false},
    {"menuCensusFemales", "Females", "menuCensus", false},
    {"menuCustom", "Custom", "menuGraph", false},
    {"menuSettings", "Settings", "", true},
    {"menuDemogSettings", "Demography", "menuSettings", true},
    {"menuDemogOptions", "General Options", "menuDemogSettings", false},
    {"menuGenesSettings", "Genetics", "menuSettings", false},
    {"menuGeneticsOptions", "General Options", "menuGenesSettings", false},
    {"menuPair", "Rank Data By", "menuGenesSettings", true},
    {"menuMK", "mk", "menuPair", false},
    {"menuKV", "kv", "menuPair", false},
    {"menuGU", "GU", "menuPair", false},
    {"menuProbLost", "P(Lost)", "menuPair", false},
    {"menuFOKE", "FOKE", "menuPair", false},
    {"menuRelMK", "Relative mk", "menuPair", false},
    {"menuHelp", "Help", "", false},
    {"menuHelpFile", "Help", "menuHelp", false},
    {"menuDefinition", "Definition", "menuHelp", false},
    {"menuUpdate", "Check Web for Updates", "menuHelp", true},
    {"menuAbout", "About", "menuHelp", false},
    {"menuPopupPop", "Population Popup", "", true},
    {"menuPopupCompare", "Compare", "menuPopupPop", false},
    {"menuPopupDeletePopulation", "Delete", "menuPopupPop", false},
    {"menuPopupMoveMenu", "Popup Move", "", true},
    {"menuPopupCopy", "Copy Individual(s)", "menuPopupMoveMenu", false},
    {"menuPopupMove", "Move Individual(s)", "menuPopupMoveMenu", false},
    {"menuSep1", "", "menuPopupMoveMenu", false},
    {"menuPopupTestCopy", "Test Copy", "menuPopupMoveMenu", false},
    {"menuPopupTestMove", "Test Move", "menuPopupMoveMenu", false},
};

// Walks the menu bar in menu order, as the user would see it with every
// item shown.
void walk(QMenu* m, const std::string& parent, std::vector<std::string>& out) {
  for (QAction* a : m->actions()) {
    out.push_back(a->objectName().toStdString() + "|" + (a->isSeparator() ? "" : caption(a)) +
                  "|" + parent);
    if (a->menu()) walk(a->menu(), a->objectName().toStdString(), out);
  }
}

TEST(MenuBar, HoldsTheWholeTreeWithItsCaptionsAndDesignState) {
  MDIForm1 m;
  std::vector<std::string> built, expected;
  for (QAction* a : m.menuBar()->actions()) {
    built.push_back(a->objectName().toStdString() + "|" + caption(a) + "|");
    walk(a->menu(), a->objectName().toStdString(), built);
  }
  for (const MenuRow& r : kTree) {
    expected.push_back(std::string(r.name) + "|" + r.caption + "|" + r.parent);
    QAction* a = m.menuItem(r.name);
    ASSERT_NE(a, nullptr) << r.name;
    EXPECT_EQ(a->isVisible(), !r.hidden) << r.name;
    EXPECT_EQ(a->isEnabled(), !r.hidden) << r.name;
    EXPECT_EQ(a->isChecked(), std::string(r.name) == "menuMK") << r.name;
    EXPECT_TRUE(a->shortcut().isEmpty()) << r.name;
  }
  EXPECT_EQ(built, expected);
  EXPECT_TRUE(m.menuItem("menuSep1")->isSeparator());
}

TEST(MenuBar, AProjectEnablesDataAndGraphAndShowsTheToolBarButNeverReportOrSettings) {
  Started s;
  s.main->showProjectCommands();
  EXPECT_TRUE(s.main->picToolBar->isVisible());
  EXPECT_EQ(visibleCaptions(s.main->menu("menuFile")).size(), 9u);
  for (const char* name : {"menuData", "menuGraph"})
    EXPECT_TRUE(s.main->menuItem(name)->isEnabled()) << name;
  // A hidden menu is enabled but stays hidden (and Qt greys hidden actions).
  for (const char* name : {"menuReport", "menuSettings"})
    EXPECT_TRUE(s.main->menuState().state(name).enabled) << name;
  EXPECT_FALSE(s.main->menuItem("menuReport")->isVisible());
  EXPECT_FALSE(s.main->menuItem("menuSettings")->isVisible());
  std::vector<std::string> bars;
  for (QPushButton* b : s.main->ssPanelNormal->findChildren<QPushButton*>())
    if (b->isVisible()) bars.push_back(b->text().toStdString());
  EXPECT_EQ(bars, (std::vector<std::string>{"Kinward Clipboard", "Genetics", "Goals"}));
  EXPECT_EQ(s.main->picToolBar->height(), 392 / 15);
}

// The menus can be reached from the keyboard: Alt and a menu's letter opens
// that menu (rather than typing the letter into the text with the focus),
// and F10 opens the first menu of the bar.
TEST(MenuBar, AltWithTheLetterAndF10OpenTheMenus) {
  Started s;
  s.main->showProjectCommands();
  auto* text = new QPlainTextEdit;
  s.main->addChild(text)->show();
  s.main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(s.main));
  text->setFocus();
  std::set<QChar> letters;
  for (QAction* a : s.main->menuBar()->actions()) {
    if (!a->isVisible()) continue;
    const QString t = a->text();
    const int at = t.indexOf('&');
    ASSERT_GE(at, 0) << caption(a);
    EXPECT_TRUE(letters.insert(t.at(at + 1).toLower()).second) << caption(a);
  }
  QTest::keyClick(text, Qt::Key_F10);
  EXPECT_TRUE(QTest::qWaitFor([&] { return s.main->menu("menuFile")->isVisible(); }, 2000));
  EXPECT_EQ(s.main->menuBar()->activeAction(), s.main->menu("menuFile")->menuAction());
  QTest::keyClick(s.main->menu("menuFile"), Qt::Key_Escape);
  QTest::keyClick(s.main->menuBar(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !s.main->menu("menuFile")->isVisible(); }, 2000));

  text->setFocus();
  QTest::keyClick(text, Qt::Key_D, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return s.main->menu("menuData")->isVisible(); }, 2000));
  EXPECT_EQ(text->toPlainText(), "");
}

// The save boxes ask before they create a file (their own question covers
// overwriting one), and their detail view shows the modified time whole.
TEST(SaveBoxes, AskBeforeCreatingAFileAndShowTheWholeDate) {
  kwtest::TempDir root;
  const std::string existing = root.path() + "/okapi.kwf";
  ASSERT_TRUE(textio::atomicReplace(existing, "x"));
  const std::string fresh = root.path() + "/loris.kwf";
  ScriptedMessages messages;
  EXPECT_TRUE(kw::confirmNewFile(existing, messages));
  EXPECT_TRUE(messages.shown.empty());
  messages.answers = {kw::Messages::Answer::No, kw::Messages::Answer::Yes};
  EXPECT_FALSE(kw::confirmNewFile(fresh, messages));
  EXPECT_TRUE(kw::confirmNewFile(fresh, messages));
  EXPECT_EQ(messages.shown, (std::vector<std::string>(2, kw::createFileQuestion(fresh))));

  QFileDialog box(nullptr, QString(), QString::fromStdString(root.path()));
  box.setOption(QFileDialog::DontUseNativeDialog);
  box.setViewMode(QFileDialog::Detail);
  kw::fitFileBoxColumns(box);
  auto* view = box.findChild<QTreeView*>("treeView");
  ASSERT_TRUE(view);
  const QString widest = QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58, 58)),
                                            QLocale::ShortFormat);
  EXPECT_GT(view->header()->sectionSize(3), view->fontMetrics().horizontalAdvance(widest));
}

TEST(MenuBar, CautionGraphsWarnFirstAndRankByMovesTheMark) {
  Started s;
  std::vector<std::pair<QString, int>> graphs;
  QObject::connect(s.main, &MDIForm1::graphRequested,
                   [&](const QString& r, int a) { graphs.emplace_back(r, a); });
  std::vector<QString> keys;
  QObject::connect(s.main, &MDIForm1::rankByChosen, [&](const QString& k) { keys.push_back(k); });
  s.main->menuItem("menuPlotGD")->trigger();
  s.main->menuItem("menuCensusTotal")->trigger();
  s.main->menuItem("menuNProjectMale")->trigger();
  EXPECT_EQ(s.messages.shown,
            (std::vector<std::string>{"Caution: these data are only meaningful as far back as the "
                                      "time window used in the genetic export from Studline."}));
  ASSERT_EQ(graphs.size(), 3u);
  EXPECT_EQ(graphs[0], std::make_pair(QString("plotGD"), menus::kNoArg));
  EXPECT_EQ(graphs[1], std::make_pair(QString("plotCensus"), -1));
  EXPECT_EQ(graphs[2], std::make_pair(QString("plotProjection"), 1));

  s.main->menuItem("menuMK")->trigger();
  EXPECT_TRUE(s.main->menuItem("menuMK")->isChecked());
  s.main->menuItem("menuRelMK")->trigger();
  EXPECT_EQ(keys, (std::vector<QString>{"Rel mk"}));
  EXPECT_FALSE(s.main->menuItem("menuMK")->isChecked());
  EXPECT_TRUE(s.main->menuItem("menuRelMK")->isChecked());
}

TEST(ToolBar, GoalsNeedsBothAnalysesThenOpensTheGoalsWindow) {
  Started s;
  s.main->showProjectCommands();
  s.main->registerWindow("frmCapacity", [] { return new QWidget; }, true);
  kw::Project& p = s.main->project();
  p.flags.genesDone = true;
  s.main->ssGoals->click();
  EXPECT_EQ(s.messages.shown,
            (std::vector<std::string>{"You must complete both demographic and genetic analyses "
                                      "before moving on to Population Objectives."}));
  EXPECT_FALSE(p.flags.goalsDone);
  EXPECT_EQ(s.main->currentView(), "report");
  p.flags.demogDone = true;
  s.main->ssGoals->click();
  EXPECT_TRUE(p.flags.goalsDone);
  EXPECT_EQ(s.main->currentView(), "capacity");
  QWidget* capacity = s.main->window("frmCapacity", false);
  ASSERT_NE(capacity, nullptr);
  EXPECT_TRUE(capacity->isVisible());
  EXPECT_FALSE(s.main->menuItem("menuClip")->isVisible());
}

// The tool bar's buttons take the focus in turn with the controls of the
// windows on show: Tab goes from a window's last control to the next
// window, from the last window to the tool bar and from the tool bar back to
// the first window (Shift+Tab the other way), and Space on a button opens
// its view. The focused button is plainly marked. A dialog of the client
// area keeps the focus to itself.
TEST(ToolBar, TabGoesRoundTheButtonsAndTheWindowsOnShowAndSpaceOpensAView) {
  Started s;
  s.main->unloadWindow("frmIntro");
  s.main->showProjectCommands();
  auto window = [&](const char* name, std::vector<const char*> controls, QPoint at) {
    auto* w = new QWidget;
    w->setObjectName(name);
    auto* column = new QVBoxLayout(w);
    for (const char* c : controls) {
      QWidget* control = std::string(c).rfind("txt", 0) == 0 ? static_cast<QWidget*>(new QLineEdit)
                                                             : new QPushButton(c);
      control->setObjectName(c);
      column->addWidget(control);
    }
    QMdiSubWindow* sub = s.main->addChild(w);
    sub->show();
    sub->move(at);
    return w;
  };
  window("right", {"cmdC"}, {300, 0});
  QWidget* left = window("left", {"txtA", "cmdB"}, {0, 0});
  QApplication::processEvents();
  s.main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(s.main));
  left->findChild<QWidget*>("txtA")->setFocus();
  const std::vector<QString> forward = {"cmdB", "cmdC", "ssClipboard", "ssGenetics", "ssGoals", "txtA"};
  const std::vector<QString> back = {"ssGoals", "ssGenetics", "ssClipboard", "cmdC", "cmdB", "txtA"};
  for (const auto& [key, expected] : {std::pair(Qt::Key_Tab, forward), std::pair(Qt::Key_Backtab, back)}) {
    std::vector<QString> reached;
    for (size_t i = 0; i < expected.size(); ++i) reached.push_back(nameOf(afterKey(key)));
    EXPECT_EQ(reached, expected) << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
  }
  // The button with the focus is plainly marked.
  s.main->ssGenetics->setFocus(Qt::TabFocusReason);
  const QImage focused = s.main->ssGenetics->grab().toImage();
  s.main->ssGoals->setFocus(Qt::TabFocusReason);
  const QImage plain = s.main->ssGenetics->grab().toImage();
  EXPECT_GE(kwtest::plainlyChanged(focused, plain), 2 * (s.main->ssGenetics->width() + s.main->ssGenetics->height()));

  s.main->registerWindow("frmCapacity", [] { return new QWidget; }, true);
  s.main->project().flags.genesDone = s.main->project().flags.demogDone = true;
  s.main->ssGoals->setFocus();
  QTest::keyClick(s.main->ssGoals, Qt::Key_Space);
  EXPECT_EQ(s.main->currentView(), "capacity");
  QWidget* capacity = s.main->window("frmCapacity", false);
  ASSERT_NE(capacity, nullptr);
  EXPECT_TRUE(capacity->isVisible());
  EXPECT_TRUE(s.messages.shown.empty());

  // A pseudo-modal window of the client area: Tab stays in it.
  auto* dialog = window("dialog", {"txtD", "cmdE"}, {0, 200});
  dialog->setWindowTitle("A Dialog");
  new MdiPseudoModal(dialog, s.main->dialogStack());
  dialog->findChild<QWidget*>("txtD")->setFocus();
  EXPECT_EQ(nameOf(afterKey(Qt::Key_Tab)), "cmdE");
  EXPECT_EQ(nameOf(afterKey(Qt::Key_Tab)), "txtD");
  EXPECT_EQ(nameOf(afterKey(Qt::Key_Backtab)), "cmdE");
  s.main->unloadWindow("dialog");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ProjectClose, UnloadsTheProjectsWindowsButKeepsTheHelpWindow) {
  Started s;
  s.main->registerWindow("frmHelp", [] { return new QWidget; }, false);
  QPointer<QWidget> help = s.main->window("frmHelp");
  QPointer<QWidget> pvw = s.main->window("frmPVW");
  s.main->project().labels[kw::OverviewLabel::lblN].caption = "27";
  s.main->session().closeProject();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(pvw.isNull());
  EXPECT_FALSE(help.isNull());
  EXPECT_EQ(s.main->window("frmPVW", false), nullptr);
  auto* fresh = qobject_cast<frmPVW*>(s.main->window("frmPVW"));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->lblN->text(), "---");
}

// ------------------------------------------------------------ views and the stack

TEST(SwitchView, LeavingTheReportHidesTheOverviewPanelAndTheClipboardMenu) {
  Started s;
  QWidget* pvw = s.main->window("frmPVW");
  ASSERT_NE(pvw, nullptr);
  pvw->show();
  s.main->switchView("genes");
  EXPECT_FALSE(pvw->isVisible());
  EXPECT_FALSE(s.main->menuItem("menuClip")->isVisible());
  EXPECT_EQ(s.main->project().currentView, "genes");
  s.main->switchView("report");
  EXPECT_TRUE(s.main->menuItem("menuClip")->isVisible());
  EXPECT_FALSE(pvw->isVisible());
}

TEST(DialogStack, PseudoModalDialogsStackAndOnlyTheTopmostBringsThemBack) {
  Started s;
  int beeps = 0;
  s.main->dialogStack().setBeep([&] { ++beeps; });
  auto deactivate = [](QWidget* w) {
    QEvent e(QEvent::WindowDeactivate);
    QApplication::sendEvent(w, &e);
  };
  auto* guided = new QWidget(s.main, Qt::Window);
  guided->setWindowTitle("New Project");
  guided->setAttribute(Qt::WA_DeleteOnClose);
  new PseudoModal(guided, s.main->dialogStack());
  guided->show();
  auto* folder = new QWidget(s.main, Qt::Window);
  folder->setWindowTitle("Set Folder");
  folder->setAttribute(Qt::WA_DeleteOnClose);
  auto* folderStack = new PseudoModal(folder, s.main->dialogStack());
  folder->show();
  EXPECT_EQ(s.main->dialogStack().top(), 1);

  deactivate(guided);  // the upper dialog was activated: nothing happens
  EXPECT_EQ(beeps, 0);
  // The lower one hidden shows that the stack is brought back; the topmost
  // stays on show, as a dialog that is hidden is going and brings nothing
  // back.
  guided->hide();
  deactivate(folder);  // the user clicked the main window
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(guided->isVisible());
  EXPECT_TRUE(folder->isVisible());

  // A file dialog opened by the dialog itself does not bring the stack back.
  folderStack->setBrowsing(true);
  deactivate(folder);
  EXPECT_EQ(beeps, 1);
  EXPECT_FALSE(folderStack->browsing());

  // Losing the keyboard as it is hidden, the topmost is going: brought back,
  // it would take the keyboard and then drop it on no window.
  folder->hide();
  deactivate(folder);
  EXPECT_EQ(beeps, 1);
  EXPECT_FALSE(folder->isVisible());
  folder->show();

  folder->close();
  EXPECT_EQ(s.main->dialogStack().top(), 0);
  guided->close();
  EXPECT_EQ(s.main->dialogStack().top(), -1);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ------------------------------------------------------------ hover help

TEST(HoverHelp, ControlsWriteTheirTextAndBackgroundsPutTheDefaultBack) {
  Started s;
  frmIntro* intro = s.intro();
  ASSERT_NE(intro, nullptr);
  QLabel* help = s.main->lblHelp;
  const QString def = "Move the mouse around and help or instructions will appear here!";
  moveMouseOver(intro->ssQuit);
  EXPECT_EQ(help->text(), "Click here to quit Kinward.");
  moveMouseOver(intro->SSPanel3);
  EXPECT_EQ(help->text(), def);
  moveMouseOver(intro->ssOpen);
  EXPECT_EQ(help->text(), "Click here to open an existing Kinward project.");
  // Controls without help leave the line alone, over a background too.
  moveMouseOver(intro->lblVersion);
  EXPECT_EQ(help->text(), "Click here to open an existing Kinward project.");
  moveMouseOver(s.main->picStatus);
  EXPECT_EQ(help->text(), def);
  // The bare frame also hides the guided-mode strip's hover title and pointer.
  s.main->lblWizardTitle->show();
  s.main->imgWizardPointer->show();
  moveMouseOver(intro->ssQuit);
  moveMouseOver(s.main->mdiArea()->viewport());
  EXPECT_EQ(help->text(), def);
  EXPECT_TRUE(s.main->lblWizardTitle->isHidden());
  EXPECT_TRUE(s.main->imgWizardPointer->isHidden());

  s.main->showProjectCommands();
  moveMouseOver(s.main->ssGoals);
  EXPECT_EQ(help->text(), "Click here to create and adjust population management goals.");
  moveMouseOver(s.main->picToolBar);
  EXPECT_EQ(help->text(), def);

  auto* pvw = qobject_cast<frmPVW*>(s.main->window("frmPVW"));
  ASSERT_NE(pvw, nullptr);
  moveMouseOver(pvw->lblNeLabel);
  EXPECT_EQ(help->text(), "Click here to determine the effective size of this population.");
  moveMouseOver(pvw->lblNe);
  EXPECT_EQ(help->text(), "Click here to determine the effective size of this population.");
  moveMouseOver(pvw->Label25);
  EXPECT_EQ(help->text(), def);
}

// A control's text with key hints: the hints follow the text, in order, as
// far as the line shows them whole; the text itself is never cut for them,
// however narrow the line.
TEST(HoverHelp, KeyHintsFollowTheTextOnlyWhereTheLineHasRoomForThem) {
  QLabel line;
  QLabel control;
  const QString text = "Select one or more individuals.";
  const QStringList hints = {"  Return: info.", "  Shift+F10: sort."};
  HoverHelp::attach(&control, text, hints);
  HoverHelp::setLine(&line);
  const QFontMetrics fm = line.fontMetrics();
  const struct {
    int width;
    QString shown;
  } cases[] = {
      {fm.horizontalAdvance(text + hints[0] + hints[1]) + 10, text + hints[0] + hints[1]},
      {fm.horizontalAdvance(text + hints[0] + hints[1]), text + hints[0] + hints[1]},
      {fm.horizontalAdvance(text + hints[0] + hints[1]) - 1, text + hints[0]},
      {fm.horizontalAdvance(text + hints[0]) - 1, text},
      {fm.horizontalAdvance(text) / 2, text},
  };
  for (const auto& c : cases) {
    line.resize(c.width, 20);
    line.clear();
    moveMouseOver(&control);
    EXPECT_EQ(line.text(), c.shown) << c.width;
  }
  HoverHelp::setLine(nullptr);
}

// ------------------------------------------------------------ about box

TEST(AboutBox, ShowsTheVersionInLabelAndCitation) {
  frmAbout about;
  EXPECT_EQ(about.windowTitle(), "About Kinward");
  EXPECT_EQ(about.lblVersion->text(), "Version 1.201(Teaching)");
  EXPECT_TRUE(about.txtCite->toPlainText().contains("1.201"));
  EXPECT_EQ(about.SSCommand1->text(), "Close");
  EXPECT_FALSE(about.lblDate->text().isEmpty());
  EXPECT_EQ(about.lblDate->text().count(' '), 3) << about.lblDate->text().toStdString();
}

// ------------------------------------------------------------ overview panel

TEST(OverviewPanel, StartsFromTheProjectsValuesAndWritesChangesBack) {
  Started s;
  auto* pvw = qobject_cast<frmPVW*>(s.main->window("frmPVW"));
  ASSERT_NE(pvw, nullptr);
  EXPECT_FALSE(pvw->isVisible());
  EXPECT_EQ(pvw->lblN->text(), "---");
  EXPECT_EQ(pvw->lblAgeDist->text(), "no");
  EXPECT_EQ(pvw->lblAgeDist->colour(), kw::kRed);
  EXPECT_EQ(pvw->lblBar->text(), "Population Data");
  pvw->lblImportance->setText("done!");
  pvw->lblImportance->setColour(kw::kGreen);
  const kw::LabelValue stored = s.main->project().labels[kw::OverviewLabel::lblImportance];
  EXPECT_EQ(stored, (kw::LabelValue{"done!", kw::kGreen}));
}

TEST(OverviewPanel, PopulationSizeChangesTheEffectiveSizeOnlyWithGeneticResults) {
  Started s;
  auto* pvw = qobject_cast<frmPVW*>(s.main->window("frmPVW"));
  ASSERT_NE(pvw, nullptr);
  s.main->geneticsCalls().neRatioLine = [] { return std::string("0.2500 Ne/N ratio"); };
  pvw->lblNe->setText("12");
  pvw->lblN->setText("120");
  EXPECT_EQ(pvw->lblNe->text(), "12");
  s.main->project().flags.genesDone = true;
  pvw->lblN->setText("121");
  EXPECT_EQ(pvw->lblNe->text(), "30.3");
  pvw->lblN->setText("---");
  EXPECT_EQ(pvw->lblNe->text(), "0.0");
  EXPECT_EQ(s.main->project().labels[kw::OverviewLabel::lblNe].caption, "0.0");
}

TEST(OverviewPanel, ClickingADescriptorAsksBeforeRunningGenetics) {
  Started s;
  auto* pvw = qobject_cast<frmPVW*>(s.main->window("frmPVW"));
  ASSERT_NE(pvw, nullptr);
  s.messages.answers = {kw::Messages::Answer::No};
  QPointF p(3, 3);
  QMouseEvent press(QEvent::MouseButtonPress, p, pvw->lblGDLabel->mapToGlobal(p), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, p, pvw->lblGDLabel->mapToGlobal(p),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(pvw->lblGDLabel, &press);
  QApplication::sendEvent(pvw->lblGDLabel, &release);
  EXPECT_EQ(s.messages.shown, (std::vector<std::string>{
                                  "Genetic calculations have not yet been run.  Would you like to "
                                  "run the calculations now?"}));
  EXPECT_EQ(s.main->currentView(), "report");
}

// ------------------------------------------------------------ close question

TEST(CloseQuestion, NoProjectClosesWithoutAsking) {
  Started s;
  EXPECT_TRUE(s.main->close());
  EXPECT_TRUE(s.messages.shown.empty());
  EXPECT_EQ(s.ended, 1);
  EXPECT_EQ(s.intro(), nullptr);
}

TEST(CloseQuestion, TheThreeAnswersWithAProject) {
  kwtest::TempDir dir;
  struct Case {
    kw::Messages::Answer answer;
    bool closes;
    bool projectFileWritten;
  };
  const Case cases[] = {
      {kw::Messages::Answer::Cancel, false, false},
      {kw::Messages::Answer::No, true, false},
      {kw::Messages::Answer::Yes, true, true},
  };
  for (const Case& c : cases) {
    std::remove(dir.file("okapi.kwf").c_str());
    Started s;
    kw::Project& p = s.main->project();
    p.state.projectName = "okapi";
    p.state.projectFolder = dir.path();
    p.state.reportFile = dir.file("okapi.rtf");
    FakeReport report;
    s.main->session().workspaces().report = &report;
    std::vector<std::string> boxes;
    s.main->setProjectFileBox([&](const std::string& folder, const std::string& suggested) {
      boxes.push_back(folder + "|" + suggested);
      return std::optional<std::string>(suggested);
    });
    s.messages.answers = {c.answer};
    EXPECT_EQ(s.main->close(), c.closes);
    EXPECT_EQ(s.messages.shown.at(0), "Do you wish to save changes?");
    EXPECT_EQ(s.ended, c.closes ? 1 : 0);
    EXPECT_EQ(s.main->isVisible(), !c.closes);
    EXPECT_EQ(textio::fileExists(dir.file("okapi.kwf")), c.projectFileWritten);
    EXPECT_EQ(textio::fileExists(dir.file("okapi.rtf")), c.projectFileWritten);
    std::remove(dir.file("okapi.rtf").c_str());
    if (c.answer == kw::Messages::Answer::Yes) {
      EXPECT_EQ(boxes, (std::vector<std::string>{dir.path() + "|" + dir.file("okapi.kwf")}));
    }
  }
}

TEST(StartScreen, QuitUnloadsTheStartScreenAndClosesTheProgram) {
  Started s;
  frmIntro* intro = s.intro();
  ASSERT_NE(intro, nullptr);
  intro->ssQuit->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(s.intro(), nullptr);
  EXPECT_EQ(s.ended, 1);
}

// The main window watches the events of every object of the program, and its
// watching reads its own parts. Once it starts to go, an event of any object
// (here a window shown as its client area goes) must reach it no more: it
// would read a client area already freed, and fit the window to the screen
// as if the program were still there.
TEST(MainWindow, NoLongerWatchesTheProgramOnceItStartsToGo) {
  auto* main = new MDIForm1;
  auto* area = main->findChild<QMdiArea*>();
  ASSERT_NE(area, nullptr);
  QDialog late;
  const QSize large(3000, 2000);
  late.resize(large);
  QSize shownAt;
  QObject::connect(area, &QObject::destroyed, &late, [&] {
    late.show();
    shownAt = late.size();
  });
  delete main;
  EXPECT_EQ(shownAt, large);
}

// The keeper starts at the first button, Tab and Shift+Tab go round the
// buttons the keeper sees and nothing else (the button that lies beyond the
// panel's edge was a Tab stop no one could see), and the button with the
// focus is plainly marked.
TEST(StartScreen, TheFirstButtonHasTheFocusAndTabGoesRoundTheVisibleButtons) {
  Started s;
  frmIntro* intro = s.intro();
  ASSERT_NE(intro, nullptr);
  s.main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(s.main));
  ASSERT_EQ(QApplication::focusWidget(), intro->ssOpen) << nameOf(QApplication::focusWidget()).toStdString();
  struct Step {
    Qt::Key key;
    QPushButton* reached;
  } steps[] = {
      {Qt::Key_Tab, intro->ssAbout}, {Qt::Key_Tab, intro->ssQuit},     {Qt::Key_Tab, intro->ssOpen},
      {Qt::Key_Tab, intro->ssAbout}, {Qt::Key_Backtab, intro->ssOpen}, {Qt::Key_Backtab, intro->ssQuit},
      {Qt::Key_Backtab, intro->ssAbout},
  };
  for (const Step& step : steps) {
    QWidget* now = afterKey(step.key);
    EXPECT_EQ(now, step.reached) << nameOf(now).toStdString();
    ASSERT_NE(now, nullptr);
    EXPECT_FALSE(now->visibleRegion().isEmpty()) << nameOf(now).toStdString();
  }

  // The mark: a frame round the caption, not a faint line.
  const QImage focused = intro->ssAbout->grab().toImage();
  afterKey(Qt::Key_Tab);
  const QImage plain = intro->ssAbout->grab().toImage();
  const int frame = 2 * (intro->ssAbout->width() + intro->ssAbout->height());
  EXPECT_GE(kwtest::plainlyChanged(focused, plain), frame);
}

// ------------------------------------------------------------ message boxes

// A box belongs to the window the keeper works in: owned by the main window,
// a window of its own over the main window (the custom graph) sank behind
// the main window that the window manager raised with the box.
TEST(MessageBoxes, BelongToTheActiveWindowOfTheProgram) {
  QWidget main;
  main.setWindowTitle("main");
  main.resize(400, 300);
  auto* own = new QWidget(&main, Qt::Window);
  own->setWindowTitle("own window");
  own->resize(200, 150);
  QtMessages messages(&main);
  struct Case {
    const char* what;
    QWidget* active;
  };
  const std::vector<Case> cases = {{"main window", &main}, {"window of its own", own}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main.show();
    own->show();
    c.active->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.active));
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        owner = box->parentWidget();
        box->reject();
      }
    });
    messages.show("A message");
    EXPECT_EQ(owner, c.active);
  }
}

}  // namespace

// ------------------------------------------------------------ the link control

// A link answers a left click released over it, Return, Enter and Space,
// each once; a key with a modifier, another key, a right click or a press
// dragged off it do nothing. A disabled link takes neither the focus nor
// anything that would use it.
TEST(LinkControl, AClickReturnAndSpaceUseItAndNothingElseDoes) {
  QWidget window;
  auto* before = new QPushButton("before", &window);
  int used = 0;
  kw::LinkLabel* link = kw::namedLink("lblTry", "Try", [&] { ++used; }, &window);
  link->move(0, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  before->setFocus();
  QTest::keyClick(&window, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), link) << "Tab reaches the link";

  struct Case {
    const char* what;
    std::function<void()> send;
    int uses;
  };
  const std::vector<Case> cases = {
      {"left click", [&] { QTest::mouseClick(link, Qt::LeftButton); }, 1},
      {"Return", [&] { QTest::keyClick(link, Qt::Key_Return); }, 1},
      {"keypad Enter", [&] { QTest::keyClick(link, Qt::Key_Enter, Qt::KeypadModifier); }, 1},
      {"Space", [&] { QTest::keyClick(link, Qt::Key_Space); }, 1},
      {"Ctrl+Return", [&] { QTest::keyClick(link, Qt::Key_Return, Qt::ControlModifier); }, 0},
      {"a letter", [&] { QTest::keyClick(link, Qt::Key_A); }, 0},
      {"right click", [&] { QTest::mouseClick(link, Qt::RightButton); }, 0},
      {"press over it, released outside",
       [&] {
         QTest::mousePress(link, Qt::LeftButton);
         QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-5, -5));
       },
       0},
  };
  for (const Case& c : cases) {
    used = 0;
    c.send();
    EXPECT_EQ(used, c.uses) << c.what;
  }

  link->setEnabled(false);
  used = 0;
  before->setFocus();
  QTest::keyClick(&window, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), link) << "a disabled link is no stop";
  QTest::mouseClick(link, Qt::LeftButton);
  QTest::keyClick(link, Qt::Key_Return);
  EXPECT_EQ(used, 0);
}

// A box that checks its value as it loses the focus may still hold a refused
// text as the main window goes (a menu only borrows the keys, so the keeper
// can quit from one without leaving the box). Its check then shows nothing:
// a message would run its loop inside a window already half taken apart,
// waiting on a keeper who has quit.
TEST(MainWindow, AWindowThatGoesSaysNothing) {
  auto* main = new MDIForm1;
  auto* view = new QWidget;
  auto* box = new QLineEdit(view);
  new QVBoxLayout(view);
  view->layout()->addWidget(box);
  main->mdiArea()->addSubWindow(view)->show();
  main->show();
  QApplication::setActiveWindow(main);
  box->setFocus();
  QTest::keyClicks(box, "8");
  ASSERT_TRUE(box->hasFocus());
  QObject::connect(box, &QLineEdit::editingFinished, main,
                   [main] { main->messages().show("Please enter a number between 10 and 200!"); });
  int shown = 0;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      ++shown;
      w->close();
    }
  });
  answer.start(50);
  delete main;
  EXPECT_EQ(shown, 0);
}

// A wait whose end unloads windows (a project created, a pedigree taken) must
// not end inside a box or menu that a window's handler has open: that window
// would be destroyed under its own handler. Its ticks wait for the loop it
// started in; other waits go on as before.
TEST(PollTimer, AWaitThatUnloadsWindowsTicksOnlyInTheLoopItStartedIn) {
  struct Case {
    kw::QtPollTimer::Ticks where;
    bool ticksInsideTheBox;
  };
  for (const Case& c : {Case{kw::QtPollTimer::Ticks::OnlyInTheLoopItStartedIn, false},
                        Case{kw::QtPollTimer::Ticks::Anywhere, true}}) {
    SCOPED_TRACE(c.ticksInsideTheBox ? "anywhere" : "only in its own loop");
    kw::QtPollTimer timer(c.where);
    int ticks = 0;
    timer.start(5, [&] { ++ticks; });
    // A box's loop, as a message box or a menu runs it.
    QEventLoop box;
    QTimer::singleShot(150, &box, &QEventLoop::quit);
    box.exec();
    EXPECT_EQ(ticks > 0, c.ticksInsideTheBox) << ticks << " ticks inside the box";
    const int inside = ticks;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > inside; }, 2000)) << "no tick once the box had closed";
    EXPECT_TRUE(timer.active());
    timer.stop();
  }
}
