/*
 * Builds the start screen: a title picture under three raised panels that hold the version, a
 * centred column of large buttons and a credits text. The buttons call into the main window's
 * start-screen, guided-mode and window commands; each call is skipped when the main window is gone
 * or the call is unset. Leaving the screen goes through unload. On showing, the first visible
 * button takes the focus.
 */
#include "frmIntro.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include "shell/Artwork.h"
#include "shell/HoverHelp.h"
#include "shell/MDIForm1.h"

namespace {

// Twips to pixels at 15 per pixel, so the form's 10470 by 7215 twips is 698 by 481 pixels.
constexpr int px(int twips) { return twips / 15; }

QFrame* panel(QWidget* parent, const char* name, int top, int height) {
  auto* p = new QFrame(parent);
  p->setObjectName(name);
  p->setFrameStyle(QFrame::Panel | QFrame::Raised);
  p->setLineWidth(2);
  // The panels are bevels over the title picture, which shows through them.
  p->setAutoFillBackground(false);
  p->setGeometry(0, px(top), px(10455), px(height));
  return p;
}

}  // namespace

frmIntro::frmIntro(MDIForm1* main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName("frmIntro");
  setFixedSize(px(10470), px(7215));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(224, 224, 224));
  setPalette(pal);
  setAutoFillBackground(true);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setPixmap(artwork::titlePicture());
  Image1->setGeometry(0, 0, px(10470), px(8550));

  SSPanel1 = panel(this, "SSPanel1", 0, 2655);
  // This caption is replaced with the teaching version's text in the load step below.
  lblVersion = new QLabel("Version 0.9.7", SSPanel1);
  lblVersion->setObjectName("lblVersion");
  lblVersion->setGeometry(px(5640), px(1560), px(4455), px(375));
  // The QFont constructor takes whole points, so the 13.5 is set afterwards.
  QFont arial("Arial", 13, QFont::Normal, true);
  arial.setPointSizeF(13.5);
  arial.setStyleHint(QFont::SansSerif);
  lblVersion->setFont(arial);
  lblVersion->setStyleSheet("color: white; background: transparent;");
  lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  SSPanel3 = panel(this, "SSPanel3", 2640, 3240);
  QFont big("Sans Serif", 13, QFont::Bold);
  big.setPointSizeF(13.5);
  big.setStyleHint(QFont::SansSerif);
  // Every button gets the same size and starts at the panel's left edge; the load step centres the
  // column later.
  auto button = [&](QPushButton*& b, const char* name, const char* caption, int top) {
    b = new QPushButton(caption, SSPanel3);
    b->setObjectName(name);
    b->setFont(big);
    b->setGeometry(0, px(top), px(3615), px(615));
  };
  button(ssCreateNew, "ssCreateNew", "Create a New Project", 120);
  button(ssOpen, "ssOpen", "Open Okapi Project", 735);
  button(ssAbout, "ssAbout", "About This Program", 1320);
  button(ssWizard, "ssWizard", "Let the Wizard Help Me", 1320);
  button(ssQuit, "ssQuit", "Quit", 1920);
  ssCreateNew->hide();
  ssWizard->hide();

  SSPanel4 = panel(this, "SSPanel4", 5880, 1320);
  Label7 = new QLabel(SSPanel4);
  Label7->setObjectName("Label7");
  Label7->setGeometry(px(120), px(120), px(10125), px(1095));
  QFont times("Times New Roman", 10, QFont::Bold);
  times.setPointSizeF(10.5);
  times.setStyleHint(QFont::Serif);
  Label7->setFont(times);
  Label7->setStyleSheet("color: white; background: transparent;");
  Label7->setAlignment(Qt::AlignCenter);
  Label7->setWordWrap(true);
  Label7->setText(
      "Kinward was written for studbook keepers and the managers of captive animal "
      "populations. Its methods rest on the published work of population geneticists and "
      "demographers, and it was shaped by the studbook keepers and zoological institutions "
      "who tried it on their own populations.");
  SSCommand1 = new QPushButton("SSCommand1", SSPanel4);
  SSCommand1->setObjectName("SSCommand1");
  SSCommand1->setGeometry(px(12200), px(840), px(1092), px(252));
  // It lies beyond the panel's edge, never seen: no Tab stop either.
  SSCommand1->setFocusPolicy(Qt::NoFocus);

  // Load: the version and one centred column of buttons.
  lblVersion->setText("Version 1.201 (Teaching)");
  // All buttons share ssCreateNew's width, so one left edge centres them all: (698 - 241) * 0.5
  // gives 228 pixels.
  const int left = static_cast<int>((width() - ssCreateNew->width()) * 0.5);
  for (QPushButton* b : {ssCreateNew, ssAbout, ssOpen, ssQuit, ssWizard}) b->move(left, b->y());

  HoverHelp::attachBackground(this);
  HoverHelp::attachBackground(SSPanel1);
  HoverHelp::attachBackground(SSPanel3);
  HoverHelp::attach(ssCreateNew, "Click here to create a new Kinward project.");
  HoverHelp::attach(ssOpen, "Click here to open an existing Kinward project.");
  HoverHelp::attach(ssAbout, "Click here to see development credits and acknowledgements for Kinward.");
  HoverHelp::attach(ssQuit, "Click here to quit Kinward.");
  for (QWidget* w : std::initializer_list<QWidget*>{ssWizard, SSPanel4, Label7, lblVersion, Image1})
    HoverHelp::silence(w);

  connect(ssCreateNew, &QPushButton::clicked, this, [this] {
    // The guarded pointer is null once the main window is gone, so the click then does nothing; an
    // unset call is skipped too.
    MDIForm1* main = main_;
    if (main && main->startScreenCalls().showNewProject) main->startScreenCalls().showNewProject();
  });
  connect(ssOpen, &QPushButton::clicked, this, [this] {
    MDIForm1* main = main_;
    if (main && main->startScreenCalls().showProjectOpen) main->startScreenCalls().showProjectOpen();
  });
  connect(ssAbout, &QPushButton::clicked, this, [this] {
    MDIForm1* main = main_;
    if (!main) return;
    // The window is held in a QPointer and cast to QDialog, so a missing or non-dialog window
    // opens nothing; exec shows the box modally.
    QPointer<QWidget> about = main->window("frmAbout");
    if (auto* d = qobject_cast<QDialog*>(about.data())) d->exec();
  });
  connect(ssQuit, &QPushButton::clicked, this, [this] {
    // The pointer is read into a local before unload, so closing the main window does not go
    // through this widget's member after it has been unloaded.
    MDIForm1* main = main_;
    unload();
    if (main) main->close();
  });
  connect(ssWizard, &QPushButton::clicked, this, [this] {
    MDIForm1* main = main_;
    // The start screen's frame is hidden first, then guided mode is started, then the screen is
    // unloaded.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->hide();
    if (main && main->guidedModeCalls().startGuidedMode) main->guidedModeCalls().startGuidedMode(0);
    unload();
  });
}

void frmIntro::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The keeper starts at the first button of the column.
  for (QPushButton* b : {ssCreateNew, ssOpen, ssAbout, ssWizard, ssQuit})
    if (b->isVisibleTo(this)) {
      // isVisibleTo checks against this screen, so it holds while the show is still under way;
      // with ssCreateNew hidden, ssOpen gets the focus.
      b->setFocus(Qt::OtherFocusReason);
      return;
    }
}

void frmIntro::unload() {
  // Under a main window the screen is unloaded by its object name; a screen tested alone just
  // closes.
  if (MDIForm1* main = main_)
    main->unloadWindow("frmIntro");
  else
    close();
}
