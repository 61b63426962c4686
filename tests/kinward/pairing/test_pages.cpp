// The pairing and removal pages driven through their controls, by
// objectName, over a real session on the loris studbook: a heading click
// sorts, choosing a row previews, Create offspring and Cull book their
// decisions and refresh the lists on show; the removal list selects by mouse
// as any table does; the previews follow the highlighted rows; the help line
// and the box headings. KW_SHOTS=<folder> also saves a picture of each page.
#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <functional>

#include "find_control.h"
#include "pairing/frmTypePair.h"
#include "shell/Helpers.h"
#include "shell/HoverHelp.h"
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

// ------------------------------------------------------------ selection by mouse

namespace {

enum class Gesture { Click, CtrlClick, ShiftClick, Drag };

struct Step {
  Gesture gesture;
  int row;
  int to = -1;   // where a drag ends
};

QPoint rowPoint(QTableWidget* t, int row) { return t->visualRect(t->model()->index(row, 1)).center(); }

void perform(QTableWidget* t, const Step& s) {
  QWidget* v = t->viewport();
  switch (s.gesture) {
    case Gesture::Click:
      QTest::mouseClick(v, Qt::LeftButton, {}, rowPoint(t, s.row));
      break;
    case Gesture::CtrlClick:
      QTest::mouseClick(v, Qt::LeftButton, Qt::ControlModifier, rowPoint(t, s.row));
      break;
    case Gesture::ShiftClick:
      QTest::mouseClick(v, Qt::LeftButton, Qt::ShiftModifier, rowPoint(t, s.row));
      break;
    case Gesture::Drag: {
      QTest::mousePress(v, Qt::LeftButton, {}, rowPoint(t, s.row));
      const int step = s.to > s.row ? 1 : -1;
      for (int r = s.row; r != s.to; r += step) QTest::mouseMove(v, rowPoint(t, r + step));
      QTest::mouseRelease(v, Qt::LeftButton, {}, rowPoint(t, s.to));
      break;
    }
  }
}

std::vector<int> selectedRows(QTableWidget* t) {
  std::vector<int> rows;
  for (const QModelIndex& i : t->selectionModel()->selectedRows()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// A table with nothing of ours: what any Qt table selects for the same gestures.
struct PlainTable {
  QTableWidget table;
  PlainTable(int rows, int columns, QSize size) : table(rows, columns) {
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    table.verticalHeader()->setDefaultSectionSize(18);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) table.setItem(r, c, new QTableWidgetItem(QString::number(r)));
    table.resize(size);
    table.show();
  }
};

}  // namespace

// Ctrl+click, Shift+click and a drag over the removal list select as in any
// Qt table (each choice previews, and showing the preview must not put the
// selection back to the one row), and Cull removes exactly the selected
// animals, in list order. The mate lists keep one animal each.
TEST(PairingPages, RemovalListSelectsByMouseAsAnyTableAndCullTakesTheSelection) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  ShownPages pages(*r.model);
  pages.followChanges(r.host);
  QTableWidget* grid = pages.culls.VSCullCurrent;
  ASSERT_GT(grid->rowCount(), 12);
  PlainTable plain(grid->rowCount(), grid->columnCount(), grid->size());

  const struct {
    const char* what;
    std::vector<Step> steps;
    std::vector<int> selected;
  } cases[] = {
      {"Ctrl+click adds a row", {{Gesture::Click, 2}, {Gesture::CtrlClick, 5}}, {2, 5}},
      {"Ctrl+click takes a row away", {{Gesture::Click, 2}, {Gesture::CtrlClick, 5}, {Gesture::CtrlClick, 2}}, {5}},
      {"Shift+click selects down to the row", {{Gesture::Click, 3}, {Gesture::ShiftClick, 7}}, {3, 4, 5, 6, 7}},
      {"Shift+click selects up to the row", {{Gesture::Click, 6}, {Gesture::ShiftClick, 2}}, {2, 3, 4, 5, 6}},
      {"Shift+click after Ctrl+click", {{Gesture::Click, 1}, {Gesture::CtrlClick, 4}, {Gesture::ShiftClick, 6}},
       {1, 4, 5, 6}},
      {"a drag selects the rows passed", {{Gesture::Drag, 2, 6}}, {2, 3, 4, 5, 6}},
      {"a drag upwards", {{Gesture::Click, 9}, {Gesture::Drag, 8, 5}}, {5, 6, 7, 8}},
  };
  for (const auto& c : cases) {
    for (const Step& s : c.steps) {
      perform(grid, s);
      perform(&plain.table, s);
    }
    EXPECT_EQ(selectedRows(grid), selectedRows(&plain.table)) << c.what;
    EXPECT_EQ(selectedRows(grid), c.selected) << c.what;
    ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  }

  // The mate lists: a sire and a dam, one row each.
  perform(pages.mates.VSMate1, {Gesture::Click, 2});
  perform(pages.mates.VSMate1, {Gesture::CtrlClick, 4});
  EXPECT_EQ(selectedRows(pages.mates.VSMate1), std::vector<int>{4});

  // Cull takes the selected animals and no other.
  for (const Step& s : {Step{Gesture::Click, 1}, Step{Gesture::CtrlClick, 4}, Step{Gesture::CtrlClick, 9}})
    perform(grid, s);
  ASSERT_EQ(selectedRows(grid), (std::vector<int>{1, 4, 9}));
  std::vector<QString> before, chosen;
  for (int i = 0; i < grid->rowCount(); ++i) before.push_back(grid->item(i, 0)->text());
  for (int i : {1, 4, 9}) chosen.push_back(before[size_t(i)]);
  QTest::mouseClick(pages.culls.cmdCull, Qt::LeftButton);
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  std::vector<QString> culled, after;
  for (int i = 0; i < pages.culls.listCulled->count(); ++i) culled.push_back(pages.culls.listCulled->item(i)->text());
  EXPECT_EQ(culled, chosen);
  for (int i = 0; i < grid->rowCount(); ++i) after.push_back(grid->item(i, 0)->text());
  std::vector<QString> kept = before;
  std::erase_if(kept, [&](const QString& id) { return std::count(chosen.begin(), chosen.end(), id) > 0; });
  std::sort(after.begin(), after.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(after, kept);
}

// ------------------------------------------------------------ previews follow the highlight

namespace {

std::vector<std::string> resultValues(const std::string& answer) {
  return answer.rfind("Results: ", 0) == 0 ? genetics::splitTrim(std::string_view(answer).substr(8), ';')
                                           : std::vector<std::string>{};
}

std::string highlighted(QTableWidget* t) {
  return t->currentRow() < 0 ? std::string() : t->item(t->currentRow(), 0)->text().toStdString();
}

// The previews on show are those of the highlighted rows, with the figures
// the session gives for them now.
void expectPreviewsOfTheHighlight(Rig& r, ShownPages& pages, const char* after) {
  const std::string sire = highlighted(pages.mates.VSMate1), dam = highlighted(pages.mates.VSMate2);
  const std::string animal = highlighted(pages.culls.VSCullCurrent);
  std::string lastTryn;
  for (const std::string& p : r.library.pairs)
    if (p.rfind("tryn ", 0) == 0) lastTryn = p;
  EXPECT_EQ(lastTryn, "tryn " + sire + "," + dam) << after;
  ASSERT_FALSE(r.library.cullPreviews.empty()) << after;
  EXPECT_EQ(r.library.cullPreviews.back(), animal) << after;

  const std::vector<std::string> mate = resultValues(r.library.QtKinlibSession::tryn(sire, dam));
  ASSERT_EQ(mate.size(), 7u) << after;
  std::map<std::string, std::string> expected;
  mateFigures(mate, r.model->labels, expected);
  EXPECT_EQ(pages.mates.lblMateF->text().toStdString(), "F = " + mate[0]) << after;
  EXPECT_EQ(pages.mates.lblMateGD->text().toStdString(), expected["lblMateGD"]) << after;
  EXPECT_EQ(pages.mates.lblMateDGD->text().toStdString(), expected["lblMateDGD"]) << after;
  const std::vector<std::string> cull = resultValues(r.library.QtKinlibSession::vbcull1(animal));
  ASSERT_EQ(cull.size(), 6u) << after;
  EXPECT_EQ(pages.culls.lblCullGD->text().toStdString(), "GD = " + fixed(kw::ToDouble(cull[0]), 4)) << after;
}

}  // namespace

// Whatever changes the order or the content of the lists (a heading sort, a
// measure chosen in the menus, an import, a pair typed in) leaves the
// highlighted rows and the previews describing the same animals, with the
// session's figures of the moment; a typed pair is red at once.
TEST(PairingPages, PreviewsDescribeTheHighlightedAnimals) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  ShownPages pages(*r.model);
  pages.followChanges(r.host);
  QTableWidget* sires = pages.mates.VSMate1;
  QTableWidget* dams = pages.mates.VSMate2;
  QTableWidget* animals = pages.culls.VSCullCurrent;
  std::optional<std::string> file;
  for (ImportFileChooser* c : {&pages.mates.chooseFile, &pages.culls.chooseFile})
    *c = [&](const std::string&, const QString&) { return file; };
  auto choose = [&](int sire, int dam, int animal) {
    perform(sires, {Gesture::Click, sire});
    perform(dams, {Gesture::Click, dam});
    perform(animals, {Gesture::Click, animal});
  };
  auto id = [](QTableWidget* t, int row) { return t->item(row, 0)->text().toStdString(); };
  auto closeTyped = [&] {
    for (auto* w : pages.mates.findChildren<frmTypePair*>()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };

  const struct {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      // Sorted by identifier, the same first animals stay on top: only the
      // figures move.
      {"an imported mating", [&] {
         choose(0, 0, 0);
         file = r.dir.write("one.prs", id(sires, 3) + " x " + id(dams, 3) + " 1\r\n");
         QTest::mouseClick(pages.mates.lblImportPair, Qt::LeftButton);
       }},
      {"a typed mating", [&] {
         choose(0, 0, 0);
         const std::string sire = id(sires, 5), dam = id(dams, 5);
         QTest::mouseClick(pages.mates.lblTypePair, Qt::LeftButton);
         auto* w = pages.mates.findChild<frmTypePair*>("frmTypePair");
         ASSERT_TRUE(w);
         QTest::keyClicks(w->Text1, QString::fromStdString(sire));
         QTest::keyClicks(w->Text2, QString::fromStdString(dam));
         QTest::mouseClick(w->cmdAcceptMating, Qt::LeftButton);
         for (QTableWidget* t : {sires, dams}) {
           bool found = false;
           for (int i = 0; i < t->rowCount(); ++i)
             if (id(t, i) == (t == sires ? sire : dam)) {
               found = true;
               EXPECT_EQ(t->item(i, 0)->foreground().color(), Qt::red) << "a typed pair is red at once";
             }
           EXPECT_TRUE(found);
         }
         closeTyped();
       }},
      {"heading sorts", [&] {
         choose(3, 2, 4);
         QTest::mouseClick(pages.mates.lblMate1[0], Qt::LeftButton);
         QTest::mouseClick(pages.mates.lblMate2[3], Qt::LeftButton);
         QTest::mouseClick(pages.culls.lblCullCurrent[0], Qt::LeftButton);
       }},
      {"a measure from the menus", [&] {
         choose(3, 2, 4);
         r.model->chooseMeasure("kv");
       }},
      {"imported removals", [&] {
         choose(3, 2, 4);
         file = r.dir.write("some.cul", cullLines({id(animals, 0), id(animals, 6)}));
         QTest::mouseClick(pages.culls.lblImportCulls, Qt::LeftButton);
       }},
  };
  for (const auto& c : cases) {
    c.act();
    ASSERT_TRUE(r.host.messages.empty()) << c.what << ": " << r.host.messages[0];
    expectPreviewsOfTheHighlight(r, pages, c.what);
  }
  closeTyped();
}

// ------------------------------------------------------------ the pairs selected

namespace {

void clickEntry(QListWidget* l, int row, Qt::KeyboardModifiers modifiers = {}) {
  QTest::mouseClick(l->viewport(), Qt::LeftButton, modifiers, l->visualItemRect(l->item(row)).center());
}

std::vector<int> highlightedEntries(QListWidget* l) {
  std::vector<int> rows;
  for (QListWidgetItem* i : l->selectedItems()) rows.push_back(l->row(i));
  return rows;
}

std::vector<std::string> entriesOf(QListWidget* l) {
  std::vector<std::string> texts;
  for (int i = 0; i < l->count(); ++i) texts.push_back(l->item(i)->text().toStdString());
  return texts;
}

}  // namespace

// The pair the keeper highlights in the accepted pairs stays highlighted
// while the mate lists preview other animals and while pairs are added, and
// "Remove" withdraws exactly that pair. With none highlighted it withdraws
// none, also where the list has a current row that shows as no choice (the
// highlight taken away by Ctrl+click, the list tabbed into).
TEST(PairingPages, RemoveWithdrawsThePairShownHighlightedAndNoOther) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  ShownPages pages(*r.model);
  pages.followChanges(r.host);
  PairingPage& mates = pages.mates;
  QListWidget* list = mates.listOffspring;
  const genetics::TextList& pairIDs = r.ws->model().lists.pairIDs;
  // Three sires, each paired with the first dam.
  for (int sire : {0, 1, 2}) {
    perform(mates.VSMate1, {Gesture::Click, sire});
    perform(mates.VSMate2, {Gesture::Click, 0});
    QTest::mouseClick(mates.cmdAcceptPairing, Qt::LeftButton);
  }
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  ASSERT_EQ(list->count(), 3);
  const std::vector<std::string> booked = entriesOf(list);
  const genetics::TextList bookedIDs = pairIDs;
  ASSERT_EQ(bookedIDs.size(), 6u);

  clickEntry(list, 1);
  perform(mates.VSMate1, {Gesture::Click, 3});
  perform(mates.VSMate2, {Gesture::Click, 2});
  EXPECT_EQ(highlightedEntries(list), std::vector<int>{1}) << "after previews of other animals";
  QTest::mouseClick(mates.cmdAcceptPairing, Qt::LeftButton);
  ASSERT_EQ(list->count(), 4);
  EXPECT_EQ(highlightedEntries(list), std::vector<int>{1}) << "after a pair was added";
  const std::string added = list->item(3)->text().toStdString();

  QTest::mouseClick(mates.lblRemovePairing, Qt::LeftButton);
  EXPECT_EQ(entriesOf(list), (std::vector<std::string>{booked[0], booked[2], added}));
  ASSERT_EQ(pairIDs.size(), 6u);
  EXPECT_EQ(genetics::TextList(pairIDs.begin(), pairIDs.begin() + 4),
            (genetics::TextList{bookedIDs[0], bookedIDs[1], bookedIDs[4], bookedIDs[5]}));
  EXPECT_TRUE(highlightedEntries(list).empty()) << "the highlight went with its pair";

  const struct {
    const char* what;
    std::function<void()> act;
    int currentRow;
  } nothingHighlighted[] = {
      {"the list tabbed into", [&] {
         QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
         QCoreApplication::sendEvent(list, &tabbedIn);
       }, 0},
      {"the highlight taken away by Ctrl+click", [&] {
         clickEntry(list, 1);
         clickEntry(list, 1, Qt::ControlModifier);
       }, 1},
  };
  for (const auto& c : nothingHighlighted) {
    c.act();
    ASSERT_EQ(list->currentRow(), c.currentRow) << c.what;
    ASSERT_TRUE(highlightedEntries(list).empty()) << c.what;
    const std::vector<std::string> before = entriesOf(list);
    QTest::mouseClick(mates.lblRemovePairing, Qt::LeftButton);
    EXPECT_EQ(entriesOf(list), before) << c.what;
    EXPECT_EQ(r.ws->window().numPairs, 3) << c.what;
  }
}

// ------------------------------------------------------------ help line and captions

// The pages' box headings, and what the help line says over the headings of
// the lists (named by their caption of the moment), the accept buttons, the
// box headings, the instructions and the preview figures.
TEST(PairingPages, HelpLineAndBoxHeadings) {
  Rig r;
  ShownPages pages(*r.model);
  PairingPage& mates = pages.mates;
  CullPage& culls = pages.culls;
  QLabel line;
  HoverHelp::setLine(&line);

  const std::vector<std::pair<const char*, QString>> captions = {
      {"Label20_0", "Resulting Offspring:"}, {"Label20_1", "Affected Statistics:"},
      {"Label20_2", "Pairs Selected"},       {"Label20_3", "Culled Individuals:"},
      {"Label20_4", "Statistics Affected:"}, {"Label28", "WHAT TO DO:"},
  };
  for (const auto& [name, caption] : captions) {
    QLabel* l = mates.findChild<QLabel*>(name);
    if (!l) l = culls.findChild<QLabel*>(name);
    ASSERT_TRUE(l) << name;
    EXPECT_EQ(l->text(), caption);
  }

  r.model->chooseMeasure("FOKE");
  mates.showModel();
  const QString sort = "Click here to sort the data in the table by ";
  const QString def = HoverHelp::kDefault;
  const QString mating = "Click here to carry out the mating between the two selected individuals.";
  const std::vector<std::pair<QWidget*, QString>> help = {
      {mates.lblMate1[0], sort + "Studbk. #."},
      {mates.lblMate1[1], sort + "FOKE."},
      {mates.lblMate2[1], sort + "FOKE."},
      {mates.lblMate2[4], sort + "location."},
      {culls.lblCullCurrent[5], sort + "P(Lost)."},
      {culls.lblCullCurrent[7], sort + "Rel mk."},
      {mates.cmdAcceptMating, mating},
      {mates.cmdAcceptPairing, "Click here to select a pairing, but don't assume success."},
      {mates.findChild<QLabel*>("Label29"), def},
      {mates.findChild<QLabel*>("Label28"), def},
      {mates.findChild<QLabel*>("Label20_0"), def},
      {mates.findChild<QLabel*>("Label20_2"), def},
      {mates.lblMateF, def},
      {mates.lblMateGD, def},
      {mates.lblMateGV, def},
      {mates.lblMatefge, def},
      {culls.findChild<QLabel*>("Label20_3"), def},
      {culls.findChild<QLabel*>("Label20_4"), def},
  };
  for (const auto& [widget, text] : help) {
    ASSERT_TRUE(widget);
    // One page on show at a time: both lie at the same place on the screen.
    mates.setVisible(widget->window() == &mates);
    culls.setVisible(widget->window() == &culls);
    line.setText(text == def ? mating : def);
    QTest::mouseMove(widget, QPoint(3, 3));
    QTest::mouseMove(widget, QPoint(5, 5));
    EXPECT_EQ(line.text().toStdString(), text.toStdString()) << widget->objectName().toStdString();
  }
  HoverHelp::setLine(nullptr);
}
