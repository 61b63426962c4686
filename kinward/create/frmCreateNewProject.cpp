/*
 * Builds and runs the new-project window. It has four framed panels of entries, proposals that
 * fill the folder, report and genetic boxes from the typed name, and report scans that show each
 * report's species and filter conditions. Create hands the entries to creation::ProjectCreation,
 * which also drives this window as its CreationWindow by hiding, reshowing or unloading it.
 * Services come from the caller: a missing starter, timer or clock is replaced by an owned one,
 * while a missing host, project or messages makes construction throw. The creation namespace
 * installs all this on the main window and opens the plain or guided window.
 */
#include "create/frmCreateNewProject.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "create/FormSupport.h"
#include "create/MainWindowHost.h"
#include "create/NewProjectModel.h"
#include "shell/QtSeams.h"
#include "create/frmSetFolder.h"
#include "create/frmWait.h"
#include "create/frmWizardCreate.h"
#include "shell/FileBoxes.h"
#include "shell/Helpers.h"
#include "shell/HoverHelp.h"
#include "shell/MDIForm1.h"
#include "shell/PseudoModal.h"
#include "shell/ScreenFit.h"
#include "shell/SingleByteText.h"
#include "textio.h"

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QFrame* panel(QWidget* parent, const char* name) {
  auto* p = new QFrame(parent);
  p->setObjectName(name);
  p->setFrameStyle(QFrame::Panel | QFrame::Raised);
  p->setLineWidth(2);
  return p;
}

// Creates the widget under parent, stores it in the given member and names it, so one expression
// both lays out a control and keeps its pointer.
template <class W>
W* make(W*& member, QWidget* parent, const char* name) {
  member = new W(parent);
  member->setObjectName(name);
  return member;
}

QLabel* label(QLabel*& member, QWidget* parent, const char* name, const char* text) {
  make(member, parent, name)->setText(text);
  return member;
}

// A caption nothing refers to after the window is built.
QLabel* caption(QWidget* parent, const char* name, const char* text) {
  // label needs a pointer to store into; this local one is dropped, and the label lives on as a
  // child of parent.
  QLabel* l = nullptr;
  return label(l, parent, name, text);
}

QPushButton* button(QPushButton*& member, QWidget* parent, const char* name, const char* text) {
  make(member, parent, name)->setText(text);
  // Without this, a focused button becomes the dialog's default and Return in a line edit would
  // press it.
  member->setAutoDefault(false);
  return member;
}

}  // namespace

frmCreateNewProject::frmCreateNewProject(Services services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName("frmCreateNewProject");
  setWindowTitle("Create New Project");
  setAttribute(Qt::WA_DeleteOnClose);
  // Only the plain window blocks the rest of the application; the guided form stays non-modal.
  if (!services_.guided) setWindowModality(Qt::ApplicationModal);

  // An empty program folder, as partsOf leaves it when the creation was not installed, falls back
  // to textio::programFolder().
  programFolder_ = services_.programFolder.empty() ? textio::programFolder() : services_.programFolder;
  // The composition root (or a test) says what the window works on; there
  // is no main window of its own to fall back on.
  if (!services_.host || !services_.project || !services_.messages)
    throw std::invalid_argument("the new-project window needs its host, project and messages");
  // Services not supplied are replaced by owned instances. ProjectCreation holds references to
  // them, which the destructor keeps valid by dropping creation_ first.
  if (!services_.starter) ownStarter_ = std::make_unique<kw::QtProgramStarter>();
  if (!services_.timer)
    ownTimer_ = std::make_unique<kw::QtPollTimer>(kw::QtPollTimer::Ticks::OnlyInTheLoopItStartedIn);
  if (!services_.clock) ownClock_ = std::make_unique<kw::SystemClock>();
  // One clock serves both the date proposals of today() and the creation itself.
  clock_ = services_.clock ? services_.clock : ownClock_.get();
  // The window passes itself as the CreationWindow, so the creation can hide, reshow or unload it
  // through the overrides below.
  creation_ = std::make_unique<creation::ProjectCreation>(
      *services_.project, *services_.messages, static_cast<creation::CreationWindow&>(*this),
      *services_.host, services_.starter ? *services_.starter : *ownStarter_,
      services_.timer ? *services_.timer : *ownTimer_, *clock_,
      creation::CreationEnv{programFolder_, QLocale()});
  creation_->guided = services_.guided;
  // By default a file box opens over this window; an empty optional means nothing was chosen.
  if (!services_.chooseFile)
    services_.chooseFile = [this](const QString& f, const QString& filter) {
      return kw::openFileBox(this, f, filter);
    };

  build();

  // Load: the initial values.
  txtDate->setText(qs(today()));
  txtDirectory->setText(qs(programFolder_ + "/Projects"));
  dataFolder_ = services_.dataFolder.empty() ? kw::FindFolder("studline") : services_.dataFolder;
}

frmCreateNewProject::~frmCreateNewProject() {
  // The wait must not tick into a window that is gone.
  creation_.reset();
}

std::string frmCreateNewProject::today() const {
  // Today's date comes from the shared clock, written by creation::dateText in the current locale.
  return creation::dateText(clock_->now().date(), QLocale());
}

void frmCreateNewProject::build() {
  buildNamePanel();
  buildReportPanel();
  buildGeneticPanel();
  buildCommentPanel();
  auto* layout = new QVBoxLayout;
  for (QFrame* p : {SSPanel1, SSPanel2, SSPanel3, SSPanel4}) layout->addWidget(p);
  // On a short screen the frames scroll; Create and Cancel stay in view.
  auto* commands = new QHBoxLayout;
  commands->addStretch(1);
  // In guided mode both buttons are null, so the commands row holds only the stretch.
  if (cmdCreate) commands->addWidget(cmdCreate);
  if (cmdCancel) commands->addWidget(cmdCancel);
  kw::scrollingBody(this, layout, commands);
  resize(680, 660);

  // Connections and help come last because they touch widgets of every panel and must see which
  // buttons exist.
  connectControls();
  attachHelp();
}

// The project's name, folder and calculation date.
void frmCreateNewProject::buildNamePanel() {
  SSPanel1 = panel(this, "SSPanel1");
  auto* g1 = new QGridLayout(SSPanel1);
  g1->addWidget(caption(SSPanel1, "Label2", "Project Name:"), 0, 0);
  g1->addWidget(make(txtProjectName, SSPanel1, "txtProjectName"), 0, 1, 1, 2);
  g1->addWidget(caption(SSPanel1, "Label4", "Project Folder:"), 1, 0);
  g1->addWidget(make(txtDirectory, SSPanel1, "txtDirectory"), 1, 1);
  g1->addWidget(button(cmdBrowse, SSPanel1, "cmdBrowse", "Browse"), 1, 2);
  g1->addWidget(caption(SSPanel1, "Label11", "Date for Calculations:"), 2, 0);
  g1->addWidget(make(txtDate, SSPanel1, "txtDate"), 2, 1);
  g1->setColumnStretch(1, 1);

}

// The two demographic reports, each with its species and filter lines.
void frmCreateNewProject::buildReportPanel() {
  SSPanel2 = panel(this, "SSPanel2");
  auto* g2 = new QGridLayout(SSPanel2);
  make(chkNoDemog, SSPanel2, "chkNoDemog")
      ->setText("Check this box if no demographic data will be imported for this project.");
  g2->addWidget(chkNoDemog, 0, 0, 1, 3);
  // Each report takes four rows below the check box in row 0: the female one rows 1 to 4, the male
  // one rows 5 to 8.
  addReportRows(g2, 1, true);
  addReportRows(g2, 5, false);
  g2->setColumnStretch(1, 1);
}

// One report's rows from `row` on: its heading, its box with Browse, and its
// species and filter conditions.
void frmCreateNewProject::addReportRows(QGridLayout* g2, int row, bool female) {
  struct Names {
    const char *head, *headText, *box, *browse, *speciesLabel, *species, *filterLabel, *filter;
  };
  const Names n =
      female ? Names{"Label9",
                     "The following file will be used for gathering demographic information on "
                     "females:",
                     "txtFemale", "cmdBrowseFemale", "Label6", "lblFemaleSpecies", "Label1",
                     "lblFemaleFilter"}
             : Names{"Label8",
                     "The following file will be used for gathering demographic information on "
                     "males:",
                     "txtMale", "cmdBrowseMale", "Label5", "lblMaleSpecies", "Label7",
                     "lblMaleFilter"};
  // References to the pointer members, so make, label and button store the new widgets in the
  // right member.
  QLineEdit*& box = female ? txtFemale : txtMale;
  QPushButton*& browse = female ? cmdBrowseFemale : cmdBrowseMale;
  QLabel*& species = female ? lblFemaleSpecies : lblMaleSpecies;
  QLabel*& filter = female ? lblFemaleFilter : lblMaleFilter;

  g2->addWidget(caption(SSPanel2, n.head, n.headText), row, 0, 1, 3);
  g2->addWidget(make(box, SSPanel2, n.box), row + 1, 0, 1, 2);
  g2->addWidget(button(browse, SSPanel2, n.browse, "Browse"), row + 1, 2);
  g2->addWidget(caption(SSPanel2, n.speciesLabel, "Species: "), row + 2, 0);
  // Empty until a report is chosen, as for a report that does not exist.
  g2->addWidget(label(species, SSPanel2, n.species, ""), row + 2, 1, 1, 2);
  g2->addWidget(caption(SSPanel2, n.filterLabel, "Filter conditions:"), row + 3, 0,
                Qt::AlignTop);
  label(filter, SSPanel2, n.filter, "")->setWordWrap(true);
  // Room for two lines of conditions, which is what a report usually holds.
  filter->setMinimumHeight(2 * filter->fontMetrics().lineSpacing() + 4);
  filter->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  g2->addWidget(filter, row + 3, 1, 1, 2);
}

// The genetic data file.
void frmCreateNewProject::buildGeneticPanel() {
  SSPanel3 = panel(this, "SSPanel3");
  auto* g3 = new QGridLayout(SSPanel3);
  make(chkNoGenes, SSPanel3, "chkNoGenes")
      ->setText("Check this box if no genetic data will be imported for this project.");
  g3->addWidget(chkNoGenes, 0, 0, 1, 2);
  g3->addWidget(caption(SSPanel3, "Label10",
                        "The following file will be used for gathering genetic information:"),
                1, 0, 1, 2);
  g3->addWidget(make(txtFName, SSPanel3, "txtFName"), 2, 0);
  g3->addWidget(button(Command1, SSPanel3, "Command1", "Browse"), 2, 1);
  g3->setColumnStretch(0, 1);

}

// The comments, Create and Cancel.
void frmCreateNewProject::buildCommentPanel() {
  SSPanel4 = panel(this, "SSPanel4");
  auto* g4 = new QGridLayout(SSPanel4);
  g4->addWidget(caption(SSPanel4, "Label3", "Comments:"), 0, 0);
  g4->addWidget(make(txtComments, SSPanel4, "txtComments"), 0, 1, 1, 3);
  if (services_.guided) {
    // Guided mode's Next creates the project.
    cmdCreate = cmdCancel = nullptr;
  } else {
    // Below the frames (build), where they stay in view.
    button(cmdCreate, SSPanel4, "cmdCreate", "Create");
    button(cmdCancel, SSPanel4, "cmdCancel", "Cancel");
  }
  g4->setColumnStretch(1, 1);

}

// What the controls do: the proposals, the report scans, the check boxes,
// the choosers and the two buttons.
void frmCreateNewProject::connectControls() {
  // eventFilter uses these three boxes for the Return beep in the comments and for the typing
  // check in the report boxes.
  for (QLineEdit* box : {txtFemale, txtMale, txtComments}) box->installEventFilter(this);

  connect(txtProjectName, &QLineEdit::textChanged, this, [this] { nameChanged(); });
  connect(txtFemale, &QLineEdit::textChanged, this, [this] { reportChanged(true); });
  connect(txtMale, &QLineEdit::textChanged, this, [this] { reportChanged(false); });
  // Ticking clears the genetic box. Unticking proposes a file from the name, unless the name is
  // non-empty and invalid, in which case the box is left empty. An empty name still gets a
  // proposal, and no proposal clears the box.
  connect(chkNoGenes, &QCheckBox::toggled, this, [this](bool on) {
    if (on) {
      txtFName->clear();
      return;
    }
    std::string name = txtProjectName->text().toStdString();
    if (!name.empty() && !textio::isValidProjectName(name)) return;
    txtFName->setText(qs(creation::proposeGeneticFile(name, dataFolder_, false).value_or("")));
  });
  // Same rule for the reports; setting both boxes fires textChanged, so reportChanged refreshes
  // each species and filter label.
  connect(chkNoDemog, &QCheckBox::toggled, this, [this](bool on) {
    if (on) {
      txtFemale->clear();
      txtMale->clear();
      return;
    }
    std::string name = txtProjectName->text().toStdString();
    if (!name.empty() && !textio::isValidProjectName(name)) return;
    creation::Proposals p = creation::proposeReports(name, dataFolder_);
    txtMale->setText(qs(p.male.value_or("")));
    txtFemale->setText(qs(p.female.value_or("")));
  });
  connect(cmdBrowse, &QPushButton::clicked, this,
          [this] {
            frmSetFolder::ShowSetFolder(services_.dialogs, txtDirectory, programFolder_ + "/Projects");
          });
  const QString prn = "Demographic Data Files (*.prn *.PRN)";
  connect(cmdBrowseFemale, &QPushButton::clicked, this, [this, prn] { browseFile(txtFemale, prn); });
  connect(cmdBrowseMale, &QPushButton::clicked, this, [this, prn] { browseFile(txtMale, prn); });
  connect(Command1, &QPushButton::clicked, this, [this] {
    browseFile(txtFName, "Genetic Data Files (*.dbf *.ped *.DBF *.PED)");
  });
  // Only the plain window has these buttons; guided mode creates through its own Next.
  if (cmdCreate) connect(cmdCreate, &QPushButton::clicked, this, [this] { create(); });
  if (cmdCancel) connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);

}

// The help line's text over each control.
void frmCreateNewProject::attachHelp() {
  HoverHelp::attachBackground(this);
  for (QFrame* p : {SSPanel1, SSPanel2, SSPanel3, SSPanel4}) HoverHelp::attachBackground(p);
  HoverHelp::attach(txtProjectName, "Type a name for the new project; it becomes the name of its folder and files.");
  HoverHelp::attach(txtDirectory, "The folder that will hold the project's files.");
  HoverHelp::attach(cmdBrowse, "Choose the folder for the project.");
  HoverHelp::attach(txtDate, "The date used for ages in the calculations.");
  HoverHelp::attach(chkNoDemog, "Tick when the project has no demographic reports.");
  HoverHelp::attach(txtFemale, "The demographic report on females exported from the studbook.");
  HoverHelp::attach(txtMale, "The demographic report on males exported from the studbook.");
  HoverHelp::attach(cmdBrowseFemale, "Choose the demographic report on females.");
  HoverHelp::attach(cmdBrowseMale, "Choose the demographic report on males.");
  HoverHelp::attach(chkNoGenes, "Tick when the project has no genetic data.");
  HoverHelp::attach(txtFName, "The studbook table (.dbf) or pedigree file (.ped) with the genetic data.");
  HoverHelp::attach(Command1, "Choose the studbook table or pedigree file.");
  HoverHelp::attach(txtComments, "Comments on the project, for the report.");
  if (cmdCreate) HoverHelp::attach(cmdCreate, "Create the project from these entries.");
  if (cmdCancel) HoverHelp::attach(cmdCancel, "Close this window without creating a project.");
}

// A proposal overwrites its box only when propose returns a value, so a box without a proposal
// keeps whatever the user typed.
void frmCreateNewProject::nameChanged() {
  creation::Proposals p =
      creation::propose(txtProjectName->text().toStdString(), dataFolder_, programFolder_,
                        chkNoDemog->isChecked(), chkNoGenes->isChecked(), services_.guided);
  if (p.directory) txtDirectory->setText(qs(*p.directory));
  if (p.male) txtMale->setText(qs(*p.male));
  if (p.female) txtFemale->setText(qs(*p.female));
  if (p.geneticFile) txtFName->setText(qs(*p.geneticFile));
}

// The scan's fields update their labels only when present, so a scan without a species keeps the
// previous text. resetDate puts today's date back into txtDate.
void frmCreateNewProject::reportChanged(bool female) {
  QLineEdit* box = female ? txtFemale : txtMale;
  creation::ReportScan s = creation::scanReport(box->text().toStdString(), female ? "female" : "male");
  QLabel* species = female ? lblFemaleSpecies : lblMaleSpecies;
  QLabel* filter = female ? lblFemaleFilter : lblMaleFilter;
  if (s.species) species->setText(kw::singleByteText(*s.species));
  if (s.filter) filter->setText(kw::singleByteText(*s.filter));
  if (s.resetDate) txtDate->setText(qs(today()));
}

void frmCreateNewProject::browseFile(QLineEdit* box, const QString& filter) {
  // The chooser starts in the data folder when it exists, otherwise in the dialogs host's start
  // folder. A cancelled choice leaves the box unchanged.
  std::string folder =
      kw::FolderExists(dataFolder_) ? dataFolder_ : services_.dialogs.startFolder();
  if (std::optional<QString> path = services_.chooseFile(qs(folder), filter)) box->setText(*path);
}

creation::ProjectCreation::Result frmCreateNewProject::create() {
  creation::NewProjectEntries e;
  e.name = txtProjectName->text().toStdString();
  e.folder = txtDirectory->text().toStdString();
  e.date = txtDate->text().toStdString();
  e.comments = txtComments->text().toStdString();
  e.female = txtFemale->text().toStdString();
  e.male = txtMale->text().toStdString();
  e.geneticFile = txtFName->text().toStdString();
  e.noDemog = chkNoDemog->isChecked();
  e.noGenes = chkNoGenes->isChecked();
  // The folder loses a closing '/' before anything else can fail.
  QString typed = txtDirectory->text();
  QPointer<QLineEdit> dir = txtDirectory;
  const creation::ProjectCreation::Result r = creation_->create(e);
  if (dir && typed.endsWith('/')) dir->setText(qs(e.folder));
  return r;
}

bool frmCreateNewProject::eventFilter(QObject* watched, QEvent* event) {
  // In the plain window, Return or Enter in the comments beeps and is swallowed; the guided form
  // lets it through.
  if (watched == txtComments && event->type() == QEvent::KeyPress && !services_.guided) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      QApplication::beep();
      return true;
    }
  }
  if ((watched == txtFemale || watched == txtMale) &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    // The message comes on a key's release, once for each key typed in the
    // box: the release of a key pressed elsewhere (the Tab that came into
    // the box, the Return or Escape that closed the message) is no typing.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (event->type() == QEvent::KeyPress) {
      pressedIn_ = watched;
      pressedKey_ = key;
    } else if (watched == pressedIn_ && key == pressedKey_) {
      pressedIn_ = nullptr;
      // With no demographic data ticked, whatever was typed is cleared and the message shown.
      if (chkNoDemog->isChecked()) {
        static_cast<QLineEdit*>(watched)->clear();
        services_.messages->show(kNoDemogTyping);
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void frmCreateNewProject::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The placement runs on every show, after the base class has shown the window.
  if (services_.place) services_.place(this);
}

QWidget* frmCreateNewProject::frame() {
  // Inside an MDI subwindow the frame is the subwindow, so hiding and showing act on what the user
  // sees.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return this;
}

void frmCreateNewProject::hideCreationWindow() { frame()->hide(); }

void frmCreateNewProject::showCreationWindowAgain() {
  // The dialog itself and its frame are both shown, then raised and activated to come in front of
  // the main window.
  show();
  frame()->show();
  frame()->raise();
  activateWindow();
}

void frmCreateNewProject::unloadCreationWindow() {
  // The guided form is unloaded through its services' hook; the plain window closes, which deletes
  // it.
  if (services_.unload) services_.unload();
  else close();
}

namespace creation {

namespace {

// What the creation keeps for as long as its main window lives.
constexpr const char* kPartsName = "CreationParts";

// A child of the main window found by object name, so the workspaces and program folder live as
// long as the main window.
struct CreationParts : QObject {
  CreationParts(MDIForm1& main, std::string folder) : QObject(&main), programFolder(std::move(folder)) {
    setObjectName(kPartsName);
  }
  CreationWorkspaces workspaces;
  std::string programFolder;
};

CreationParts& partsOf(MDIForm1& main) {
  auto* parts = dynamic_cast<CreationParts*>(main.findChild<QObject*>(kPartsName, Qt::FindDirectChildrenOnly));
  // Not installed (a test opening the window alone): no workspaces, the
  // program's own folder.
  return parts ? *parts : *new CreationParts(main, {});
}

}  // namespace

CreationWorkspaces& installProjectCreation(MDIForm1& main, const std::string& programFolder) {
  // Registers the wait window and points the start screen's new-project call at showNewProject,
  // which leaves the open project as it is.
  auto* parts = new CreationParts(main, programFolder);
  main.registerWindow("frmWait", [] { return new frmWait; }, true);
  main.startScreenCalls().showNewProject = [&main] { showNewProject(main, false); };
  return parts->workspaces;
}

frmCreateNewProject* showNewProject(MDIForm1& main, bool closeProjectFirst) {
  // A window already open as a direct child is reused rather than built again.
  auto* w = main.findChild<frmCreateNewProject*>(QString(), Qt::FindDirectChildrenOnly);
  if (!w) {
    CreationParts& parts = partsOf(main);
    // The host is given to the window through keepHost after construction, so the raw pointer in
    // the services refers to an object the window keeps.
    auto host = std::make_unique<MainWindowHost>(main, parts.workspaces);
    frmCreateNewProject::Services s;
    s.programFolder = parts.programFolder;
    s.messages = &main.messages();
    s.host = host.get();
    s.project = &main.project();
    s.dialogs = dialogHostOf(main);
    // Centred on the main window's client area, and wholly inside it even
    // when the main window is small.
    s.place = [&main](QWidget* window) { main.keepInsideClientArea(window, true); };
    w = new frmCreateNewProject(std::move(s), &main);
    w->keepHost(std::move(host));
  }
  // The flag is only ever set here, never cleared: a reused window keeps an earlier request to
  // close the project first.
  if (closeProjectFirst) w->setCloseProjectFirst(true);
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

void registerWizardCreate(MDIForm1& main) {
  main.registerWindow(
      "frmWizardCreate",
      [&main]() -> QWidget* {
        CreationParts& parts = partsOf(main);
        auto host = std::make_unique<MainWindowHost>(main, parts.workspaces);
        frmCreateNewProject::Services s;
        s.programFolder = parts.programFolder;
        s.messages = &main.messages();
        s.host = host.get();
        s.project = &main.project();
        s.dialogs = dialogHostOf(main);
        // The guided window differs from the plain one in its guided flag and its unload hook, and
        // it is built without a parent.
        s.guided = true;
        // Unloaded by name, as the main window's other children are; the
        // frame goes later, so the creation may still finish its work.
        s.unload = [&main] { main.unloadWindow("frmWizardCreate"); };
        auto* w = new frmWizardCreate(std::move(s), nullptr);
        w->keepHost(std::move(host));
        // On the dialog stack from its load to its unload.
        new MdiPseudoModal(w, main.dialogStack());
        return w;
      },
      true);
  main.centreOnActivation("frmWizardCreate");
}

}  // namespace creation
