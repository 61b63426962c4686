// The main window: an MDI frame that holds every view of the program, with the
// tool bar on top, the status strip with the help line at the bottom, a narrow
// strip at the right edge and the menu bar. It owns the open project's
// session, the dialog stack and the current view, and answers the user's
// messages for the model code.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "shell/DialogStack.h"
#include "shell/MenuModel.h"
#include "shell/Messages.h"
#include "shell/PartCalls.h"
#include "shell/ProjectSession.h"
#include "shell/ShellHost.h"
#include "shell/Views.h"

class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QtMessages;
class QMenu;
class QPushButton;
class QTextEdit;
class QTimer;

class MDIForm1 : public QMainWindow, private kw::ShellHost {
  Q_OBJECT
 public:
  explicit MDIForm1(QWidget* parent = nullptr);
  ~MDIForm1() override;

  QMdiArea* mdiArea() const { return mdi_; }
  kw::ProjectSession& session() { return *session_; }
  kw::Project& project() { return session_->project(); }
  DialogStack& dialogStack() { return stack_; }

  // The messages of the program: Qt message boxes unless a test answers them.
  kw::Messages& messages();
  void setMessages(kw::Messages* m) { testMessages_ = m; }

  // ------------------------------------------------------------ menus
  QAction* menuItem(const std::string& name) const;
  QMenu* menu(const std::string& name) const;
  menus::MenuState& menuState() { return menuState_; }
  // Mirrors the menu state into the menu bar after a change.
  void syncMenus();
  void setMenuEnabled(const std::string& name, bool on);
  void setMenuVisible(const std::string& name, bool on);
  // A project exists: the project's menus and File items, and the tool bar.
  void showProjectCommands();

  // ------------------------------------------------------------ views
  const std::string& currentView() const { return views_.current(); }
  void switchView(const std::string& view) override;
  void resetView() { views_.reset(); project().currentView = views_.current(); }
  // The tool bar's height outside guided mode.
  void setToolbarHeight();
  // Places the report viewer in the client area.
  void fitReportViewer();

  // ------------------------------------------------------------ windows
  // A window by object name: loaded ones first (children of the client area
  // and windows owned by this one), else made by its registered factory.
  // Null when neither exists.
  QWidget* window(const std::string& name, bool load = true);
  // How a window of another part is made when it is first referred to.
  // MDI children go into the client area. The help window, which the main
  // window keeps loaded, is loaded hidden as soon as it is registered.
  void registerWindow(const std::string& name, std::function<QWidget*()> factory, bool mdiChild);
  // Closes and deletes a loaded window.
  void unloadWindow(const std::string& name);
  // Shows a window as a child of the client area.
  QMdiSubWindow* addChild(QWidget* w, Qt::WindowFlags flags = {});

  // ------------------------------------------------------------ the parts
  // What the main window's commands ask of each part installed into it
  // (shell/PartCalls.h); each part's install function fills in its own set.
  kw::DemographyCalls& demographyCalls() { return demographyCalls_; }
  kw::GeneticsCalls& geneticsCalls() { return geneticsCalls_; }
  kw::GoalsCalls& goalsCalls() { return goalsCalls_; }
  kw::GuidedModeCalls& guidedModeCalls() { return guidedModeCalls_; }
  kw::StartScreenCalls& startScreenCalls() { return startScreenCalls_; }
  kw::GlossaryCalls& glossaryCalls() { return glossaryCalls_; }

  // The save box for the project file (the close question's and the File
  // commands'): folder and suggested file; nullopt when cancelled.
  std::optional<std::string> askProjectFile(const std::string& folder, const std::string& suggested);
  // A test answers the save box instead of the user.
  using ProjectFileBox =
      std::function<std::optional<std::string>(const std::string& folder, const std::string& suggested)>;
  void setProjectFileBox(ProjectFileBox box) { projectFileBox_ = std::move(box); }

  // The program folder: the current folder during project set-up, and its
  // extras folder the place of the close question's and the clean-up's
  // files. The running program's unless the composition root says otherwise.
  const std::string& programFolder() const { return programFolder_; }
  void setProgramFolder(std::string folder) { programFolder_ = std::move(folder); }

  // How the program ends after the close question; quits the application
  // unless a test replaces it.
  void setEndProgram(std::function<void()> end) { endProgram_ = std::move(end); }
  // The clean-up before the program ends.
  void shutDown();
  // Moves the start screen to the middle of the frame.
  void centreStartScreen();
  // Sizes and places a child window of the client area so that it fits:
  // no larger than the area (nor than the size it was last given by anyone
  // else, so it grows back when the area does), never smaller than its
  // contents allow (the area then scrolls to reach the rest), its top left
  // corner inside the area; centred on the axes asked for.
  void fitChild(QMdiSubWindow* sub, bool centreX = false, bool centreY = false);
  // The size of the client area the windows on show fit into.
  QSize clientSize() const;
  // The child window of that name is centred each time it becomes the
  // active one.
  void centreOnActivation(const std::string& name);
  // Moves a window of the program that would stand partly outside the
  // client area to its middle; centre: to the middle in any case. A window
  // larger than the area shrinks to it as far as its contents allow; where
  // it is larger still, its top left corner stays inside the area unless
  // that would put it partly off the screen's available area.
  void keepInsideClientArea(QWidget* window, bool centre = false);
  // The overview panel's descriptor and the tool bar's button, by name.
  void descriptorClick(const std::string& descriptor);
  void toolbarClick(const std::string& button);

  // Controls, by their names in the window's design.
  QWidget* picToolBar;
  QFrame* ssPanelNormal;
  QLabel* Label2;              // "Go To:" before the tool bar's buttons
  QPushButton* ssClipboard;
  QPushButton* ssDemography;
  QPushButton* ssGenetics;
  QPushButton* ssGoals;
  QPushButton* ssPairwell;
  QPushButton* ssMeta;
  QFrame* ssPanelWizard;
  QLabel* lblWizardTitle;
  QLabel* imgWizardPointer;
  QWidget* picStatus;
  QLabel* lblHelpSymbol;
  QLabel* lblHelp;
  QFrame* SuperPanel2;
  QWidget* picVertical;
  QTimer* Timer1;              // carries out the graph pop-up's request once
  QTimer* Timer2;              // the wait for a pedigree file after new genetic data

 signals:
  // A graph routine of the Graph menu with its argument (menus::kNoArg for
  // none), after the caution where the item has one.
  void graphRequested(const QString& routine, int arg);
  // The mate grids' ranking measure changed to key.
  void rankByChosen(const QString& key);

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

 private:
  void keysIntoView();
  // kw::ShellHost
  void enterProgramFolder() override;
  bool openGlossary() override;
  void setCaption(const std::string& caption) override;
  void resumeGuidedMode(int step) override;
  void unloadWindows() override;
  void offerSaveProjectAs() override;

  void buildMenus();
  void buildToolBar();
  void buildStatus();
  void menuChosen(const menus::Item& item);
  void toolbarResized();
  void verticalResized();
  // The layout after the frame's size changed, once the strips and the
  // client area have their new sizes.
  void scheduleRelayout(bool centreX, bool centreY);
  void relayout();
  void refreshScrollRange();
  // A child window of the client area is shown or resized.
  void childShown(QMdiSubWindow* sub);
  void childResized(QMdiSubWindow* sub, QSize oldSize);
  // The report viewer in its layout, normal or full screen, fitted to the
  // client area as it is now.
  void fitViewerToItsLayout();
  // The overview panel stands beside the report viewer once a project is open.
  bool overviewBesideViewer() const;
  void unloadAllExcept(const std::vector<std::string>& keep);
  // The keyboard's round of the window: the tool bar, then the windows on
  // show in the client area from the top left, each a box of controls that
  // Tab goes through in its own order. From the focus in box, as Tab (next)
  // or Shift+Tab: to the next box's first control (the previous box's last)
  // when the focus is at the end of box, or when inBox also to the next
  // control within box. False when it leaves the move to Qt.
  bool tabOn(QWidget* box, bool next, bool inBox);
  std::vector<QWidget*> focusRound() const;

  class Actions;
  class ChildFrame;
  class Closing;
  class MessagesProxy;

  QMdiArea* mdi_;
  std::unique_ptr<MessagesProxy> messagesProxy_;
  kw::Messages* testMessages_ = nullptr;
  std::unique_ptr<QtMessages> qtMessages_;
  std::unique_ptr<kw::ProjectSession> session_;
  DialogStack stack_;
  // The window manager's frame as the last move found it.
  QMargins frameBorder_;
  views::ViewState views_;
  menus::MenuState menuState_;
  std::map<std::string, QAction*> actions_;
  std::map<std::string, QMenu*> menus_;
  struct Factory {
    std::function<QWidget*()> make;
    bool mdiChild;
  };
  std::map<std::string, Factory> factories_;
  kw::DemographyCalls demographyCalls_;
  kw::GeneticsCalls geneticsCalls_;
  kw::GoalsCalls goalsCalls_;
  kw::GuidedModeCalls guidedModeCalls_;
  kw::StartScreenCalls startScreenCalls_;
  kw::GlossaryCalls glossaryCalls_;
  ProjectFileBox projectFileBox_;
  std::string programFolder_;
  std::function<void()> endProgram_;
  bool closing_ = false;
  std::set<std::string> centredOnActivation_;
  bool fitting_ = false;
  bool relayoutPending_ = false;
  bool scrollRangePending_ = false;
  bool centreX_ = false, centreY_ = false;
};
