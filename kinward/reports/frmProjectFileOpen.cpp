#include "reports/frmProjectFileOpen.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "reports/FolderLists.h"
#include "shell/HoverHelp.h"
#include "shell/KeyConventions.h"
#include "shell/MDIForm1.h"
#include "shell/PseudoModal.h"
#include "shell/Project.h"
#include "textio.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

void showViewer(MDIForm1& main) {
  QWidget* viewer = main.window("frmViewer");
  if (!viewer) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(viewer->parentWidget())) {
    sub->show();
    sub->raise();
  }
  viewer->show();
  viewer->raise();
}

}  // namespace

frmProjectFileOpen::frmProjectFileOpen(MDIForm1& main, QWidget* parent)
    : QWidget(parent, Qt::Dialog), main_(main) {
  setObjectName("frmProjectFileOpen");
  setWindowTitle("Open Project File");
  auto* column = new QVBoxLayout(this);
  makeOpenFileControls<DriveList, DirList, FileList>(this);
  for (QWidget* w : std::initializer_list<QWidget*>{Drive1, Dir1, File1, lblPattern, cmdOpen, cmdCancel})
    column->addWidget(w);
  resize(360, 380);

  connect(Drive1, &kw::DriveList::driveChosen, Dir1, [this](const QString& root) { Dir1->setPath(root); });
  connect(Dir1, &kw::FolderList::pathChanged, File1, &kw::FileList::setFolder);
  // The drive box names the drive of the folder the list shows.
  connect(Dir1, &kw::FolderList::pathChanged, Drive1, &kw::DriveList::setDriveOf);
  // A double-click on a file, or Return on the current one, opens it as Open does.
  connect(File1, &kw::FileList::fileDoubleClicked, this, &frmProjectFileOpen::openAction);
  connect(cmdOpen, &QPushButton::clicked, this, &frmProjectFileOpen::openAction);
  connect(cmdCancel, &QPushButton::clicked, this, &frmProjectFileOpen::cancel);
  for (QWidget* w : std::initializer_list<QWidget*>{File1, Drive1}) w->installEventFilter(this);
}

bool frmProjectFileOpen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && kw::FolderList::isUpKey(static_cast<QKeyEvent*>(event))) {
    Dir1->goUp();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void frmProjectFileOpen::ShowFileOpen(MDIForm1& main) { ShowFileOpen(main, textio::programFolder()); }

frmProjectFileOpen* frmProjectFileOpen::loaded(MDIForm1& main, const std::string& programFolder) {
  auto* w = qobject_cast<frmProjectFileOpen*>(main.window("frmProjectFileOpen"));
  if (!w) {
    w = new frmProjectFileOpen(main, &main);
    w->setWindowFlags(Qt::Dialog);
  }
  w->showPattern("*.kwf");
  w->load(programFolder);
  return w;
}

void frmProjectFileOpen::ShowFileOpen(MDIForm1& main, const std::string& programFolder) {
  frmProjectFileOpen* w = loaded(main, programFolder);
  w->choosing_ = false;
  w->show();
  w->openAction();
}

frmProjectFileOpen* frmProjectFileOpen::ShowFileChoose(MDIForm1& main, const std::string& programFolder) {
  frmProjectFileOpen* w = loaded(main, programFolder);
  w->choosing_ = true;
  w->showInFront();
  return w;
}

void frmProjectFileOpen::load(const std::string& programFolder) {
  if (!onStack()) main_.dialogStack().push(this);
  const QString sample = q(textio::joinPath(textio::joinPath(programFolder, "Projects"), "okapi"));
  // A missing sample folder leaves the program folder in the list.
  if (!Dir1->setPath(sample)) Dir1->setPath(q(programFolder));
  Drive1->setDriveOf(Dir1->path());
  File1->setFolder(Dir1->path());
}

void frmProjectFileOpen::unload() {
  leaveStack();
  // Closed under another stacked window, which keeps the keys.
  if (main_.dialogStack().top() >= 0) kw::handKeyboardOn(this, stackHeir(main_.dialogStack(), nullptr));
  hide();
  if (main_.window("frmProjectFileOpen", false) == this)
    main_.unloadWindow("frmProjectFileOpen");
  else
    deleteLater();
}

void frmProjectFileOpen::cancel() {
  // Nothing is opened, so the open project is not to be closed later.
  closeProjectFirst = false;
  unload();
}

void frmProjectFileOpen::showInFront() {
  bringForward();
  activateWindow();
}

void frmProjectFileOpen::bringForward() {
  show();
  raise();
}

void frmProjectFileOpen::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && !isActiveWindow() && onStack() && isVisible() &&
      !lostToAWindowAbove(this))
    main_.dialogStack().reshow(this);
  QWidget::changeEvent(e);
}

bool frmProjectFileOpen::belongsTo(const StackedWindow& lower) const { return opensFrom(this, lower); }

// While Open runs, the window closes itself when Open has finished.
void frmProjectFileOpen::closeWithOwner() {
  if (!opening_) cancel();
}

void frmProjectFileOpen::closeEvent(QCloseEvent* e) {
  if (onStack()) {
    e->ignore();
    // While Open runs (a message of the reader may be up), the window closes
    // itself when Open has finished.
    if (!opening_) cancel();
    return;
  }
  QWidget::closeEvent(e);
}

void frmProjectFileOpen::openAction() {
  MDIForm1& m = main_;
  const std::string chosen = choosing_ ? File1->fileName().toStdString() : std::string("okapi.kwf");
  if (chosen.empty()) {
    m.messages().show("Please select a file or click Cancel!");
    return;
  }
  const std::string path = textio::joinPath(Dir1->path().toStdString(), chosen);
  kw::ProjectSession& session = m.session();
  // The open project is closed only once the chosen file has been read
  // whole: a file that cannot be opened leaves it open.
  const bool closed = closeProjectFirst;
  closeProjectFirst = false;
  m.setToolbarHeight();
  m.fitReportViewer();
  opening_ = true;
  const kw::ProjectSession::OpenResult result = session.openProject(path, closed);
  opening_ = false;
  const bool opened = result == kw::ProjectSession::OpenResult::Opened;

  unload();
  // After a failed open the start screen stays, so that the user can try
  // again or quit.
  if (opened) m.unloadWindow("frmIntro");

  if (opened) {
    const bool guided = m.project().wizardMode;
    menus::MenuState& s = m.menuState();
    s.setEnabled("menuReport", true);
    s.setEnabled("menuGraph", true);
    if (!guided) {
      s.setEnabled("menuData", true);
      s.setEnabled("menuSettings", true);
      for (const char* item : {"menuNewReport", "menuOpenReport", "menuSaveReportAs"})
        s.setVisible(item, true);
    }
    for (const char* item : {"menuSave", "menuSaveAs", "menuPrintReport"}) s.setVisible(item, true);
    m.syncMenus();
    m.picToolBar->show();
    if (!guided) showViewer(m);
    // A project whose folders are gone opens with what its file holds; the
    // keeper is told why its analyses are missing.
    if (const std::vector<std::string> missing = session.missingFolders(); !missing.empty()) {
      std::string list;
      for (const std::string& folder : missing) list += "\n" + folder;
      m.messages().show("The project file " + path + " names folders that no longer exist:" + list +
                            "\nThe project's files in them cannot be used.",
                        kw::Messages::Icon::Exclamation);
    }
  } else if (closed && m.project().state.projectName.empty()) {
    // The old project was closed and no other took its place: the program
    // is as it was before any project.
    for (const char* item : {"menuReport", "menuGraph", "menuData"}) m.menuState().setEnabled(item, false);
    m.menuState().applyStartUp();
    m.syncMenus();
    m.picToolBar->hide();
    m.setWindowTitle("Kinward");
  }
  m.lblHelp->setText(HoverHelp::kDefault);
}
