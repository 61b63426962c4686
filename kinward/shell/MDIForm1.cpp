#include "MDIForm1.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

#include "shell/Artwork.h"
#include "shell/BusyPointer.h"
#include "shell/CloseQuestion.h"
#include "shell/FileBoxes.h"
#include "shell/frmAbout.h"
#include "shell/frmPVW.h"
#include "shell/HoverHelp.h"
#include "shell/KeyConventions.h"
#include "shell/PseudoModal.h"
#include "shell/QtMessages.h"
#include "shell/ScreenFit.h"
#include "shell/ShellActions.h"
#include "textio.h"

namespace {

// The size a child window was given by its owner or the keeper, kept on its
// frame: the size it grows back to once the client area has room again.
constexpr const char* kWantedSize = "kwWanted";

// Twips of the window's design to pixels.
constexpr int px(int twips) { return twips / 15; }

constexpr int kToolbarHeight = px(392);
constexpr int kStatusHeight = 24;
constexpr int kVerticalWidth = 4;

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// ------------------------------------------------------------ helpers

// Forwards to the test's messages when one is set, else to the message boxes.
class MDIForm1::MessagesProxy : public kw::Messages {
 public:
  explicit MessagesProxy(MDIForm1* w) : w_(w) {}
  void show(const std::string& text, Icon icon) override { w_->messages().show(text, icon); }
  Answer ask(const std::string& text, Buttons b, Icon icon) override {
    return w_->messages().ask(text, b, icon);
  }
  void showTitled(const std::string& text, const std::string& title, Icon icon) override {
    w_->messages().showTitled(text, title, icon);
  }

 private:
  MDIForm1* w_;
};

// The tool bar's, overview panel's and menus' commands on the real windows.
class MDIForm1::Actions : public actions::Host {
 public:
  explicit Actions(MDIForm1* w)
      : w_(w), demog_(w->demographyCalls()), genes_(w->geneticsCalls()), goals_(w->goalsCalls()),
        guided_(w->guidedModeCalls()), p_(w->project()) {}
  bool wizardMode() const override { return p_.wizardMode; }
  bool wizardStepReached(int k) const override {
    return guided_.wizardStepReached ? guided_.wizardStepReached(k) : true;
  }
  bool demogDone() const override { return p_.flags.demogDone; }
  bool genesDone() const override { return p_.flags.genesDone; }
  bool goalsDone() const override { return p_.flags.goalsDone; }
  bool noGenes() const override { return p_.flags.noGenes; }
  bool genesReload() const override { return p_.flags.genesReload; }
  // Goals are done once their window has been shown; with no goals window
  // nothing was worked out, and the project file would have no goals block
  // to write, so the project could no longer be saved.
  void setGoalsDone() override {
    if (w_->window("frmCapacity", false)) p_.flags.goalsDone = true;
  }
  void setMetaDone() override { p_.flags.metaDone = true; }
  void clearGenesReload() override { p_.flags.genesReload = false; }
  bool batchInputExists() const override { return closing::nonEmptyFile(p_.projectPath(".tmp")); }
  void message(const std::string& text) override { w_->messages().show(text); }
  bool askYesNo(const std::string& text) override {
    return w_->messages().ask(text, kw::Messages::Buttons::YesNo) == kw::Messages::Answer::Yes;
  }
  void setBusy(bool busy) override { busy_.set(busy); }
  void switchView(const std::string& v) override { w_->switchView(v); }
  void showWindow(const std::string& n) override {
    if (QWidget* win = w_->window(n)) show(win);
  }
  void hideWindow(const std::string& n) override {
    if (QWidget* win = w_->window(n)) hide(win);
  }
  void demogSelectTab(int t) override { call(demog_.demogSelectTab, t); }
  void demogInit2() override { call(demog_.demogInit2); }
  void demogShowFirstPanel() override { call(demog_.demogShowFirstPanel); }
  void genesSelectPanel(int p) override { call(genes_.genesSelectPanel, p); }
  void genesRerun() override { call(genes_.genesRerun); }
  bool selectionListsEmpty() override {
    return genes_.selectionListsEmpty ? genes_.selectionListsEmpty() : true;
  }
  void readSelectionData() override { call(genes_.readSelectionData); }
  void genesReset() override { call(genes_.genesReset); }
  void goalsReset() override { call(goals_.goalsReset); }
  void writePairwellFile() override { call(genes_.writePairwellFile); }

  static void show(QWidget* win) {
    QWidget* frame = win->parentWidget();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
      sub->show();
      sub->raise();
    }
    win->show();
    win->raise();
  }
  static void hide(QWidget* win) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(win->parentWidget()))
      sub->hide();
    else
      win->hide();
  }

 private:
  template <class F, class... A>
  static void call(const F& f, A... a) {
    if (f) f(a...);
  }
  MDIForm1* w_;
  kw::DemographyCalls& demog_;
  kw::GeneticsCalls& genes_;
  kw::GoalsCalls& goals_;
  kw::GuidedModeCalls& guided_;
  kw::Project& p_;
  // Let go with the host, should a command end early.
  kw::BusyPointer busy_;
};

// The close question and the clean-up on the real session and windows.
class MDIForm1::Closing : public closing::CloseHost, public closing::ShutdownHost {
 public:
  explicit Closing(MDIForm1* w) : w_(w), s_(w->session()) {}
  std::string projectName() const override { return s_.project().state.projectName; }
  std::string projectFolder() const override { return s_.project().state.projectFolder; }
  std::string reportFile() const override { return s_.project().state.reportFile; }
  closing::Answer askSaveChanges() override {
    switch (w_->messages().ask("Do you wish to save changes?", kw::Messages::Buttons::YesNoCancel)) {
      case kw::Messages::Answer::Yes: return closing::Answer::Yes;
      case kw::Messages::Answer::No: return closing::Answer::No;
      default: return closing::Answer::Cancel;
    }
  }
  std::optional<std::string> askProjectFile(const std::string& folder,
                                            const std::string& suggested) override {
    return w_->askProjectFile(folder, suggested);
  }
  // The session reports its own failures to the user.
  kw::Result saveProject(const std::string& path) override {
    return {s_.saveProject(path, kw::ProjectSession::SaveTarget::ProjectFile), {}};
  }
  kw::Result saveReport(const std::string& path) override {
    return {s_.saveProject(path, kw::ProjectSession::SaveTarget::Report), {}};
  }
  void reportSaveFailure(const std::string&) override {}

  void unloadHelpWindow() override { w_->unloadWindow("frmHelp"); }
  bool genesDone() const override { return s_.project().flags.genesDone; }
  void closeGenetics() override {
    if (s_.workspaces().genetics) s_.workspaces().genetics->closeSession();
  }
  void unloadAllWindows() override { w_->unloadAllExcept({}); }
  // The graphs are drawn inside the program: there is no graph server.
  void closeGraphServer() override {}
  // Every file of the program is closed by its owner when it is done with it.
  void closeOpenFiles() override {}
  void closeGlossary() override {
    if (auto& close = w_->glossaryCalls().close) close();
  }

 private:
  MDIForm1* w_;
  kw::ProjectSession& s_;
};

// A window's frame in the client area. Tab from its last control (Shift+Tab
// from its first) goes on round the main window, where Qt's frame wraps round
// to its own first control: the tool bar and the other windows on show could
// not be reached from the keyboard. A window that goes while it has the keys
// hands them back to the control they came from, as a window manager hands
// them back to the window they came from: Qt's frame left them in the hidden
// window, where nothing on show had them and Tab did nothing.
class MDIForm1::ChildFrame : public QMdiSubWindow {
 public:
  ChildFrame(MDIForm1* main, QWidget* viewport, Qt::WindowFlags flags)
      : QMdiSubWindow(viewport, flags), main_(main) {}

  void setVisible(bool visible) override {
    QWidget* focus = QApplication::focusWidget();
    // Noted before the window's controls are shown, one of which may take
    // the focus as it is.
    if (visible && !isVisible()) cameFrom_ = outside(focus);
    const bool hadKeys =
        !visible && isVisible() && (keysLeaving_ || (focus && (focus == this || isAncestorOf(focus))));
    keysLeaving_ = false;
    QMdiSubWindow::setVisible(visible);
    if (hadKeys) giveBack();
  }

 protected:
  // Closed by its close box or by close(): Qt's frame closes the window
  // inside and takes the keys from it before the frame hides, which then
  // found no keys to hand back and left them wherever Qt's own move put
  // them (the tool bar's first button). Noted before, they go back as they
  // do when the window is hidden.
  void closeEvent(QCloseEvent* e) override {
    QWidget* focus = QApplication::focusWidget();
    keysLeaving_ = isVisible() && focus && (focus == this || isAncestorOf(focus));
    QMdiSubWindow::closeEvent(e);
    if (!e->isAccepted()) keysLeaving_ = false;
  }

  bool focusNextPrevChild(bool next) override {
    if (main_ && main_->tabOn(this, next, false)) return true;
    return QMdiSubWindow::focusNextPrevChild(next);
  }

 private:
  // w when it is a control of the main window outside this window.
  QWidget* outside(QWidget* w) const { return main_ && main_->isAncestorOf(w) && !isAncestorOf(w) ? w : nullptr; }

  void giveBack();

  QPointer<MDIForm1> main_;
  QPointer<QWidget> cameFrom_;
  bool keysLeaving_ = false;
};

namespace {

// The controls inside box that Tab stops at, in the window's Tab order (the
// tests Qt makes for Tab).
QList<QWidget*> tabStops(QWidget* box) {
  QList<QWidget*> stops;
  for (QWidget* w = box->nextInFocusChain(); w && w != box; w = w->nextInFocusChain())
    if (box->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
        w->isEnabled() && w->isVisibleTo(box))
      stops.push_back(w);
  return stops;
}

// A text box where Tab types a tab; Ctrl+Tab moves on from it, as it does on
// this desktop.
bool typesTabs(QObject* o) {
  if (auto* t = qobject_cast<QTextEdit*>(o)) return !t->isReadOnly() && !t->tabChangesFocus();
  if (auto* t = qobject_cast<QPlainTextEdit*>(o)) return !t->isReadOnly() && !t->tabChangesFocus();
  return false;
}

// A window of the client area that holds the keyboard as a modal dialog does.
bool keepsFocus(QWidget* box) {
  auto* sub = qobject_cast<QMdiSubWindow*>(box);
  const auto* dialog =
      sub && sub->widget() ? sub->widget()->findChild<MdiPseudoModal*>(QString(), Qt::FindDirectChildrenOnly)
                           : nullptr;
  return dialog && dialog->onStack();
}

// The frame in area of the window that holds w.
QMdiSubWindow* frameIn(const QMdiArea* area, QObject* w) {
  for (QObject* p = w ? w->parent() : nullptr; p; p = p->parent())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) return sub->mdiArea() == area ? sub : nullptr;
  return nullptr;
}

}  // namespace

// The keys go back to the control they came from when it is on show; else to
// the window of the client area on top, or else to the first stop of the
// keyboard's round.
void MDIForm1::ChildFrame::giveBack() {
  QWidget* to = cameFrom_.data();
  cameFrom_.clear();
  if (!main_) return;
  if (to && to->isVisible() && to->isEnabled() && outside(to)) {
    to->setFocus(Qt::OtherFocusReason);
    return;
  }
  const QList<QMdiSubWindow*> stacked = mdiArea()->subWindowList(QMdiArea::StackingOrder);
  for (auto it = stacked.rbegin(); it != stacked.rend(); ++it)
    if (*it != this && (*it)->isVisible()) {
      mdiArea()->setActiveSubWindow(*it);
      return;
    }
  for (QWidget* box : main_->focusRound())
    if (const QList<QWidget*> stops = tabStops(box); !stops.isEmpty()) {
      stops.first()->setFocus(Qt::OtherFocusReason);
      return;
    }
}

// ------------------------------------------------------------ the window

MDIForm1::MDIForm1(QWidget* parent)
    : QMainWindow(parent),
      mdi_(new QMdiArea),
      messagesProxy_(std::make_unique<MessagesProxy>(this)),
      qtMessages_(std::make_unique<QtMessages>(this)),
      session_(std::make_unique<kw::ProjectSession>(*messagesProxy_, static_cast<kw::ShellHost&>(*this))),
      programFolder_(textio::programFolder()),
      endProgram_([] { QCoreApplication::quit(); }) {
  setObjectName("MDIForm1");
  setWindowTitle("Kinward");
  setWindowIcon(artwork::programIcon());
  kw::refitWhenTheScreenChanges(this);
  stack_.setBeep([] { QApplication::beep(); });

  mdi_->setObjectName("mdiArea");
  mdi_->setBackground(QColor(128, 128, 128));
  // A window that cannot shrink to the client area is reached by scrolling.
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  kw::followFocus(mdi_);
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    if (sub && sub->isVisible() && sub->widget() &&
        centredOnActivation_.count(sub->widget()->objectName().toStdString()))
      fitChild(sub, true, true);
  });

  auto* central = new QWidget;
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  buildToolBar();
  column->addWidget(picToolBar);
  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(0);
  middle->addWidget(mdi_, 1);
  picVertical = new QWidget;
  picVertical->setObjectName("picVertical");
  picVertical->setFixedWidth(kVerticalWidth);
  middle->addWidget(picVertical);
  column->addLayout(middle, 1);
  buildStatus();
  column->addWidget(picStatus);
  setCentralWidget(central);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
  // Each request of the graph pop-up is carried out once: the timer stops
  // here, before the graph side's handler (connected when the graph side is
  // installed, so after this one) carries the request out.
  connect(Timer1, &QTimer::timeout, Timer1, &QTimer::stop);
  Timer2 = new QTimer(this);
  Timer2->setObjectName("Timer2");
  Timer2->setInterval(200);

  buildMenus();

  HoverHelp::setLine(lblHelp);
  HoverHelp::attachBackground(mdi_->viewport());
  mdi_->viewport()->installEventFilter(this);
  HoverHelp::attachBackground(picStatus);
  HoverHelp::attachBackground(picToolBar);
  HoverHelp::attachBackground(ssPanelNormal);
  picToolBar->installEventFilter(this);
  picVertical->installEventFilter(this);
  // Every window and dialog of the program opens inside the screen's
  // available area and inside the client area, whatever the sizes of the
  // screen and of the main window: Qt leaves a dialog without a parent
  // position at the screen's corner, over the menu and tool bar, and at its
  // design size below the edge of a small screen.
  qApp->installEventFilter(this);
  // The keys of every window and dialog behave alike, whichever part made it.
  kw::keepKeyConventions();

  registerWindow("frmAbout", [this] { return new frmAbout(this); }, false);
  registerWindow("frmPVW", [this] {
    frmPVW::Host host;
    host.genesDone = [this] { return project().flags.genesDone; };
    host.neRatioLine = [this] {
      return geneticsCalls_.neRatioLine ? geneticsCalls_.neRatioLine() : std::string();
    };
    host.descriptorClicked = [this](const std::string& descriptor) { descriptorClick(descriptor); };
    return new frmPVW(&project().labels, std::move(host));
  }, true);

  // The design size; a smaller screen fits it to its available area when
  // the window is shown (eventFilter).
  resize(1024, 720);
}

MDIForm1::~MDIForm1() {
  // A box that checks its value as it loses the focus, left with a refused
  // text (the keeper quit from a menu, which only borrows the keys), is
  // checked as its window goes: its message would wait on the keeper inside
  // a window already half gone.
  qtMessages_->fallSilent();
  // This window watches every object of the application and its own strips,
  // and the watching reads those strips: it stops before any part goes, or
  // the events of the parts' going would reach it through freed memory.
  qApp->removeEventFilter(this);
  for (QWidget* w : {mdi_->viewport(), picToolBar, picVertical}) w->removeEventFilter(this);
  // The windows go before the session whose values they show.
  for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isWindow() && !qobject_cast<QMenu*>(w)) delete w;
  delete takeCentralWidget();
  if (HoverHelp::line() == lblHelp) HoverHelp::setLine(nullptr);
}

kw::Messages& MDIForm1::messages() { return testMessages_ ? *testMessages_ : *qtMessages_; }

std::optional<std::string> MDIForm1::askProjectFile(const std::string& folder,
                                                    const std::string& suggested) {
  if (projectFileBox_) return projectFileBox_(folder, suggested);
  std::optional<QString> chosen = kw::saveFileBox(this, q(folder), QFileInfo(q(suggested)).fileName(),
                                                  "Kinward File (*.kwf)", "kwf", messages());
  if (!chosen) return std::nullopt;
  return chosen->toStdString();
}

void MDIForm1::buildToolBar() {
  picToolBar = new QWidget;
  picToolBar->setObjectName("picToolBar");
  picToolBar->setFixedHeight(kToolbarHeight);
  picToolBar->setAutoFillBackground(true);
  auto* bar = new QHBoxLayout(picToolBar);
  bar->setContentsMargins(0, 0, 0, 0);
  bar->setSpacing(0);

  ssPanelNormal = new QFrame;
  ssPanelNormal->setObjectName("ssPanelNormal");
  ssPanelNormal->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* row = new QHBoxLayout(ssPanelNormal);
  row->setContentsMargins(6, 1, 6, 1);
  row->setSpacing(4);
  Label2 = new QLabel("Go To:");
  Label2->setObjectName("Label2");
  QFont bold = Label2->font();
  bold.setBold(true);
  Label2->setFont(bold);
  row->addWidget(Label2);
  struct Button {
    QPushButton** member;
    const char* name;
    const char* caption;
    const char* help;   // null: the help line stays as it is
    bool visible;
  };
  const Button buttons[] = {
      {&ssClipboard, "ssClipboard", "Kinward Clipboard",
       "Click here to see the report and a summary of analyses for the population.", true},
      {&ssDemography, "ssDemography", "Demography",
       "Click here to work with the demographic characteristics of this population.", false},
      {&ssGenetics, "ssGenetics", "Genetics",
       "Click here to work with the genetic characteristics of this population.", true},
      {&ssGoals, "ssGoals", "Goals", "Click here to create and adjust population management goals.",
       true},
      {&ssPairwell, "ssPairwell", "Pairwell", nullptr, false},
      {&ssMeta, "ssMeta", "Metapopulations", nullptr, false},
  };
  for (const Button& b : buttons) {
    auto* btn = new QPushButton(b.caption);
    btn->setObjectName(b.name);
    btn->setVisible(b.visible);
    btn->setMinimumWidth(130);
    if (b.help)
      HoverHelp::attach(btn, b.help);
    else
      HoverHelp::silence(btn);
    row->addWidget(btn);
    *b.member = btn;
    const std::string name = b.name;
    connect(btn, &QPushButton::clicked, this, [this, name] { toolbarClick(name); });
  }
  // The hidden buttons are created hidden on purpose: setVisible above runs
  // before the panel is shown, so they stay hidden when the bar appears.
  row->addStretch(1);
  bar->addWidget(ssPanelNormal);

  ssPanelWizard = new QFrame;
  ssPanelWizard->setObjectName("ssPanelWizard");
  ssPanelWizard->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* wiz = new QHBoxLayout(ssPanelWizard);
  wiz->setContentsMargins(4, 0, 4, 0);
  lblWizardTitle = new QLabel;
  lblWizardTitle->setObjectName("lblWizardTitle");
  lblWizardTitle->hide();
  imgWizardPointer = new QLabel;
  imgWizardPointer->setObjectName("imgWizardPointer");
  imgWizardPointer->hide();
  wiz->addWidget(imgWizardPointer);
  wiz->addWidget(lblWizardTitle);
  wiz->addStretch(1);
  ssPanelWizard->hide();
  bar->addWidget(ssPanelWizard);
}

void MDIForm1::buildStatus() {
  picStatus = new QWidget;
  picStatus->setObjectName("picStatus");
  picStatus->setFixedHeight(kStatusHeight);
  auto* row = new QHBoxLayout(picStatus);
  row->setContentsMargins(6, 0, 6, 0);
  row->setSpacing(6);
  lblHelpSymbol = new QLabel("? >");
  lblHelpSymbol->setObjectName("lblHelpSymbol");
  QFont bold = lblHelpSymbol->font();
  bold.setBold(true);
  lblHelpSymbol->setFont(bold);
  row->addWidget(lblHelpSymbol);
  lblHelp = new QLabel(HoverHelp::kDefault);
  lblHelp->setObjectName("lblHelp");
  lblHelp->setMinimumWidth(50);
  lblHelp->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(lblHelp, 1);
  // Created hidden and never shown; its width follows the strip's.
  SuperPanel2 = new QFrame(picStatus);
  SuperPanel2->setObjectName("SuperPanel2");
  SuperPanel2->hide();
}

void MDIForm1::buildMenus() {
  QMenuBar* bar = menuBar();
  QString mnemonics;
  for (const menus::Item& item : menus::tree()) {
    QMenu* parentMenu = nullptr;
    if (item.parent != menus::kMenuBar && item.parent != menus::kPopupRoot)
      parentMenu = menus_.at(item.parent);
    QAction* action = nullptr;
    if (item.kind == menus::Kind::Parent) {
      // The menus on the bar open with Alt and their letter.
      const QString title = item.parent == menus::kMenuBar
                                ? kw::withMnemonic(q(item.caption), mnemonics)
                                : q(item.caption);
      QMenu* m = new QMenu(title, parentMenu ? static_cast<QWidget*>(parentMenu) : this);
      m->setObjectName(q(item.name));
      menus_[item.name] = m;
      action = m->menuAction();
      // Pop-up roots sit on the bar hidden, as the window's design has them.
      if (parentMenu)
        parentMenu->addMenu(m);
      else
        bar->addMenu(m);
    } else {
      action = new QAction(q(item.caption), parentMenu);
      if (item.kind == menus::Kind::Separator) action->setSeparator(true);
      if (item.kind == menus::Kind::RankBy || item.name == "menuFull") action->setCheckable(true);
      parentMenu->addAction(action);
      connect(action, &QAction::triggered, this, [this, &item] { menuChosen(item); });
    }
    action->setObjectName(q(item.name));
    actions_[item.name] = action;
  }
  syncMenus();
  kw::openFirstMenuOnF10(bar, this);
}

QAction* MDIForm1::menuItem(const std::string& name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

QMenu* MDIForm1::menu(const std::string& name) const {
  auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

void MDIForm1::syncMenus() {
  for (const auto& [name, action] : actions_) {
    const menus::ItemState& s = menuState_.state(name);
    action->setEnabled(s.enabled);
    action->setVisible(s.visible);
    if (action->isCheckable()) action->setChecked(s.checked);
  }
}

void MDIForm1::setMenuEnabled(const std::string& name, bool on) {
  menuState_.setEnabled(name, on);
  syncMenus();
}

void MDIForm1::setMenuVisible(const std::string& name, bool on) {
  menuState_.setVisible(name, on);
  syncMenus();
}

void MDIForm1::showProjectCommands() {
  menuState_.applyProjectPresent();
  syncMenus();
  picToolBar->show();
}

void MDIForm1::menuChosen(const menus::Item& item) {
  switch (item.kind) {
    case menus::Kind::Graph:
      emit graphRequested(q(item.routine), item.arg);
      return;
    case menus::Kind::Caution:
      messages().show(actions::kTimeWindowCaution);
      emit graphRequested(q(item.routine), item.arg);
      return;
    case menus::Kind::RankBy:
      if (auto key = menuState_.chooseRankBy(item.name)) {
        syncMenus();
        emit rankByChosen(q(*key));
      } else {
        syncMenus();  // a checkable action toggles itself; put the mark back
      }
      return;
    default:
      break;
  }
  Actions host(this);
  // The windows these items show modally, once their parts have registered them.
  static const std::map<std::string, std::string> modal = {
      {"menuAbout", "frmAbout"},
      {"menuDemogOptions", "frmDemogOptions"},
      {"menuGeneticsOptions", "frmGenesOptions"},
      {"menuUpdate", "frmUpdateCheck"},
  };
  if (auto m = modal.find(item.name); m != modal.end()) {
    QPointer<QWidget> w = window(m->second);
    if (auto* d = qobject_cast<QDialog*>(w.data())) d->exec();
  } else if (item.name == "menuQuit") {
    close();
  } else if (item.name == "menuGeneticsResetData") {
    actions::genesResetData(host);
  } else if (item.name == "menuGoalsReset") {
    actions::goalsResetData(host);
  } else if (item.name == "menuHelpFile") {
    host.showWindow("frmHelp");
  } else if (item.name == "menuCustom") {
    host.showWindow("frmGraphCustom");
  }
  // The other commands belong to the file, report, data and settings
  // commands of their own parts, which connect to the items.
}

// ------------------------------------------------------------ views

void MDIForm1::switchView(const std::string& view) {
  struct Host : views::ViewHost {
    MDIForm1* w;
    void hideWindow(const std::string& n) override {
      if (QWidget* win = w->window(n, false)) Actions::hide(win);
    }
    void setClipMenuVisible(bool v) override { w->setMenuVisible("menuClip", v); }
  } host;
  host.w = this;
  views_.switchView(view, host);
  project().currentView = views_.current();
  // The client area keeps the offset it was scrolled to across the old
  // view's windows, and would show the new view's windows shifted by it
  // under scroll bars they do not need. Scrolled back while the old windows
  // are hidden and before the new ones are placed, it moves every window,
  // hidden ones too, back to where it was placed.
  for (QScrollBar* bar : {mdi_->horizontalScrollBar(), mdi_->verticalScrollBar()}) bar->setValue(bar->minimum());
  // Once the view's windows are on show (their commands show them after
  // this), the keys go into the one in front.
  QTimer::singleShot(0, this, [this] { keysIntoView(); });
}

void MDIForm1::keysIntoView() {
  // A window of its own that the command opened keeps the keys.
  if (QApplication::activeWindow() != this) return;
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  QWidget* page = sub && sub->isVisible() ? sub->widget() : nullptr;
  if (!page) return;
  QWidget* f = QApplication::focusWidget();
  // In guided mode Next and Back keep the keys that turning a page left on
  // them.
  if (project().wizardMode && f && f->isVisible() && ssPanelWizard->isAncestorOf(f)) return;
  // The control the command led to keeps them; a control left on a page or
  // view now hidden, or outside the view (a descriptor of the panel, the
  // tool bar) gives them to the window's first stop.
  if (!f || !f->isVisible() || !page->isAncestorOf(f))
    if (const QList<QWidget*> stops = tabStops(page); !stops.isEmpty()) stops.first()->setFocus(Qt::TabFocusReason);
  // In sight, as Tab brings a control there: a view wider than a small
  // screen showed its left edge while the keys sat at its right. The area
  // measures its new windows for its scroll range first.
  if (scrollRangePending_) refreshScrollRange();
  if (QWidget* now = QApplication::focusWidget(); now && page->isAncestorOf(now)) kw::bringIntoSight(mdi_, now);
}

void MDIForm1::setToolbarHeight() {
  if (!project().wizardMode) picToolBar->setFixedHeight(kToolbarHeight);
}

void MDIForm1::fitReportViewer() {
  // Referring to the viewer loads it, as it does everywhere else: fitting
  // only a viewer already loaded left one loaded later (by opening a
  // project) as an empty frame.
  QWidget* viewer = window("frmViewer");
  if (!viewer) return;
  const int left = px(240), top = px(240);
  // The overview panel, once a project is open, stands at the right of the
  // client area and the viewer ends a margin before it.
  QWidget* panel = overviewBesideViewer() ? window("frmPVW") : nullptr;
  QWidget* panelFrame = panel;
  if (panel)
    if (auto* sub = qobject_cast<QMdiSubWindow*>(panel->parentWidget())) panelFrame = sub;
  const int panelRoom = panelFrame ? panelFrame->width() + left : 0;
  // Up to the right edge of the client area: the tool bar also spans the
  // right-hand strip, which would cut off the viewer's right border.
  const QSize area = clientSize();
  const int width = area.width() - left - panelRoom;
  // The client area's height less the margins above and below the viewer,
  // as it is with the tool bar shown: a project's set-up fits the viewer
  // before the tool bar appears, and the viewer must not then reach under
  // the status strip.
  const int toolbarHidden = picToolBar->isHidden() ? picToolBar->height() : 0;
  const int height = area.height() - toolbarHidden - top - px(240);
  QWidget* frame = viewer;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(viewer->parentWidget())) frame = sub;
  const int w = std::max(width, 50), h = std::max(height, 50);
  {
    const QScopedValueRollback<bool> guard(fitting_, true);
    frame->setGeometry(left, top, w, h);
    if (panelFrame) panelFrame->move(left + w + left / 2, top);
  }
  frame->setProperty(kWantedSize, frame->size());
  // The viewer is a frameless child that fills its frame; a hidden frame
  // passes its new size on only when shown, so the inner controls are sized
  // from the frame's size rather than from the viewer's current one.
  viewer->resize(w, h);
  int rtfTop = px(360);
  if (auto* bar = viewer->findChild<QWidget*>("lblBar")) {
    bar->setVisible(true);
    bar->resize(w, bar->height());
    // The report box starts below the strip that holds the size buttons.
    rtfTop = std::max(rtfTop, bar->height() + 4);
  }
  if (auto* rtf = viewer->findChild<QWidget*>("rtfReport"))
    rtf->setGeometry(rtf->x(), rtfTop, w - px(300), h - rtfTop - px(180));
  // The size buttons at the strip's right end, where the viewer keeps them
  // in every layout (a hidden viewer hears of its new size only when shown).
  for (const char* name : {"imgFullScreenBttn", "imgSmallerBttn"})
    if (auto* b = viewer->findChild<QWidget*>(name)) {
      const int barHeight = std::max(rtfTop - 4, b->height());
      b->move(w - b->width() - px(60), (barHeight - b->height()) / 2);
    }
}

// ------------------------------------------------------------ windows

QMdiSubWindow* MDIForm1::addChild(QWidget* w, Qt::WindowFlags flags) {
  auto* frame = new ChildFrame(this, mdi_->viewport(), flags);
  frame->setWidget(w);
  QMdiSubWindow* sub = mdi_->addSubWindow(frame);
  // The client area cuts a new window down to its own size at once, before
  // the window is shown: the size it asked for is kept, so that it grows
  // back to it once the keeper makes the main window larger.
  const QSize asked = sub->sizeHint().expandedTo(sub->minimumSizeHint());
  if (asked.width() > sub->width() || asked.height() > sub->height())
    sub->setProperty(kWantedSize, asked.expandedTo(sub->size()));
  // It also puts the window where it overlaps the windows on show least,
  // which in a large main window is a far corner: a new window starts in
  // the middle of the area instead, until its owner places it.
  const QSize room = mdi_->viewport()->size();
  sub->move(std::max(0, (room.width() - sub->width()) / 2), std::max(0, (room.height() - sub->height()) / 2));
  // Unloading a child deletes it with its frame.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  return sub;
}

QWidget* MDIForm1::window(const std::string& name, bool load) {
  const QString n = q(name);
  for (QMdiSubWindow* sub : mdi_->subWindowList())
    if (sub->widget() && sub->widget()->objectName() == n) return sub->widget();
  for (QWidget* w : findChildren<QWidget*>(n, Qt::FindDirectChildrenOnly))
    if (w->isWindow()) return w;
  if (!load) return nullptr;
  auto it = factories_.find(name);
  if (it == factories_.end()) return nullptr;
  QWidget* w = it->second.make();
  if (!w) return nullptr;
  w->setObjectName(n);
  if (it->second.mdiChild) {
    addChild(w)->hide();
  } else if (w->parentWidget() != this) {
    w->setParent(this, w->windowFlags() | Qt::Window);
  }
  return w;
}

void MDIForm1::registerWindow(const std::string& name, std::function<QWidget*()> factory,
                              bool mdiChild) {
  factories_[name] = Factory{std::move(factory), mdiChild};
  if (name == "frmHelp" && !window(name, false)) {
    if (QWidget* help = window(name)) help->hide();
  }
}

void MDIForm1::unloadWindow(const std::string& name) {
  QWidget* w = window(name, false);
  if (!w) return;
  // Off the stack at once, with the dialogs it opened: hidden but not yet
  // destroyed, it would be brought back by the next dialog that loses the
  // activation.
  if (StackedWindow* entry = stackEntryOf(w)) entry->leaveStack();
  QWidget* frame = w;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) frame = sub;
  frame->hide();
  frame->deleteLater();
  // Detach at once, so that the name is free for a fresh load.
  w->setObjectName(QString());
  if (frame != w) frame->setObjectName(QString());
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) mdi_->removeSubWindow(sub);
}

void MDIForm1::unloadAllExcept(const std::vector<std::string>& keep) {
  auto kept = [&](const QString& n) {
    for (const std::string& k : keep)
      if (n == q(k)) return true;
    return false;
  };
  std::vector<std::string> names;
  for (QMdiSubWindow* sub : mdi_->subWindowList())
    if (sub->widget() && !kept(sub->widget()->objectName()))
      names.push_back(sub->widget()->objectName().toStdString());
  for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isWindow() && !w->objectName().isEmpty() && !kept(w->objectName()) &&
        !qobject_cast<QMenu*>(w))
      names.push_back(w->objectName().toStdString());
  for (const std::string& n : names) unloadWindow(n);
}

// ------------------------------------------------------------ kw::ShellHost

void MDIForm1::enterProgramFolder() { QDir::setCurrent(q(programFolder_)); }

bool MDIForm1::openGlossary() { return glossaryCalls_.open ? glossaryCalls_.open() : true; }

void MDIForm1::setCaption(const std::string& caption) {
  setWindowTitle(q(caption));
  // Set-up of a created or opened project: a loaded overview panel shows the
  // project's values, as a freshly loaded one would.
  if (auto* pvw = qobject_cast<frmPVW*>(window("frmPVW", false))) pvw->loadValues();
}

void MDIForm1::resumeGuidedMode(int step) {
  if (guidedModeCalls_.resumeGuidedMode) guidedModeCalls_.resumeGuidedMode(step);
}

void MDIForm1::unloadWindows() {
  // The strip leads the closed project; a project opened in guided mode
  // starts it again at its set-up.
  if (guidedModeCalls_.endGuidedMode) guidedModeCalls_.endGuidedMode();
  unloadAllExcept({"frmCreateNewProject", "frmHelp", "frmProjectFileOpen"});
}

void MDIForm1::offerSaveProjectAs() {
  // Once the window that opened the project has closed, as if the keeper
  // chose the menu item.
  QTimer::singleShot(0, this, [this] {
    syncMenus();
    if (QAction* a = menuItem("menuSaveAs"); a && a->isEnabled()) a->trigger();
  });
}

// ------------------------------------------------------------ events

void MDIForm1::centreStartScreen() {
  QWidget* intro = window("frmIntro", false);
  if (!intro) return;
  QWidget* frame = intro;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(intro->parentWidget())) frame = sub;
  // Horizontally on the frame, vertically in the space above the status
  // strip, as the client area begins at the frame's left edge.
  const QPoint statusTop = picStatus->mapTo(centralWidget(), QPoint(0, 0));
  const QPoint clientTop = mdi_->mapTo(centralWidget(), QPoint(0, 0));
  int x = width() / 2 - frame->width() / 2;
  int y = (statusTop.y() - clientTop.y()) / 2 - frame->height() / 2;
  frame->move(std::max(x, 0), std::max(y, 0));
}

void MDIForm1::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  // The start screen stays in the middle of the frame at every size; the
  // layout places the strips after this event, so it is centred once they
  // sit.
  scheduleRelayout(false, false);
}

void MDIForm1::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  // A window manager puts its frame round the window after it is shown, and
  // the title it adds pushed the window, fitted to a small screen's height,
  // off the screen's foot, the help line with it: fitted once more, frame
  // and all. Only as the frame comes: a move of the keeper's, partly off the
  // screen or onto another screen, stays as the keeper made it.
  if (!isVisible()) return;
  const QMargins border = kw::frameBorder(this);
  if (border == frameBorder_) return;
  frameBorder_ = border;
  if (!kw::availableArea(this).contains(frameGeometry())) kw::fitIntoScreen(this);
}

void MDIForm1::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && isActiveWindow())
    SuperPanel2->resize(picStatus->width(), SuperPanel2->height());
  QMainWindow::changeEvent(e);
}

void MDIForm1::keepInsideClientArea(QWidget* window, bool centre) {
  if (!window || !isVisible()) return;
  // The part of the client area on the screen: a main window the keeper
  // made larger than the screen does not take its windows off it.
  const QRect client(mdi_->viewport()->mapToGlobal(QPoint(0, 0)), mdi_->viewport()->size());
  const QRect onScreen = client.intersected(kw::availableArea(window));
  const QRect area = onScreen.isEmpty() ? client : onScreen;
  QRect frame = window->frameGeometry();
  // A window not yet shown has no frame of its own yet; the size it will
  // show at is what counts.
  if (frame.size() != window->size() && !window->isVisible()) frame.setSize(window->size());
  // Larger than the area: as small as its contents allow, down to the
  // area's size, as the windows of the client area are.
  if (frame.width() > area.width() || frame.height() > area.height()) {
    const QSize border = frame.size() - window->size();
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    const QSize size = window->size().boundedTo(area.size() - border).expandedTo(least);
    if (size != window->size()) {
      window->resize(size);
      frame.setSize(size + border);
    }
  }
  if (!centre && area.contains(frame)) return;
  int x = area.x() + (area.width() - frame.width()) / 2;
  int y = area.y() + (area.height() - frame.height()) / 2;
  x = std::max(x, area.x());
  y = std::max(y, area.y());
  window->move(x, y);
  // A window taller than the client area would reach below a small screen
  // from there: the screen wins.
  kw::fitIntoScreen(window);
}

bool MDIForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Every key press of the program passes here: the key first, the
    // control only for Ctrl+Tab.
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && (key->modifiers() & Qt::ControlModifier) && typesTabs(watched))
      if (QMdiSubWindow* sub = frameIn(mdi_, watched)) {
        tabOn(sub, key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier), true);
        return true;
      }
  }
  if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
    if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && sub->mdiArea() == mdi_ && !scrollRangePending_) {
      scrollRangePending_ = true;
      QTimer::singleShot(0, this, [this] { refreshScrollRange(); });
    }
  if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
    if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && sub->mdiArea() == mdi_) {
      if (event->type() == QEvent::Show)
        childShown(sub);
      else
        childResized(sub, static_cast<QResizeEvent*>(event)->oldSize());
      return QMainWindow::eventFilter(watched, event);
    }
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    const Qt::WindowType type = w->windowType();
    if (w->isWindow() && (type == Qt::Dialog || type == Qt::Window) && !qobject_cast<QMenu*>(w)) {
      // Its design size where the screen holds it, else as much as the
      // screen has (this window too); then its place in the client area,
      // which must not push it off a small screen again.
      kw::fitIntoScreen(w);
      if (w != this) keepInsideClientArea(w);
    }
    return QMainWindow::eventFilter(watched, event);
  }
  if (watched == mdi_->viewport() && event->type() == QEvent::MouseMove) {
    imgWizardPointer->hide();
    lblWizardTitle->hide();
  } else if (event->type() == QEvent::Resize) {
    if (watched == picToolBar) toolbarResized();
    if (watched == picVertical) verticalResized();
    if (watched == mdi_->viewport()) scheduleRelayout(false, false);
  }
  return QMainWindow::eventFilter(watched, event);
}

void MDIForm1::toolbarResized() {
  SuperPanel2->resize(picStatus->width(), SuperPanel2->height());
  if (project().wizardMode && guidedModeCalls_.drawStepLabels) guidedModeCalls_.drawStepLabels(0);
  scheduleRelayout(true, false);
}

void MDIForm1::verticalResized() { scheduleRelayout(false, true); }

void MDIForm1::scheduleRelayout(bool centreX, bool centreY) {
  centreX_ = centreX_ || centreX;
  centreY_ = centreY_ || centreY;
  if (relayoutPending_) return;
  relayoutPending_ = true;
  // The strips are resized one after the other, each before the client
  // area has its new size: laid out at once, a window would be fitted to
  // the old area and stay cut off.
  QTimer::singleShot(0, this, [this] { relayout(); });
}

void MDIForm1::relayout() {
  relayoutPending_ = false;
  const bool centreX = centreX_, centreY = centreY_;
  centreX_ = centreY_ = false;
  if (views_.current() == views::kReport &&
      (ssPanelWizard->isVisible() || picToolBar->isVisible())) {
    fitViewerToItsLayout();
  } else if (QMdiSubWindow* active = mdi_->activeSubWindow()) {
    // The active window is centred along the axis whose strip changed.
    if (active->isVisible()) fitChild(active, centreX, centreY);
  }
  // Every other window on show keeps inside the new area.
  for (QMdiSubWindow* sub : mdi_->subWindowList())
    if (sub->isVisible()) fitChild(sub);
  centreStartScreen();
}

void MDIForm1::refreshScrollRange() {
  scrollRangePending_ = false;
  // The client area measures its windows for its scroll range when one of
  // them moves or changes size, not when one is shown or hidden: after a
  // view switch it kept the range and scroll bars of the wide window gone,
  // and offered to scroll a view that fits. A move where it stands has it
  // measure them afresh.
  const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
  if (subs.isEmpty()) return;
  QMoveEvent moved(subs.first()->pos(), subs.first()->pos());
  QCoreApplication::sendEvent(subs.first(), &moved);
}

void MDIForm1::fitChild(QMdiSubWindow* sub, bool centreX, bool centreY) {
  if (!sub || fitting_) return;
  const QScopedValueRollback<bool> guard(fitting_, true);
  const QSize area = clientSize();
  QSize wanted = sub->property(kWantedSize).toSize();
  if (!wanted.isValid()) wanted = sub->size();
  const QSize least = sub->minimumSizeHint().expandedTo(sub->minimumSize());
  const QSize size = wanted.boundedTo(area).expandedTo(least);
  if (size != sub->size()) sub->resize(size);
  // Placed in the whole of the area, wherever it is scrolled to: fitted
  // where it stood in the view, a window wider than the area was pulled back
  // to its left edge, and the part of it that the keeper or the keys had
  // scrolled to went out of sight.
  const QPoint scrolled(mdi_->horizontalScrollBar()->value(), mdi_->verticalScrollBar()->value());
  int x = centreX ? (area.width() - size.width()) / 2 : sub->x() + scrolled.x();
  int y = centreY ? (area.height() - size.height()) / 2 : sub->y() + scrolled.y();
  // Larger than the area: the top left corner shows, the rest scrolls.
  x = std::clamp(x, 0, std::max(0, area.width() - size.width()));
  y = std::clamp(y, 0, std::max(0, area.height() - size.height()));
  if (QPoint(x, y) - scrolled != sub->pos()) sub->move(QPoint(x, y) - scrolled);
}

void MDIForm1::fitViewerToItsLayout() {
  if (project().viewerState != "maximized") {
    fitReportViewer();
    return;
  }
  // Full screen stays full screen: the whole of the area as it is now.
  QWidget* viewer = window("frmViewer", false);
  if (!viewer) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
  if (!sub) return;
  const QSize area = clientSize();
  sub->setGeometry(QRect(QPoint(0, 0), area));
  viewer->resize(area);
  // Without its title strip (the Full Screen command's layout) the report
  // box fills the window.
  auto* bar = viewer->findChild<QWidget*>("lblBar");
  if (auto* rtf = viewer->findChild<QWidget*>("rtfReport"); rtf && bar && bar->isHidden())
    rtf->setGeometry(rtf->x(), 8, area.width() - 20, area.height() - 20);
}

QSize MDIForm1::clientSize() const {
  // The area as it is once the windows on show are fitted: without scroll
  // bars, unless a window that cannot shrink enough needs them. (Fitted to
  // the area with its scroll bars, the windows would let the bars go and
  // stand short of the edges.)
  QSize area = mdi_->contentsRect().size();
  bool wide = false, tall = false;
  for (QMdiSubWindow* sub : mdi_->subWindowList()) {
    if (!sub->isVisible()) continue;
    const QSize least = sub->minimumSizeHint().expandedTo(sub->minimumSize());
    wide = wide || least.width() > area.width();
    tall = tall || least.height() > area.height();
  }
  if (wide) area.rheight() -= mdi_->horizontalScrollBar()->sizeHint().height();
  if (tall) area.rwidth() -= mdi_->verticalScrollBar()->sizeHint().width();
  return area;
}

void MDIForm1::centreOnActivation(const std::string& name) { centredOnActivation_.insert(name); }

void MDIForm1::childShown(QMdiSubWindow* sub) {
  QWidget* w = sub->widget();
  if (!w) return;
  const std::string name = w->objectName().toStdString();
  if (name == "frmViewer") {
    // A viewer hidden while the frame changed size comes back fitted to the
    // area as it is now, with the overview panel beside it.
    if (overviewBesideViewer())
      if (QWidget* pvw = window("frmPVW")) {
        Actions::show(pvw);
        sub->raise();
      }
    fitViewerToItsLayout();
    return;
  }
  if (name == "frmPVW" && views_.current() == views::kReport) {
    fitReportViewer();
    return;
  }
  const bool centre = centredOnActivation_.count(name) > 0;
  fitChild(sub, centre, centre);
}

void MDIForm1::childResized(QMdiSubWindow* sub, QSize oldSize) {
  if (fitting_) return;
  // Sized by its owner or the user: the size it grows back to. A window
  // that stands shrunk to the area keeps the size it had asked for, also
  // when its contents then make it grow a little.
  const QSize wanted = sub->property(kWantedSize).toSize();
  const QSize now = sub->size();
  if (!wanted.isValid() || oldSize == wanted || now.width() > wanted.width() ||
      now.height() > wanted.height())
    sub->setProperty(kWantedSize, now);
  if (sub->isVisible()) fitChild(sub);
}

bool MDIForm1::overviewBesideViewer() const {
  return !session_->project().state.projectName.empty() && factories_.count("frmPVW") > 0;
}

void MDIForm1::descriptorClick(const std::string& descriptor) {
  Actions host(this);
  actions::descriptorClick(descriptor, host);
}

void MDIForm1::toolbarClick(const std::string& button) {
  Actions host(this);
  actions::toolbarClick(button, host);
}

void MDIForm1::shutDown() {
  Closing host(this);
  closing::shutDown(host, textio::joinPath(programFolder_, "extras"));
}

// ------------------------------------------------------------ the keyboard

std::vector<QWidget*> MDIForm1::focusRound() const {
  std::vector<QWidget*> round;
  if (picToolBar->isVisible()) round.push_back(picToolBar);
  QList<QMdiSubWindow*> subs = mdi_->subWindowList();
  std::stable_sort(subs.begin(), subs.end(), [](const QMdiSubWindow* a, const QMdiSubWindow* b) {
    return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
  });
  // A window that another on show above it covers whole (the overview panel
  // under the report viewer in full screen) is out of the keeper's sight. One
  // that would cover whole a window on show above it (the selection screen
  // under its Create New Individual) is passed over while that one is there:
  // brought up by Tab, it would hide it, and the round would lose it.
  const QList<QMdiSubWindow*> stacked = mdi_->subWindowList(QMdiArea::StackingOrder);
  const auto coveredOrCovering = [&stacked](const QMdiSubWindow* sub) {
    for (qsizetype i = stacked.indexOf(sub) + 1; i < stacked.size(); ++i)
      if (stacked[i]->isVisible() && (stacked[i]->geometry().contains(sub->geometry()) ||
                                      sub->geometry().contains(stacked[i]->geometry())))
        return true;
    return false;
  };
  for (QMdiSubWindow* sub : subs)
    if (sub->isVisible() && !coveredOrCovering(sub)) round.push_back(sub);
  return round;
}

bool MDIForm1::tabOn(QWidget* box, bool next, bool inBox) {
  const auto reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
  const QList<QWidget*> stops = tabStops(box);
  const qsizetype at = stops.indexOf(QApplication::focusWidget());
  if (at < 0 && !stops.isEmpty()) return false;
  if (at >= 0 && at != (next ? stops.size() - 1 : 0)) {
    if (!inBox) return false;
    stops[at + (next ? 1 : -1)]->setFocus(reason);
    return true;
  }
  // A dialog of the client area keeps the focus, as a modal one does.
  const std::vector<QWidget*> round = keepsFocus(box) ? std::vector<QWidget*>{box} : focusRound();
  const auto here = std::find(round.begin(), round.end(), box);
  if (here == round.end()) return false;
  const int n = static_cast<int>(round.size());
  const int from = static_cast<int>(here - round.begin());
  for (int step = 1; step <= n; ++step) {
    QWidget* other = round[static_cast<size_t>(((from + (next ? step : -step)) % n + n) % n)];
    const QList<QWidget*> there = tabStops(other);
    if (there.isEmpty()) continue;
    (next ? there.first() : there.last())->setFocus(reason);
    return true;
  }
  return false;
}

bool MDIForm1::focusNextPrevChild(bool next) {
  // Qt's own move from the tool bar would run through the window's whole
  // focus chain, the windows of the client area included.
  if (picToolBar->isAncestorOf(QApplication::focusWidget()) && tabOn(picToolBar, next, true)) return true;
  return QMainWindow::focusNextPrevChild(next);
}

void MDIForm1::closeEvent(QCloseEvent* e) {
  if (closing_) {
    e->accept();
    return;
  }
  Closing host(this);
  switch (closing::closeQuestion(host, textio::joinPath(programFolder_, "extras"))) {
    case closing::Outcome::Stay:
      e->ignore();
      return;
    case closing::Outcome::Ended:
      closing_ = true;
      shutDown();
      e->accept();
      endProgram_();
      return;
    case closing::Outcome::Unload:
      closing_ = true;
      e->accept();
      shutDown();
      endProgram_();
      return;
  }
}
