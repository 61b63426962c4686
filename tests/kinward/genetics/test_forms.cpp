// The genetics windows over a workspace with stand-in services: tabs and
// panels, the send buttons' report texts, the options' OK, the selection's
// edits, sorts and send buttons, the Kinship Finder, and the grid sorts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "genetics/FormParts.h"
#include "genetics/GenesFormsHost.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/frmCreateIndividual.h"
#include "genetics/frmGenes.h"
#include "genetics/frmGenesOptions.h"
#include "genetics/frmKinFinder.h"
#include "genetics/frmSelection.h"
#include "reports/ReportText.h"
#include "shell/GridSort.h"
#include "shell/ProjectSession.h"
#include "hand_rig.h"
#include "seam_doubles.h"
#include "testsupport.h"
#include "textio.h"

using namespace genetics;

namespace {

struct Session : KinlibSession {
  std::string openwg2(const std::string&, const std::string&) override { return "Results: 3 animals processed."; }
  void close() override {}
  std::string vbtake1(const std::string&) override { return "Error"; }
  std::string vbaddn(const std::string&, const std::string&) override { return "Error"; }
  std::string vbadd0(const std::string&, const std::string&) override { return "Error"; }
};

// What the windows sent and asked for.
struct Host : GenesFormsHost {
  kwtest::RecordingMessages msgs;
  std::vector<std::pair<QString, int>> texts;
  std::vector<QString> grids;
  int graphs = 0;
  int busy = 0;
  int selectionChanges = 0;
  bool done = false;
  kw::Messages& messages() override { return msgs; }
  void sendText(const QString& t, int16_t size) override { texts.emplace_back(t, size); }
  void sendGrid(const reports::GridSource& g) override { grids.push_back(*reports::gridText(g)); }
  void sendGraph(const QImage&) override { ++graphs; }
  void showWindow(const std::string&) override {}
  void hideWindow(const std::string&) override {}
  void selectionChanged() override { ++selectionChanges; }
  bool wizardMode() const override { return false; }
  bool noGenes() const override { return false; }
  bool genesDone() const override { return done; }
  void setBusy(bool b) override { busy += b ? 1 : 0; }
};

// The hand-made results of a small pedigree, loaded as an opened project's are.
struct Rig : kwtest::HandResultsRig<Session> {
  Host host;

  void load() {
    ws.genesInit2("hand", true);
    ws.tick();
  }
};

}  // namespace

TEST(GenesWindow, TabsShowOnePanelUnderTheStrip) {
  Rig rig;
  rig.load();
  frmGenes g(rig.ws, rig.host);
  g.resize(1000, 700);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  EXPECT_FALSE(g.Picture1[0]->isHidden());
  ASSERT_GT(g.vsIndividual->rowCount(), 0);

  // The tab already shown changes nothing.
  g.TabStrip1_Click(1);
  EXPECT_EQ(rig.host.busy, 0);
  for (int k : {3, 5, 9, 2}) {
    g.TabStrip1_Click(k);
    int visible = 0;
    for (QWidget* p : g.Picture1) visible += p->isHidden() ? 0 : 1;
    EXPECT_EQ(visible, 1) << k;
  }
  EXPECT_FALSE(g.Picture1[1]->isHidden());
  EXPECT_EQ(g.Picture1[1]->x(), twips(120));
  EXPECT_EQ(g.Picture1[1]->width(), g.TabStrip1->width() - twips(240));
  EXPECT_EQ(rig.ws.window().currentTab, 2);
  // The removal screen has a further tab, after those of the design.
  g.showPanel(6);
  EXPECT_FALSE(g.Picture1[6]->isHidden());
  EXPECT_TRUE(g.Picture1[1]->isHidden());
  EXPECT_EQ(g.tabs->tabText(6), "Culling");
  EXPECT_EQ(g.tabs->currentIndex(), 6);
  EXPECT_EQ(rig.ws.window().currentTab, 7);
}

// At the size the window asks for, every tab is in sight with its caption
// in full; a narrower window keeps every caption whole and scrolls the
// strip, each tab coming into view when it is chosen.
TEST(GenesWindow, EveryTabIsInSight) {
  Rig rig;
  rig.load();
  frmGenes g(rig.ws, rig.host);
  for (const QSize size : {g.sizeHint(), QSize(700, 600)}) {
    g.resize(size);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QApplication::processEvents();
    const bool full = size == g.sizeHint();
    const QFontMetrics fm = g.tabs->fontMetrics();
    for (int i = 0; i < g.tabs->count(); ++i) {
      if (!full) {
        g.tabs->setCurrentIndex(i);
        QApplication::processEvents();
      }
      const QRect r = g.tabs->tabRect(i);
      EXPECT_GE(r.left(), 0) << size.width() << " tab " << i;
      EXPECT_LE(r.right(), g.tabs->width()) << size.width() << " tab " << i;
      if (full) {
        EXPECT_GT(r.width(), fm.horizontalAdvance(g.tabs->tabText(i))) << "tab " << i;
      } else {
        EXPECT_GE(r.width(), fm.horizontalAdvance(g.tabs->tabText(i))) << "tab " << i << " is cut";
      }
    }
  }
}

TEST(GenesWindow, SendButtonsComposeTheirReportTexts) {
  Rig rig;
  rig.load();
  frmGenes g(rig.ws, rig.host);
  Host& h = rig.host;

  QTest::mouseClick(g.btnPopStats, Qt::LeftButton);
  ASSERT_EQ(h.texts.size(), 1u);
  EXPECT_EQ(h.texts[0].first, g.lblGenesN->text() + "\n" + g.lblPercentKnown->text() + "\n" + g.lblMK->text() +
                                  "\n" + g.lblGD->text() + "\n" + g.lblMeanF->text() + "\n" + g.lblfge->text() +
                                  "\n" + g.lblNumPairs->text() + "\n");
  EXPECT_EQ(h.texts[0].second, -1);
  QTest::mouseClick(g.btnPopPermanentStats, Qt::LeftButton);
  EXPECT_TRUE(h.texts[1].first.startsWith("Founders = " + g.omitLabels.at("lblFoundersCurrentOmit")->text() +
                                          "\nPotential Founders = "));
  EXPECT_TRUE(h.texts[1].first.endsWith("\nMean F = " + g.omitLabels.at("lblMeanFCurrentOmit")->text() + "\n"));

  // Sire rows beyond the dam rows carry sire cells only, and the other way
  // round a tab for each sire column and the one between the lists come
  // first, so that the dam cells stay in their columns; the mates go in at
  // size 8.
  struct Case {
    int sires, dams;
    QString row5;
  } cases[] = {{10, 4, "s5a\ts5b\t\n"}, {4, 10, "\t\t\td5a\td5b\t\n"}, {3, 3, ""}};
  for (const Case& c : cases) {
    for (auto [grid, n, p] : {std::tuple{g.VSMate1, c.sires, "s"}, std::tuple{g.VSMate2, c.dams, "d"}}) {
      grid->setColumnCount(2);
      grid->setRowCount(n);
      for (int r = 0; r < n; ++r)
        for (int k = 0; k < 2; ++k) grid->setItem(r, k, new QTableWidgetItem(QString("%1%2%3").arg(p).arg(r).arg(QChar('a' + k))));
    }
    QTest::mouseClick(g.btnMate1, Qt::LeftButton);
    const QStringList lines = h.texts.back().first.split('\n');
    EXPECT_EQ(h.texts.back().second, 8);
    EXPECT_EQ(lines[0], "s0a\ts0b\t\td0a\td0b\t");
    if (!c.row5.isEmpty()) {
      EXPECT_EQ(lines[5] + "\n", c.row5);
    }
    EXPECT_EQ(lines.size(), std::max(c.sires, c.dams) + 1);
  }

  QTest::mouseClick(g.btnCulled, Qt::LeftButton);
  EXPECT_EQ(h.texts.back().first, "\n");
  g.listCulled->addItems({"12", "H-1"});
  QTest::mouseClick(g.btnCulled, Qt::LeftButton);
  EXPECT_EQ(h.texts.back().first, "12; H-1; \n");
  for (QLabel* l : g.lblOtherInfo) l->hide();
  QTest::mouseClick(g.btnOtherInfo, Qt::LeftButton);
  EXPECT_EQ(h.texts.back().first, "");
  QTest::mouseClick(g.btnEffPopSize, Qt::LeftButton);
  EXPECT_EQ(h.texts.back().first,
            g.lbMeanNe->text() + "\n" + g.lblCurrentNe->text() + "\n" + g.lblNeNRatio->text() + "\n");

  // Result grids go as grids, heading row first.
  QTest::mouseClick(g.btnFounderStats, Qt::LeftButton);
  ASSERT_EQ(h.grids.size(), 1u);
  EXPECT_TRUE(h.grids[0].startsWith("Studbook #\tSex\tAge\tRepresentation\t"));

  // A census of the heading row alone is refused, table and graph alike.
  QTest::mouseClick(g.btnCensus, Qt::LeftButton);
  QTest::mouseClick(g.SuperButtonShape1, Qt::LeftButton);
  EXPECT_EQ(h.msgs.shown, std::vector<std::string>(2, "You have no census data to send to the clipboard."));
  EXPECT_EQ(h.grids.size(), 1u);
  EXPECT_EQ(h.graphs, 0);
  CensusModel& c = rig.ws.run().census();
  c.rows = {CensusRow{"2020", "5", "2", "3", "0", "1", "4", "0"}, CensusRow{"2021", "6", "3", "3", "0", "1", "5", "0"}};
  c.censusLoaded = true;
  c.prepCensusGraph();
  g.showCensus();
  QTest::mouseClick(g.btnCensus, Qt::LeftButton);
  QTest::mouseClick(g.SuperButtonShape1, Qt::LeftButton);
  EXPECT_EQ(h.grids.size(), 2u);
  EXPECT_TRUE(h.grids[1].startsWith("Year\tTotal\tMales\t"));
  EXPECT_EQ(h.graphs, 1);
  // Two clicks on the switch come back to the graph by sex.
  QTest::mouseClick(g.PickCensusGraph, Qt::LeftButton);
  EXPECT_EQ(g.PickCensusGraph->text(), "Show census graph by sex");
  QTest::mouseClick(g.PickCensusGraph, Qt::LeftButton);
  EXPECT_EQ(g.PickCensusGraph->text(), "Show census graph by birth type");
}

TEST(GenesOptionsWindow, OkChecksTheGeneDropAndRerunsOnlyOnAChange) {
  Rig rig;
  rig.load();
  rig.ws.model().kincalcFlags = "X";
  rig.host.done = true;
  frmGenesOptions o(rig.ws, rig.host);
  o.chkGenedrop->setChecked(true);
  for (const char* bad : {"abc", "", "0", "30001"}) {
    o.txtGenedrop->setText(bad);
    QTest::mouseClick(o.Command1, Qt::LeftButton);
    EXPECT_EQ(rig.host.msgs.shown.back(), kGenedropMessage) << bad;
  }
  EXPECT_EQ(rig.ws.model().kincalcFlags, "X");
  o.chkGenedrop->setChecked(false);
  QTest::mouseClick(o.Command1, Qt::LeftButton);
  EXPECT_EQ(rig.engine.starts, 0);
  o.chkFounders->setChecked(true);
  QTest::mouseClick(o.Command1, Qt::LeftButton);
  EXPECT_EQ(rig.ws.model().kincalcFlags, "FX");
  EXPECT_EQ(rig.engine.starts, 1);
}

namespace {

// What the options window shows, to compare before a save and after the
// project is opened again.
struct Shown {
  bool founders, nonSel, dead, relat, kin, unkWild, genedrop;
  QString iterations, litter;
  bool operator==(const Shown&) const = default;
};

Shown shown(const frmGenesOptions& o) {
  return {o.chkFounders->isChecked(), o.chkNonSel->isChecked(),   o.chkPairDead->isChecked(),
          o.chkInputRelat->isChecked(), o.chkInputKin->isChecked(), o.chkUNKWILD->isChecked(),
          o.chkGenedrop->isChecked(),  o.txtGenedrop->text(),      o.txtLitter->text()};
}

std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << s.founders << s.nonSel << s.dead << s.relat << s.kin << s.unkWild << s.genedrop << " \""
             << s.iterations.toStdString() << "\" \"" << s.litter.toStdString() << "\"";
}

// A project with an analysis to save, saved and opened again through the
// shell's session.
struct SavedRig : Rig {
  SavedRig() {
    dir.write("hand.tmp", "batch input\r\n");
    session.project().flags.genesDone = true;
  }
  // Saves, closes and opens the project; the options window as it opens then.
  Shown reopened() {
    const std::string path = session.project().projectPath(".kwf");
    EXPECT_TRUE(session.saveProject(path));
    session.closeProject();
    EXPECT_EQ(session.openProject(path), kw::ProjectSession::OpenResult::Opened)
        << (messages.shown.empty() ? "" : messages.shown.back());
    frmGenesOptions again(ws, host);
    again.show();
    return shown(again);
  }
};

}  // namespace

// Every value typed into the options window either is refused at OK, and
// then nothing of it is kept or saved, or is kept, saved and shown the same
// when the project is opened again: the values at and just beyond the
// window's checks, the characters a keeper can type, and empty boxes.
TEST(GenesOptionsWindow, WhatOkKeepsReopensEqualAndWhatItRefusesIsNeverSaved) {
  struct Case {
    bool genedrop;
    const char* iterations;
    const char* litter;
    const char* message;   // null: accepted
    // What OK keeps, when not the text typed: the numbers as they are used.
    const char* keptIterations = nullptr;
    const char* keptLitter = nullptr;
  } cases[] = {
      {false, "", "1", nullptr},
      {true, "1", "500", nullptr},
      {true, "30000", "2", nullptr},
      {true, "1.5", " 7 ", nullptr, "1", "7"},
      {true, "30000.0", "+3", nullptr, "30000", "3"},
      {true, " 250 ", "003", nullptr, "250", "3"},
      {true, "1e3", "1", nullptr, "1000"},
      {false, "5000", "1", nullptr},
      // A cleared box takes any text, but keeps only a count.
      {false, "abc", "1", nullptr, ""},
      {false, "5\"0,%", "1", nullptr, ""},
      {false, "\xC3\xA9\xE4\xB8\xAD", "1", nullptr, ""},
      {true, "0", "1", kGenedropMessage},
      {true, "0.5", "1", kGenedropMessage},
      {true, "30000.5", "1", kGenedropMessage},
      {true, "30001", "1", kGenedropMessage},
      {true, "", "1", kGenedropMessage},
      {true, "abc", "1", kGenedropMessage},
      {true, "5\"0", "1", kGenedropMessage},
      {false, "", "abc", kLitterMessage},
      {false, "", "0", kLitterMessage},
      {false, "", "501", kLitterMessage},
      {false, "", "2.5", kLitterMessage},
      {false, "", "", kLitterMessage},
      {false, "", "-1", kLitterMessage},
      {false, "", "3\"", kLitterMessage},
      {false, "", "3,4", kLitterMessage},
      {false, "", "\xC3\xA9", kLitterMessage},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.iterations) + " / " + c.litter);
    SavedRig rig;
    frmGenesOptions o(rig.ws, rig.host);
    o.show();
    const Shown before = shown(o);
    const OptionControls keptBefore = rig.ws.options();
    // The boxes ticked differ from case to case; founders always, so that a
    // refused OK has something it must not keep.
    const int boxes = 1 + 2 * (n++ * 7 % 32);
    o.chkFounders->setChecked(true);
    o.chkNonSel->setChecked(boxes & 2);
    o.chkPairDead->setChecked(boxes & 4);
    o.chkInputRelat->setChecked(boxes & 8);
    o.chkInputKin->setChecked(boxes & 16);
    o.chkUNKWILD->setChecked(boxes & 32);
    o.chkGenedrop->setChecked(c.genedrop);
    o.txtGenedrop->setText(QString::fromUtf8(c.iterations));
    o.txtLitter->setText(QString::fromUtf8(c.litter));
    QTest::mouseClick(o.Command1, Qt::LeftButton);
    if (c.message) {
      ASSERT_EQ(rig.host.msgs.shown.size(), 1u);
      EXPECT_EQ(rig.host.msgs.shown[0], c.message);
      // The text stays in its box to be mended; Cancel then shows what the
      // window opened with, and nothing of it reaches the project.
      EXPECT_TRUE(o.isVisible());
      EXPECT_EQ(o.txtLitter->text(), QString::fromUtf8(c.litter));
      EXPECT_EQ(rig.ws.options().txtLitter, keptBefore.txtLitter);
      EXPECT_EQ(rig.ws.options().txtGenedrop, keptBefore.txtGenedrop);
      EXPECT_EQ(rig.ws.options().chkGenedrop, keptBefore.chkGenedrop);
      EXPECT_FALSE(rig.ws.options().chkFounders);
      QTest::mouseClick(o.cmdCancel, Qt::LeftButton);
      o.show();
      EXPECT_EQ(shown(o), before);
      EXPECT_EQ(rig.reopened(), before);
      continue;
    }
    EXPECT_TRUE(rig.host.msgs.shown.empty()) << rig.host.msgs.shown[0];
    EXPECT_FALSE(o.isVisible());
    Shown kept = shown(o);
    EXPECT_EQ(kept.iterations, QString::fromUtf8(c.keptIterations ? c.keptIterations : c.iterations));
    EXPECT_EQ(kept.litter, QString::fromUtf8(c.keptLitter ? c.keptLitter : c.litter));
    const int16_t litter = rig.ws.model().litterSize;
    EXPECT_EQ(rig.reopened(), kept);
    EXPECT_EQ(rig.ws.model().litterSize, litter);
  }
}

// Cancel keeps nothing of what was changed: the window opens again, and the
// project is saved and reopened, with what the window opened with.
TEST(GenesOptionsWindow, CancelRestoresWhatTheWindowOpenedWith) {
  SavedRig rig;
  frmGenesOptions o(rig.ws, rig.host);
  o.show();
  o.chkGenedrop->setChecked(true);
  o.txtGenedrop->setText("5000");
  o.txtLitter->setText("3");
  QTest::mouseClick(o.Command1, Qt::LeftButton);
  ASSERT_TRUE(rig.host.msgs.shown.empty());
  o.show();
  const Shown opened = shown(o);
  EXPECT_EQ(opened.litter, "3");

  o.chkGenedrop->setChecked(false);
  o.chkFounders->setChecked(true);
  o.txtGenedrop->setText("abc");
  o.txtLitter->setText("501");
  QTest::mouseClick(o.cmdCancel, Qt::LeftButton);
  EXPECT_FALSE(o.isVisible());
  EXPECT_EQ(rig.ws.options().txtLitter, "3");
  EXPECT_EQ(rig.ws.model().litterSize, 3);
  o.show();
  EXPECT_EQ(shown(o), opened);
  // An OK now changes nothing either.
  QTest::mouseClick(o.Command1, Qt::LeftButton);
  EXPECT_EQ(rig.ws.model().kinlibFlags, "l=3i=5000");
  EXPECT_EQ(rig.reopened(), opened);
  EXPECT_EQ(rig.ws.model().litterSize, 3);
}

TEST(SelectionWindow, EditsSortsAndSends) {
  Rig rig;
  SelectionScreen& s = rig.ws.selection();
  s.current = {{"12", "M", "3", "ZOO", RowColour::Default},
               {"7", "F", "10", "ZOO", RowColour::Red},
               {"9", "U", "1", "ZOO", RowColour::Default}};
  frmSelection w(rig.ws, rig.host);
  ASSERT_EQ(w.VSCullCurrent->rowCount(), 3);
  EXPECT_EQ(w.VSCullCurrent->item(1, 0)->foreground().color(), kRed);

  // The identifier cannot be typed over; the age is taken.
  w.VSCullCurrent->item(0, 0)->setText("99");
  EXPECT_EQ(rig.host.msgs.shown.back(), kStudbookNumberMessage);
  EXPECT_EQ(w.VSCullCurrent->item(0, 0)->text(), "12");
  w.VSCullCurrent->item(0, 2)->setText("4");
  EXPECT_EQ(s.current[0].age, "4");
  EXPECT_EQ(s.editedCount, 1);

  // A heading click sorts by that column, alternating, and the table's rows follow.
  QTest::mouseClick(w.lblCullCurrent[2], Qt::LeftButton);
  EXPECT_EQ(w.lblCullCurrentSorted->text(), "Currently sorted by Age.");
  EXPECT_EQ(s.current[0].id, "9");
  EXPECT_EQ(s.current[2].id, "7");
  EXPECT_EQ(w.VSCullCurrent->item(2, 0)->foreground().color(), kRed);
  QTest::mouseClick(w.lblCullCurrent[2], Qt::LeftButton);
  EXPECT_EQ(s.current[0].id, "7");

  QTest::mouseClick(w.btnCullCurrent, Qt::LeftButton);
  EXPECT_EQ(rig.host.texts.back().first, "7\t12\t9\t");
  w.VSCullCurrent->selectRow(1);
  QTest::mouseClick(w.cmdRemove, Qt::LeftButton);
  EXPECT_EQ(w.VSCullOut->rowCount(), 1);
  EXPECT_EQ(w.lblUnselected->text(), "Unselected Individuals (1)");
  EXPECT_TRUE(w.cmdAcceptSelect->isEnabled());
}

// The creation window opens on its grid's first cell, current and with the
// focus, so that the first keys typed go into it; so again each time it is
// shown.
TEST(CreateIndividualWindow, OpensOnItsFirstCellWhichTakesWhatIsTyped) {
  Rig rig;
  frmCreateIndividual w(rig.ws, rig.host);
  QTableWidget* grid = w.VSCreateNew;
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), grid);
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 0));
  // Each key to the control that has the focus, as the keyboard sends it.
  const auto press = [](auto key) {
    QWidget* f = QApplication::focusWidget();
    ASSERT_TRUE(f);
    QTest::keyClick(f, key);
    QApplication::processEvents();
  };
  press('H');
  press('1');
  press(Qt::Key_Return);
  EXPECT_EQ(grid->item(0, kColID)->text(), "H1");
  EXPECT_EQ(rig.ws.creation().rows[0].cells[kColID], "H1");

  // Left elsewhere before it goes, it opens on the first cell again.
  grid->setCurrentCell(3, kColBirth);
  w.cmdCancel->setFocus();
  w.hide();
  w.show();
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 0));
  EXPECT_EQ(w.focusWidget(), grid);
}

// The creation window checks each entry as its cell is to take it. A Birth
// Year of 0 is taken; a refused entry says why and stays in its editor as
// typed, whether Enter, Tab or a click on another cell was to take it, and
// Create creates nothing until it is put right.
TEST(CreateIndividualWindow, ARefusedEntryStaysInItsCellAsTyped) {
  Rig rig;
  frmCreateIndividual w(rig.ws, rig.host);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTableWidget* grid = w.VSCreateNew;
  const QModelIndex birth = grid->model()->index(0, kColBirth);
  auto editorOf = [&] { return qobject_cast<QLineEdit*>(grid->indexWidget(birth)); };
  auto type = [&](const QString& text) {
    grid->setCurrentIndex(birth);
    grid->edit(birth);
    QLineEdit* e = editorOf();
    EXPECT_TRUE(e);
    if (!e) return e;
    e->selectAll();
    QTest::keyClicks(e, text);
    return e;
  };

  QTest::keyClick(type("0"), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(rig.host.msgs.shown.empty()) << rig.host.msgs.shown.front();
  EXPECT_EQ(editorOf(), nullptr);
  EXPECT_EQ(grid->item(0, kColBirth)->text(), "0");
  EXPECT_EQ(rig.ws.creation().rows[0].cells[kColBirth], "0");

  grid->item(0, kColID)->setText("H1");
  const struct {
    const char* what;
    std::function<void(QLineEdit*)> take;
  } ways[] = {
      {"Enter", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Return); }},
      {"Tab", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Tab); }},
      {"a click on another cell", [&](QLineEdit*) {
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->model()->index(2, kColID)).center());
       }},
      {"Create", [&](QLineEdit*) { QTest::mouseClick(w.cmdCreate, Qt::LeftButton); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    rig.host.msgs.shown.clear();
    QLineEdit* e = type("abc");
    ASSERT_TRUE(e);
    way.take(e);
    QApplication::processEvents();
    EXPECT_EQ(rig.host.msgs.shown, std::vector<std::string>{kNumberMessage});
    QLineEdit* open = editorOf();
    ASSERT_TRUE(open) << "the cell is still in editing";
    EXPECT_EQ(open->text(), "abc");
    EXPECT_EQ(grid->currentIndex(), birth);
    EXPECT_EQ(grid->item(0, kColBirth)->text(), "0");
    EXPECT_EQ(rig.ws.creation().rows[0].cells[kColBirth], "0");
    EXPECT_EQ(rig.ws.selection().createdCount, 0);
    QTest::keyClick(open, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(editorOf(), nullptr);
  }
}

TEST(KinFinder, ReadsTheValueOfTheTwoChosenAnimalsFromTheGrid) {
  QTableWidget grid(3, 3);
  const char* cells[3][3] = {{"", "A", "BU"}, {"A", "0.5000", "0.1250"}, {"BU", "0.1250", "0.5313"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) grid.setItem(r, c, new QTableWidgetItem(cells[r][c]));
  frmKinFinder f;
  f.fill(&grid);
  EXPECT_EQ(f.listInd1->count(), 2);
  EXPECT_EQ(f.listInd2->item(1)->text(), "BU");
  EXPECT_EQ(f.lblKinFound->text(), "Kinship = 0.5000");
  f.listInd2->setCurrentRow(1);
  EXPECT_EQ(f.lblKinFound->text(), "Kinship = 0.1250");
  f.listInd1->setCurrentRow(1);
  EXPECT_EQ(f.lblKinFound->text(), "Kinship = 0.5313");
}

TEST(GridSort, ByLabelAlternatesAndKeepsColours) {
  QTableWidget g(4, 2);
  const char* ids[] = {"10", "9", "abc", "100"};
  for (int r = 0; r < 4; ++r) {
    g.setItem(r, 0, new QTableWidgetItem(ids[r]));
    g.setItem(r, 1, new QTableWidgetItem(QString::number(r)));
  }
  g.item(1, 0)->setForeground(QColor(255, 0, 0));
  QLabel label("Studbook #"), indicator;
  label.setProperty("Tag", "0");
  g.setCurrentCell(3, 1);
  gridsort::SortByLabel(&g, &label, 0, &indicator);
  // Numbers by value before texts; the row's colour goes with it.
  EXPECT_EQ(g.item(0, 0)->text(), "9");
  EXPECT_EQ(g.item(0, 0)->foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(g.item(0, 1)->text(), "1");
  EXPECT_EQ(g.item(3, 0)->text(), "abc");
  EXPECT_EQ(label.property("Tag").toString(), "1");
  EXPECT_EQ(indicator.text(), "Currently sorted by Studbook #.");
  EXPECT_EQ(g.currentRow(), 0);
  EXPECT_EQ(g.selectionMode(), QAbstractItemView::ExtendedSelection);
  gridsort::SortByLabel(&g, &label, 0, &indicator);
  EXPECT_EQ(g.item(0, 0)->text(), "abc");
  EXPECT_EQ(label.property("Tag").toString(), "2");

  // A grid without rows is left alone.
  QTableWidget empty(0, 2);
  gridsort::SortByLabel(&empty, &label, 0, &indicator);
  EXPECT_EQ(label.property("Tag").toString(), "2");
}

TEST(GridSort, ByHeaderChoosesTheOrderFromTheFirstAndLastRows) {
  QTableWidget g(3, 1);
  g.setHorizontalHeaderLabels({"mk"});
  const char* v[] = {"0.1", "0.3", "0.2"};
  for (int r = 0; r < 3; ++r) g.setItem(r, 0, new QTableWidgetItem(v[r]));
  g.setCurrentCell(2, 0);
  QLabel indicator;
  // "0.1" below "0.2": descending.
  gridsort::SortByHeader(&g, 0, true, &indicator);
  EXPECT_EQ(g.item(0, 0)->text(), "0.3");
  EXPECT_EQ(g.item(2, 0)->text(), "0.1");
  EXPECT_EQ(g.currentRow(), 2);
  EXPECT_EQ(indicator.text(), "Currently sorted by mk");
  gridsort::SortByHeader(&g, 0, false, nullptr);
  EXPECT_EQ(g.item(0, 0)->text(), "0.1");
}
