// The project-open window: opens the sample project <program folder>/
// Projects/okapi/okapi.kwf and readies the main window for work on it. The
// user picks no file; the window shows itself and runs its Open at once.
#pragma once

#include <QWidget>
#include <functional>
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
  // Open. Returns when Open has finished and the window is unloaded.
  static void ShowFileOpen(MDIForm1& main, const std::string& programFolder);
  static void ShowFileOpen(MDIForm1& main);

  // How the program ends when the project file is of an earlier version;
  // tests replace it.
  static inline std::function<void(MDIForm1&)> endProgram;

  frmProjectFileOpen(MDIForm1& main, QWidget* parent = nullptr);
  ~frmProjectFileOpen() override;

  void openAction();

  // StackedWindow
  std::string stackCaption() const override { return "Open Project File"; }
  void showInFront() override;

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void load(const std::string& programFolder);
  void unload();
  MDIForm1& main_;
  DialogStack& stack_;
  std::weak_ptr<const void> stackAlive_;
  bool stacked_ = false;
};
