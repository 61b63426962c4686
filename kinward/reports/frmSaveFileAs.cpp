#include "reports/frmSaveFileAs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <vector>

#include "reports/FolderLists.h"
#include "shell/Helpers.h"
#include "shell/KeyConventions.h"
#include "shell/MDIForm1.h"
#include "shell/PseudoModal.h"
#include "textio.h"

namespace {

QString lastFour(const QString& s) { return s.right(4); }

bool hasControlCharacter(const QString& text) {
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
  return false;
}

// A typed name is one file name in the chosen folder: nothing that reaches
// another folder, no control character.
bool isPlainFileName(const QString& name) {
  return name != "." && name != ".." && !name.contains(u'/') && !hasControlCharacter(name);
}

QString plainNameBox(QWidget* parent, const QString& below) {
  bool ok = false;
  const QString name = QInputDialog::getText(parent, "Create Folder", "Folder name:",
                                             QLineEdit::Normal, QString(), &ok);
  if (!ok || name.isEmpty() || !isPlainFileName(name)) return {};
  QDir dir(below);
  if (!dir.mkdir(name)) return {};
  return dir.filePath(name);
}

}  // namespace

frmSaveFileAs::frmSaveFileAs(MDIForm1& main, QWidget* parent)
    : QWidget(parent, Qt::Dialog), main_(main) {
  setObjectName("frmSaveFileAs");
  setWindowTitle("Save File As");
  auto* grid = new QGridLayout(this);
  lblsaveas = new QLabel("File Name:", this);
  lblsaveas->setObjectName("lblsaveas");
  txtFileName = new QLineEdit(this);
  txtFileName->setObjectName("txtFileName");
  File1 = new FileList(this);
  File1->setObjectName("File1");
  lblPattern = new QLabel("File of type:", this);
  lblPattern->setObjectName("lblPattern");
  txtFileType = new QLineEdit(this);
  txtFileType->setObjectName("txtFileType");
  txtFileType->setReadOnly(true);
  Drive1 = new DriveList(this);
  Drive1->setObjectName("Drive1");
  Dir1 = new DirList(this);
  Dir1->setObjectName("Dir1");
  cmdCreateFolder = new QPushButton("Create Folder", this);
  cmdCreateFolder->setObjectName("cmdCreateFolder");
  cmdSave = new QPushButton("Save", this);
  cmdSave->setObjectName("cmdSave");
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");

  grid->addWidget(lblsaveas, 0, 0);
  grid->addWidget(txtFileName, 1, 0);
  grid->addWidget(File1, 2, 0, 3, 1);
  grid->addWidget(lblPattern, 5, 0);
  grid->addWidget(txtFileType, 6, 0);
  grid->addWidget(Drive1, 0, 1);
  grid->addWidget(Dir1, 1, 1, 4, 1);
  grid->addWidget(cmdCreateFolder, 5, 1);
  grid->addWidget(cmdSave, 0, 2);
  grid->addWidget(cmdCancel, 1, 2);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 3);
  resize(600, 340);

  connect(Drive1, &kw::DriveList::driveChosen, Dir1, [this](const QString& root) { Dir1->setPath(root); });
  connect(Dir1, &kw::FolderList::pathChanged, File1, &kw::FileList::setFolder);
  // The drive box names the drive of the folder the list shows.
  connect(Dir1, &kw::FolderList::pathChanged, Drive1, &kw::DriveList::setDriveOf);
  connect(File1, &kw::FileList::fileDoubleClicked, this, [this](const QString& name) {
    if (!name.isEmpty()) txtFileName->setText(name);
  });
  connect(cmdCreateFolder, &QPushButton::clicked, this, [this] {
    QPointer<frmSaveFileAs> self = this;
    auto made = [self](const QString& folder) {
      if (self && !folder.isEmpty() && self->Dir1->setPath(folder)) self->Dir1->refresh();
    };
    if (createFolder)
      createFolder(this, Dir1->path(), made);
    else
      made(plainNameBox(this, Dir1->path()));
  });
  connect(cmdSave, &QPushButton::clicked, this, &frmSaveFileAs::saveClick);
  // Return where the name was typed saves, as in any file box.
  connect(txtFileName, &QLineEdit::returnPressed, this, &frmSaveFileAs::saveClick);
  connect(cmdCancel, &QPushButton::clicked, this, &frmSaveFileAs::cancelClick);

  // The load: on the stack, the folder list at the project's folder.
  main_.dialogStack().push(this);
  if (!Dir1->setPath(QString::fromStdString(main_.project().state.projectFolder)))
    Dir1->setPath(QDir::homePath());
  Drive1->setDriveOf(Dir1->path());
  File1->setFolder(Dir1->path());
}

frmSaveFileAs* frmSaveFileAs::ShowFileSave(MDIForm1& main, const QString& description,
                                           const QString& pattern, const QString& defaultName,
                                           const QString& folder, bool endFlag,
                                           std::function<void(bool)> onClosed) {
  auto* w = qobject_cast<frmSaveFileAs*>(main.window("frmSaveFileAs"));
  if (!w) w = new frmSaveFileAs(main, &main);
  w->endFlag_ = endFlag;
  w->onClosed_ = std::move(onClosed);
  w->saved_ = false;
  w->refusal = nullptr;
  w->filesFolder_ = main.project().state.projectFolder;
  w->filesName_ = main.project().state.projectName;
  // A folder that is not there leaves the list where it is.
  if (w->Dir1->setPath(folder)) w->Drive1->setDriveOf(w->Dir1->path());
  w->File1->setPattern(pattern);
  w->txtFileName->setText(defaultName + lastFour(pattern));
  w->txtFileType->setText(description + " (" + lastFour(pattern) + ")");
  // In front with the keyboard, also where no window manager hands it over,
  // in the name box with the offered name selected, so that what the keeper
  // types takes its place.
  w->showInFront();
  w->txtFileName->setFocus(Qt::OtherFocusReason);
  w->txtFileName->selectAll();
  return w;
}

void frmSaveFileAs::saveClick() {
  kw::Messages& messages = main_.messages();
  QString typed = txtFileName->text();
  if (typed.isEmpty()) {
    messages.show("Please select a file or click Cancel!");
    return;
  }
  // A name typed with its folder, whole or from the folder shown, as in any
  // file box: saved there under the rules for a name, the folder list then
  // showing that folder and the box the name alone. Only a folder that is
  // there counts; a folder alone is opened for the keeper to name the file.
  QString folder = Dir1->path();
  if (const qsizetype cut = typed.lastIndexOf(u'/'); cut >= 0) {
    const QString typedFolder = QDir::cleanPath(QDir(folder).absoluteFilePath(typed.left(cut + 1)));
    const bool control = hasControlCharacter(typed.left(cut + 1));
    typed = typed.mid(cut + 1);
    if (control || !QFileInfo(typedFolder).isDir()) {
      messages.show("Please enter a valid file name or click Cancel!");
      return;
    }
    folder = typedFolder;
    if (typed.isEmpty()) {
      Dir1->setPath(folder);
      txtFileName->clear();
      return;
    }
  }
  const QString pattern = File1->pattern();
  const QString ext = lastFour(pattern);
  QString target = folder + "/" + typed;
  QString name;
  if (lastFour(target) != ext) {
    target += ext;
    name = typed;
  } else {
    name = typed.left(typed.size() - 4);
  }
  // The name becomes the project's name and part of every path of the
  // project: it must stay one name in the chosen folder.
  if (!isPlainFileName(typed) ||
      (!name.isEmpty() && !textio::isValidProjectName(name.toStdString()))) {
    messages.show("Please enter a valid file name or click Cancel!");
    return;
  }
  if (folder != Dir1->path()) {
    Dir1->setPath(folder);
    txtFileName->setText(typed);
  }

  const std::string path = target.toStdString();
  if (refusal)
    if (const std::string why = refusal(path); !why.empty()) {
      messages.show(why);
      return;
    }
  kw::ProjectSession& session = main_.session();
  const std::string dir = folder.toStdString();
  // Every file the save would write over is named before a byte is written.
  std::vector<std::string> replaced;
  if (ext != ".rtf") {
    kw::ProjectSession::SaveAsQuestion q = session.beforeSaveAs(dir, name.toStdString(), filesFolder_, filesName_);
    if (!q.refusal.empty()) {
      messages.show(q.refusal);
      return;
    }
    replaced = std::move(q.replaced);
  } else if (kw::NonEmptyFileExists(path)) {
    replaced = {path};
  }
  if (!replaced.empty() &&
      messages.ask(kw::overwriteQuestion(replaced), kw::Messages::Buttons::OkCancel) != kw::Messages::Answer::Ok)
    return;
  if (ext == ".rtf") {
    // A report saved here is the old report set aside where the keeper
    // chose: the project stays where it is, under its name, and its own
    // report file is not this one.
    saved_ = session.saveProject(path, kw::ProjectSession::SaveTarget::ChosenReport);
    unload();
    return;
  }
  saved_ = session.saveProjectAs(dir, name.toStdString(), filesFolder_, filesName_);
  main_.setWindowTitle(QString::fromStdString(session.caption()));
  unload();
}

void frmSaveFileAs::cancelClick() { unload(); }

void frmSaveFileAs::unload() {
  // Create Folder, still up over this window, closes first.
  leaveStack();
  kw::handKeyboardOn(this, stackHeir(main_.dialogStack(), &main_));
  hide();
  std::function<void(bool)> closed = std::move(onClosed_);
  onClosed_ = nullptr;
  const bool end = endFlag_;
  const bool saved = saved_;
  if (main_.window("frmSaveFileAs", false) == this)
    main_.unloadWindow("frmSaveFileAs");
  else
    deleteLater();
  if (closed) closed(saved);
  if (end) {
    if (endProgram)
      endProgram(main_);
    else {
      main_.shutDown();
      QCoreApplication::exit(0);
    }
  }
}

void frmSaveFileAs::showInFront() {
  bringForward();
  activateWindow();
}

void frmSaveFileAs::bringForward() {
  show();
  raise();
}

void frmSaveFileAs::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && !isActiveWindow() && onStack() && isVisible() &&
      !lostToAWindowAbove(this))
    main_.dialogStack().reshow(this);
  QWidget::changeEvent(e);
}

bool frmSaveFileAs::belongsTo(const StackedWindow& lower) const { return opensFrom(this, lower); }

void frmSaveFileAs::closeWithOwner() { cancelClick(); }

void frmSaveFileAs::closeEvent(QCloseEvent* e) {
  if (onStack()) {
    e->ignore();
    unload();
    return;
  }
  QWidget::closeEvent(e);
}
