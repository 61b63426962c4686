// The typed-pair window and the animal information pop-up driven through
// their controls, by objectName, over a real session on the loris studbook,
// from the pairing and removal pages that open them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "pairing/PairingPages.h"
#include "pairing/frmMatingInfo.h"
#include "pairing/frmTypePair.h"
#include "find_control.h"
#include "pages_rig.h"
#include "pairing_rig.h"
#include "shell/HoverHelp.h"

using namespace pairingtest;

namespace {

frmMatingInfo* openInfo() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* info = qobject_cast<frmMatingInfo*>(w); info && info->isVisible()) return info;
  return nullptr;
}

void doubleClickRow(QTableWidget* t, int row) {
  const QRect cell = t->visualRect(t->model()->index(row, 0));
  // A real double-click presses twice; the test's sends only the second.
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, cell.center());
}

}  // namespace

// The label on the pairing page opens the window; every keystroke evaluates,
// Enter in a box creates offspring, "Pair only" pairs, and after a box is
// emptied both acceptances refuse. The window stays open through all of it
// and the page shows each new pair at once.
TEST(TypedPairWindow, TypingEvaluatesAndAcceptsFromThePairingPage) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  PairingPage page(*r.model);
  page.resize(900, 600);
  page.show();
  r.host.onChanged = [&] { page.showModel(); };
  const std::string sire = r.model->VSMate1.rows[1][0], dam = r.model->VSMate2.rows[1][0];

  auto* lblTypePair = find<QLabel>(page, "lblTypePair");
  ASSERT_TRUE(lblTypePair);
  EXPECT_EQ(lblTypePair->text(), "Type in a pairing");
  QTest::mouseClick(lblTypePair, Qt::LeftButton);
  QPointer<frmTypePair> w = page.findChild<frmTypePair*>("frmTypePair");
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "Pairings");
  EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(find<QLabel>(*w, "lblMateGV")->text(), "GV =");
  auto* Text1 = find<QLineEdit>(*w, "Text1");
  auto* Text2 = find<QLineEdit>(*w, "Text2");
  auto* lblMateGD = find<QLabel>(*w, "lblMateGD");

  QTest::keyClicks(Text1, QString::fromStdString(sire));
  EXPECT_EQ(lblMateGD->text(), "GD = ") << "one box alone evaluates nothing";
  QTest::keyClicks(Text2, QString::fromStdString(dam));
  EXPECT_TRUE(w->model().validPair);
  EXPECT_NE(lblMateGD->text(), "GD = ");
  EXPECT_TRUE(find<QLabel>(*w, "lblMateF")->text().startsWith("F = 0"));

  auto* listOffspring = find<QListWidget>(page, "listOffspring");
  QTest::keyClick(Text2, Qt::Key_Return);
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  ASSERT_EQ(listOffspring->count(), 1) << "Enter creates offspring, once";
  EXPECT_TRUE(listOffspring->item(0)->text().startsWith(QString::fromStdString(sire + " & " + dam + "; F = ")));
  QTest::mouseClick(find<QPushButton>(*w, "cmdAcceptPair"), Qt::LeftButton);
  ASSERT_EQ(listOffspring->count(), 2);
  EXPECT_TRUE(listOffspring->item(1)->text().startsWith(QString::fromStdString(sire + " & " + dam + "; F = ")))
      << listOffspring->item(1)->text().toStdString();

  Text1->clear();
  EXPECT_EQ(lblMateGD->text(), "GD = ");
  QTest::mouseClick(find<QPushButton>(*w, "cmdAcceptMating"), Qt::LeftButton);
  QTest::keyClick(Text2, Qt::Key_Return);
  EXPECT_EQ(r.host.messages, (std::vector<std::string>(2, pairing::kInvalidPairMessage)));
  EXPECT_EQ(listOffspring->count(), 2);

  // Modal over the whole program, it must be left from within: without a
  // window manager there is no title bar to close it by. Neither way out
  // accepts the pair in the boxes.
  QTest::keyClicks(Text1, QString::fromStdString(sire));
  ASSERT_TRUE(w->model().validPair);
  QTest::keyClick(Text2, Qt::Key_Escape);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w) << "Escape closes and unloads the window";

  QTest::mouseClick(lblTypePair, Qt::LeftButton);
  w = page.findChild<frmTypePair*>("frmTypePair");
  ASSERT_TRUE(w);
  EXPECT_TRUE(find<QLineEdit>(*w, "Text1")->text().isEmpty()) << "opened anew";
  auto* cmdClose = find<QPushButton>(*w, "cmdClose");
  ASSERT_TRUE(cmdClose);
  EXPECT_EQ(cmdClose->text(), "Close");
  QTest::mouseClick(cmdClose, Qt::LeftButton);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w) << "its Close button closes and unloads the window";
  EXPECT_EQ(listOffspring->count(), 2);
}

// A double-click on an animal of any of the three lists shows its two lines;
// a click on the pop-up hides it. The lists' help texts reach the help line.
TEST(MatingInfoWindow, DoubleClickShowsTheAnimalAndAClickHidesIt) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  ShownPages pages(*r.model);
  PairingPage& page = pages.mates;
  CullPage& culls = pages.culls;
  QLabel line;
  // A line with room for the lists' key hints.
  line.resize(2000, 20);
  HoverHelp::setLine(&line);

  for (QTableWidget* t : {page.VSMate1, page.VSMate2, culls.VSCullCurrent}) {
    doubleClickRow(t, 2);
    const std::string id = t->item(2, 0)->text().toStdString();
    frmMatingInfo* info = openInfo();
    ASSERT_TRUE(info) << t->objectName().toStdString();
    EXPECT_EQ(info->windowTitle().toStdString(), "Info For Animal " + id);
    EXPECT_TRUE(info->lblInfo->text().startsWith(QString::fromStdString("ID = " + id + ";  Sire = ")));
    EXPECT_TRUE(info->lblInfo2->text().startsWith("F = "));
    EXPECT_EQ(info->lblInfo3->text(), "");
    EXPECT_EQ(info->Label1->text(), "- click anywhere to hide this window -");
    QTest::mouseClick(info->lblInfo2, Qt::LeftButton);
    EXPECT_FALSE(info->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  const std::vector<std::pair<QWidget*, QString>> help = {
      {page.VSMate1,
       "Select one individual from each of these two tables to see the results of the mating.  Double-click an "
       "animal for more info.  Return: info.  Shift+Tab, Space: sort."},
      {page.listOffspring, "This is the list of offspring that have been added to the population through matings."},
      {culls.VSCullCurrent,
       "Select one or more individuals to be culled and click the Cull Button at right to remove them from the "
       "population.  Return: info.  Shift+Tab, Space: sort."},
  };
  for (const auto& [widget, text] : help) {
    // One page on show at a time: both lie at the same place on the screen.
    page.setVisible(widget->window() == &page);
    culls.setVisible(widget->window() == &culls);
    line.clear();
    QTest::mouseMove(widget, QPoint(5, 5));
    QTest::mouseMove(widget, QPoint(8, 8));
    EXPECT_EQ(line.text().toStdString(), text.toStdString()) << widget->objectName().toStdString();
  }
  HoverHelp::setLine(nullptr);
}
