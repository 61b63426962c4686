// Every window and dialog of the program on an 800x600 screen, the smallest
// the program is made for (the offscreen platform's screen as this test's
// configuration file gives it): each opens inside the screen's available
// area, and its command buttons (those outside a scrolling part) lie wholly
// inside it, so the keeper can reach them without a window manager to move
// or resize anything. Not in the table: the update check's progress box,
// which runs its check and closes as soon as it is shown, and the pop-ups
// that place themselves (the animal information, the graph pop-up, the
// splash window).
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <vector>

#include "composed_program.h"
#include "create/DataReloadInstall.h"
#include "create/FormSupport.h"
#include "create/MainWindowHost.h"
#include "create/frmCreateFolder.h"
#include "create/frmCreateNewProject.h"
#include "create/frmDemogFileOpen.h"
#include "create/frmExchangeLoad.h"
#include "create/frmprnLoad.h"
#include "create/frmFileOpen.h"
#include "create/frmSetFolder.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/frmGenes.h"
#include "genetics/frmKinFinder.h"
#include "graphs/Graphs.h"
#include "graphs/frmGraph.h"
#include "graphs/frmGraphSetup.h"
#include "meta/frmSubPopName.h"
#include "reports/FileCommands.h"
#include "reports/frmProjectFileOpen.h"
#include "reports/frmSaveFileAs.h"
#include "shell/MDIForm1.h"
#include "shell/ScreenFit.h"
#include "testsupport.h"
#include "update/UpdateCheck.h"
#include "update/frmUpdate.h"

namespace {

struct Quiet : kw::Messages {
  void show(const std::string&, Icon) override {}
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::No; }
};

// The program with the okapi sample open, shared by every row: opening it
// runs the genetics library over the sample once.
struct Program {
  Quiet messages;
  kwtest::TempDir root;
  QPointer<MDIForm1> main;
  bool opened = false;
  Program() {
    main = kwtest::startComposedProgram(messages);
    kwtest::copyOfSample(root);
    reports::fileCommands(*main)->programFolder = root.path();
    opened = main->session().openProject(root.path() + "/Projects/okapi/okapi.kwf") ==
             kw::ProjectSession::OpenResult::Opened;
    auto* genes = dynamic_cast<genetics::GenesWorkspace*>(main->session().workspaces().genetics);
    opened = opened && genes && QTest::qWaitFor([&] { return !genes->run().pending(); }, 30000);
    QApplication::processEvents();
  }
  ~Program() {
    delete main.data();
    QApplication::processEvents();
  }
};

Program* program = nullptr;

MDIForm1& mainWindow() { return *program->main; }

// A registered window, shown as the command that opens it shows it (a
// modal one shows the same way before its loop starts).
QWidget* registered(const char* name) {
  QWidget* w = mainWindow().window(name);
  if (!w) return nullptr;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->show();
  w->show();
  return w;
}

template <class W, class... A>
QWidget* made(A&&... a) {
  auto* w = new W(std::forward<A>(a)...);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->show();
  return w;
}

graphs::Graphs& graphWindows() { return *mainWindow().findChild<graphs::Graphs*>(); }

genetics::frmGenes* genesWindow() { return qobject_cast<genetics::frmGenes*>(registered("frmGenes")); }

// The genetics window's Pairings tab clicked, as the keeper turns to it.
void showPairingsPage(genetics::frmGenes* g) {
  int pairings = -1;
  for (int t = 0; t < g->tabs->count(); ++t)
    if (g->tabs->tabText(t) == "Pairings") pairings = t;
  ASSERT_GE(pairings, 0);
  QTest::mouseClick(g->tabs, Qt::LeftButton, {}, g->tabs->tabRect(pairings).center());
  QApplication::processEvents();
  QApplication::processEvents();
}

struct Row {
  const char* name;
  std::function<QWidget*()> open;
};

std::ostream& operator<<(std::ostream& os, const Row& r) { return os << r.name; }

const Row kWindows[] = {
    {"MDIForm1", [] { return static_cast<QWidget*>(&mainWindow()); }},
    // Dialogs and windows of their own.
    {"frmAbout", [] { return registered("frmAbout"); }},
    {"frmDemogOptions", [] { return registered("frmDemogOptions"); }},
    {"frmGenesOptions", [] { return registered("frmGenesOptions"); }},
    {"frmUpdate", [] { return made<frmUpdate>(update::Settings{}, &mainWindow()); }},
    {"frmMetaCompare", [] { return registered("frmMetaCompare"); }},
    {"frmSubPopName", [] { return made<meta::frmSubPopName>(&mainWindow()); }},
    {"FormDef", [] { return registered("FormDef"); }},
    {"frmHelp", [] { return registered("frmHelp"); }},
    {"frmGraphCustom", [] { return registered("frmGraphCustom"); }},
    {"frmGraphSetup",
     [] {
       QWidget* w = graphWindows().setupDialog();
       w->show();
       return w;
     }},
    {"frmGraph",
     [] {
       QWidget* w = graphWindows().graphWindow();
       w->show();
       return w;
     }},
    {"frmCreateNewProject", [] { return static_cast<QWidget*>(creation::showNewProject(mainWindow(), false)); }},
    {"frmTypePair",
     [] {
       genetics::frmGenes* g = genesWindow();
       if (!g) return static_cast<QWidget*>(nullptr);
       auto* link = g->findChild<QLabel*>("lblTypePair");
       if (!link) return static_cast<QWidget*>(nullptr);
       QTest::mouseClick(link, Qt::LeftButton);
       return g->findChild<QWidget*>("frmTypePair");
     }},
    {"frmKinFinder",
     [] {
       genetics::frmGenes* g = genesWindow();
       if (!g) return static_cast<QWidget*>(nullptr);
       QWidget* w = g->kinFinder();
       w->show();
       return w;
     }},
    {"frmSetFolder", [] { return made<frmSetFolder>(creation::dialogHostOf(mainWindow()), &mainWindow()); }},
    {"frmCreateFolder", [] { return made<frmCreateFolder>(creation::dialogHostOf(mainWindow()), &mainWindow()); }},
    {"frmFileOpen", [] { return made<frmFileOpen>(creation::dialogHostOf(mainWindow()), &mainWindow()); }},
    {"frmDemogFileOpen", [] { return made<frmDemogFileOpen>(creation::dialogHostOf(mainWindow()), &mainWindow()); }},
    {"frmprnLoad",
     [] {
       auto* reloads = mainWindow().findChild<creation::DataReloads*>();
       return reloads ? static_cast<QWidget*>(reloads->prnLoad()) : nullptr;
     }},
    {"frmExchangeLoad",
     [] {
       auto* reloads = mainWindow().findChild<creation::DataReloads*>();
       return reloads ? static_cast<QWidget*>(reloads->showExchangeLoad("")) : nullptr;
     }},
    {"frmProjectFileOpen",
     [] {
       return static_cast<QWidget*>(frmProjectFileOpen::ShowFileChoose(mainWindow(), program->root.path()));
     }},
    {"frmSaveFileAs",
     [] {
       return static_cast<QWidget*>(
           frmSaveFileAs::ShowFileSave(mainWindow(), "Kinward File", "*.kwf", "okapi",
                                       QString::fromStdString(program->root.path()), false, {}));
     }},
    // Windows of the client area.
    {"frmGenes", [] { return registered("frmGenes"); }},
    {"frmSelection", [] { return registered("frmSelection"); }},
    {"frmCreateIndividual", [] { return registered("frmCreateIndividual"); }},
    {"frmDemog", [] { return registered("frmDemog"); }},
    {"frmCapacity", [] { return registered("frmCapacity"); }},
    {"frmMeta", [] { return registered("frmMeta"); }},
    {"frmViewer", [] { return registered("frmViewer"); }},
    {"frmWait", [] { return registered("frmWait"); }},
    {"frmWizardCreate", [] { return registered("frmWizardCreate"); }},
    {"frmData", [] { return registered("frmData"); }},
};

// Where the window shows: the screen's available area for a window of its
// own; for a child of the client area, the part of the area on show.
QRect room(QWidget* w) {
  const QRect screen = kw::availableArea(w);
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  if (!sub || !sub->mdiArea()) return screen;
  QWidget* view = sub->mdiArea()->viewport();
  return QRect(view->mapToGlobal(QPoint(0, 0)), view->size()).intersected(screen);
}

QRect globalFrame(QWidget* w) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
    return QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size());
  return w->frameGeometry();
}

bool scrolls(const QWidget* w, const QWidget* top) {
  for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
  return false;
}

// Tab stops only at a control the keeper sees and whose focus shows: not at
// a control with no size or lying outside its window, nor at a frame that
// merely scrolls the controls inside it.
void expectTabStopsOnShow(QWidget* w) {
  const QRect inside(w->mapToGlobal(QPoint(0, 0)), w->size());
  for (QWidget* c = w->nextInFocusChain(); c && c != w; c = c->nextInFocusChain()) {
    if (!w->isAncestorOf(c) || c->window() != w->window() || (c->focusPolicy() & Qt::TabFocus) != Qt::TabFocus ||
        c->focusProxy() || !c->isEnabled() || !c->isVisibleTo(w))
      continue;
    const std::string name = std::string(c->metaObject()->className()) + " " + c->objectName().toStdString();
    EXPECT_FALSE(c->width() <= 0 || c->height() <= 0) << name << " has no size";
    const QRect r(c->mapToGlobal(QPoint(0, 0)), c->size());
    EXPECT_TRUE(scrolls(c, w) || inside.intersects(r)) << name << " lies outside the window";
    const bool frameOnly = qobject_cast<QAbstractScrollArea*>(c) && !qobject_cast<QAbstractItemView*>(c) &&
                           !qobject_cast<QTextEdit*>(c) && !qobject_cast<QPlainTextEdit*>(c);
    EXPECT_FALSE(frameOnly) << name << " only scrolls the controls inside it";
  }
}

class EveryWindow : public ::testing::TestWithParam<Row> {
 protected:
  static void SetUpTestSuite() { program = new Program; }
  static void TearDownTestSuite() {
    delete program;
    program = nullptr;
  }
};

TEST_P(EveryWindow, OpensInsideTheScreenWithItsButtonsInViewAndTabStopsOnShow) {
  ASSERT_TRUE(program->opened);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(screen.size(), QSize(800, 600)) << "the offscreen platform's screen";

  QPointer<QWidget> w = GetParam().open();
  ASSERT_TRUE(w) << GetParam().name;
  QApplication::processEvents();
  ASSERT_TRUE(w->isVisible());

  // A window of its own lies wholly on the screen; a child of the client
  // area may be wider or taller than the area, which then scrolls, but
  // opens with its top left corner in view.
  const QRect shown = room(w);
  const QRect frame = globalFrame(w);
  const bool child = qobject_cast<QMdiSubWindow*>(w->parentWidget()) != nullptr;
  EXPECT_TRUE(child ? shown.contains(frame.topLeft()) : shown.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                     << frame.height() << " outside " << shown.width() << "x" << shown.height()
                                     << " at " << shown.x() << "," << shown.y();
  // A child of the client area opens no wider than the area, so that no
  // sideways scroll bar is needed to reach its right edge.
  if (child) {
    EXPECT_LE(frame.width(), shown.width()) << "wider than the client area";
  }
  const QRect inside(w->mapToGlobal(QPoint(0, 0)), w->size());
  // Nothing of a window of its own is cut off at its edges: what does not
  // fit lies in a part that scrolls.
  if (!child)
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (!c->isVisibleTo(w) || c->isWindow() || scrolls(c, w)) continue;
      const QRect r(c->mapToGlobal(QPoint(0, 0)), c->size());
      EXPECT_TRUE(inside.contains(r)) << c->metaObject()->className() << " " << c->objectName().toStdString()
                                      << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
  for (QPushButton* b : w->findChildren<QPushButton*>()) {
    if (!b->isVisibleTo(w) || scrolls(b, w)) continue;
    const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
    EXPECT_TRUE(inside.contains(r) && shown.contains(r))
        << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\" at " << r.x() << "," << r.y();
  }
  expectTabStopsOnShow(w);

  if (w != program->main) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
      sub->hide();
    else
      w->close();
    QApplication::processEvents();
  }
}

INSTANTIATE_TEST_SUITE_P(Screen800x600, EveryWindow, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The genetics window's pairing page is wider than an 800-wide client area,
// which then scrolls sideways: the keyboard reaches its preview and command
// buttons at the right, and its lists at the left again, as the client area
// follows the focus.
using ClientArea = EveryWindow;
TEST_F(ClientArea, FollowsTheKeyboardFocusAcrossAWindowWiderThanTheScreen) {
  ASSERT_TRUE(program->opened);
  genetics::frmGenes* g = genesWindow();
  ASSERT_TRUE(g);
  ASSERT_NO_FATAL_FAILURE(showPairingsPage(g));
  QMdiArea* area = mainWindow().mdiArea();
  QWidget* view = area->viewport();
  auto* sub = qobject_cast<QMdiSubWindow*>(g->parentWidget());
  ASSERT_TRUE(sub);
  ASSERT_GT(sub->width(), view->width()) << "the page fits: nothing to scroll";
  const auto inView = [view](const QWidget* w) {
    return view->rect().contains(QRect(w->mapTo(view, QPoint(0, 0)), w->size()));
  };
  auto* createPair = g->findChild<QPushButton*>("cmdAcceptPairing");
  auto* sires = g->findChild<QWidget*>("VSMate1");
  ASSERT_TRUE(createPair && sires);
  area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->minimum());
  QApplication::processEvents();
  ASSERT_FALSE(inView(createPair));
  createPair->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(inView(createPair));
  sires->setFocus(Qt::BacktabFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(inView(sires));
}

// The genetics window's pairing page, wider than an 800-wide client area,
// shown by the Genetics button, can be scrolled across; back to the report,
// the report view shows from its top left corner, with no scroll bars and
// the viewer where it belongs; and back again, the genetics window too.
TEST_F(ClientArea, AViewSwitchShowsTheNewViewFromItsTopLeft) {
  ASSERT_TRUE(program->opened);
  const auto sub = [](QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); };
  QMdiArea* area = mainWindow().mdiArea();
  // Only the windows the views show, as after opening a project.
  for (QMdiSubWindow* s : area->subWindowList()) s->hide();
  auto* genesButton = mainWindow().findChild<QPushButton*>("ssGenetics");
  auto* clipboard = mainWindow().findChild<QPushButton*>("ssClipboard");
  ASSERT_TRUE(genesButton && clipboard);
  clipboard->click();
  QApplication::processEvents();
  genesButton->click();
  QApplication::processEvents();
  genetics::frmGenes* g = qobject_cast<genetics::frmGenes*>(mainWindow().window("frmGenes", false));
  ASSERT_TRUE(g && g->isVisible());
  ASSERT_NO_FATAL_FAILURE(showPairingsPage(g));
  QScrollBar* across = area->horizontalScrollBar();
  QScrollBar* down = area->verticalScrollBar();
  ASSERT_GT(sub(g)->width(), area->viewport()->width()) << "the page fits: nothing to scroll";
  ASSERT_GT(across->maximum(), 0) << "no scroll range for the wide window shown by a view switch";
  across->setValue(across->maximum());
  down->setValue(down->maximum());
  QApplication::processEvents();
  ASSERT_GT(across->value(), 0);

  clipboard->click();
  QApplication::processEvents();
  QApplication::processEvents();
  QWidget* viewer = mainWindow().window("frmViewer", false);
  ASSERT_TRUE(viewer && viewer->isVisible());
  auto* frame = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
  ASSERT_TRUE(frame);
  EXPECT_EQ(across->value(), across->minimum());
  EXPECT_EQ(down->value(), down->minimum());
  EXPECT_FALSE(across->isVisible());
  EXPECT_FALSE(down->isVisible());
  const int margin = frame->x();
  EXPECT_GT(margin, 0);
  EXPECT_EQ(frame->y(), margin) << "the viewer stands low";
  // And back: the genetics window shows from its top left corner too.
  genesButton->click();
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(across->value(), across->minimum());
  EXPECT_EQ(down->value(), down->minimum());
  EXPECT_EQ(sub(g)->pos(), QPoint(0, 0));
  EXPECT_GT(across->maximum(), 0);
  genesButton->click();
  clipboard->click();
  QApplication::processEvents();
}

// The tab strips of the genetics and demography windows, too wide for an
// 800-wide client area, show every caption whole ("Inbree…" said nothing of
// the page behind it), also in a larger font, as another desktop may give
// them; each tab, chosen as the arrow keys choose it, comes into view clear
// of the strip's scroll arrows.
TEST_F(ClientArea, TabCaptionsAreWholeAndEveryTabComesIntoView) {
  ASSERT_TRUE(program->opened);
  const struct {
    const char* window;
    const char* bar;
  } strips[] = {{"frmGenes", "tabs"}, {"frmDemog", "TabStrip1"}};
  for (const auto& strip : strips) {
    QWidget* w = registered(strip.window);
    ASSERT_TRUE(w);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(sub);
    auto* bar = w->findChild<QTabBar*>(strip.bar);
    ASSERT_TRUE(bar && bar->isVisible());
    // At its first page and as wide as the client area, whatever a wider
    // page made of it before.
    bar->setCurrentIndex(0);
    QApplication::processEvents();
    sub->resize(mainWindow().mdiArea()->viewport()->width(), sub->height());
    QApplication::processEvents();
    const QFont own = bar->font();
    for (const double scale : {1.0, 1.25}) {
      SCOPED_TRACE(std::string(strip.window) + " font x" + std::to_string(scale));
      QFont f = own;
      f.setPointSizeF(own.pointSizeF() * scale);
      bar->setFont(f);
      QApplication::processEvents();
      if (scale == 1.0) {
        ASSERT_LT(bar->width(), bar->sizeHint().width()) << "the strip fits: nothing to scroll";
      }
      const QFontMetrics fm = bar->fontMetrics();
      for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        bar->setCurrentIndex(i);
        QApplication::processEvents();
        const QRect r = bar->tabRect(i);
        EXPECT_GE(r.width(), fm.horizontalAdvance(bar->tabText(i))) << "the caption is cut";
        EXPECT_TRUE(r.left() >= 0 && r.right() < bar->width())
            << "out of view at " << r.x() << " in a strip " << bar->width() << " wide";
        for (const QWidget* arrow : bar->findChildren<QWidget*>())
          if (arrow->isVisible()) {
            EXPECT_FALSE(arrow->geometry().intersects(r)) << "under a scroll arrow";
          }
      }
      bar->setCurrentIndex(0);
    }
    bar->setFont(own);
    sub->hide();
    QApplication::processEvents();
  }
}

// The help line of each table whose help names its keys, at 800x600: the
// table's own words first, as they stand, and the whole line in the strip,
// nothing cut off at its right end. The result tables' short words leave
// room for their key.
TEST_F(ClientArea, TheHelpLinesOfTheTablesAreWholeAndBeginWithTheirOwnWords) {
  ASSERT_TRUE(program->opened);
  const QString mates =
      "Select one individual from each of these two tables to see the results of the mating.  Double-click an "
      "animal for more info.";
  const QString culls =
      "Select one or more individuals to be culled and click the Cull Button at right to remove them from the "
      "population.";
  const struct {
    const char* window;
    const char* tab;  // null: no tab to choose
    const char* table;
    QString words;
    bool keysNamed = false;
  } tables[] = {
      {"frmGenes", "Pairings", "VSMate1", mates},
      {"frmGenes", "Pairings", "VSMate2", mates},
      {"frmGenes", "Culling", "VSCullCurrent", culls},
      {"frmGenes", "Founder Statistics", "VSFounderStats",
       "This table displays general information for each of the founders in the population.", true},
      {"frmGenes", "Individual Statistics", "vsIndividual",
       "This table displays general information on each individual in the population.", true},
      {"frmGenes", "Inbreeding", "VSInbreeding",
       "This table contains data on inbreeding for each individual in the population.", true},
      {"frmSelection", nullptr, "VSCullCurrent", culls},
      {"frmSelection", nullptr, "VSCullOut",
       "Culled individuals.  Select individuals and click the Add Button at left to return them to the current "
       "population."},
  };
  QLabel* line = mainWindow().lblHelp;
  for (const auto& t : tables) {
    SCOPED_TRACE(std::string(t.window) + " " + (t.tab ? t.tab : "") + " " + t.table);
    QWidget* w = registered(t.window);
    ASSERT_TRUE(w);
    if (t.tab) {
      auto* bar = w->findChild<QTabBar*>("tabs");
      ASSERT_TRUE(bar);
      for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == t.tab) bar->setCurrentIndex(i);
      ASSERT_EQ(bar->tabText(bar->currentIndex()), t.tab);
    }
    QApplication::processEvents();
    QWidget* table = nullptr;
    for (QWidget* c : w->findChildren<QWidget*>(t.table))
      if (c->isVisible()) table = c;
    ASSERT_TRUE(table);
    line->clear();
    QEnterEvent enter(QPointF(5, 5), table->mapTo(table->window(), QPointF(5, 5)), table->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(table, &enter);
    const QString text = line->text();
    EXPECT_TRUE(text.startsWith(t.words)) << text.toStdString();
    if (t.keysNamed) {
      EXPECT_GT(text.size(), t.words.size()) << "no key named";
    }
    EXPECT_LE(line->fontMetrics().horizontalAdvance(text), line->contentsRect().width())
        << line->fontMetrics().horizontalAdvance(text) << " pixels of text in a line " << line->contentsRect().width()
        << " wide: " << text.toStdString();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->hide();
  }
  QApplication::processEvents();
}

// Where the client area is shorter than the animal selection window (as it
// is below the guided strip on an 800x600 screen), the window is cut to its
// least size: its lists, the sort captions below them, the check box and the
// wrapped instructions then still lie apart, none drawn over another.
TEST_F(ClientArea, AnimalSelectionAtItsLeastSizeKeepsItsControlsApart) {
  ASSERT_TRUE(program->opened);
  QWidget* w = registered("frmSelection");
  ASSERT_TRUE(w);
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_TRUE(sub);
  sub->resize(sub->minimumSizeHint());
  QApplication::processEvents();
  QWidget* picture = w->findChild<QWidget*>("Picture1");
  ASSERT_TRUE(picture);
  std::vector<QWidget*> parts;
  for (const char* name : {"VSCullCurrent", "lblCullCurrentSorted", "VSCullOut", "lblCullOutSorted", "chkSelect"})
    parts.push_back(w->findChild<QWidget*>(name));
  for (QLabel* l : picture->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (l->wordWrap()) parts.push_back(l);
  ASSERT_EQ(parts.size(), 6u);
  for (size_t i = 0; i < parts.size(); ++i) {
    ASSERT_TRUE(parts[i]);
    EXPECT_TRUE(picture->rect().contains(parts[i]->geometry())) << parts[i]->objectName().toStdString() << " cut off";
    for (size_t j = i + 1; j < parts.size(); ++j)
      EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
          << parts[i]->objectName().toStdString() << " over " << parts[j]->objectName().toStdString();
  }
  sub->hide();
  QApplication::processEvents();
}

// The fitting itself, over the cases that matter: a window the area holds
// keeps its size and place; a larger one is cut to the area with its frame;
// one whose contents cannot shrink so far keeps their least size, its top
// left corner showing; an area that does not start at the origin (a task bar
// at the left or top) counts from where it starts.
TEST(FittedFrame, KeepsSizeWhereItFitsAndCutsToTheAreaWhereItDoesNot) {
  struct Case {
    QRect frame;
    QSize least;
    QMargins border;
    QRect area;
    QRect fitted;
  };
  const QRect screen(0, 0, 800, 600);
  const Case cases[] = {
      {{100, 50, 502, 400}, {200, 200}, {}, screen, {100, 50, 502, 400}},
      {{0, 0, 1024, 720}, {600, 400}, {}, screen, {0, 0, 800, 600}},
      {{0, 0, 1024, 720}, {600, 400}, {4, 30, 4, 4}, screen, {0, 0, 800, 600}},
      {{300, 200, 502, 593}, {200, 200}, {}, screen, {298, 7, 502, 593}},
      {{100, 100, 502, 700}, {460, 650}, {2, 2, 2, 2}, screen, {100, 0, 502, 654}},
      {{-50, -20, 300, 200}, {}, {}, screen, {0, 0, 300, 200}},
      {{0, 0, 1024, 720}, {}, {}, {60, 30, 740, 570}, {60, 30, 740, 570}},
      {{0, 0, 1024, 720}, {}, {}, {0, 0, 1280, 1024}, {0, 0, 1024, 720}},
  };
  for (const Case& c : cases) {
    const QRect got = kw::fittedFrame(c.frame, c.least, c.border, c.area);
    EXPECT_EQ(got, c.fitted) << c.frame.x() << "," << c.frame.y() << " " << c.frame.width() << "x" << c.frame.height();
  }
}

}  // namespace
