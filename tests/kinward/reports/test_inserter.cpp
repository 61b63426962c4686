// SendToReport: every kind appends at the end of the report, begins with a
// line feed, and changes nothing already there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextEdit>
#include <QTextFragment>
#include <QUrl>

#include "reports/ReportInserter.h"
#include "rtf.h"

namespace {

class Cells : public reports::GridSource {
 public:
  Cells(std::vector<std::vector<QString>> cells, int cols)
      : cells_(std::move(cells)), cols_(cols) {}
  int rows() const override { return int(cells_.size()); }
  int cols() const override { return cols_; }
  QString textMatrix(int r, int c) const override { return cells_.at(r).at(c); }

 private:
  std::vector<std::vector<QString>> cells_;
  int cols_;
};

// A report box holding "Start" at 12 points, found by the inserters.
struct Report {
  Report() {
    QTextCharFormat f;
    f.setFontPointSize(12);
    QTextCursor c(box.document());
    c.insertText("Start", f);
    reports::setReportLocator([this] { return &box; });
  }
  ~Report() { reports::setReportLocator({}); }
  QString text() const { return box.document()->toPlainText(); }
  int pictures() const {
    int n = 0;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) ++n;
    return n;
  }
  QTextEdit box;
};

QImage picture() {
  QImage img(30, 20, QImage::Format_RGB32);
  img.fill(QColor(10, 120, 200));
  return img;
}

TEST(SendToReport, EachKindAppendsAfterALineFeed) {
  const Cells grid({{"A", "1"}, {"", "2"}}, 2);
  QLabel window("a window to capture");
  window.resize(120, 40);
  struct Case {
    const char* what;
    reports::ReportSource source;
    std::int16_t kind;
    QWidget* window;
    std::int16_t rows;
    bool result;
    QString text;     // the document's text afterwards
    int pictures;
  } cases[] = {
      {"a text", QString("Gene diversity 0.95"), 3, nullptr, 0, true, "Start\nGene diversity 0.95", 0},
      {"a grid", grid, 2, nullptr, 0, true, "Start\nA\t1\t\n\t2\t\n", 0},
      // Each cell as the custom grid's form writes it, a tab between cells.
      {"the custom grid form", grid, 4, nullptr, 0, true, "Start\n\"A\"  \t1  \n\"\"  \t2  \n", 0},
      {"the custom grid, first row", grid, 4, nullptr, 1, true, "Start\n\"A\"  \t1  \n", 0},
      {"the custom grid, rows beyond the grid", grid, 4, nullptr, 3, false, "Start", 0},
      {"a graph picture", picture(), 1, nullptr, 0, true, "Start\n\uFFFC", 1},
      {"a window picture", reports::ReportSource(), 99, &window, 0, true, "Start\n\uFFFC", 1},
      {"a window picture without a window", reports::ReportSource(), 99, nullptr, 0, false, "Start", 0},
      {"a text as a grid", QString("x"), 2, nullptr, 0, false, "Start", 0},
      {"kind 0", QString("x"), 0, nullptr, 0, false, "Start", 0},
      {"kind 5", QString("x"), 5, nullptr, 0, false, "Start", 0},
      {"kind 100", QString("x"), 100, nullptr, 0, false, "Start", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Report r;
    EXPECT_EQ(SendToReport(k.source, k.kind, k.window, k.rows, -1), k.result);
    EXPECT_EQ(r.text().toStdString(), k.text.toStdString());
    EXPECT_EQ(r.pictures(), k.pictures);
  }
}

TEST(SendToReport, TwoInsertsNeverShareALineAndAGridLeavesAnEmptyLine) {
  Report r;
  const Cells grid({{"a"}}, 1);
  ASSERT_TRUE(SendToReport(grid, 2, nullptr, 0, -1));
  ASSERT_TRUE(SendToReport(QString("next"), 3, nullptr, 0, -1));
  EXPECT_EQ(r.text(), "Start\na\t\n\nnext");
  // The caret stands after the last insert.
  EXPECT_EQ(r.box.textCursor().position(), r.box.document()->characterCount() - 1);
}

TEST(SendToReport, ALineEndOfTheCallerIsOneLineEnd) {
  Report r;
  ASSERT_TRUE(SendToReport(QString("one\r\ntwo\rthree"), 3, nullptr, 0, -1));
  EXPECT_EQ(r.text(), "Start\none\ntwo\nthree");
}

TEST(SendToReport, FontSizes) {
  struct Case {
    std::int16_t size;
    double expected;
  } cases[] = {{-1, 12}, {0, 12}, {9, 9}, {20, 20}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.size);
    Report r;
    ASSERT_TRUE(SendToReport(QString("x"), 3, nullptr, 0, k.size));
    QTextCursor c(r.box.document());
    c.movePosition(QTextCursor::End);
    EXPECT_EQ(c.charFormat().fontPointSize(), k.expected);
    // What was there keeps its size; the caret goes back to the old size.
    QTextCursor first(r.box.document());
    first.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(first.charFormat().fontPointSize(), 12);
    EXPECT_EQ(r.box.currentCharFormat().fontPointSize(), 12);
  }
}

// Where each tab-separated cell of a paragraph begins, as the report lays
// it out.
std::vector<qreal> cellStarts(QTextDocument* doc, const QTextBlock& b) {
  doc->documentLayout()->blockBoundingRect(b);
  const QTextLayout* l = b.layout();
  if (!l || l->lineCount() != 1) return {};   // a row is one line
  const QTextLine line = l->lineAt(0);
  std::vector<qreal> xs{line.cursorToX(0)};
  const QString t = b.text();
  for (int i = 0; i < t.size(); ++i)
    if (t[i] == u'\t') xs.push_back(line.cursorToX(i + 1));
  return xs;
}

TEST(SendToReport, TablesLineUpInColumns) {
  // Cells far wider and far narrower than a default tab's width.
  const Cells grid({{"Studbook number", "Sex", "Mean kinship"}, {"1", "Female", "0.0123"},
                    {"1024", "M", "0.5"}},
                   3);
  struct Case {
    const char* what;
    reports::ReportSource source;
    std::int16_t kind;
    std::int16_t fontSize;
  } cases[] = {
      {"a grid", grid, 2, -1},
      {"the custom grid form", grid, 4, -1},
      // The two mate lists side by side, the longer one alone at the end.
      {"a text in columns", QString("Studbook number\tSex\t\tStudbook number\tSex\t\n"
                                    "1\tFemale\t\t1024\tM\t\n"
                                    "\t\t\t77\tFemale\t\n"),
       3, 8},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Report r;
    ASSERT_TRUE(SendToReport(k.source, k.kind, nullptr, 0, k.fontSize));
    QTextDocument* doc = r.box.document();
    // Wide enough that no row wraps; laid out as the viewer shows it.
    doc->setTextWidth(2000);
    doc->size();
    std::vector<std::vector<qreal>> rows;
    for (QTextBlock b = doc->begin().next(); b.isValid(); b = b.next())
      if (!b.text().isEmpty()) rows.push_back(cellStarts(doc, b));
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_FALSE(rows[0].empty());
    for (size_t row = 1; row < rows.size(); ++row) {
      ASSERT_EQ(rows[row].size(), rows[0].size());
      for (size_t c = 0; c < rows[0].size(); ++c) EXPECT_EQ(rows[row][c], rows[0][c]) << "row " << row << " cell " << c;
    }
    // Each column begins after the widest cell before it ends.
    for (size_t c = 1; c < rows[0].size(); ++c) EXPECT_GT(rows[0][c], rows[0][c - 1]);
    // What was there before keeps its format.
    EXPECT_TRUE(doc->begin().blockFormat().tabPositions().isEmpty());
  }
}

TEST(SendToReport, PicturesLandAtTheEndAndStayOnTheClipboard) {
  Report r;
  QLabel window("captured");
  window.resize(80, 30);
  ASSERT_TRUE(SendToReport(reports::ReportSource(), 99, &window, 0, -1));
  const QImage clip = QApplication::clipboard()->image();
  EXPECT_EQ(clip.size(), window.grab().toImage().size());

  ASSERT_TRUE(SendToReport(picture(), 1, nullptr, 0, -1));
  EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(30, 20));
  EXPECT_EQ(r.text(), "Start\n\uFFFC\n\uFFFC");
  // The picture is in the document and is saved as one.
  EXPECT_EQ(rtf::write(*r.box.document()).count("\\pngblip"), 2);

  // A text after a picture is text.
  ASSERT_TRUE(SendToReport(QString("after"), 3, nullptr, 0, -1));
  EXPECT_EQ(r.text(), "Start\n\uFFFC\n\uFFFC\nafter");
  EXPECT_EQ(r.pictures(), 2);
}

TEST(SendToReport, WithoutAReportNothingIsInserted) {
  reports::setReportLocator({});
  EXPECT_FALSE(SendToReport(QString("x"), 3, nullptr, 0, -1));
}

TEST(Placing, AddsTheEdgesOfTheEnclosingWidgets) {
  QWidget outer, inner(&outer);
  outer.move(100, 50);
  inner.move(7, 9);
  EXPECT_EQ(AddLefts(5, {&inner, &outer}), 112);
  EXPECT_EQ(AddTops(5, {&inner, &outer}), 64);
  EXPECT_EQ(AddLefts(5, {}), 5);
}

}  // namespace
