// The report viewer in the main window: its start document, its two size
// buttons, its hover help, and the report document saved and loaded for
// the project.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFragment>

#include "reports/ReportDocument.h"
#include "reports/ReportInserter.h"
#include "reports/ReportsInstall.h"
#include "reports/frmViewer.h"
#include "rtf.h"
#include "shell/MDIForm1.h"
#include "shell/frmPVW.h"
#include "testsupport.h"
#include "textio.h"

namespace {

class SilentMessages : public kw::Messages {
 public:
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    asked.push_back(text);
    return Answer::No;
  }
  std::vector<std::string> shown, asked;
};

struct Main {
  Main() {
    main.setMessages(&messages);
    main.setEndProgram([] {});
    reports::installReports(main);
    main.show();
    QApplication::processEvents();
  }
  frmViewer* viewer() { return qobject_cast<frmViewer*>(main.window("frmViewer")); }
  MDIForm1 main;
  SilentMessages messages;
};

void moveMouseOver(QWidget* w) {
  QPointF local(w->width() / 2.0, w->height() / 2.0);
  QMouseEvent e(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void click(QWidget* w) {
  QPointF local(w->width() / 2.0, w->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, local, w->mapToGlobal(local), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, local, w->mapToGlobal(local), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

TEST(Viewer, StartsWithTheProductNameAndCustomizedReport) {
  QTextEdit box;
  frmViewer::fillStartDocument(&box);
  QTextBlock first = box.document()->begin();
  QTextBlock second = first.next();
  EXPECT_EQ(first.text(), "Kinward");
  EXPECT_EQ(second.text(), "Customized report");
  EXPECT_FALSE(second.next().isValid());
  const QTextCharFormat a = first.begin().fragment().charFormat();
  const QTextCharFormat b = second.begin().fragment().charFormat();
  EXPECT_EQ(a.fontFamilies().toStringList(), QStringList{"Times New Roman"});
  EXPECT_EQ(a.fontPointSize(), 16);
  EXPECT_TRUE(a.fontItalic());
  EXPECT_EQ(b.fontFamilies().toStringList(), QStringList{"Times New Roman"});
  EXPECT_EQ(b.fontPointSize(), 12);
  EXPECT_FALSE(b.fontItalic());
}

TEST(Viewer, IsAFramelessChildWithItsControlsByName) {
  Main m;
  frmViewer* v = m.viewer();
  ASSERT_NE(v, nullptr);
  auto* sub = qobject_cast<QMdiSubWindow*>(v->parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->windowFlags() & Qt::FramelessWindowHint);
  for (const char* name : {"lblBar", "rtfReport", "imgFullScreenBttn", "imgSmallerBttn"})
    EXPECT_NE(v->findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(v->lblBar->text(), "Kinward Clipboard");
  // Both size buttons share one place, whole inside the title strip at its
  // right end, never over the report box.
  for (QWidget* b : {static_cast<QWidget*>(v->imgFullScreenBttn), static_cast<QWidget*>(v->imgSmallerBttn)}) {
    EXPECT_EQ(b->geometry(), QRect(v->width() - 105 - 4, 1, 105, 27));
    EXPECT_TRUE(v->lblBar->geometry().contains(b->geometry()));
    EXPECT_LT(b->geometry().bottom(), v->rtfReport->y());
  }
}

TEST(Viewer, FullScreenThenSmallerReturnsToTheNormalLayout) {
  Main m;
  frmViewer* v = m.viewer();
  v->frame()->show();
  m.main.fitReportViewer();
  QApplication::processEvents();
  const QRect normal = v->frame()->geometry();
  const QRect box = v->rtfReport->geometry();
  const QRect bar = v->lblBar->geometry();
  const QPoint place = v->imgFullScreenBttn->pos();
  EXPECT_EQ(place, QPoint(v->width() - 105 - 4, 1));
  EXPECT_TRUE(bar.contains(v->imgFullScreenBttn->geometry()));
  EXPECT_LT(v->imgFullScreenBttn->geometry().bottom(), box.top());

  click(v->imgFullScreenBttn);
  // The whole client area, and not beyond it, where the button would be cut off.
  EXPECT_EQ(v->frame()->geometry(), QRect(QPoint(0, 0), m.main.mdiArea()->viewport()->size()));
  EXPECT_TRUE(v->imgFullScreenBttn->isHidden());
  EXPECT_FALSE(v->imgSmallerBttn->isHidden());
  EXPECT_EQ(m.main.project().viewerState, "maximized");
  // The box keeps its corner and its margins, so it grows with the window;
  // the strip spans the enlarged window, and the button stays inside it at
  // its right end.
  const QRect grown = v->rtfReport->geometry();
  EXPECT_EQ(grown.topLeft(), box.topLeft());
  EXPECT_GT(grown.width(), box.width());
  EXPECT_GT(grown.height(), box.height());
  EXPECT_EQ(v->width() - grown.right(), normal.width() - box.right());
  EXPECT_EQ(v->height() - grown.bottom(), normal.height() - box.bottom());
  EXPECT_EQ(v->lblBar->geometry(), QRect(bar.topLeft(), QSize(v->width(), bar.height())));
  EXPECT_EQ(v->imgSmallerBttn->pos(), QPoint(v->width() - 105 - 4, 1));
  EXPECT_TRUE(v->lblBar->geometry().contains(v->imgSmallerBttn->geometry()));

  // A smaller main window refits the full-screen window, and the box
  // follows it with the same margins.
  m.main.resize(m.main.width() - 120, m.main.height() - 90);
  QApplication::processEvents();
  EXPECT_EQ(v->frame()->geometry(), QRect(QPoint(0, 0), m.main.mdiArea()->viewport()->size()));
  EXPECT_EQ(v->width() - v->rtfReport->geometry().right(), normal.width() - box.right());
  EXPECT_EQ(v->height() - v->rtfReport->geometry().bottom(), normal.height() - box.bottom());
  m.main.resize(m.main.width() + 120, m.main.height() + 90);
  QApplication::processEvents();
  m.main.fitReportViewer();
  QApplication::processEvents();

  click(v->imgSmallerBttn);
  EXPECT_EQ(v->frame()->geometry(), normal);
  EXPECT_EQ(v->rtfReport->geometry(), box);
  EXPECT_FALSE(v->imgFullScreenBttn->isHidden());
  EXPECT_EQ(m.main.project().viewerState, "normal");
  EXPECT_EQ(v->lblBar->geometry(), bar);
  for (QWidget* b : {static_cast<QWidget*>(v->imgFullScreenBttn), static_cast<QWidget*>(v->imgSmallerBttn)})
    EXPECT_EQ(b->pos(), place);
  // The full-screen button is the one in front again.
  EXPECT_EQ(v->childAt(v->imgFullScreenBttn->geometry().center()), v->imgFullScreenBttn);
}

// Opening a project fits the viewer before the tool bar appears; the fit must
// be the one the shown tool bar gives, so that the viewer's bottom never sits
// under the status strip.
TEST(Viewer, FittedTheSameWhetherTheToolBarIsShownYet) {
  Main m;
  frmViewer* v = m.viewer();
  v->frame()->show();
  m.main.picToolBar->hide();   // as start-up leaves it
  QApplication::processEvents();
  m.main.fitReportViewer();
  const QRect hidden = v->frame()->geometry();
  m.main.showProjectCommands();
  QApplication::processEvents();
  m.main.fitReportViewer();
  EXPECT_EQ(v->frame()->geometry(), hidden);
  QWidget* client = m.main.mdiArea()->viewport();
  EXPECT_LE(v->frame()->geometry().bottom(), client->height() - 1);
}

// Every window of the program opens inside the main window's client area,
// whatever the main window's size.
TEST(Viewer, DialogsOpenInsideTheClientArea) {
  Main m;
  for (QSize size : {QSize(1280, 1024), QSize(700, 500)}) {
    m.main.resize(size);
    QApplication::processEvents();
    QWidget* client = m.main.mdiArea()->viewport();
    const QRect area(client->mapToGlobal(QPoint(0, 0)), client->size());
    QWidget dialog(&m.main, Qt::Dialog);
    dialog.resize(400, 300);
    dialog.show();
    EXPECT_TRUE(area.contains(dialog.frameGeometry()))
        << size.width() << " " << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
    QWidget tall(&m.main, Qt::Dialog);
    tall.resize(300, size.height() + 100);
    tall.show();
    EXPECT_GE(tall.frameGeometry().top(), area.top());
    EXPECT_GE(tall.frameGeometry().left(), area.left());
  }
}

// The client area in the main window's coordinates, and whether a control
// of a window in it is seen whole there.
QRect clientArea(MDIForm1& main) {
  QWidget* client = main.mdiArea()->viewport();
  return QRect(client->mapTo(&main, QPoint(0, 0)), client->size());
}
bool seenWhole(MDIForm1& main, QWidget* w) {
  return w->isVisibleTo(&main) &&
         clientArea(main).contains(QRect(w->mapTo(&main, QPoint(0, 0)), w->size()));
}

const QSize kFrames[] = {QSize(800, 600), QSize(1024, 768), QSize(1600, 1000)};

// The viewer hidden while the frame changes size, the viewer on show while
// it does, and full screen: its title strip and size buttons are seen whole.
TEST(Viewer, FitsTheClientAreaWheneverShownAndResized) {
  Main m;
  m.main.showProjectCommands();
  frmViewer* v = m.viewer();
  for (QSize frame : kFrames) {
    SCOPED_TRACE(frame.width());
    m.main.toolbarClick("ssClipboard");
    m.main.resize(frame + QSize(300, 200));
    QApplication::processEvents();
    m.main.switchView("genes");
    m.main.resize(frame);
    QApplication::processEvents();
    m.main.toolbarClick("ssClipboard");
    QApplication::processEvents();
    EXPECT_TRUE(seenWhole(m.main, v->imgFullScreenBttn));
    EXPECT_TRUE(seenWhole(m.main, v->lblBar));
    EXPECT_TRUE(clientArea(m.main).contains(QRect(v->mapTo(&m.main, QPoint(0, 0)), v->size())));

    m.main.resize(frame - QSize(100, 50));
    QApplication::processEvents();
    EXPECT_TRUE(seenWhole(m.main, v->imgFullScreenBttn));

    click(v->imgFullScreenBttn);
    EXPECT_TRUE(seenWhole(m.main, v->imgSmallerBttn));
    // Full screen stays full screen when the frame changes size, and when
    // the view is left and entered again.
    m.main.resize(frame);
    QApplication::processEvents();
    EXPECT_EQ(v->frame()->geometry(), QRect(QPoint(0, 0), m.main.mdiArea()->viewport()->size()));
    EXPECT_TRUE(seenWhole(m.main, v->imgSmallerBttn));
    m.main.switchView("genes");
    m.main.resize(frame - QSize(100, 50));
    QApplication::processEvents();
    m.main.toolbarClick("ssClipboard");
    QApplication::processEvents();
    EXPECT_EQ(v->frame()->geometry(), QRect(QPoint(0, 0), m.main.mdiArea()->viewport()->size()));
    EXPECT_TRUE(seenWhole(m.main, v->imgSmallerBttn));
    click(v->imgSmallerBttn);
  }
}

TEST(Viewer, TheOverviewPanelStandsBesideItOnceAProjectIsOpen) {
  Main m;
  m.main.showProjectCommands();
  m.main.toolbarClick("ssClipboard");
  QApplication::processEvents();
  QWidget* panel = m.main.window("frmPVW", false);
  EXPECT_FALSE(panel && panel->isVisibleTo(&m.main)) << "no project, no panel";

  m.main.project().state.projectName = "loris";
  m.main.project().labels[kw::OverviewLabel::lblGD].caption = "0.951";
  for (QSize frame : kFrames) {
    SCOPED_TRACE(frame.width());
    m.main.resize(frame);
    QApplication::processEvents();
    m.main.switchView("genes");
    m.main.toolbarClick("ssClipboard");
    QApplication::processEvents();
    auto* pvw = qobject_cast<frmPVW*>(m.main.window("frmPVW", false));
    ASSERT_NE(pvw, nullptr);
    EXPECT_TRUE(seenWhole(m.main, pvw));
    // It shows the project's values as they are now.
    EXPECT_EQ(pvw->lblGD->text(), "0.951");
    frmViewer* v = m.viewer();
    const QRect viewer(v->mapTo(&m.main, QPoint(0, 0)), v->size());
    const QRect beside(pvw->mapTo(&m.main, QPoint(0, 0)), pvw->size());
    EXPECT_FALSE(viewer.intersects(beside));
    EXPECT_LT(viewer.right(), beside.left());
    EXPECT_TRUE(seenWhole(m.main, v->imgFullScreenBttn));
    // Its descriptors read whole and can be clicked.
    for (QLabel* d : pvw->findChildren<QLabel*>()) {
      if (!d->objectName().endsWith("Label")) continue;
      EXPECT_TRUE(seenWhole(m.main, d)) << d->objectName().toStdString();
    }
  }
  // Leaving the report view hides both.
  m.main.switchView("genes");
  EXPECT_FALSE(m.main.window("frmPVW", false)->isVisibleTo(&m.main));
  EXPECT_FALSE(m.viewer()->isVisibleTo(&m.main));
}

// Tab types a tab into the report, as into any text; Ctrl+Tab hands the
// focus on from it, as from a text on this desktop, round the windows on
// show (the overview panel's descriptors) and the tool bar, and
// Ctrl+Shift+Tab hands it back to the title strip's button.
TEST(Viewer, CtrlTabLeavesTheReportForTheToolBarAndTabComesBack) {
  Main m;
  m.main.project().state.projectName = "loris";
  m.main.showProjectCommands();
  m.main.toolbarClick("ssClipboard");
  QApplication::processEvents();
  m.main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m.main));
  QTextEdit* report = m.viewer()->rtfReport;
  report->setFocus();
  const QString before = report->toPlainText();
  QTest::keyClick(report, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), report);
  const QString typed = report->toPlainText();
  EXPECT_EQ(typed.count('\t'), before.count('\t') + 1);

  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QWidget* reached;
  };
  // The overview panel's descriptors beside the report, top to bottom, then
  // the tool bar.
  std::vector<Step> steps;
  for (const char* d : {"lblNLabel", "lblLamHistLabel", "lblGenTimeLabel", "lblAgeDistLabel", "lblGDLabel",
                        "lblInbreedingLabel", "lblImportanceLabel", "lblNeLabel", "lblMKLabel", "lblLamDesiredLabel",
                        "lblPopObjLabel", "lblBirthsNeededLabel", "lblRecommendLabel"})
    steps.push_back({Qt::Key_Tab, steps.empty() ? Qt::ControlModifier : Qt::NoModifier, m.main.findChild<QWidget*>(d)});
  const Step rest[] = {
      {Qt::Key_Tab, {}, m.main.ssClipboard},
      {Qt::Key_Tab, {}, m.main.ssGenetics},
      {Qt::Key_Tab, {}, m.main.ssGoals},
      // The title strip's button, above the report.
      {Qt::Key_Tab, {}, m.viewer()->imgFullScreenBttn},
      {Qt::Key_Tab, {}, report},
      {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, m.viewer()->imgFullScreenBttn},
      {Qt::Key_Backtab, {}, m.main.ssGoals},
      {Qt::Key_Tab, {}, m.viewer()->imgFullScreenBttn},
      {Qt::Key_Tab, {}, report},
      {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, m.viewer()->imgFullScreenBttn},
  };
  steps.insert(steps.end(), std::begin(rest), std::end(rest));
  for (const Step& step : steps) {
    QTest::keyClick(QApplication::focusWidget(), step.key, step.mods);
    QWidget* now = QApplication::focusWidget();
    EXPECT_EQ(now, step.reached) << (now ? now->objectName().toStdString() : "(none)");
  }
  EXPECT_EQ(report->toPlainText(), typed);
}

TEST(Viewer, HoverHelp) {
  Main m;
  frmViewer* v = m.viewer();
  struct Case {
    QWidget* over;
    const char* text;
  } cases[] = {
      {v->imgFullScreenBttn, "Click here to make this data window fill the whole screen."},
      {v->imgSmallerBttn, "Click here to return this data window to its original size."},
      {v->rtfReport->viewport(),
       "This is the report for the current project.  You can send data to this report by right "
       "clicking on a graphic, table, etc..."},
      {v, "Move the mouse around and help or instructions will appear here!"},
  };
  for (const Case& k : cases) {
    moveMouseOver(k.over);
    EXPECT_EQ(m.main.lblHelp->text().toStdString(), k.text);
  }
}

TEST(Viewer, SendToReportReachesTheViewersDocument) {
  Main m;
  ASSERT_TRUE(SendToReport(QString("appended"), 3, nullptr, 0, -1));
  EXPECT_EQ(m.viewer()->rtfReport->toPlainText(), "Kinward\nCustomized report\nappended");
}

TEST(ReportDocument, SavedAndLoadedThroughTheProjectsSession) {
  Main m;
  kwtest::TempDir dir;
  kw::ReportWorkspace* report = m.main.session().workspaces().report;
  ASSERT_NE(report, nullptr);
  ASSERT_TRUE(SendToReport(QString("Gene diversity\t0.95"), 3, nullptr, 0, -1));
  m.main.project().state.projectName = "okapi";
  m.main.project().state.projectFolder = dir.path();
  const std::string path = dir.file("okapi.rtf");
  ASSERT_TRUE(m.main.session().saveProject(path, kw::ProjectSession::SaveTarget::Report));
  const std::string saved = kwtest::readBytes(path);
  EXPECT_EQ(saved.rfind("{\\rtf1", 0), 0u);

  frmViewer::fillStartDocument(m.viewer()->rtfReport);
  kw::Result loaded = report->load(path);
  ASSERT_TRUE(loaded) << loaded.message;
  EXPECT_EQ(m.viewer()->rtfReport->toPlainText(), "Kinward\nCustomized report\nGene diversity\t0.95");
  // Saved again unchanged, the file is the same.
  kw::Result saved2 = report->save(path);
  ASSERT_TRUE(saved2) << saved2.message;
  EXPECT_EQ(kwtest::readBytes(path), saved);
}

// What a keeper can type or paste into the report comes back as it was
// after the project's report is saved and loaded again: control characters
// (which RTF text cannot hold as bytes), characters of every script, RTF's
// own special characters, line breaks, and an emptied report.
TEST(ReportDocument, WhatIsTypedIntoTheReportReadsBackAsItWas) {
  struct Case {
    const char* what;
    QString typed;
  } cases[] = {
      {"control characters", QString("a") + QChar(0x01) + "b" + QChar(0x0B) + "c" + QChar(0x1A) + "d"},
      {"null, escape and delete", QString("x") + QChar(0x00) + QChar(0x1B) + QChar(0x7F) + "y"},
      {"Western European letters", QString::fromUtf8("Café Zürich ß ÿ")},
      {"the code page's own: euro and quotes", QString::fromUtf8("€ „x“ – …")},
      {"beyond the code page", QString::fromUtf8("ŵ Ωμέγα 北京 Ā")},
      {"beyond the basic plane", QString::fromUtf8("😀 𝔸")},
      {"RTF's own characters", "{\\par} \\'41 \\u65?"},
      {"tabs, blanks and a non-breaking blank", QString("\t lead  ") + QChar(0x00A0) + "trail \t"},
      {"a line break and paragraphs", QString("one") + QChar(0x2028) + "two\nthree\n\nfive"},
      {"nothing at all", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Main m;
    kwtest::TempDir dir;
    QTextEdit* box = m.viewer()->rtfReport;
    box->selectAll();
    box->textCursor().removeSelectedText();
    QApplication::clipboard()->setText(k.typed);
    box->paste();
    const QString before = box->document()->toRawText();
    ASSERT_EQ(before, QString(k.typed).replace(u'\n', QChar::ParagraphSeparator));
    m.main.project().state.projectName = "okapi";
    m.main.project().state.projectFolder = dir.path();
    const std::string path = dir.file("okapi.rtf");
    ASSERT_TRUE(m.main.session().saveProject(path, kw::ProjectSession::SaveTarget::Report));
    frmViewer::fillStartDocument(box);
    kw::Result loaded = m.main.session().workspaces().report->load(path);
    ASSERT_TRUE(loaded) << loaded.message;
    EXPECT_EQ(m.viewer()->rtfReport->document()->toRawText(), before);
    EXPECT_TRUE(m.messages.shown.empty());
  }
}

TEST(ReportDocument, AFailedLoadKeepsTheReportAndAReportNeverOverwritesAProjectFile) {
  Main m;
  kwtest::TempDir dir;
  kw::ReportWorkspace* report = m.main.session().workspaces().report;
  const std::string notRtf = dir.write("notes.rtf", "plain words");
  const std::string project = dir.write("okapi.kwf", "okapi\r\n1.201\r\n");
  EXPECT_FALSE(report->load(notRtf));
  EXPECT_FALSE(report->load(dir.file("missing.rtf")));
  EXPECT_EQ(m.viewer()->rtfReport->toPlainText(), "Kinward\nCustomized report");

  EXPECT_FALSE(report->save(project));
  EXPECT_EQ(kwtest::readBytes(project), "okapi\r\n1.201\r\n");
}

}  // namespace
