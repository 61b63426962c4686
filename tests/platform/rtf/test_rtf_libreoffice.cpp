// A report as we save it must open in another word processor: LibreOffice,
// run headless, converts it to PDF, and the PDF must hold the report's text
// and its picture; a graph sent to the report must show there as a picture.
// Skipped where LibreOffice is not installed.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>
#include <map>
#include <vector>

#include "rtf.h"
#include "testsupport.h"
#include "textio.h"

#ifdef KW_WITH_REPORTS
#include <QTextEdit>

#include "graph.h"
#include "reports/ReportInserter.h"
#endif

namespace {

struct Outcome {
  bool ok = false;
  QString out;
};

Outcome run(const QString& program, const QStringList& args, int timeoutMs = 180000) {
  QProcess p;
  p.start(program, args);
  Outcome r;
  if (!p.waitForStarted(10000)) return r;
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(5000);
    return r;
  }
  r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  return r;
}

TEST(RtfInLibreOffice, TheReportKeepsItsTextAndPictureThereAndBack) {
  const QString soffice = QStandardPaths::findExecutable("soffice");
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  const QString pdfimages = QStandardPaths::findExecutable("pdfimages");
  if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  ASSERT_FALSE(pdftotext.isEmpty()) << "poppler-utils (pdftotext) is missing";
  ASSERT_FALSE(pdfimages.isEmpty()) << "poppler-utils (pdfimages) is missing";

  QTextDocument doc;
  QTextCursor c(&doc);
  QTextCharFormat title;
  title.setFontFamilies({"Times New Roman"});
  title.setFontPointSize(16);
  title.setFontItalic(true);
  c.insertText("Kinward", title);
  c.insertBlock();
  QTextCharFormat body;
  body.setFontFamilies({"Arial"});
  body.setFontPointSize(10);
  c.insertText(QString::fromUtf8("Gene diversity\t0.9512 {kept} a\\b Kühn"), body);
  c.insertBlock();
  QImage img(96, 64, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter(&img).fillRect(10, 10, 40, 30, QColor(200, 30, 30));
  QTextImageFormat pic;
  pic.setName(rtf::addImage(doc, img));
  c.insertImage(pic);

  kwtest::TempDir dir;
  const QString folder = QString::fromStdString(dir.path());
  ASSERT_TRUE(textio::atomicReplace(dir.file("report.rtf"), rtf::write(doc).toStdString()));

  // A profile of its own, so that a running LibreOffice or another test
  // cannot interfere.
  const Outcome convert = run(soffice, {"-env:UserInstallation=file://" + folder + "/profile",
                                    "--headless", "--convert-to", "pdf", "--outdir", folder,
                                    folder + "/report.rtf"});
  ASSERT_TRUE(convert.ok) << "LibreOffice did not convert the report";
  const QString pdf = folder + "/report.pdf";

  const Outcome text = run(pdftotext, {"-enc", "UTF-8", pdf, "-"});
  ASSERT_TRUE(text.ok);
  EXPECT_TRUE(text.out.contains("Kinward")) << text.out.toStdString();
  EXPECT_TRUE(text.out.contains("Gene diversity")) << text.out.toStdString();
  EXPECT_TRUE(text.out.contains("0.9512 {kept} a\\b")) << text.out.toStdString();
  EXPECT_TRUE(text.out.contains(QString::fromUtf8("Kühn"))) << text.out.toStdString();

  // pdfimages -list: two header lines, then one line per image with its
  // width and height in the fourth and fifth columns.
  const Outcome images = run(pdfimages, {"-list", pdf});
  ASSERT_TRUE(images.ok);
  bool found = false;
  for (const QString& line : images.out.split('\n').mid(2)) {
    const QStringList cols = line.simplified().split(' ');
    if (cols.size() > 4 && cols[3] == "96" && cols[4] == "64") found = true;
  }
  EXPECT_TRUE(found) << images.out.toStdString();

  // And back: LibreOffice's own RTF of the report reads with its text and
  // its picture.
  const Outcome again = run(soffice, {"-env:UserInstallation=file://" + folder + "/profile",
                                      "--headless", "--convert-to", "rtf", "--outdir",
                                      folder + "/lo", folder + "/report.rtf"});
  ASSERT_TRUE(again.ok) << "LibreOffice did not write the report as RTF";
  QTextDocument back;
  QString error;
  rtf::ReadReport report;
  ASSERT_TRUE(rtf::readFile(folder + "/lo/report.rtf", back, &error, &report)) << error.toStdString();
  EXPECT_TRUE(back.toPlainText().contains("Kinward"));
  EXPECT_TRUE(back.toPlainText().contains(QString::fromUtf8("Gene diversity\t0.9512 {kept} a\\b Kühn")))
      << back.toPlainText().toStdString();
  EXPECT_EQ(report.pictures, 1);
  EXPECT_EQ(report.placeholders, 0);
}

#ifdef KW_WITH_REPORTS
// The pictures pdfimages lists in a PDF, as "width x height" and the
// resolution they are shown at.
struct PdfPicture {
  QString size;
  int ppi = 0;
};
std::vector<PdfPicture> pdfPictures(const QString& pdfimages, const QString& pdf) {
  const Outcome images = run(pdfimages, {"-list", pdf});
  std::vector<PdfPicture> pictures;
  if (!images.ok) return pictures;
  for (const QString& line : images.out.split('\n').mid(2)) {
    const QStringList cols = line.simplified().split(' ');
    if (cols.size() > 12) pictures.push_back({cols[3] + "x" + cols[4], cols[12].toInt()});
  }
  return pictures;
}

TEST(RtfInLibreOffice, AGraphSentToTheReportShowsThereAsAPicture) {
  const QString soffice = QStandardPaths::findExecutable("soffice");
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  const QString pdfimages = QStandardPaths::findExecutable("pdfimages");
  if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  ASSERT_FALSE(pdfimages.isEmpty()) << "poppler-utils (pdfimages) is missing";

  QTextEdit report;
  report.setPlainText("Census of the living population");
  reports::setReportLocator([&report] { return &report; });
  graph::Control census;
  graph::Graph& g = census.settings();
  g.graphTitle = "Census";
  g.leftTitle = "Animals";
  g.bottomTitle = "Year";
  g.setNumSets(2);
  g.setNumPoints(4);
  for (int s = 1; s <= 2; ++s) {
    g.setThisSet(s);
    g.setLegendText(s == 1 ? "Males" : "Females");
    for (int p = 1; p <= 4; ++p) g.setValue(p, 10 * s + p);
  }
  census.setDrawMode(graph::kDraw);
  const bool sent = SendToReport(reports::ReportSource(census), reports::kGraph, nullptr, 0, -1);
  reports::setReportLocator({});
  ASSERT_TRUE(sent);

  kwtest::TempDir dir;
  const QString folder = QString::fromStdString(dir.path());
  ASSERT_TRUE(textio::atomicReplace(dir.file("report.rtf"), rtf::write(*report.document()).toStdString()));
  const Outcome convert = run(soffice, {"-env:UserInstallation=file://" + folder + "/profile",
                                    "--headless", "--convert-to", "pdf", "--outdir", folder,
                                    folder + "/report.rtf"});
  ASSERT_TRUE(convert.ok) << "LibreOffice did not convert the report";
  const QString pdf = folder + "/report.pdf";
  // The graph's picture, drawn at twice the report's size for print.
  const QString size = QString("%1x%2").arg(2 * reports::kReportGraphWidth).arg(2 * reports::kReportGraphHeight);
  const std::vector<PdfPicture> pictures = pdfPictures(pdfimages, pdf);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].size, size);
  // Shown at the report's size: twice the pixels at twice the screen's 96.
  EXPECT_NEAR(pictures[0].ppi, 192, 8);
  if (!pdftotext.isEmpty()) {
    const Outcome text = run(pdftotext, {"-enc", "UTF-8", pdf, "-"});
    EXPECT_TRUE(text.out.contains("Census of the living population")) << text.out.toStdString();
  }
}

// A table sent to the report keeps its columns in another word processor:
// in the PDF LibreOffice makes of the saved report, the cells of a column
// begin at one place on every row.
TEST(RtfInLibreOffice, ATableSentToTheReportKeepsItsColumns) {
  const QString soffice = QStandardPaths::findExecutable("soffice");
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  ASSERT_FALSE(pdftotext.isEmpty()) << "poppler-utils (pdftotext) is missing";

  struct Cells : reports::GridSource {
    std::vector<std::vector<QString>> cells = {
        {"Studbook", "Sex", "Kinship"}, {"1", "Female", "0.0123"}, {"1024", "M", "0.5"}};
    int rows() const override { return 3; }
    int cols() const override { return 3; }
    QString textMatrix(int r, int c) const override { return cells[size_t(r)][size_t(c)]; }
  } grid;
  QTextEdit report;
  report.setPlainText("Founders");
  reports::setReportLocator([&report] { return &report; });
  const bool sent = SendToReport(reports::ReportSource(grid), reports::kVSGrid, nullptr, 0, -1);
  reports::setReportLocator({});
  ASSERT_TRUE(sent);

  kwtest::TempDir dir;
  const QString folder = QString::fromStdString(dir.path());
  ASSERT_TRUE(textio::atomicReplace(dir.file("report.rtf"), rtf::write(*report.document()).toStdString()));
  const Outcome convert = run(soffice, {"-env:UserInstallation=file://" + folder + "/profile",
                                    "--headless", "--convert-to", "pdf", "--outdir", folder,
                                    folder + "/report.rtf"});
  ASSERT_TRUE(convert.ok) << "LibreOffice did not convert the report";
  const Outcome words = run(pdftotext, {"-bbox", folder + "/report.pdf", "-"});
  ASSERT_TRUE(words.ok);

  // Each word with its left edge, rows told apart by their top edge.
  std::map<int, std::vector<std::pair<double, QString>>> rows;
  const QRegularExpression re(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  for (auto it = re.globalMatch(words.out); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    rows[qRound(m.captured(2).toDouble())].emplace_back(m.captured(1).toDouble(), m.captured(3));
  }
  std::vector<std::vector<std::pair<double, QString>>> table;
  for (auto& [top, row] : rows)
    if (row.size() == 3) table.push_back(row);
  ASSERT_EQ(table.size(), 3u) << words.out.toStdString();
  EXPECT_EQ(table[0][0].second, "&quot;Studbook&quot;");
  EXPECT_EQ(table[2][0].second, "1024");
  for (size_t c = 0; c < 3; ++c)
    for (size_t r = 1; r < 3; ++r)
      EXPECT_NEAR(table[r][c].first, table[0][c].first, 0.5)
          << "column " << c << ": " << table[r][c].second.toStdString() << " under "
          << table[0][c].second.toStdString();
}
#endif

}  // namespace
