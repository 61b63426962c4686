// The pairing and removal pages driven through their controls, by
// objectName, over a real session on the loris studbook: a heading click
// sorts, choosing a row previews, Create offspring and Cull book their
// decisions and refresh the lists on show. KW_SHOTS=<folder> also saves a
// picture of each page.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "find_control.h"
#include "pages_rig.h"
#include "pairing_rig.h"

using namespace pairingtest;

namespace {

void shoot(QWidget& w, const char* name) {
  if (const char* dir = std::getenv("KW_SHOTS")) w.grab().save(QString(dir) + "/" + name + ".png");
}

}  // namespace

TEST(PairingPages, ClickPathOnTheLorisStudbook) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  ShownPages pages(*r.model);
  PairingPage& mates = pages.mates;
  CullPage& culls = pages.culls;
  mates.showModel();
  culls.showModel();

  auto* VSMate1 = find<QTableWidget>(mates, "VSMate1");
  auto* VSMate2 = find<QTableWidget>(mates, "VSMate2");
  ASSERT_EQ(VSMate1->rowCount(), r.model->VSMate1.rowCount());
  ASSERT_GT(VSMate1->rowCount(), 2);
  EXPECT_TRUE(VSMate1->isColumnHidden(2));
  EXPECT_EQ(find<QLabel>(mates, "lblMate1Sorted")->text(), "Currently sorted by Studbk. #.");

  // A heading click sorts by age, ascending.
  QTest::mouseClick(find<QLabel>(mates, "lblMate1_3"), Qt::LeftButton);
  mates.showModel();
  EXPECT_EQ(find<QLabel>(mates, "lblMate1Sorted")->text(), "Currently sorted by age.");
  // Numbers by value, and an unknown-sex animal's "U" age after them.
  for (int i = 1; i < VSMate1->rowCount(); ++i) {
    bool a = false, b = false;
    const int x = VSMate1->item(i - 1, 3)->text().toInt(&a), y = VSMate1->item(i, 3)->text().toInt(&b);
    EXPECT_TRUE(a || !b) << "a text before a number in row " << i;
    if (a && b) {
      EXPECT_LE(x, y);
    }
  }

  // Choosing a dam previews the pair.
  VSMate2->setCurrentCell(1, 0);
  const QString preview = find<QLabel>(mates, "lblMateGD")->text();
  EXPECT_TRUE(preview.startsWith("GD = ")) << preview.toStdString();
  shoot(mates, "pairing");

  // Create offspring books the mating of the rows on show and refreshes the lists.
  const QString sire = VSMate1->item(VSMate1->currentRow(), 0)->text();
  const QString dam = VSMate2->item(VSMate2->currentRow(), 0)->text();
  QTest::mouseClick(find<QPushButton>(mates, "cmdAcceptMating"), Qt::LeftButton);
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  auto* listOffspring = find<QListWidget>(mates, "listOffspring");
  ASSERT_EQ(listOffspring->count(), 1);
  EXPECT_TRUE(listOffspring->item(0)->text().startsWith(sire + " & " + dam + "; F = "));
  EXPECT_EQ(find<QLabel>(mates, "lblMate1Sorted")->text(), "Currently sorted by age.") << "the sort stays";
  bool red = false;
  for (int i = 0; i < VSMate1->rowCount(); ++i)
    if (VSMate1->item(i, 0)->text() == sire) red = VSMate1->item(i, 0)->foreground().color() == Qt::red;
  EXPECT_TRUE(red) << "the sire of an accepted pair is shown in red";

  // Cull removes the selected animals.
  culls.showModel();
  auto* VSCullCurrent = find<QTableWidget>(culls, "VSCullCurrent");
  const int rows = VSCullCurrent->rowCount();
  const QString gone = VSCullCurrent->item(2, 0)->text();
  VSCullCurrent->setCurrentCell(2, 0);
  EXPECT_TRUE(find<QLabel>(culls, "lblCullDGD")->text().startsWith("GD = "));
  QTest::mouseClick(find<QPushButton>(culls, "cmdCull"), Qt::LeftButton);
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  EXPECT_EQ(VSCullCurrent->rowCount(), rows - 1);
  ASSERT_EQ(find<QListWidget>(culls, "listCulled")->count(), 1);
  EXPECT_EQ(find<QListWidget>(culls, "listCulled")->item(0)->text(), gone);
  shoot(culls, "removal");
}

// The import labels: the open box starts in the project folder with the
// file kind's filter; a cancel changes nothing; a chosen file's decisions
// show in the page's lists at once.
TEST(PairingPages, ImportLabelsOpenTheBoxAndShowTheImportedDecisions) {
  Rig r;
  ShownPages pages(*r.model);
  PairingPage& mates = pages.mates;
  CullPage& culls = pages.culls;
  std::vector<std::pair<std::string, QString>> asked;
  std::optional<std::string> answer;
  for (ImportFileChooser* c : {&mates.chooseFile, &culls.chooseFile})
    *c = [&](const std::string& folder, const QString& filter) {
      asked.emplace_back(folder, filter);
      return answer;
    };
  mates.projectFolder = culls.projectFolder = [&] { return r.dir.path(); };

  auto* lblImportCulls = find<QLabel>(culls, "lblImportCulls");
  auto* lblImportPair = find<QLabel>(mates, "lblImportPair");
  EXPECT_EQ(lblImportCulls->text(), "Import culls");
  EXPECT_EQ(lblImportPair->text(), "Import pairs");
  // No session yet: no box either.
  QTest::mouseClick(lblImportCulls, Qt::LeftButton);
  QTest::mouseClick(lblImportPair, Qt::LeftButton);
  EXPECT_TRUE(asked.empty());

  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  mates.showModel();
  culls.showModel();

  // Cancelled: nothing.
  QTest::mouseClick(lblImportCulls, Qt::LeftButton);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(r.dir.path(), QString("Culling Files (*.cul)")));
  EXPECT_EQ(find<QListWidget>(culls, "listCulled")->count(), 0);
  EXPECT_TRUE(r.host.messages.empty());

  const std::string id = r.model->VSCullCurrent.rows[0][0];
  answer = r.dir.write("some.cul", "  " + id + "\r\n");
  QTest::mouseClick(lblImportCulls, Qt::LeftButton);
  ASSERT_EQ(find<QListWidget>(culls, "listCulled")->count(), 1);
  EXPECT_EQ(find<QListWidget>(culls, "listCulled")->item(0)->text().toStdString(), id);
  EXPECT_NE(culls.VSCullCurrent->item(0, 0)->text().toStdString(), id);

  const std::string s = r.model->VSMate1.rows[0][0], d = r.model->VSMate2.rows[0][0];
  answer = r.dir.write("some.prs", s + " x " + d + " 0\r\n");
  // A project folder that is not there leaves the box its own start.
  mates.projectFolder = [] { return std::string("/no/such/folder"); };
  QTest::mouseClick(lblImportPair, Qt::LeftButton);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2], std::make_pair(std::string(), QString("Pairing Files (*.prs)")));
  ASSERT_EQ(find<QListWidget>(mates, "listOffspring")->count(), 1);
  EXPECT_TRUE(find<QListWidget>(mates, "listOffspring")->item(0)->text().startsWith(QString::fromStdString(s + " & " + d)));
  EXPECT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  shoot(mates, "pairing-import");
  shoot(culls, "removal-import");
}
