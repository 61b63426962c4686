// The window that shows the analysis engine's progress lines while it runs,
// in place of the console window the engine would otherwise have. It appears
// with the first line and goes when the run's marker has been handled.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>

#include "genetics/AnalysisRun.h"

namespace genetics {

class EngineConsole : public QWidget, public GenesRunHost {
 public:
  explicit EngineConsole(QWidget* parent = nullptr);

  // GenesRunHost: only the progress is this window's business.
  void showMessage(const std::string& text) override { (void)text; }
  void showProgress(const std::string& line) override;
  void endProgress() override;

  QPlainTextEdit* txtProgress() const { return txtProgress_; }

 private:
  QPlainTextEdit* txtProgress_;
};

}  // namespace genetics
