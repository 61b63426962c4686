#include "genetics/EngineConsole.h"

#include <QFontDatabase>
#include <QVBoxLayout>

namespace genetics {

namespace {
// The engine prints a line per percent and per ten iterations; the last
// few hundred are all anyone reads.
constexpr int kKeptLines = 500;
}  // namespace

// A tool window: a window of another kind that comes up closes the menu the
// keeper has open, and the engine starts while the keeper goes on working
// (a menu opened as an analysis starts again closed by itself).
EngineConsole::EngineConsole(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("EngineConsole");
  setWindowTitle("kincalc");
  // Only to be read while the engine runs: the keys stay in the window the
  // keeper was in, which a window taking them and then hidden would lose.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  txtProgress_ = new QPlainTextEdit(this);
  txtProgress_->setObjectName("txtProgress");
  txtProgress_->setReadOnly(true);
  txtProgress_->setMaximumBlockCount(kKeptLines);
  txtProgress_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(txtProgress_);
  resize(560, 320);
}

void EngineConsole::showProgress(const std::string& line) {
  if (!isVisible()) {
    txtProgress_->clear();
    show();
  }
  // The engine's bytes are single-byte text.
  txtProgress_->appendPlainText(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
}

void EngineConsole::endProgress() { hide(); }

}  // namespace genetics
