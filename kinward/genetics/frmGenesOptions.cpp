/*
 * Builds the genetics options dialog and keeps its check boxes and two text boxes in step with the
 * option controls stored in the workspace. The constructor first rebuilds the stored controls from
 * the model's kincalcFlags and kinlibFlags, then copies them into the widgets, and every later
 * showing copies them in again. OK hands the shown values, the model and host_.genesDone() to
 * acceptOptions. A refusal shows its message and leaves the dialog open; an acceptance stores the
 * kept controls, closes the dialog and resets the analysis when asked to. Cancel reloads the
 * stored values before rejecting.
 */
#include "genetics/frmGenesOptions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "genetics/GenesFormsHost.h"
#include "genetics/GenesWorkspace.h"

namespace genetics {

namespace {

// Every check box gets an object name equal to its member's name, like the other controls of the
// dialog.
QCheckBox* box(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QCheckBox(caption, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

frmGenesOptions::frmGenesOptions(GenesWorkspace& workspace, GenesFormsHost& host, QWidget* parent)
    : QDialog(parent), ws_(workspace), host_(host) {
  setObjectName("frmGenesOptions");
  setWindowTitle("Genetics Options");
  auto* col = new QVBoxLayout(this);
  auto* Label1 = new QLabel("Settings for Genetic Calculations", this);
  Label1->setObjectName("Label1");
  QFont f = Label1->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.2);
  Label1->setFont(f);
  col->addWidget(Label1);
  chkFounders = box("chkFounders", "Include founders in all genetic measures", this);
  chkNonSel = box("chkNonSel", "Allow pairing non-selected animals", this);
  chkPairDead = box("chkPairDead", "Allow pairing of dead animals", this);
  chkInputRelat =
      box("chkInputRelat", "Use input matrix of coefficients of relationship among founders", this);
  chkInputKin = box("chkInputKin", "Use input matrix of coefficients of kinship among founders", this);
  chkUNKWILD = box("chkUNKWILD", "Count Unknowns as Wilds", this);
  for (QCheckBox* b : {chkFounders, chkNonSel, chkPairDead, chkInputRelat, chkInputKin, chkUNKWILD})
    col->addWidget(b);

  auto* drop = new QHBoxLayout;
  chkGenedrop = box("chkGenedrop", "Run gene drop simulation for", this);
  txtGenedrop = new QLineEdit(this);
  txtGenedrop->setObjectName("txtGenedrop");
  txtGenedrop->setFixedWidth(80);
  drop->addWidget(chkGenedrop);
  drop->addWidget(txtGenedrop);
  drop->addWidget(new QLabel("iterations", this));
  drop->addStretch();
  col->addLayout(drop);

  auto* litter = new QHBoxLayout;
  litter->addWidget(new QLabel("> For pairings, use a litter size of", this));
  // The "1" is only a starting text: loadControls at the end of the constructor overwrites it with
  // the stored value.
  txtLitter = new QLineEdit("1", this);
  txtLitter->setObjectName("txtLitter");
  txtLitter->setFixedWidth(60);
  litter->addWidget(txtLitter);
  litter->addStretch();
  col->addLayout(litter);

  // Nothing reads these two; they are shown switched off.
  chkNoUpdate = box("chkNoUpdate", "Do not update genetic measures as pairs are created", this);
  chkPairwell = box("chkPairwell", "Create output file for use with Pairwell", this);
  chkNoUpdate->setEnabled(false);
  chkPairwell->setEnabled(false);
  col->addWidget(chkNoUpdate);
  col->addWidget(chkPairwell);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  Command1 = new QPushButton("OK", this);
  Command1->setObjectName("Command1");
  Command1->setDefault(true);
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  buttons->addWidget(Command1);
  buttons->addWidget(cmdCancel);
  col->addLayout(buttons);

  connect(Command1, &QPushButton::clicked, this, &frmGenesOptions::okClicked);
  // Cancel keeps nothing: the window shows again what it opened with.
  connect(cmdCancel, &QPushButton::clicked, this, [this] {
    loadControls();
    reject();
  });
  // The window's load: the boxes from the current letters.
  ws_.options() = controlsFromFlags(ws_.model().kincalcFlags, ws_.model().kinlibFlags, ws_.options());
  // Only the constructor derives the stored controls from the model's flags. Later showings reload
  // whatever the workspace holds, including values kept by an earlier OK.
  loadControls();
}

void frmGenesOptions::showEvent(QShowEvent* e) {
  // Reloading on every show drops anything left in the widgets when the window was last closed
  // without OK or Cancel.
  loadControls();
  QDialog::showEvent(e);
}

void frmGenesOptions::loadControls() {
  const OptionControls& c = ws_.options();
  chkFounders->setChecked(c.chkFounders);
  chkNonSel->setChecked(c.chkNonSel);
  chkPairDead->setChecked(c.chkPairDead);
  chkInputRelat->setChecked(c.chkInputRelat);
  chkInputKin->setChecked(c.chkInputKin);
  chkUNKWILD->setChecked(c.chkUNKWILD);
  chkGenedrop->setChecked(c.chkGenedrop);
  txtGenedrop->setText(QString::fromStdString(c.txtGenedrop));
  txtLitter->setText(QString::fromStdString(c.txtLitter));
}

// The texts are copied as typed, without checks here; acceptOptions is what judges them.
OptionControls frmGenesOptions::shownControls() const {
  OptionControls c;
  c.chkFounders = chkFounders->isChecked();
  c.chkNonSel = chkNonSel->isChecked();
  c.chkPairDead = chkPairDead->isChecked();
  c.chkInputRelat = chkInputRelat->isChecked();
  c.chkInputKin = chkInputKin->isChecked();
  c.chkUNKWILD = chkUNKWILD->isChecked();
  c.chkGenedrop = chkGenedrop->isChecked();
  c.txtGenedrop = txtGenedrop->text().toStdString();
  c.txtLitter = txtLitter->text().toStdString();
  return c;
}

void frmGenesOptions::okClicked() {
  // acceptOptions decides on the shown values given the model and whether genetics has already
  // run. Its rerun flag says whether a new analysis is needed.
  OptionsAccept r = acceptOptions(shownControls(), ws_.model(), host_.genesDone());
  if (!r.accepted) {
    // The refused text stays in its box to be mended; nothing is kept.
    host_.messages().show(r.message);
    return;
  }
  ws_.options() = r.kept;
  // Reloading makes the boxes show r.kept rather than the text as typed.
  loadControls();
  accept();
  // The reset comes after accept(), so the dialog is already closed when the workspace starts
  // over.
  if (r.rerun) ws_.genesReset();
}

}  // namespace genetics
