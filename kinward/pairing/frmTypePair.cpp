/*
 * The typed-pair dialog builds two identifier boxes, two acceptance buttons and a grid of seven
 * figure labels around a TypedPair. Each edit hands both texts to TypedPair and redraws the labels
 * from its map. An acceptance that books a pair refills the pairing model's lists and previews.
 * The labels are found in TypedPair's map by their object names, so each label's object name must
 * match a key that TypedPair fills.
 */
#include "pairing/frmTypePair.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/SingleByteText.h"
#include "shell/NamedLabel.h"
#include "pairing/PairingModel.h"
#include "shell/HoverHelp.h"

namespace pairing {

namespace {

// The boxes' text is converted to Latin-1 bytes, so characters outside Latin-1 do not reach
// TypedPair as typed.
std::string s(const QString& t) { return t.toLatin1().toStdString(); }

// A label in the widget's font, made bold, used for the two section headings of the grid.
QLabel* heading(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace

frmTypePair::frmTypePair(PairingModel& pairing, QWidget* parent)
    : QDialog(parent), pairing_(pairing), model_(pairing) {
  setObjectName("frmTypePair");
  setWindowTitle("Pairings");
  auto* top = new QVBoxLayout(this);

  auto* boxes = new QHBoxLayout;
  Text1 = new QLineEdit(this);
  Text1->setObjectName("Text1");
  Text2 = new QLineEdit(this);
  Text2->setObjectName("Text2");
  auto* amp = new QLabel("&", this);
  boxes->addWidget(Text1, 1);
  boxes->addWidget(amp);
  boxes->addWidget(Text2, 1);
  top->addLayout(boxes);

  auto* buttons = new QHBoxLayout;
  cmdAcceptMating = new QPushButton("Create offspring", this);
  cmdAcceptMating->setObjectName("cmdAcceptMating");
  cmdAcceptPair = new QPushButton("Pair only", this);
  cmdAcceptPair->setObjectName("cmdAcceptPair");
  // Enter in a box is "Create offspring" by its own handler: no button may
  // take it as the dialog's default as well.
  for (QPushButton* b : {cmdAcceptMating, cmdAcceptPair}) {
    b->setAutoDefault(false);
    b->setDefault(false);
    buttons->addWidget(b);
  }
  top->addLayout(buttons);

  auto* instruction = new QLabel(
      "Enter the ID of each individual in the boxes above.  Click \"Create offspring\" or \"Pair only\" to confirm "
      "a mating or pairing.  The close button does not accept a current pairing, but closes the window.",
      this);
  instruction->setWordWrap(true);
  top->addWidget(instruction);

  auto* figures = new QGridLayout;
  lblMateF = kw::namedLabel("lblMateF", {}, this);
  lblMateGD = kw::namedLabel("lblMateGD", {}, this);
  lblMateDGD = kw::namedLabel("lblMateDGD", {}, this);
  lblMateGV = kw::namedLabel("lblMateGV", {}, this);
  lblMateDGV = kw::namedLabel("lblMateDGV", {}, this);
  lblMatefge = kw::namedLabel("lblMatefge", {}, this);
  lblMateDfge = kw::namedLabel("lblMateDfge", {}, this);
  figures->addWidget(heading("Resulting Offspring:", this), 0, 0, 1, 3);
  figures->addWidget(lblMateF, 1, 0, 1, 3);
  figures->addWidget(heading("Effected Population Statistics:", this), 2, 0, 1, 3);
  int r = 3;
  // Three grid rows (3 to 5) each hold a value, a delta sign and a change. They come after the
  // offspring's F on row 1 and the heading on row 2.
  for (auto [value, change] : {std::pair{lblMateGD, lblMateDGD}, {lblMateGV, lblMateDGV}, {lblMatefge, lblMateDfge}}) {
    figures->addWidget(value, r, 0);
    figures->addWidget(new QLabel(QString::fromUtf8("\u0394"), this), r, 1);
    figures->addWidget(change, r, 2);
    ++r;
  }
  figures->setColumnStretch(0, 1);
  figures->setColumnStretch(2, 1);
  figures->setColumnMinimumWidth(0, 130);
  figures->setColumnMinimumWidth(2, 130);
  top->addLayout(figures);

  auto* closeRow = new QHBoxLayout;
  cmdClose = new QPushButton("Close", this);
  cmdClose->setObjectName("cmdClose");
  cmdClose->setAutoDefault(false);
  closeRow->addStretch(1);
  closeRow->addWidget(cmdClose);
  top->addLayout(closeRow);
  HoverHelp::attachBackground(this);

  // Either box's edit evaluates both current texts, so a change to one box clears or recomputes
  // the pair as a whole.
  auto changed = [this] {
    model_.textChanged(s(Text1->text()), s(Text2->text()));
    showModel();
  };
  connect(Text1, &QLineEdit::textChanged, this, changed);
  connect(Text2, &QLineEdit::textChanged, this, changed);
  // Enter in either box does the same as "Create offspring". The lists are refilled only when a
  // pair was booked, but the labels are always redrawn.
  auto mating = [this] {
    if (model_.cmdAcceptMating_Click()) showAccepted();
    showModel();
  };
  connect(cmdAcceptMating, &QPushButton::clicked, this, mating);
  connect(Text1, &QLineEdit::returnPressed, this, mating);
  connect(Text2, &QLineEdit::returnPressed, this, mating);
  connect(cmdAcceptPair, &QPushButton::clicked, this, [this] {
    if (model_.cmdAcceptPair_Click()) showAccepted();
    showModel();
  });
  connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
  // Shows the cleared captions, including the constructor's "GV =", before anything is typed.
  showModel();
  setFixedWidth(430);
}

// show() returns at once even though the window is application-modal. Focus goes to the sire's box
// only after the window is shown.
frmTypePair* frmTypePair::open(PairingModel& pairing, QWidget* parent) {
  auto* w = new frmTypePair(pairing, parent);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setWindowModality(Qt::ApplicationModal);
  w->show();
  w->Text1->setFocus();
  return w;
}

void frmTypePair::showModel() {
  // operator[] inserts an empty entry for a missing name, so a label without a key shows an empty
  // text rather than failing.
  for (QLabel* l : {lblMateF, lblMateGD, lblMateDGD, lblMateGV, lblMateDGV, lblMatefge, lblMateDfge})
    l->setText(kw::singleByteText(model_.labels[l->objectName().toStdString()]));
}

void frmTypePair::showAccepted() {
  // The pair shows in red at once, as one accepted on the page does, with
  // the lists' figures after the mating; the previews follow the refreshed
  // lists and summary.
  pairing_.refillPairings();
  // These run only after refillPairings, so the previews are built from the refreshed lists.
  pairing_.mateRowChanged();
  pairing_.cullRowChanged();
}

void frmTypePair::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace pairing
