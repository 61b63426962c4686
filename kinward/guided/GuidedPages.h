// The pages of guided mode. Their text is kept readable in
// resources/help/guided.txt and carried inside the program; each start of
// guided mode writes them as Rich Text to <program folder>/extras, where the
// strip's pane reads them and the program's close deletes them.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

namespace kw {

struct GuidedPageText {
  QString title;
  std::vector<QString> lines;  // paragraphs; "- " starts a bullet
};

// The pages of a source in that format, in order. Lines starting "#" are
// notes; a line "= Title" starts a page.
std::vector<GuidedPageText> parseGuidedPages(const QString& source);

// The pages the program carries.
const std::vector<GuidedPageText>& guidedPages();

// Page k (1 to 22) as Rich Text; empty for a page the program does not carry.
QByteArray wizardPageRtf(int k);

// Writes pages 1 to 22 to <programFolder>/extras/wiz001.rtf ... wiz022.rtf,
// replacing each file whole, and stops at the first that cannot be written.
// The extras folder is not created: it comes with the program. Shows
// nothing; returns the number of pages written.
int WriteWizardPages(const std::string& programFolder);

}  // namespace kw
