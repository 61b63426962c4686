// A command, however the keeper chooses it, runs on the value the box with
// the keys shows: the box is checked first, as when the keeper leaves it. A
// menu only borrows the keys, so without this a command chosen from one ran
// on the value last checked while the box showed another. A refused value
// shows its refusal alone, and the command waits to be chosen again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/CommandGate.h"
#include "shell/KeyConventions.h"

namespace {

// A window with a box that checks its value as it is left: a number up to
// 100 is taken, anything else refused with a window of its own, the box
// showing the value in force again. Its one command, Save, notes the value
// in force each time it runs, from the File menu, the tool bar or Ctrl+S.
struct Window {
  QMainWindow main;
  QLineEdit* box = nullptr;
  QAction* save = nullptr;
  QMenu* file = nullptr;
  QTabBar* tabs = nullptr;
  std::string taken = "10";
  std::vector<std::string> saved;
  std::vector<QPointer<QDialog>> refusals;

  Window() {
    kw::keepKeyConventions();
    auto* centre = new QWidget(&main);
    auto* column = new QVBoxLayout(centre);
    box = new QLineEdit(QString::fromStdString(taken), centre);
    column->addWidget(box);
    column->addWidget(new QLineEdit(centre));
    tabs = new QTabBar(centre);
    tabs->addTab("One");
    tabs->addTab("Two");
    column->addWidget(tabs);
    main.setCentralWidget(centre);
    QObject::connect(box, &QLineEdit::editingFinished, box, [this] {
      bool ok = false;
      const int v = box->text().toInt(&ok);
      if (ok && v >= 0 && v <= 100) {
        taken = box->text().toStdString();
        return;
      }
      box->setText(QString::fromStdString(taken));
      auto* refusal = new QDialog(&main);
      refusal->setAttribute(Qt::WA_DeleteOnClose);
      refusal->show();
      refusals.emplace_back(refusal);
    });
    file = main.menuBar()->addMenu("&File");
    save = file->addAction("&Save");
    save->setShortcut(QKeySequence("Ctrl+S"));
    main.addAction(save);
    main.addToolBar("tools")->addAction(save);
    QObject::connect(save, &QAction::triggered, &main, [this] { saved.push_back(taken); });
    main.show();
    if (QApplication::activeWindow() != &main) QApplication::setActiveWindow(&main);
    box->setFocus();
  }

  // The box as the keeper leaves it typed in. (The offscreen platform lets
  // the window's activation go with a menu or a refusal that closes; the
  // keeper's window is active again before the keeper types.)
  void type(const char* text) {
    if (QApplication::activeWindow() != &main) QApplication::setActiveWindow(&main);
    if (!box->hasFocus()) box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }

  void closeRefusals() {
    for (const QPointer<QDialog>& r : refusals)
      if (r) r->close();
    QApplication::processEvents();
  }

  int refusalsOnShow() const {
    int n = 0;
    for (const QPointer<QDialog>& r : refusals) n += r && r->isVisible();
    return n;
  }
};

// The ways a keeper chooses Save with the box still holding the keys.
struct Way {
  const char* name;
  std::function<void(Window&)> choose;
};

void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

void openFileMenu(Window& w) {
  w.main.menuBar()->setActiveAction(w.file->menuAction());
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.file->isVisible(); }));
}

const Way kWays[] = {
    {"MenuByKeys",
     [](Window& w) {
       QTest::keyClick(w.box, Qt::Key_F, Qt::AltModifier);
       ASSERT_TRUE(QTest::qWaitFor([&] { return w.file->isVisible(); }));
       QTest::keyClick(w.file, Qt::Key_S);
     }},
    {"MenuByReturn",
     [](Window& w) {
       ASSERT_NO_FATAL_FAILURE(openFileMenu(w));
       w.file->setActiveAction(w.save);
       QTest::keyClick(w.file, Qt::Key_Return);
     }},
    {"MenuByAClick",
     [](Window& w) {
       ASSERT_NO_FATAL_FAILURE(openFileMenu(w));
       const QPoint at = w.file->actionGeometry(w.save).center();
       QTest::mouseMove(w.file, at);
       QTest::mouseClick(w.file, Qt::LeftButton, {}, at);
     }},
    {"ToolBarButton",
     [](Window& w) {
       QToolButton* button = nullptr;
       for (auto* b : w.main.findChildren<QToolButton*>())
         if (b->defaultAction() == w.save) button = b;
       ASSERT_TRUE(button);
       QTest::mouseClick(button, Qt::LeftButton);
     }},
    {"ItsKey", [](Window& w) { QTest::keyClick(w.box, Qt::Key_S, Qt::ControlModifier); }},
};

class CommandFirst : public ::testing::TestWithParam<Way> {};

TEST_P(CommandFirst, AnAcceptedValueIsInForceBeforeTheCommandRuns) {
  Window w;
  w.type("42");
  ASSERT_NO_FATAL_FAILURE(GetParam().choose(w));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.saved.empty(); }, 2000));
  EXPECT_EQ(w.saved, std::vector<std::string>{"42"});
  EXPECT_EQ(w.refusals.size(), 0u);
  // The box shows what was saved. (Where the keys end is a matter of the
  // windowing system, seen on a real X server.)
  EXPECT_EQ(w.box->text(), "42");
}

TEST_P(CommandFirst, ARefusedValueShowsItsRefusalAloneAndTheCommandWaits) {
  Window w;
  w.type("500");
  ASSERT_NO_FATAL_FAILURE(GetParam().choose(w));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.refusalsOnShow() == 1; }, 2000));
  QTest::qWait(50);
  EXPECT_TRUE(w.saved.empty());
  EXPECT_EQ(w.box->text(), "10");
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  w.closeRefusals();
  // Chosen again, it runs on the value on show, and checks nothing twice.
  ASSERT_NO_FATAL_FAILURE(GetParam().choose(w));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.saved.empty(); }, 2000));
  EXPECT_EQ(w.saved, std::vector<std::string>{"10"});
  EXPECT_EQ(w.refusals.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, CommandFirst, ::testing::ValuesIn(kWays),
                         [](const auto& info) { return std::string(info.param.name); });

// Escape out of the menu gives the keys back with the text as typed, and
// checks nothing; nor does a menu that only opens.
TEST(CommandFirst, AMenuLeftByEscapeChecksNothing) {
  Window w;
  w.type("500");
  QTest::keyClick(w.box, Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.file->isVisible(); }));
  EXPECT_EQ(w.refusals.size(), 0u);
  for (int i = 0; i < 3 && QApplication::focusWidget() != w.box; ++i)
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget(),
                    Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), w.box);
  EXPECT_EQ(w.box->text(), "500");
  EXPECT_EQ(w.refusals.size(), 0u);
  EXPECT_TRUE(w.saved.empty());
}

}  // namespace

// ------------------------------------------------------------ a keeper's chain of commands

namespace {

// A keeper's work in one program: a new value typed before each command,
// the commands chosen by every route in turn and again, and refused values
// among them. Each save writes the value on show; each refusal shows alone,
// and the command chosen again writes the value last accepted.
TEST(CommandChain, EveryCommandOfAChainWritesTheValueOnShow) {
  Window w;
  std::vector<std::string> expected;
  int value = 11;
  for (int round = 0; round < 2; ++round) {
    for (const Way& way : kWays) {
      SCOPED_TRACE(std::string(way.name) + " round " + std::to_string(round));
      const std::string typed = std::to_string(value++);
      w.type(typed.c_str());
      ASSERT_NO_FATAL_FAILURE(way.choose(w));
      expected.push_back(typed);
      ASSERT_TRUE(QTest::qWaitFor([&] { return w.saved.size() == expected.size(); }, 2000));
      EXPECT_EQ(w.saved, expected);
      // A refused value between two commands: alone, and the command waits.
      const size_t refused = w.refusals.size();
      w.type("500");
      ASSERT_NO_FATAL_FAILURE(way.choose(w));
      ASSERT_TRUE(QTest::qWaitFor([&] { return w.refusalsOnShow() == 1; }, 2000));
      QTest::qWait(20);
      EXPECT_EQ(w.saved.size(), expected.size());
      EXPECT_EQ(w.refusals.size(), refused + 1);
      w.closeRefusals();
      EXPECT_EQ(w.box->text().toStdString(), typed);
    }
  }
}

// The mark is the box's own: set by the keeper's edit, cleared once its
// check has run, whatever route the keys took away and back.
TEST(CommandChain, TheBoxKnowsItsValueIsPending) {
  Window w;
  EXPECT_FALSE(kw::isPending(w.box));
  w.type("42");
  EXPECT_TRUE(kw::isPending(w.box));
  QTest::keyClick(w.box, Qt::Key_Return);
  EXPECT_FALSE(kw::isPending(w.box));
  EXPECT_EQ(w.taken, "42");
  w.type("43");
  EXPECT_TRUE(kw::isPending(w.box));
  w.tabs->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(kw::isPending(w.box));
  EXPECT_EQ(w.taken, "43");
  // Set again and checked by a command: the gate clears it.
  w.box->setFocus();
  w.type("44");
  QTest::keyClick(w.box, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(kw::isPending(w.box));
  EXPECT_EQ(w.saved, std::vector<std::string>{"44"});
}

}  // namespace

namespace {

// A click on a tab, which takes the keys or leaves them: a refused value
// shows its refusal alone, and once it is answered the tab clicked has not
// turned by itself; the keys are back in the box. Clicked again, it turns.
TEST(CommandChain, ATabClickedOnARefusedValueTurnsOnlyWhenClickedAgain) {
  for (const Qt::FocusPolicy policy : {Qt::StrongFocus, Qt::NoFocus}) {
    SCOPED_TRACE(policy == Qt::NoFocus ? "no focus" : "click focus");
    Window w;
    w.tabs->setFocusPolicy(policy);
    w.type("500");
    const QPoint two = w.tabs->tabRect(1).center();
    QTest::mouseClick(w.tabs, Qt::LeftButton, {}, two);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.refusalsOnShow() == 1; }, 2000));
    w.closeRefusals();
    QTest::qWait(20);
    EXPECT_EQ(w.tabs->currentIndex(), 0);
    EXPECT_EQ(w.box->text(), "10");
    EXPECT_EQ(QApplication::focusWidget(), w.box);
    QTest::mouseClick(w.tabs, Qt::LeftButton, {}, two);
    EXPECT_EQ(w.tabs->currentIndex(), 1);
    EXPECT_EQ(w.refusals.size(), 1u);
  }
}

}  // namespace

// ------------------------------------------------------------ a refused cell

namespace {

// A table whose cells take a number up to 100 and refuse anything else
// with a window of their own, every cell made afresh so that the refused
// one shows its former value again, as the forms' grids refill themselves;
// beside it a button that takes the keys on a click, and a command on the
// tool bar.
struct TableWindow {
  QMainWindow main;
  QTableWidget* table = nullptr;
  QPushButton* other = nullptr;
  QToolButton* save = nullptr;
  std::vector<QPointer<QDialog>> refusals;
  int saves = 0;
  bool filling = false;

  TableWindow() {
    kw::keepKeyConventions();
    auto* centre = new QWidget(&main);
    auto* column = new QVBoxLayout(centre);
    table = new QTableWidget(4, 2, centre);
    table->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    fill();
    column->addWidget(table);
    other = new QPushButton("Other", centre);
    column->addWidget(other);
    main.setCentralWidget(centre);
    QAction* a = main.addToolBar("tools")->addAction("Save");
    QObject::connect(a, &QAction::triggered, &main, [this] { ++saves; });
    for (auto* b : main.findChildren<QToolButton*>())
      if (b->defaultAction() == a) save = b;
    QObject::connect(table, &QTableWidget::itemChanged, table, [this](QTableWidgetItem* it) {
      bool ok = false;
      const int v = it->text().toInt(&ok);
      if (filling || (ok && v >= 0 && v <= 100)) return;
      fill();
      auto* refusal = new QDialog(&main);
      refusal->setAttribute(Qt::WA_DeleteOnClose);
      refusal->setModal(true);
      refusal->show();
      refusals.emplace_back(refusal);
    });
    main.show();
    if (QApplication::activeWindow() != &main) QApplication::setActiveWindow(&main);
  }

  void fill() {
    filling = true;
    for (int r = 0; r < table->rowCount(); ++r)
      for (int c = 0; c < table->columnCount(); ++c) table->setItem(r, c, new QTableWidgetItem("10"));
    filling = false;
  }

  // The cell at row, column being edited with text typed; its editor.
  QWidget* edit(int row, int column, const char* text) {
    table->setCurrentCell(row, column);
    table->setFocus();
    // The first key opens the editor, which takes the rest.
    for (const char* c = text; *c; ++c) QTest::keyClicks(QApplication::focusWidget(), QString(QChar(*c)));
    return QApplication::focusWidget();
  }

  // As the keeper answers each refusal, the keeper's window active again.
  void closeRefusals() {
    for (const QPointer<QDialog>& r : refusals)
      if (r) r->close();
    if (QApplication::activeWindow() != &main) QApplication::setActiveWindow(&main);
    QTest::qWait(20);
  }
};

struct CellWay {
  const char* name;
  std::function<void(TableWindow&, QWidget* editor)> leave;
};

void PrintTo(const CellWay& w, std::ostream* os) { *os << w.name; }

const CellWay kCellWays[] = {
    {"Return", [](TableWindow&, QWidget* e) { QTest::keyClick(e, Qt::Key_Return); }},
    {"Tab", [](TableWindow&, QWidget* e) { QTest::keyClick(e, Qt::Key_Tab); }},
    {"BackTab", [](TableWindow&, QWidget* e) { QTest::keyClick(e, Qt::Key_Backtab, Qt::ShiftModifier); }},
    {"Down", [](TableWindow&, QWidget* e) { QTest::keyClick(e, Qt::Key_Down); }},
    {"ClickOnAButton", [](TableWindow& w, QWidget*) { QTest::mouseClick(w.other, Qt::LeftButton); }},
    {"ClickOnTheToolBar", [](TableWindow& w, QWidget*) { QTest::mouseClick(w.save, Qt::LeftButton); }},
};

class RefusedCell : public ::testing::TestWithParam<CellWay> {};

// However the keeper leaves the refused cell, the keys come back to the
// table at that cell once the refusal is answered, and the arrow keys go on
// from there; the way out goes no further.
TEST_P(RefusedCell, TheKeysComeBackToTheTableAtTheCell) {
  TableWindow w;
  bool pressed = false;
  QObject::connect(w.other, &QPushButton::clicked, [&] { pressed = true; });
  QWidget* editor = w.edit(1, 1, "500");
  ASSERT_NE(editor, w.table);
  ASSERT_TRUE(w.table->isAncestorOf(editor));
  ASSERT_NO_FATAL_FAILURE(GetParam().leave(w, editor));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.refusals.size() == 1; }, 2000));
  w.closeRefusals();
  EXPECT_EQ(w.table->item(1, 1)->text(), "10");
  EXPECT_EQ(QApplication::focusWidget(), w.table);
  EXPECT_EQ(w.table->currentRow(), 1);
  EXPECT_EQ(w.table->currentColumn(), 1);
  EXPECT_FALSE(pressed);
  EXPECT_EQ(w.saves, 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(w.table->currentRow(), 2);
  EXPECT_EQ(QApplication::focusWidget(), w.table);
}

INSTANTIATE_TEST_SUITE_P(Ways, RefusedCell, ::testing::ValuesIn(kCellWays),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// ------------------------------------------------------------ the keys after a menu

namespace {

// What a menu's close sets going: the calls posted to the key conventions
// and the windows made active.
struct AfterAMenu : QObject {
  QObject* conventions = qApp->findChild<QObject*>("kwKeyConventions", Qt::FindDirectChildrenOnly);
  int posted = 0;
  std::vector<QWidget*> activated;

  AfterAMenu() { qApp->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MetaCall && watched == conventions) ++posted;
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
      activated.push_back(static_cast<QWidget*>(watched));
    return false;
  }
};

// Where the windowing system takes the keys while the menu is open.
enum class KeysGo { Nowhere, ToTheOther, ToTheOtherAndBack };

struct MenuCase {
  const char* name;
  KeysGo keys;
  bool byCommand;  // closed by choosing Save, else by Escape
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class KeysAfterAMenu : public ::testing::TestWithParam<MenuCase> {};

// A menu that closes with the keys where they were when it opened leaves the
// windows as they are and posts nothing; one during which the windowing
// system gave the keys to another window of the program leaves that window
// active.
TEST_P(KeysAfterAMenu, FollowTheWindowTheyCameToAndNothingElse) {
  const MenuCase& c = GetParam();
  Window w;
  const auto other = std::make_unique<QWidget>();
  other->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
  w.main.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w.main; }));
  w.box->setFocus();
  QTest::keyClick(w.box, Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.file->isVisible(); }));
  // The offscreen platform activates the menu itself, which the program
  // takes while the menu is open.
  QApplication::processEvents();
  AfterAMenu after;
  ASSERT_TRUE(after.conventions);
  if (c.keys != KeysGo::Nowhere) {
    other->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == other->windowHandle(); }));
  }
  if (c.keys == KeysGo::ToTheOtherAndBack) {
    w.main.windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == w.main.windowHandle(); }));
  }
  QTest::keyClick(w.file, c.byCommand ? Qt::Key_S : Qt::Key_Escape);
  ASSERT_FALSE(QApplication::activePopupWidget());
  QTest::qWait(50);
  EXPECT_EQ(w.saved.size(), c.byCommand ? 1u : 0u);
  if (c.keys == KeysGo::ToTheOther) {
    EXPECT_EQ(QApplication::activeWindow(), other.get());
  } else {
    EXPECT_EQ(QApplication::activeWindow(), &w.main);
    EXPECT_EQ(after.posted, 0);
    EXPECT_TRUE(after.activated.empty()) << after.activated.size() << " activations";
  }
}

const MenuCase kMenuCases[] = {
    {"EscapeWithTheKeysWhereTheyWere", KeysGo::Nowhere, false},
    {"CommandWithTheKeysWhereTheyWere", KeysGo::Nowhere, true},
    {"EscapeWithTheKeysGoneAndBack", KeysGo::ToTheOtherAndBack, false},
    {"EscapeWithTheKeysOnAnotherWindow", KeysGo::ToTheOther, false},
    {"CommandWithTheKeysOnAnotherWindow", KeysGo::ToTheOther, true},
};

INSTANTIATE_TEST_SUITE_P(Menus, KeysAfterAMenu, ::testing::ValuesIn(kMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
