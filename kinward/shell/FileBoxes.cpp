#include "shell/FileBoxes.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>

namespace kw {

namespace {

// The detail view's columns: name, size, type, date modified.
constexpr int kDateColumn = 3;

void prepare(QFileDialog& box) {
  // The program's own box, whatever the desktop offers: its columns are
  // sized here and its questions come from the program.
  box.setOption(QFileDialog::DontUseNativeDialog);
  box.setViewMode(QFileDialog::Detail);
  fitFileBoxColumns(box);
}

}  // namespace

std::string createFileQuestion(const std::string& path) {
  return path + "\nThis file does not exist.\nCreate the file?";
}

bool confirmNewFile(const std::string& path, Messages& messages) {
  if (QFileInfo::exists(QString::fromStdString(path))) return true;
  return messages.ask(createFileQuestion(path), Messages::Buttons::YesNo) == Messages::Answer::Yes;
}

void fitFileBoxColumns(QFileDialog& box) {
  auto* view = box.findChild<QTreeView*>("treeView");
  if (!view) return;
  QHeaderView* header = view->header();
  // The widest date the view can show: the locale's short date and time of a
  // day and hour with two digits each, with room for the sort arrow.
  const QDateTime wide(QDate(2000, 12, 28), QTime(23, 58, 58));
  const QString sample = QLocale().toString(wide, QLocale::ShortFormat);
  const int width = view->fontMetrics().horizontalAdvance(sample) +
                    header->fontMetrics().horizontalAdvance(QStringLiteral("  ")) + 32;
  header->resizeSection(kDateColumn, std::max(header->sectionSize(kDateColumn), width));
}

std::optional<QString> openFileBox(QWidget* parent, const QString& folder, const QString& filter) {
  QFileDialog box(parent, QString(), folder, filter);
  box.setAcceptMode(QFileDialog::AcceptOpen);
  box.setFileMode(QFileDialog::ExistingFile);
  box.setOption(QFileDialog::ReadOnly);
  prepare(box);
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return std::nullopt;
  return box.selectedFiles().first();
}

std::optional<QString> saveFileBox(QWidget* parent, const QString& folder, const QString& name,
                                   const QString& filter, const QString& suffix,
                                   Messages& messages) {
  QFileDialog box(parent, QString(), folder, filter);
  box.setAcceptMode(QFileDialog::AcceptSave);
  box.setFileMode(QFileDialog::AnyFile);
  box.setDefaultSuffix(suffix);
  prepare(box);
  if (!name.isEmpty()) box.selectFile(name);
  // A No to creating the file returns to the box, as the box's own No to
  // overwriting does.
  while (box.exec() == QDialog::Accepted && !box.selectedFiles().isEmpty()) {
    const QString chosen = box.selectedFiles().first();
    if (confirmNewFile(chosen.toStdString(), messages)) return chosen;
  }
  return std::nullopt;
}

}  // namespace kw
