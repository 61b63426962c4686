// The save-as window: asks for the folder and name of the project file or
// the report and saves it there. A project file written there makes the
// chosen folder and name the project's; a save that fails, or a report
// saved through it, leaves the project's folder and name as they were.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "shell/DialogStack.h"

class MDIForm1;
class QLabel;
class QLineEdit;
class QPushButton;
namespace kw {
class DriveList;
class FileList;
class FolderList;
}  // namespace kw

class frmSaveFileAs : public QWidget, public StackedWindow {
  Q_OBJECT
 public:
  // Shows the window and returns at once; the saving happens on "Save".
  // pattern: "*.kwf" saves the project file, "*.rtf" the report. endFlag
  // True ends the program when the window unloads. onClosed runs when the
  // window has closed, with true when it saved.
  static frmSaveFileAs* ShowFileSave(MDIForm1& main, const QString& description,
                                     const QString& pattern, const QString& defaultName,
                                     const QString& folder, bool endFlag,
                                     std::function<void(bool saved)> onClosed = {});

  // How the program ends for the end flag; tests replace it.
  static inline std::function<void(MDIForm1&)> endProgram;
  // Opens the window that makes a folder below the given one, pseudo-modal
  // above this one, and tells `made` of the deepest folder it made.
  using CreateFolder = std::function<void(QWidget* parent, const QString& below,
                                          std::function<void(const QString& made)> made)>;
  // The Create Folder window its opener gives it; unset, a plain name box
  // serves.
  CreateFolder createFolder;
  // Set by its opener after ShowFileSave: the reason a chosen path is
  // refused, or "" to take it. A refused path is named in a message and
  // the window stays open.
  std::function<std::string(const std::string& path)> refusal;

  frmSaveFileAs(MDIForm1& main, QWidget* parent = nullptr);

  kw::DriveList* Drive1;
  kw::FolderList* Dir1;
  kw::FileList* File1;
  QLabel* lblsaveas;
  QLineEdit* txtFileName;
  QLabel* lblPattern;
  QLineEdit* txtFileType;
  QPushButton* cmdCreateFolder;
  QPushButton* cmdSave;
  QPushButton* cmdCancel;

  void saveClick();
  void cancelClick();

  // StackedWindow
  std::string stackCaption() const override { return "Save File As"; }
  void showInFront() override;
  void bringForward() override;
  bool belongsTo(const StackedWindow& lower) const override;
  void closeWithOwner() override;

 protected:
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void unload();
  MDIForm1& main_;
  bool endFlag_ = false;
  std::function<void(bool)> onClosed_;
  bool saved_ = false;
  // Where the project's working files were when the window was shown.
  std::string filesFolder_, filesName_;
};
