#include "guided/GuidedInstall.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <filesystem>

#include "create/frmWizardCreate.h"
#include "genetics/frmSelection.h"
#include "guided/GuidedPages.h"
#include "guided/GuidedSteps.h"
#include "rtf.h"
#include "shell/BusyPointer.h"
#include "shell/KeyConventions.h"
#include "shell/LinkLabel.h"
#include "shell/MDIForm1.h"
#include "shell/MainMessages.h"
#include "shell/PseudoModal.h"
#include "shell/Views.h"
#include "shell/frmPVW.h"

namespace guided {

namespace {

constexpr const char* kDataNote =
    "Before running Kinward, files with data on the demographic rates and with data on the pedigree must be "
    "created. The easiest way to create these files is to use the Studline studbook program to manage the "
    "studbook data. From the Reports>Analysis>Export menu of Studline, you can export the needed files for "
    "demographic and genetic analysis. After reading each message provided by the Kinward Wizard, you must "
    "either hit 'Next' to proceed with your guided analysis or hit 'Back' to return to the previous Wizard "
    "page.  You can also leave the wizard and work with your data in other ways at any time by clicking \"Exit "
    "Wizard\" above.  Exit Kinward now if you have not yet created the demographic and genetic information "
    "files.";

class GuidedHost : public QObject, public kw::GuidedActions {
 public:
  GuidedHost(MDIForm1& main, std::string programFolder)
      : QObject(&main), main_(main), folder_(std::move(programFolder)), messages_(main), mode_(*this, messages_) {
    buildStrip();
  }

  kw::GuidedMode& mode() { return mode_; }

  void start(int step) {
    main_.project().wizardMode = true;
    const int pages = kw::WriteWizardPages(folder_);
    main_.ssPanelNormal->hide();
    main_.ssPanelWizard->show();
    main_.picToolBar->setFixedHeight(strip_->sizeHint().height() + 4);
    main_.picToolBar->show();
    main_.picStatus->hide();
    // Before the step is entered: the step may show the report viewer itself.
    for (const char* name : {"frmPVW", "frmViewer"})
      if (QWidget* w = main_.window(name, false)) hideChild(w);
    // The overview panel's hint is no help while the strip leads the way.
    if (auto* pvw = qobject_cast<frmPVW*>(main_.window("frmPVW"))) pvw->Label1->hide();
    holdingTheForm([&] { mode_.start(step, pages, folder_); });
    sync();
    layOutRow();
    keysOnTheStrip();
  }

  void leave() {
    if (!mode_.leave()) return;
    main_.project().wizardMode = false;
    main_.ssPanelWizard->hide();
    main_.ssPanelNormal->show();
    main_.picStatus->show();
    main_.setToolbarHeight();
    main_.fitReportViewer();
    if (auto& c = main_.demographyCalls(); c.demogShowFirstPanel) c.demogShowFirstPanel();
    if (auto& c = main_.geneticsCalls(); c.genesShowFirstPanel) c.genesShowFirstPanel();
    main_.switchView(views::kReport);
    if (QWidget* v = main_.window("frmViewer")) showChild(v);
  }

  // The project closes under the strip: no question, and no workspace to
  // bring back, as its windows are unloaded with it.
  void end() {
    if (!mode_.on() && !main_.ssPanelWizard->isVisible()) return;
    mode_.setOn(false);
    main_.project().wizardMode = false;
    main_.ssPanelWizard->hide();
    main_.lblWizardTitle->hide();
    main_.imgWizardPointer->hide();
    main_.ssPanelNormal->show();
    main_.picStatus->show();
    main_.setToolbarHeight();
    main_.fitReportViewer();
  }

  void drawLabels(int step) {
    mode_.drawStepLabels(step);
    sync();
    layOutRow();
  }

  // kw::GuidedActions
  bool loadPage(const std::string& path) override {
    QTextDocument* doc = new QTextDocument(pane_);
    if (!rtf::readFile(QString::fromStdString(path), *doc)) {
      delete doc;
      pane_->clear();
      return false;
    }
    // The pane deletes the page it showed, which is its child too.
    pane_->setDocument(doc);
    return true;
  }
  void showDataNote() override {
    QWidget* w = main_.window("frmData");
    if (!w) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
      sub->show();
      main_.fitChild(sub, true, true);
    }
    w->show();
  }
  void unloadDataNote() override { main_.unloadWindow("frmData"); }
  void showCreateForm() override {
    QWidget* w = main_.window("frmWizardCreate");
    if (!w) return;
    showChild(w);
  }
  bool createProject() override {
    // The form stays on screen with its entries when one is refused; it
    // unloads itself once the project is set up.
    auto* w = qobject_cast<frmWizardCreate*>(main_.window("frmWizardCreate", false));
    return w && w->createProj();
  }
  void showReport() override {
    main_.switchView(views::kReport);
    if (QWidget* v = main_.window("frmViewer")) showChild(v);
  }
  void demographyStep(int panel) override {
    // Working out the demography the first time takes a while on a large studbook.
    kw::BusyPointer busy(true);
    main_.switchView(views::kDemog);
    auto& c = main_.demographyCalls();
    if (!main_.project().flags.demogDone && c.demogInit2) c.demogInit2();
    if (c.demogOpenPanel) c.demogOpenPanel(panel);
    if (QWidget* w = main_.window("frmDemog")) showChild(w);
  }
  void refillSelection() override {
    main_.switchView(views::kGenes);
    auto& c = main_.geneticsCalls();
    if (main_.project().flags.genesDone) {
      // The selection starts afresh from the genetic data file, as on the
      // project's first visit: the genetics window of the earlier analysis
      // goes with its panels, and an analysis still under way ends.
      if (QWidget* w = main_.window("frmGenes")) showChild(w);
      resultsReloadCheck();
      main_.unloadWindow("frmGenes");
      if (c.genesInit) c.genesInit();
      return;
    }
    if (QWidget* w = main_.window("frmGenes", false)) hideChild(w);
    if ((!c.selectionListsEmpty || c.selectionListsEmpty()) && c.readSelectionData) c.readSelectionData();
  }
  void showSelection() override {
    auto* s = qobject_cast<genetics::frmSelection*>(main_.window("frmSelection"));
    if (!s) return;
    // In guided mode Next accepts the selection, not the window's own button.
    s->cmdAcceptSelect->hide();
    s->shapeAcceptSelectLight->hide();
    // Lists refilled while the window stayed on screen show at once.
    s->refresh();
    showChild(s);
  }
  void acceptSelection() override {
    if (auto* s = qobject_cast<genetics::frmSelection*>(main_.window("frmSelection"))) s->acceptIt();
    if (auto& c = main_.geneticsCalls(); c.genesOpenPanel) c.genesOpenPanel(0);
  }
  void geneticsStep(int panel) override {
    main_.switchView(views::kGenes);
    auto& c = main_.geneticsCalls();
    if (c.genesOpenPanel) c.genesOpenPanel(panel);
    if (QWidget* w = main_.window("frmGenes")) showChild(w);
    resultsReloadCheck();
  }
  void founderStep() override {
    auto& c = main_.geneticsCalls();
    main_.switchView(views::kGenes);
    if (c.genesOpenPanel) c.genesOpenPanel(1);
    if (QWidget* w = main_.window("frmGenes")) showChild(w);
    if (c.genesRerun) c.genesRerun();
    main_.project().flags.genesReload = false;
  }
  bool analysesDone() override { return main_.project().flags.genesDone && main_.project().flags.demogDone; }
  void goalsStep() override {
    main_.switchView(views::kCapacity);
    if (QWidget* w = main_.window("frmDemog", false)) hideChild(w);
    if (QWidget* w = main_.window("frmCapacity")) showChild(w);
    main_.project().flags.goalsDone = true;
  }

 private:
  // Saved results still to be reloaded: the analysis runs again over its
  // batch input.
  void resultsReloadCheck() {
    auto& c = main_.geneticsCalls();
    auto& f = main_.project().flags;
    std::error_code ec;
    if (f.genesReload && std::filesystem::exists(main_.project().projectPath(".tmp"), ec) && c.genesRerun) {
      c.genesRerun();
      f.genesReload = false;
    }
  }

  // A window of the client area is shown with its frame, and made the
  // active one there, and hidden with its frame.
  static void showChild(QWidget* w) {
    w->show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
      sub->show();
      sub->raise();
      if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    }
  }
  static void hideChild(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
      sub->hide();
    else
      w->hide();
  }

  void buildStrip() {
    strip_ = new QWidget;
    strip_->setObjectName("guidedStrip");
    auto* col = new QVBoxLayout(strip_);
    col->setContentsMargins(4, 4, 4, 2);
    col->setSpacing(2);
    pane_ = new QTextBrowser;
    pane_->setObjectName("rtfWizard");
    pane_->setFixedHeight(150);
    pane_->viewport()->setMouseTracking(true);
    pane_->viewport()->installEventFilter(this);
    col->addWidget(pane_);
    // The labels sit where the strip's layout puts them (layOutRow), with the
    // hover title above the row and the pointer under it.
    row_ = new QWidget;
    row_->setObjectName("guidedStepRow");
    row_->setMouseTracking(true);
    row_->installEventFilter(this);
    col->addWidget(row_);
    back_ = new kw::LinkLabel("<< Back", row_);
    back_->setObjectName("lblWizardBack");
    back_->onClick = [this] { act([this] { mode_.back(); }); };
    exit_ = new kw::LinkLabel("Exit Wizard", row_);
    exit_->setObjectName("lblWizardExit");
    exit_->onClick = [this] { leave(); };
    next_ = new kw::LinkLabel("Next >>", row_);
    next_->setObjectName("lblWizardNext");
    next_->onClick = [this] { act([this] { mode_.next(); }); };
    for (kw::LinkLabel* l : {back_, exit_, next_}) {
      QFont f = l->font();
      f.setBold(true);
      l->setFont(f);
      l->adjustSize();
      l->setMouseTracking(true);
      l->installEventFilter(this);
    }
    const int box = std::max(17, QFontMetrics(row_->font()).height() + 2);
    for (int i = 0; i < kw::kStepLabels; ++i) {
      auto* l = new kw::LinkLabel(QStringLiteral("1"), row_);
      l->setObjectName(QStringLiteral("lblWizardStep%1").arg(i));
      l->setFixedSize(box, box);
      l->setAlignment(Qt::AlignCenter);
      l->setFrameStyle(QFrame::Box);
      // The numbers keep the plain pointer; the title shown over them says
      // what they lead to.
      l->unsetCursor();
      l->hide();
      l->setEnabled(false);
      l->onClick = [this, i] { act([this, i] { mode_.clickLabel(i); }); };
      l->setMouseTracking(true);
      l->installEventFilter(this);
      steps_[static_cast<std::size_t>(i)] = l;
    }
    QLabel* title = main_.lblWizardTitle;
    title->setParent(row_);
    title->hide();
    QLabel* pointer = main_.imgWizardPointer;
    pointer->setParent(row_);
    pointer->setPixmap(pointerArt(box));
    pointer->setFixedSize(pointer->pixmap().size());
    pointer->hide();
    titleHeight_ = QFontMetrics(title->font()).height() + 2;
    lineHeight_ = std::max(box, back_->height());
    row_->setFixedHeight(titleHeight_ + lineHeight_ + pointer->height() + 2);
    if (auto* panel = qobject_cast<QBoxLayout*>(main_.ssPanelWizard->layout()))
      panel->insertWidget(0, strip_, 100);
    else
      main_.ssPanelWizard->layout()->addWidget(strip_);
    // From the page along the row as it reads, left to right.
    std::vector<QWidget*> order{pane_, back_, exit_};
    order.insert(order.end(), steps_.begin(), steps_.end());
    order.push_back(next_);
    kw::tabInReadingOrder(order);
  }

  // A small arrow pointing up at the label above it.
  static QPixmap pointerArt(int width) {
    const int w = std::max(9, width / 2 * 2 + 1), h = w / 2 + 1;
    QPixmap art(w, h);
    art.fill(Qt::transparent);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    p.drawPolygon(QPolygonF({QPointF(w / 2.0, 0), QPointF(w, h), QPointF(0, h)}));
    return art;
  }

  // The step labels spread evenly over the room between Exit Wizard and
  // Next, spacing being that room's width over the number of pages.
  void layOutRow() {
    const int y = titleHeight_;
    const int width = row_->width();
    back_->move(px(120), y + (lineHeight_ - back_->height()) / 2);
    exit_->move(back_->x() + back_->width() + px(360), y + (lineHeight_ - exit_->height()) / 2);
    next_->move(width - next_->width() - px(120), y + (lineHeight_ - next_->height()) / 2);
    const int from = exit_->x() + exit_->width();
    const int gap = next_->x() - from;
    const int spacing = mode_.pageCount() > 0 ? floorDiv(gap, mode_.pageCount()) : 0;
    for (int i = 0; i < kw::kStepLabels; ++i) {
      kw::LinkLabel* l = steps_[static_cast<std::size_t>(i)];
      l->move(from + l->width() / 4 + spacing * i, y + (lineHeight_ - l->height()) / 2);
    }
  }

  static int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
  static int px(int twips) { return (twips + 7) / 15; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == row_ && event->type() == QEvent::Resize) layOutRow();
    if ((watched == next_ || watched == back_) && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::OtherFocusReason)
      keepTheKeysOn(static_cast<kw::LinkLabel*>(watched));
    if (event->type() == QEvent::MouseMove) {
      const auto step = std::find(steps_.begin(), steps_.end(), watched);
      if (step != steps_.end())
        hover(static_cast<int>(step - steps_.begin()));
      else if (watched == row_ || watched == pane_->viewport() || watched == back_ || watched == exit_ ||
               watched == next_)
        hideTitle();
    }
    return QObject::eventFilter(watched, event);
  }

  // The windows a step brings up take the activation from the guided form
  // without it pulling itself back in front of them.
  void holdingTheForm(const std::function<void()>& f) {
    QPointer<MdiPseudoModal> form;
    if (QWidget* w = main_.window("frmWizardCreate", false)) form = w->findChild<MdiPseudoModal*>();
    if (form) form->setHeld(true);
    f();
    if (form) form->setHeld(false);
  }

  void act(const std::function<void()>& f) {
    holdingTheForm(f);
    main_.project().wizardStep = static_cast<std::int16_t>(mode_.step());
    sync();
    keysOnTheStrip();
  }

  // A page turned, by key or by click, leaves the keys on Next, or on Back
  // on the last page where Next is disabled, as every step-by-step assistant
  // on this desktop does: a second Return turns the next page, and Tab goes
  // on into the page's window. Left in the window the step brought up, they
  // sat on its years box or its send button, where a Return recalculated or
  // sent instead of turning the page.
  void keysOnTheStrip() {
    for (kw::LinkLabel* l : {next_, back_, exit_})
      if (l->isVisible() && l->isEnabled()) {
        l->setFocus(Qt::TabFocusReason);
        return;
      }
  }

  // A window of the client area that the program activates takes the keys
  // into itself, the keeper's Tab, click or shortcut aside: the genetics
  // window, shown when the analysis that a page started has its results,
  // took them from Next while the keeper read the page. Back on the label
  // once the window is active.
  void keepTheKeysOn(kw::LinkLabel* label) {
    QPointer<kw::LinkLabel> l(label);
    QTimer::singleShot(0, this, [this, l] {
      QWidget* f = QApplication::focusWidget();
      if (l && mode_.on() && l->isVisible() && l->isEnabled() && f && main_.mdiArea()->isAncestorOf(f))
        l->setFocus(Qt::OtherFocusReason);
    });
  }

  // The step's title and the pointer, both centred on its label even where
  // that takes them past the strip's edge.
  void hover(int i) {
    if (!mode_.labelVisible(i)) return;
    kw::LinkLabel* l = steps_[static_cast<std::size_t>(i)];
    QLabel* title = main_.lblWizardTitle;
    QLabel* pointer = main_.imgWizardPointer;
    title->setText(QStringLiteral("[%1]").arg(QString::fromStdString(
        mode_.steps()[static_cast<std::size_t>(i)].title)));
    title->adjustSize();
    const int centre = l->x() + l->width() / 2;
    title->move(centre - title->width() / 2, 0);
    pointer->move(centre - pointer->width() / 2, titleHeight_ + lineHeight_ + 1);
    title->show();
    title->raise();
    pointer->show();
  }

  void hideTitle() {
    main_.lblWizardTitle->hide();
    main_.imgWizardPointer->hide();
  }

  void sync() {
    for (int i = 0; i < kw::kStepLabels; ++i) {
      kw::LinkLabel* l = steps_[static_cast<std::size_t>(i)];
      l->setVisible(mode_.labelVisible(i));
      l->setText(QString::number(i + 1));
      l->setEnabled(mode_.reached(i));
    }
    back_->setEnabled(mode_.backEnabled());
    next_->setEnabled(mode_.nextEnabled());
    main_.project().wizardStep = static_cast<std::int16_t>(mode_.step());
  }

  MDIForm1& main_;
  std::string folder_;
  kw::MainMessages messages_;
  kw::GuidedMode mode_;
  QWidget* strip_ = nullptr;
  QWidget* row_ = nullptr;
  int titleHeight_ = 0;
  int lineHeight_ = 0;
  QTextBrowser* pane_ = nullptr;
  kw::LinkLabel* back_ = nullptr;
  kw::LinkLabel* next_ = nullptr;
  kw::LinkLabel* exit_ = nullptr;
  std::array<kw::LinkLabel*, kw::kStepLabels> steps_{};
};

}  // namespace

kw::GuidedMode& installGuidedMode(MDIForm1& main, const std::string& programFolder) {
  auto* host = new GuidedHost(main, programFolder);
  host->setObjectName("guidedHost");
  main.registerWindow(
      "frmData",
      [] {
        auto* w = new QWidget;
        w->setObjectName("frmData");
        w->setWindowTitle("Data");
        auto* l = new QLabel(kDataNote, w);
        l->setObjectName("Label1");
        l->setWordWrap(true);
        auto* lay = new QVBoxLayout(w);
        lay->addWidget(l);
        w->setFixedSize(420, 260);
        return w;
      },
      true);
  main.centreOnActivation("frmData");
  creation::registerWizardCreate(main);
  auto& calls = main.guidedModeCalls();
  calls.wizardStepReached = [host](int k) { return host->mode().reached(k); };
  calls.drawStepLabels = [host](int step) { host->drawLabels(step); };
  calls.startGuidedMode = [host](int step) { host->start(step); };
  calls.resumeGuidedMode = [host](int step) { host->start(step); };
  calls.endGuidedMode = [host] { host->end(); };
  return host->mode();
}

}  // namespace guided
