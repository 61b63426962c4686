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
#include <QShortcut>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    main.activateWindow();
    (void)QTest::qWaitForWindowActive(&main);
    box->setFocus();
  }

  // The box as the keeper leaves it typed in.
  void type(const char* text) {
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
