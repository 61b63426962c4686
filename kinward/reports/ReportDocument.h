// The report document as the project's shell sees it: saved beside the
// project as Rich Text and loaded back when a project is opened, whatever
// viewer window holds it at the time.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "shell/Workspaces.h"

class QTextEdit;

namespace reports {

class ReportDocument : public kw::ReportWorkspace {
 public:
  // box: the report box of the viewer, loading the viewer when needed.
  explicit ReportDocument(std::function<QTextEdit*()> box) : box_(std::move(box)) {}

  // Writes the whole document to path as Rich Text, replacing the file
  // atomically. A project file's name (".kwf") is refused.
  kw::Result save(const std::string& path) override;
  // Reads path into a fresh document and puts it in the box only when the
  // whole file was read; on failure the report stays as it was.
  kw::Result load(const std::string& path) override;

 private:
  std::function<QTextEdit*()> box_;
};

// The same two steps on a given box.
bool saveReport(QTextEdit* box, const std::string& path, std::string* error);
bool loadReport(QTextEdit* box, const std::string& path, std::string* error);

}  // namespace reports
