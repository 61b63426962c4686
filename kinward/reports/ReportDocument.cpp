#include "reports/ReportDocument.h"

#include <QTextDocument>
#include <QTextEdit>

#include "rtf.h"
#include "textio.h"

namespace reports {

namespace {
// The project file's name: a report written there would destroy the project.
bool isProjectFilePath(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".kwf";
}
}  // namespace

bool saveReport(QTextEdit* box, const std::string& path, std::string* error) {
  if (!box) {
    if (error) *error = "there is no report document";
    return false;
  }
  if (isProjectFilePath(path)) {
    if (error) *error = "a report is never saved over a project file";
    return false;
  }
  const QByteArray bytes = rtf::write(*box->document());
  if (!textio::atomicReplace(path, std::string_view(bytes.constData(), bytes.size()), error))
    return false;
  box->document()->setModified(false);
  return true;
}

bool loadReport(QTextEdit* box, const std::string& path, std::string* error) {
  if (!box) {
    if (error) *error = "there is no report document";
    return false;
  }
  auto* doc = new QTextDocument(box);
  doc->setDefaultFont(box->document()->defaultFont());
  QString why;
  if (!rtf::readFile(QString::fromStdString(path), *doc, &why)) {
    delete doc;
    if (error) *error = why.toStdString();
    return false;
  }
  // The reading built the document step by step; none of those steps is the
  // keeper's, so undo must not take back what the file held.
  doc->clearUndoRedoStacks();
  // The editor deletes the document it replaces when it owns it.
  box->setDocument(doc);
  doc->setModified(false);
  return true;
}

kw::Result ReportDocument::save(const std::string& path) {
  std::string error;
  if (!saveReport(box_ ? box_() : nullptr, path, &error)) return kw::Result::failure(error);
  return kw::Result::success();
}

kw::Result ReportDocument::load(const std::string& path) {
  std::string error;
  if (!loadReport(box_ ? box_() : nullptr, path, &error)) return kw::Result::failure(error);
  return kw::Result::success();
}

}  // namespace reports
