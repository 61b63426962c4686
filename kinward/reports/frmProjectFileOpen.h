// The project-open window: opens a project file and readies the main window
// for work on it. From the start screen it opens the sample project
// <program folder>/Projects/okapi/okapi.kwf at once; from the File menu it
// shows its lists at the sample's folder and opens the project file the
// keeper chooses there.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "shell/DialogStack.h"
#include "shell/DriveFolderFileLists.h"

class MDIForm1;

class frmProjectFileOpen : public QWidget, public StackedWindow, public kw::OpenFileControls {
  Q_OBJECT
 public:
  // True makes the next Open close the open project first; Open clears it.
  static inline bool closeProjectFirst = false;

  // Loads the window (the sample folder under programFolder, or
  // programFolder itself when that folder is missing), shows it and runs
  // Open on the sample. Returns when Open has finished and the window is
  // unloaded.
  static void ShowFileOpen(MDIForm1& main, const std::string& programFolder);
  static void ShowFileOpen(MDIForm1& main);

  // Loads the window as ShowFileOpen does and shows it for the keeper to
  // choose a project file; returns at once. Open reads the file chosen in
  // File1, Cancel closes the window and opens nothing.
  static frmProjectFileOpen* ShowFileChoose(MDIForm1& main, const std::string& programFolder);

  frmProjectFileOpen(MDIForm1& main, QWidget* parent = nullptr);

  // Opens the sample, or the chosen file when the keeper chooses; with no
  // file chosen it asks for one and the window stays.
  void openAction();

  // StackedWindow
  std::string stackCaption() const override { return "Open Project File"; }
  void showInFront() override;
  void bringForward() override;
  bool belongsTo(const StackedWindow& lower) const override;
  void closeWithOwner() override;

 protected:
  void changeEvent(QEvent* e) override;
  // A close by the window manager (its close box, Alt+F4) is the keeper's
  // Cancel: kept hidden and on the stack, the window would never show again.
  void closeEvent(QCloseEvent* e) override;
  // Backspace and Alt+Up go up a folder from the file list and the drive
  // box too, as from the folder list.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static frmProjectFileOpen* loaded(MDIForm1& main, const std::string& programFolder);
  void load(const std::string& programFolder);
  void unload();
  void cancel();
  MDIForm1& main_;
  bool choosing_ = false;
  bool opening_ = false;
};
