/*
 * Reads guided mode's page text from a Qt resource, parses it once into pages that each have a
 * title and a list of lines, and turns one page at a time into Rich Text for the strip's pane.
 * guidedPages keeps the parsed pages for the life of the process. wizardPageRtf builds each page
 * from that cache, and WriteWizardPages calls it for pages 1 upward, stopping at the first page it
 * cannot produce or write.
 */
#include "guided/GuidedPages.h"

#include <QFile>
#include <QFont>
#include <QRegularExpression>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "guided/GuidedSteps.h"
#include "rtf.h"
#include "textio.h"

static void registerGuidedResources() {
  // The lambda runs Q_INIT_RESOURCE on the first call only; every later call finds the static
  // already set and does nothing.
  static bool done = [] {
    Q_INIT_RESOURCE(guided);
    return true;
  }();
  (void)done;
}

namespace kw {

// Worked example: "= Intro", "# note", "", "Hello", "- a" gives one page titled "Intro" with the
// lines "Hello" and "- a". Lines before the first "= " line are dropped because there is no page
// yet to hold them.
std::vector<GuidedPageText> parseGuidedPages(const QString& source) {
  std::vector<GuidedPageText> pages;
  for (const QString& raw : source.split(QLatin1Char('\n'))) {
    // The line is trimmed before any test, so an indented "#" is still a note and an indented "= "
    // still starts a page, while "=Title" with no space is body text.
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1String("= "))) {
      pages.push_back({line.mid(2).trimmed(), {}});
      continue;
    }
    if (line.isEmpty() || pages.empty()) continue;
    pages.back().lines.push_back(line);
  }
  return pages;
}

const std::vector<GuidedPageText>& guidedPages() {
  static const std::vector<GuidedPageText> pages = [] {
    registerGuidedResources();
    QFile f(QStringLiteral(":/guided/guided.txt"));
    // An unreadable resource gives an empty list, so wizardPageRtf returns empty for every k and
    // WriteWizardPages writes nothing and returns 0.
    if (!f.open(QIODevice::ReadOnly)) return std::vector<GuidedPageText>{};
    return parseGuidedPages(QString::fromUtf8(f.readAll()));
  }();
  return pages;
}

namespace {

// The help document's look: Arial 10 pt, the title 12 pt bold in navy.
void addRuns(QTextCursor& c, const QString& text, const QTextCharFormat& plain) {
  QTextCharFormat bold = plain;
  bold.setFontWeight(QFont::Bold);
  // Odd-numbered parts lie between a pair of "**" markers and are set bold. For example, "a **b**
  // c" splits into "a ", "b", " c", and only "b" is bold. An unpaired marker makes the rest of the
  // line bold.
  const QStringList parts = text.split(QStringLiteral("**"));
  for (int i = 0; i < parts.size(); ++i)
    if (!parts[i].isEmpty()) c.insertText(parts[i], i % 2 ? bold : plain);
}

}  // namespace

QByteArray wizardPageRtf(int k) {
  const auto& pages = guidedPages();
  // k counts from 1. A page past either the pages carried or kGuidedSteps gives an empty array,
  // which is how the caller detects the end.
  if (k < 1 || k > static_cast<int>(pages.size()) || k > kGuidedSteps) return {};
  const GuidedPageText& page = pages[static_cast<std::size_t>(k - 1)];

  QTextDocument doc;
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(10);
  doc.setDefaultFont(font);
  QTextCharFormat plain;
  plain.setFontFamilies({QStringLiteral("Arial")});
  plain.setFontPointSize(10);
  QTextCharFormat title = plain;
  title.setFontPointSize(12);
  title.setFontWeight(QFont::Bold);
  title.setForeground(QColor(0, 0, 128));

  QTextCursor c(&doc);
  // The title fills the document's first block. Each line after it opens a new block with a
  // 4-point bottom margin.
  c.setCharFormat(title);
  c.insertText(page.title, title);
  QTextBlockFormat spaced;
  spaced.setBottomMargin(4);
  for (const QString& line : page.lines) {
    c.insertBlock(spaced, plain);
    if (line.startsWith(QLatin1String("- "))) {
      // A leading "- " is replaced by a bullet and two spaces. Bold runs still apply to the rest
      // of the line.
      c.insertText(QStringLiteral("\u2022  "), plain);
      addRuns(c, line.mid(2), plain);
    } else {
      addRuns(c, line, plain);
    }
  }
  return rtf::write(doc);
}

int WriteWizardPages(const std::string& programFolder) {
  for (int k = 1; k <= kGuidedSteps; ++k) {
    const QByteArray bytes = wizardPageRtf(k);
    // Page k goes to the file for step k - 1, which is wiz00k.rtf. If 15 pages were carried, this
    // returns 15 after writing wiz001 to wiz015.
    if (bytes.isEmpty()) return k - 1;
    if (!textio::atomicReplace(wizardPagePath(programFolder, k - 1), std::string(bytes.constData(),
                                                                                  static_cast<std::size_t>(bytes.size()))))
      return k - 1;
  }
  return kGuidedSteps;
}

}  // namespace kw
