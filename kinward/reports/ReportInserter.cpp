#include "reports/ReportInserter.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render.h"
#include "rtf.h"

namespace reports {

namespace {

std::function<QTextEdit*()>& locator() {
  static std::function<QTextEdit*()> l;
  return l;
}

// Moves the report's caret to the end, after what was appended, as typing
// there would leave it.
void caretToEnd(QTextEdit* report) {
  QTextCursor caret = report->textCursor();
  caret.movePosition(QTextCursor::End);
  report->setTextCursor(caret);
}

// The format new text takes at the end: that of the last character, but
// never a picture's.
QTextCharFormat endFormat(const QTextCursor& end) {
  QTextCharFormat f = end.charFormat();
  for (int p : {int(QTextFormat::ObjectType), int(QTextFormat::ImageName),
                int(QTextFormat::ImageWidth), int(QTextFormat::ImageHeight)})
    f.clearProperty(p);
  return f;
}

double pointsAt(const QTextCharFormat& f, const QTextDocument& doc) {
  if (f.fontPointSize() > 0) return f.fontPointSize();
  return doc.defaultFont().pointSizeF();
}

// Tab stops that set a text's tab-separated cells in columns: each column
// as wide as its widest cell in the font, and a gap before the next one.
// Nothing for a text without tabs.
QList<QTextOption::Tab> columnStops(const QString& text, const QFont& font) {
  const QFontMetricsF fm(font);
  std::vector<qreal> widest;
  for (const QString& line : text.split(u'\n')) {
    const QStringList cells = line.split(u'\t');
    // The last piece is followed by no tab: it needs no stop.
    for (qsizetype c = 0; c + 1 < cells.size(); ++c) {
      if (widest.size() <= size_t(c)) widest.resize(size_t(c) + 1, 0);
      // Blanks that end a cell stand in the gap: a table that already
      // keeps its cells apart with blanks grows no wider for them.
      QString cell = cells[c];
      while (cell.endsWith(u' ')) cell.chop(1);
      widest[size_t(c)] = std::max(widest[size_t(c)], fm.horizontalAdvance(cell));
    }
  }
  const qreal gap = fm.horizontalAdvance(QStringLiteral("nn"));
  QList<QTextOption::Tab> stops;
  qreal x = 0;
  // Whole pixels, so that a report saved and read again keeps them exactly.
  for (qreal w : widest) {
    x = std::ceil(x + w + gap);
    stops.append(QTextOption::Tab(x, QTextOption::LeftTab));
  }
  return stops;
}

}  // namespace

void setReportLocator(std::function<QTextEdit*()> l) { locator() = std::move(l); }

QTextEdit* reportBox() { return locator() ? locator()() : nullptr; }

bool appendText(QTextEdit* report, const QString& text, int fontSize) {
  if (!report) return false;
  // A carriage return with its line feed is one line end, as in the
  // callers' texts; QTextCursor would make two paragraphs of it.
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');

  QTextDocument* doc = report->document();
  QTextCursor end(doc);
  end.movePosition(QTextCursor::End);
  QTextCharFormat f = endFormat(end);
  int remembered = 0;
  if (fontSize > 0) {
    remembered = qRound(pointsAt(f, *doc));
    f.setFontPointSize(fontSize);
  }
  end.beginEditBlock();
  const int first = end.block().blockNumber() + 1;
  end.insertText(u'\n' + t, f);
  if (t.contains(u'\t')) {
    // A table: its rows keep their columns, on screen and in the saved
    // report, whatever the widths of the cells.
    const QList<QTextOption::Tab> stops = columnStops(t, f.font().resolve(doc->defaultFont()));
    for (QTextBlock b = doc->findBlockByNumber(first); b.isValid(); b = b.next()) {
      QTextCursor row(b);
      QTextBlockFormat bf = b.blockFormat();
      bf.setTabPositions(stops);
      row.setBlockFormat(bf);
    }
  }
  end.endEditBlock();
  caretToEnd(report);
  if (remembered > 0) {
    QTextCharFormat caret = report->currentCharFormat();
    caret.setFontPointSize(remembered);
    report->setCurrentCharFormat(caret);
  }
  return true;
}

bool appendPicture(QTextEdit* report, const QImage& picture) {
  QClipboard* clip = QGuiApplication::clipboard();
  clip->clear();
  if (!report) return false;
  QTextDocument* doc = report->document();
  QTextCursor end(doc);
  end.movePosition(QTextCursor::End);
  const QTextCharFormat f = endFormat(end);
  end.beginEditBlock();
  end.insertText(QStringLiteral("\n"), f);
  if (!picture.isNull()) {
    clip->setImage(picture);
    QTextImageFormat img;
    img.setName(rtf::addImage(*doc, picture));
    // Shown at its size on the screen it was taken from.
    const qreal ratio = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1.0;
    img.setWidth(picture.width() / ratio);
    img.setHeight(picture.height() / ratio);
    end.insertImage(img);
  }
  end.endEditBlock();
  caretToEnd(report);
  return true;
}

}  // namespace reports

using namespace reports;

bool ReportGraph(const QImage& graph, QTextEdit* report) { return appendPicture(report, graph); }

bool ReportGraph(graph::Control& graph, QTextEdit* report) {
  graph::Graph& g = graph.settings();
  const int background = g.background;
  g.background = graph::kWhite;
  graph.setDrawMode(graph::kDraw);
  const QImage picture =
      graph::picture(graph.drawn(), QSize(kReportGraphWidth, kReportGraphHeight), 2.0);
  g.background = background;
  graph.setDrawMode(graph::kDraw);
  return appendPicture(report, picture);
}

bool ReportGrid(const GridSource* grid, QTextEdit* report, std::int16_t fontSize) {
  if (!grid || !report) return false;
  const std::optional<QString> t = gridText(*grid);
  return t && appendText(report, *t, fontSize);
}

bool ReportText(const QString& text, QTextEdit* report, std::int16_t fontSize) {
  return appendText(report, text, fontSize);
}

bool ReportVSGrid(const GridSource* grid, QTextEdit* report, std::int16_t rowCount,
                  std::int16_t fontSize) {
  if (!grid || !report) return false;
  // In columns: the cells as the grid's text has them, a tab between them.
  const std::optional<QString> t = vsGridColumns(*grid, rowCount);
  return t && appendText(report, *t, fontSize);
}

bool ReportWindow(QWidget* window, QTextEdit* report) {
  if (!window) {
    QGuiApplication::clipboard()->clear();
    return false;
  }
  // The window's own pixels, drawn by itself: never what another program
  // shows over it.
  return appendPicture(report, window->grab().toImage());
}

bool SendToReport(const ReportSource& source, std::int16_t kind, QWidget* window,
                  std::int16_t rowCount, std::int16_t fontSize) {
  // The viewer need not be shown for an insert: the document is written
  // directly, not through the keyboard focus.
  QTextEdit* report = reportBox();
  const auto* text = std::get_if<QString>(&source.value);
  const auto* grid = std::get_if<const GridSource*>(&source.value);
  const auto* graph = std::get_if<QImage>(&source.value);
  const auto* control = std::get_if<graph::Control*>(&source.value);
  switch (kind) {
    case kGraph:
      if (control && *control) return ReportGraph(**control, report);
      return graph && ReportGraph(*graph, report);
    case kGrid: return grid && ReportGrid(*grid, report, fontSize);
    case kText: return text && ReportText(*text, report, fontSize);
    case kVSGrid: return grid && ReportVSGrid(*grid, report, rowCount, fontSize);
    case kWindow: return ReportWindow(window, report);
    default: return false;
  }
}

int AddLefts(int x, std::initializer_list<const QWidget*> objects) {
  for (const QWidget* w : objects)
    if (w) x += w->x();
  return x;
}

int AddTops(int y, std::initializer_list<const QWidget*> objects) {
  for (const QWidget* w : objects)
    if (w) y += w->y();
  return y;
}
