// The help window over the shipped help document and small documents of our
// own, and the glossary window over a small glossary: as a user drives them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "help/FormDef.h"
#include "help/Glossary.h"
#include "glossary_rows.h"
#include "help/HelpInstall.h"
#include "help/frmHelp.h"
#include "shell/MDIForm1.h"
#include "shell/Resources.h"
#include "shell/Helpers.h"
#include "testsupport.h"

namespace {

using helptest::rows;

// A double for the message boxes that keeps every text it is given, shown or asked, in order, so a
// test can compare the exact messages. It answers every question Cancel.
struct Recorded : kw::Messages {
  std::vector<std::string> shown;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    shown.push_back(text);
    return Answer::Cancel;
  }
};

// An RTF document of 10-point paragraphs, each heading given in 12 points.
std::string document(const std::vector<std::string>& headings, const std::string& body) {
  // RTF font sizes are in half points, so \fs20 is the 10-point body and \fs24 below is the
  // 12-point heading.
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
  // Each heading is a bold group closed by its own paragraph mark, then the body and two more
  // paragraph marks. For example, {"One", "Two"} with "Body." gives One, Body., a blank line, Two,
  // Body., a blank line.
  for (const std::string& h : headings) rtf += "{\\fs24\\b " + h + "\\par}" + body + "\\par\\par ";
  return rtf + "}";
}

// Writes the given RTF into a fresh folder as kwhelp.rtf and loads the help window from it. w
// stays null if loading fails, so each test asserts on it before use. Members are destroyed in
// reverse order, so w goes before the messages passed to load and before the folder holding the
// file.
struct HelpWindow {
  explicit HelpWindow(const std::string& rtf) {
    path = dir.write("kwhelp.rtf", rtf);
    w.reset(frmHelp::load(QString::fromStdString(path), messages));
  }
  // The text of column 0 of the given index row. The row must exist.
  QString heading(int row) const { return w->VSIndex->item(row, 0)->text(); }
  kwtest::TempDir dir;
  std::string path;
  Recorded messages;
  std::unique_ptr<frmHelp> w;
};

// Dereferences the resource lookup directly, so the shipped help document must be present in the
// build's resources.
std::string shippedHelp() { return *kw::resourceBytes(kw::kHelpDocument); }

}  // namespace

// ------------------------------------------------------------ the help window

TEST(HelpWindow, TheShippedDocumentIndexesItsNineteenTopicsInOrder) {
  HelpWindow h(shippedHelp());
  ASSERT_NE(h.w, nullptr);
  const std::vector<QString> expected = {
      "Create New Project", "Opening and Saving Projects", "The Main Window", "The Overview Panel",
      "Selecting Animals",
      "Genetic Analysis", "Kinship and Mean Kinship", "Gene Diversity",
      "Founders and Founder Genome Equivalents", "Gene Drop and Allele Retention", "Inbreeding",
      "Effective Population Size", "Pairings and Removals", "Life Tables", "Growth Rate: Lambda and r",
      "Generation Time and Stable Age Distribution", "Projections", "Population Goals", "Family planning"};
  // The counts must agree before the loop below indexes expected[r] by the table's rows.
  ASSERT_EQ(h.w->VSIndex->rowCount(), static_cast<int>(expected.size()));
  for (int r = 0; r < h.w->VSIndex->rowCount(); ++r) EXPECT_EQ(h.heading(r), expected[r]) << r;
  // Every heading stands where its row says: the topics are reachable.
  for (const HelpTopic& t : helpTopics(*h.w->rtfHelp->document()))
    EXPECT_EQ(h.w->rtfHelp->document()->toPlainText().mid(t.position, t.heading.size()), t.heading);
  // Loading the shipped document shows no message at all.
  EXPECT_TRUE(h.messages.shown.empty());
}

TEST(HelpWindow, ChoosingATopicPutsTheCaretOnItsHeading) {
  HelpWindow h(shippedHelp());
  ASSERT_NE(h.w, nullptr);
  h.w->show();
  const auto found = h.w->VSIndex->findItems("Inbreeding", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  // Changing the current cell is what a click on the index does. The window must react by moving
  // the caret to that topic.
  h.w->VSIndex->setCurrentCell(found.front()->row(), 0);
  QTextCursor caret = h.w->rtfHelp->textCursor();
  EXPECT_FALSE(caret.hasSelection());
  // The caret sits at the start of the heading's paragraph with nothing selected.
  EXPECT_TRUE(caret.atBlockStart());
  EXPECT_EQ(caret.block().text(), "Inbreeding");
  // The heading is in sight, at the top of the box.
  const QRect at = h.w->rtfHelp->cursorRect();
  // cursorRect is in viewport coordinates, so this checks that the heading is scrolled into the
  // top third of the visible text.
  EXPECT_GE(at.top(), 0);
  EXPECT_LT(at.top(), h.w->rtfHelp->viewport()->height() / 3);
}

TEST(HelpWindow, ManyHeadingsAreAllRowsButTheIndexStopsGrowingAt21) {
  std::vector<std::string> headings;
  for (int k = 1; k <= 25; ++k) headings.push_back("Topic " + std::to_string(k));
  // The body mixes 8-point (\fs16) and 14-point (\fs28) runs, yet only the 25 headings become
  // rows.
  HelpWindow h(document(headings, "Some {\\fs16 small} and {\\fs28 large} text."));
  ASSERT_NE(h.w, nullptr);
  ASSERT_EQ(h.w->VSIndex->rowCount(), 25);
  EXPECT_EQ(h.heading(24), "Topic 25");
  // The row height of the large index is reused for the two-row window below. This assumes both
  // index tables lay out rows alike.
  const int rowHeight = h.w->VSIndex->rowHeight(0);
  // The index height is rowHeight × min(rows, 21) + 4. With 25 rows that is rowHeight × 21 + 4;
  // with the 2 rows below it is rowHeight × 2 + 4.
  EXPECT_EQ(h.w->indexHeight(), rowHeight * 21 + 4);

  HelpWindow few(document({"One", "Two"}, "Body."));
  ASSERT_NE(few.w, nullptr);
  EXPECT_EQ(few.w->indexHeight(), rowHeight * 2 + 4);
  // A window too low for the index: the index takes the text's height and scrolls.
  h.w->show();
  // Shrinks the window to its minimum height so the 21-row index no longer fits beside the text.
  h.w->resize(h.w->width(), h.w->minimumHeight());
  QApplication::processEvents();
  EXPECT_EQ(h.w->VSIndex->height(), h.w->rtfHelp->height());
  EXPECT_EQ(h.w->VSIndex->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST(HelpWindow, FindMovesThroughTheMatchesThenSaysSoOnceAndStartsAgain) {
  HelpWindow h(document({"Founders"}, "A founder, then FOUNDER again, and cofounders last."));
  ASSERT_NE(h.w, nullptr);
  h.w->show();
  const QString text = h.w->rtfHelp->toPlainText();
  h.w->Text1->setText("founder");
  std::vector<int> found;
  // Four clicks give, in order: 0, the 'Founders' heading matched without regard to case;
  // 'founder,'; 'FOUNDER'; and the match inside 'cofounders'.
  for (int k = 0; k < 4; ++k) {
    h.w->ssFind->click();
    found.push_back(h.w->lastFound());
  }
  const std::vector<int> expected = {0, static_cast<int>(text.indexOf("founder,")),
                                     static_cast<int>(text.indexOf("FOUNDER")),
                                     static_cast<int>(text.indexOf("cofounders")) + 2};
  EXPECT_EQ(found, expected);
  EXPECT_TRUE(h.messages.shown.empty());
  EXPECT_EQ(h.w->rtfHelp->textCursor().selectedText(), "founder");  // a match may lie inside a word
  // A fifth click finds nothing past the last match. It shows the message once and resets
  // lastFound to -1, so the next search starts from the top.
  h.w->ssFind->click();
  EXPECT_EQ(h.messages.shown, std::vector<std::string>{"The search string \"founder\" was not found!"});
  EXPECT_EQ(h.w->lastFound(), -1);
  // Enter in the box searches, from the top again.
  QTest::keyClick(h.w->Text1, Qt::Key_Return);
  // Return in the search box searches from the top again, so the first match at 0 is found.
  EXPECT_EQ(h.w->lastFound(), 0);
  // A word that occurs nowhere says so every time.
  h.w->Text1->setText("kinship");
  h.w->ssFind->click();
  h.w->ssFind->click();
  // One message came from 'founder' and two from 'kinship', one for each click, making 3 in all.
  EXPECT_EQ(h.messages.shown.size(), 3u);
  EXPECT_EQ(h.messages.shown.back(), "The search string \"kinship\" was not found!");
}

TEST(HelpWindow, CloseHidesItKeepingTheIndexAndTheSearchPosition) {
  HelpWindow h(document({"Alpha", "Beta"}, "founder founder"));
  ASSERT_NE(h.w, nullptr);
  h.w->show();
  h.w->Text1->setText("founder");
  h.w->ssFind->click();
  // The position of the first 'founder' in the body, remembered across the hide.
  const int at = h.w->lastFound();
  h.w->ssClose->click();
  EXPECT_FALSE(h.w->isVisible());
  h.w->show();
  EXPECT_EQ(h.w->VSIndex->rowCount(), 2);
  // After being shown again, the search goes on from the remembered match instead of starting
  // over, so it lands further on.
  h.w->ssFind->click();
  EXPECT_GT(h.w->lastFound(), at);
}

TEST(HelpWindow, AMissingOrDamagedDocumentGivesTheMessageAndNoWindow) {
  kwtest::TempDir dir;
  // A file named .rtf whose content is not RTF stands for a damaged document.
  const std::string notRtf = dir.write("plain.rtf", "no rich text here");
  // One case per path: a file that does not exist, then the plain-text file. Each case gets its
  // own recorder, so exactly one message is expected for each.
  for (const std::string& path : {dir.file("missing.rtf"), notRtf}) {
    Recorded messages;
    std::unique_ptr<frmHelp> w(frmHelp::load(QString::fromStdString(path), messages));
    EXPECT_EQ(w, nullptr) << path;
    EXPECT_EQ(messages.shown, std::vector<std::string>{"There was an error opening the help file."});
  }
}

// ------------------------------------------------------------ the glossary window

namespace {

// Builds a two-term glossary database from the "Term:/Search:/definition" source, with entries
// separated by a blank line, then makes the glossary window over it.
struct GlossaryWindow {
  GlossaryWindow() {
    std::string error;
    auto terms = kw::parseGlossarySource(
        "Term: Mean kinship\nSearch: MK\nAverage kinship with the living population, self included.\n\n"
        "Term: Kinship coefficient\nSearch: kinship\nThe probability that two alleles are identical by "
        "descent.\n",
        &error);
    // An EXPECT here records a failure but lets construction finish, so the test goes on to fail
    // where the window is used.
    EXPECT_TRUE(kw::writeGlossaryDatabase(path, terms, &error)) << error;
    w = std::make_unique<FormDef>(glossary, messages);
  }
  kwtest::TempDir dir;
  // Declared after dir and before glossary. Members are initialized in declaration order, and each
  // initializer uses the one before it.
  std::string path = dir.file("gendict.db");
  kw::Glossary glossary{path};
  Recorded messages;
  std::unique_ptr<FormDef> w;
};

}  // namespace

TEST(GlossaryWindow, ATermFromTheListOrADefinitionShowsItsDefinition) {
  GlossaryWindow g;
  // Fills the list from the database and reports whether the database could be used.
  ASSERT_TRUE(g.w->refreshTerms());
  ASSERT_EQ(g.w->DBList1->count(), 2);
  EXPECT_EQ(g.w->windowTitle(), "Gendict");
  // Choosing a term in the list, as a click does.
  QListWidgetItem* mk = g.w->DBList1->item(1);
  ASSERT_EQ(mk->text(), "Mean kinship");
  g.w->DBList1->setCurrentItem(mk);
  EXPECT_EQ(g.w->Text1->text(), "Mean kinship");
  EXPECT_EQ(g.w->Text2->toPlainText(), "Average kinship with the living population, self included.");
  EXPECT_EQ(g.w->DBList1->currentItem()->text(), "Mean kinship");
  EXPECT_TRUE(g.w->isVisible());
  // A word selected in the definition, then "Define term from above definition".
  QTextCursor c = g.w->Text2->document()->find("kinship");
  g.w->Text2->setTextCursor(c);
  g.w->SSCommand1->click();
  EXPECT_EQ(g.w->Text1->text(), "Kinship coefficient");
  EXPECT_EQ(g.w->DBList1->currentItem()->text(), "Kinship coefficient");
  EXPECT_TRUE(g.messages.shown.empty());
  // The "definition" link does the same, by a click or by Return.
  for (bool byKey : {false, true}) {
    // Goes back to Mean kinship first, so the definition box again holds text containing 'kinship'
    // before each attempt.
    g.w->DBList1->setCurrentItem(mk);
    g.w->Text2->setTextCursor(g.w->Text2->document()->find("kinship"));
    if (byKey)
      QTest::keyClick(g.w->lblDefine, Qt::Key_Return);
    else
      QTest::mouseClick(g.w->lblDefine, Qt::LeftButton);
    EXPECT_EQ(g.w->Text1->text(), "Kinship coefficient") << (byKey ? "Return" : "click");
  }
  // The label takes Tab focus, so Return can reach it from the keyboard.
  EXPECT_TRUE(g.w->lblDefine->focusPolicy() & Qt::TabFocus);
  // The second button hides the window.
  g.w->SSCommand2->click();
  EXPECT_FALSE(g.w->isVisible());
}

// The list follows the keeper's hand, mouse or keyboard: whatever becomes its
// chosen term is looked up, once, and a look-up that chooses the term it found
// in the list looks nothing up again.
TEST(GlossaryWindow, EveryChangeOfTheChosenTermLooksItUpOnce) {
  kwtest::TempDir dir;
  const std::string path = dir.file("gendict.db");
  std::string error;
  const auto terms = kw::parseGlossarySource(
      "Term: Age class\nAnimals of one age.\n\n"
      "Term: Age distribution\nHow the animals spread over the age classes.\n\n"
      "Term: Founder\nAn animal from the wild with no known parents in the population.\n\n"
      "Term: Mean kinship\nSearch: MK\nAverage kinship with the living population, self included.\n",
      &error);
  ASSERT_TRUE(kw::writeGlossaryDatabase(path, terms, &error)) << error;
  kw::Glossary glossary(path);
  Recorded messages;
  FormDef w(glossary, messages);
  ASSERT_TRUE(w.refreshTerms());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Each look-up writes its search string as a row of studentsearch. Reading them in "order" gives
  // the log of every look-up made so far.
  const auto searches = [&] { return rows(path, "SELECT srchstring1 FROM studentsearch ORDER BY \"order\""); };
  // Shown and given the focus, the list has chosen nothing: nothing is looked up.
  w.DBList1->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(searches(), std::vector<std::string>{});
  EXPECT_EQ(w.Text1->text(), "");

  // Clicks the centre of the item's rectangle in the list's viewport, as the mouse would.
  const auto clickTerm = [&](int row) {
    const QRect r = w.DBList1->visualItemRect(w.DBList1->item(row));
    QTest::mouseClick(w.DBList1->viewport(), Qt::LeftButton, {}, r.center());
  };
  // Run in this order, the keys depend on the row left by the case before. Page Down from Age
  // class reaches the last of the four terms, and Up from there gives Founder.
  const struct {
    const char* what;
    std::function<void()> act;
    const char* term;  // chosen in the list, and shown with its definition
  } cases[] = {
      {"a click", [&] { clickTerm(0); }, "Age class"},
      {"Down", [&] { QTest::keyClick(w.DBList1, Qt::Key_Down); }, "Age distribution"},
      {"End", [&] { QTest::keyClick(w.DBList1, Qt::Key_End); }, "Mean kinship"},
      {"Home", [&] { QTest::keyClick(w.DBList1, Qt::Key_Home); }, "Age class"},
      {"Page Down", [&] { QTest::keyClick(w.DBList1, Qt::Key_PageDown); }, "Mean kinship"},
      {"Up", [&] { QTest::keyClick(w.DBList1, Qt::Key_Up); }, "Founder"},
      {"Page Up", [&] { QTest::keyClick(w.DBList1, Qt::Key_PageUp); }, "Age class"},
      {"a letter typed", [&] { QTest::keyClicks(w.DBList1, "m"); }, "Mean kinship"},
      {"a click on another term", [&] { clickTerm(2); }, "Founder"},
      {"a click on the term already chosen", [&] { clickTerm(2); }, "Founder"},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    QApplication::processEvents();
    expected.push_back(c.term);
    ASSERT_TRUE(w.DBList1->currentItem());
    EXPECT_EQ(w.DBList1->currentItem()->text().toStdString(), c.term);
    EXPECT_EQ(w.Text1->text().toStdString(), c.term);
    // Indexing terms by the current row works because the list order here matches the source
    // order.
    EXPECT_EQ(w.Text2->toPlainText().toStdString(), terms[size_t(w.DBList1->currentRow())].definition);
    // The whole log is compared each time, so each action must add exactly one row.
    EXPECT_EQ(searches(), expected);
  }
  // A look-up from the definition chooses the term it found in the list, and
  // that choice is not looked up again.
  w.Text2->setPlainText("the MK of an animal");
  QTextCursor c = w.Text2->document()->find("MK");
  w.Text2->setTextCursor(c);
  w.SSCommand1->click();
  expected.push_back("MK");
  EXPECT_EQ(w.DBList1->currentItem()->text(), "Mean kinship");
  EXPECT_EQ(w.Text1->text(), "Mean kinship");
  EXPECT_EQ(searches(), expected);
  EXPECT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.shown);
}

TEST(GlossaryWindow, NothingSelectedNotFoundAndNoDatabaseEachSaySo) {
  GlossaryWindow g;
  g.w->Text2->setPlainText("heterozygosity, and more");
  // Nothing is selected in the definition, which gives the first message.
  g.w->SSCommand1->click();  // nothing selected
  // Spaces and the comma are trimmed, so 'heterozygosity' is looked up and not found. '--' leaves
  // nothing, which gives the same message as an empty selection.
  g.w->lookupWord("  heterozygosity, ");
  g.w->lookupWord("--");
  EXPECT_EQ(g.messages.shown,
            (std::vector<std::string>{"Please select a word or phrase!",
                                      "The word \"heterozygosity\" was not found in the dictionary.",
                                      "Please select a word or phrase!"}));
  // No look-up succeeded, so the window was never shown.
  EXPECT_FALSE(g.w->isVisible());

  kwtest::TempDir empty;
  kw::Glossary missing(empty.file("gendict.db"));
  Recorded messages;
  FormDef w(missing, messages);
  // With no database, refreshTerms fails and shows a message itself. That is why two messages are
  // counted after the look-up below.
  EXPECT_FALSE(w.refreshTerms());
  w.lookupWord("MK");
  ASSERT_EQ(messages.shown.size(), 2u);
  // rfind(text, 0) == 0 is a prefix test: the message begins with this sentence.
  EXPECT_EQ(messages.shown[1].rfind("The glossary cannot be used, so no definitions can be shown.", 0), 0u);
  EXPECT_FALSE(w.isVisible());
}

TEST(GlossaryWindow, TheDefinitionItemLooksUpTheSelectionOfTheActiveWindow) {
  GlossaryWindow g;
  Recorded messages;
  MDIForm1 main;
  main.setMessages(&messages);
  FormDef* def = nullptr;
  // The factory records the window it makes, so the test can reach the glossary window that the
  // command opens.
  main.registerWindow("FormDef", [&] { return def = new FormDef(g.glossary, g.messages, &main); }, false);
  main.show();
  auto* box = new QLineEdit("the MK of an animal");
  box->setObjectName("someView");
  QMdiSubWindow* sub = main.addChild(box);
  sub->show();
  main.mdiArea()->setActiveSubWindow(sub);
  box->setFocus();
  // Nothing selected: the window opens without a look-up.
  help::definitionCommand(main);
  ASSERT_NE(def, nullptr);
  EXPECT_TRUE(def->isVisible());
  EXPECT_EQ(def->Text1->text(), "");
  EXPECT_EQ(def->DBList1->count(), 2);
  def->hide();
  // Characters 4 and 5 of 'the MK of an animal' are 'MK', the search string of Mean kinship.
  box->setSelection(4, 2);
  help::definitionCommand(main);
  EXPECT_TRUE(def->isVisible());
  EXPECT_EQ(def->Text1->text(), "Mean kinship");
  EXPECT_TRUE(g.messages.shown.empty());
}

TEST(GlossaryWindow, AfterAMessageTheGlossaryComesToTheFrontAgain) {
  // A message box gives the activation back to the main window as it
  // closes; this double does the same.
  struct HandsBackTheActivation : Recorded {
    // Must be set before any message is shown, as show dereferences it.
    QWidget* main = nullptr;
    void show(const std::string& text, Icon icon) override {
      Recorded::show(text, icon);
      main->raise();
      main->activateWindow();
    }
  };
  GlossaryWindow g;
  HandsBackTheActivation messages;
  MDIForm1 main;
  messages.main = &main;
  main.setMessages(&messages);
  FormDef* def = nullptr;
  main.registerWindow("FormDef", [&] { return def = new FormDef(g.glossary, messages, &main); }, false);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  // The second case uses the glossary window made by the first, so the order of the cases matters.
  const struct {
    const char* name;
    QString selected;   // in a child window's text box, or empty: in the definition box
    std::string message;
  } cases[] = {
      {"not found, from the Definition item", "the heterozygosity of",
       "The word \"heterozygosity\" was not found in the dictionary."},
      {"nothing to look up, from the definition box", "", "Please select a word or phrase!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.shown.clear();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    if (!c.selected.isEmpty()) {
      auto* box = new QLineEdit(c.selected);
      QMdiSubWindow* sub = main.addChild(box);
      sub->show();
      main.mdiArea()->setActiveSubWindow(sub);
      box->setFocus();
      // Fourteen characters from 4 select 'heterozygosity' in 'the heterozygosity of'.
      box->setSelection(4, 14);
      help::definitionCommand(main);
    } else {
      ASSERT_NE(def, nullptr);
      def->Text2->setPlainText("Average kinship");
      def->SSCommand1->click();
    }
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(messages.shown, std::vector<std::string>{c.message});
    EXPECT_TRUE(def->isVisible());
    // Waits up to 2000 ms for the glossary window, not the main window, to be active after the
    // message.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == def; }, 2000));
  }
}

// ------------------------------------------------------------ in the main window

namespace {

// A program folder with the small glossary, or without any.
struct ProgramFolder {
  explicit ProgramFolder(bool withGlossary) {
    // Without the glossary the folder stays empty, and no gendict.db is ever written to it.
    if (!withGlossary) return;
    std::string error;
    auto terms = kw::parseGlossarySource("Term: Mean kinship\nSearch: MK\nAverage kinship, self included.\n", &error);
    EXPECT_TRUE(kw::writeGlossaryDatabase(dir.file("gendict.db"), terms, &error)) << error;
  }
  kwtest::TempDir dir;
};

// A child window whose text box holds a selection.
QLineEdit* selectInChild(MDIForm1& main, const QString& text, int from, int length) {
  // Adds a child window holding a text box, makes it the active one, focuses the box and selects
  // length characters from from. The box is returned for the caller.
  auto* box = new QLineEdit(text);
  QMdiSubWindow* sub = main.addChild(box);
  sub->show();
  main.mdiArea()->setActiveSubWindow(sub);
  box->setFocus();
  box->setSelection(from, length);
  return box;
}

}  // namespace

TEST(HelpInMainWindow, StartWritesTheHelpLoadsItsWindowHiddenAndTheMenuItemsShowThem) {
  ProgramFolder folder(true);
  Recorded messages;
  MDIForm1 main;
  main.setMessages(&messages);
  // Writes help/kwhelp.rtf under the given folder and loads the help window without showing it.
  help::installHelp(main, folder.dir.path());
  EXPECT_TRUE(kw::FileExists(folder.dir.file("help/kwhelp.rtf")));
  auto* h = qobject_cast<frmHelp*>(main.window("frmHelp", false));
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(h->isVisible());
  // The same 19 topics as the shipped document indexed above.
  EXPECT_EQ(h->VSIndex->rowCount(), 19);
  main.resize(1280, 1024);
  main.show();
  main.menuItem("menuHelpFile")->trigger();
  EXPECT_TRUE(h->isVisible());
  // It opens over the main window's client area, not wherever the screen's
  // middle happens to be.
  QWidget* client = main.mdiArea()->viewport();
  // The client area in global coordinates, from the viewport's origin and size. The help window's
  // whole frame must lie inside it.
  const QRect area(client->mapToGlobal(QPoint(0, 0)), client->size());
  EXPECT_TRUE(area.contains(h->frameGeometry())) << h->frameGeometry().x() << "," << h->frameGeometry().y();

  // Opens the glossary before the Definition item is used. It is closed again at the end of the
  // test.
  EXPECT_TRUE(main.glossaryCalls().open());
  selectInChild(main, "the MK of an animal", 4, 2);
  main.menuItem("menuDefinition")->trigger();
  auto* def = qobject_cast<FormDef*>(main.window("FormDef", false));
  ASSERT_NE(def, nullptr);
  EXPECT_TRUE(def->isVisible());
  EXPECT_EQ(def->Text1->text(), "Mean kinship");
  EXPECT_TRUE(messages.shown.empty());
  main.glossaryCalls().close();
}

TEST(HelpInMainWindow, WithoutAGlossaryTheDefinitionItemSaysSoAndHelpStillWorks) {
  ProgramFolder folder(false);
  Recorded messages;
  MDIForm1 main;
  main.setMessages(&messages);
  help::installHelp(main, folder.dir.path());
  main.show();
  // Opening fails without gendict.db, yet the main window carries on.
  EXPECT_FALSE(main.glossaryCalls().open());  // project set-up goes on without it
  selectInChild(main, "the MK of an animal", 4, 2);
  main.menuItem("menuDefinition")->trigger();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].rfind("The glossary cannot be used, so no definitions can be shown.", 0), 0u);
  // The glossary window exists but stays hidden after the message.
  EXPECT_FALSE(main.window("FormDef")->isVisible());
  // The failed attempt does not create an empty database in the folder.
  EXPECT_FALSE(kw::FileExists(folder.dir.file("gendict.db")));
  main.menuItem("menuHelpFile")->trigger();
  // The help window loads from the written file with or without the glossary.
  EXPECT_TRUE(main.window("frmHelp", false)->isVisible());
}
