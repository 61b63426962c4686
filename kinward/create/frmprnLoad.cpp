/*
 * Builds a two-part dialog, female then male, where each part has a path box, a Browse button and
 * labels showing that report's species and filter conditions. Browse tells the PseudoModal that a
 * chooser is open, then passes the box to the `browse` chooser. Each activation of the window
 * scans both paths and refills the labels, and typing in a box clears its labels until the next
 * activation. Continue and Enter both give the two paths to DemogReload, and the window closes
 * only when that load succeeds.
 */
#include "create/frmprnLoad.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "create/NewProjectModel.h"
#include "create/frmDemogFileOpen.h"
#include "shell/PseudoModal.h"
#include "shell/SingleByteText.h"

// The window keeps a reference to `reload`, so that object must outlive the window.
frmprnLoad::frmprnLoad(creation::DemogReload& reload, const creation::DialogHost& host,
                       QWidget* parent)
    : QDialog(parent), reload_(reload) {
  setObjectName("frmprnLoad");
  setWindowTitle("Demographic Information Files");
  // Closing deletes the window, so no caller may keep its pointer after Cancel or a successful
  // load.
  setAttribute(Qt::WA_DeleteOnClose);
  // The layout raises the zero height to its minimum, so only the width is really chosen here.
  resize(560, 0);

  auto label = [this](const char* name, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    return l;
  };
  auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    // No button becomes the default, so Enter in a path box is not turned into a click;
    // eventFilter handles it instead.
    b->setAutoDefault(false);
    return b;
  };
  auto* layout = new QVBoxLayout(this);
  // Builds one sex's grid and writes its widgets into the members passed by reference. Row 0 holds
  // the caption, row 1 the box over two columns with Browse in the third, rows 2 and 3 the species
  // and filter labels; column 1 takes the spare width.
  auto block = [&](const char* captionName, const char* captionText,
                   QLineEdit*& box, const char* boxName, QPushButton*& browse,
                   const char* browseName, const char* l1Name, QLabel*& species,
                   const char* speciesName, const char* l2Name, QLabel*& filter,
                   const char* filterName) {
    auto* grid = new QGridLayout;
    QLabel* caption = label(captionName, captionText);
    caption->setWordWrap(true);
    box = new QLineEdit(this);
    box->setObjectName(boxName);
    browse = button(browseName, "Browse");
    QLabel* l1 = label(l1Name, "Species: ");
    species = label(speciesName, "the species name");
    QLabel* l2 = label(l2Name, "Filter conditions:");
    filter = label(filterName, "Filter conditions:");
    filter->setWordWrap(true);
    filter->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for a few lines of conditions: the preview fills the label after
    // the window is laid out.
    filter->setMinimumHeight(filter->fontMetrics().lineSpacing() * 3 + 4);
    grid->addWidget(caption, 0, 0, 1, 3);
    grid->addWidget(box, 1, 0, 1, 2);
    grid->addWidget(browse, 1, 2);
    grid->addWidget(l1, 2, 0);
    grid->addWidget(species, 2, 1, 1, 2);
    grid->addWidget(l2, 3, 0, Qt::AlignTop);
    grid->addWidget(filter, 3, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    // Routes the box's key presses through eventFilter, for Enter and for clearing the preview.
    box->installEventFilter(this);
  };
  block("Label1",
        "The following file will be used for gathering demographic information on females:",
        txtFemale, "txtFemale", cmdBrowseFemale, "cmdBrowseFemale", "Label3",
        lblFemaleSpecies, "lblFemaleSpecies", "Label4", lblFemaleFilter, "lblFemaleFilter");
  layout->addSpacing(12);
  block("Label2",
        "The following file will be used for gathering demographic information on males:", txtMale,
        "txtMale", cmdBrowseMale, "cmdBrowseMale", "Label5", lblMaleSpecies,
        "lblMaleSpecies", "Label7", lblMaleFilter, "lblMaleFilter");
  layout->addSpacing(12);
  auto* buttons = new QHBoxLayout;
  cmdContinue = button("cmdContinue", "Continue");
  cmdCancel = button("cmdCancel", "Cancel");
  buttons->addStretch();
  buttons->addWidget(cmdContinue);
  buttons->addWidget(cmdCancel);
  layout->addLayout(buttons);

  // `host` is copied into the default chooser. A test can replace `browse` before clicking.
  browse = [this, host](QLineEdit* box) { frmDemogFileOpen::ShowFileOpen(host, this, box, "*.prn"); };
  connect(cmdBrowseFemale, &QPushButton::clicked, this, [this] { browseFor(txtFemale); });
  connect(cmdBrowseMale, &QPushButton::clicked, this, [this] { browseFor(txtMale); });
  connect(cmdContinue, &QPushButton::clicked, this, [this] { load(true); });
  connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
  // Without a dialog stack no PseudoModal exists, and browseFor then finds none to tell.
  if (host.stack) new PseudoModal(this, *host.stack);
}

void frmprnLoad::browseFor(QLineEdit* box) {
  // The chooser takes the activation; the stack must not pull this window
  // back over it.
  if (auto* pm = findChild<PseudoModal*>()) pm->setBrowsing(true);
  // An emptied `browse` makes the button do nothing.
  if (browse) browse(box);
}

void frmprnLoad::preview() {
  struct Sex {
    QLineEdit* box;
    QLabel* species;
    QLabel* filter;
    const char* word;
  };
  for (const Sex& s : {Sex{txtFemale, lblFemaleSpecies, lblFemaleFilter, "female"},
                       Sex{txtMale, lblMaleSpecies, lblMaleFilter, "male"}}) {
    // A report without a species or filter line shows an empty label.
    creation::ReportScan scan = creation::scanReport(s.box->text().toStdString(), s.word);
    s.species->setText(kw::singleByteText(scan.species.value_or("")));
    s.filter->setText(kw::singleByteText(scan.filter.value_or("")));
  }
}

bool frmprnLoad::event(QEvent* e) {
  // Runs on every activation, including the return from the chooser, so a path it wrote is
  // previewed at once.
  if (e->type() == QEvent::WindowActivate) preview();
  return QDialog::event(e);
}

bool frmprnLoad::eventFilter(QObject* watched, QEvent* e) {
  if ((watched == txtFemale || watched == txtMale) && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // Enter loads with setFolder false, unlike Continue. Returning true keeps the key from the
      // line edit.
      load(false);
      return true;
    }
    // The path is being edited: the preview waits for the next activation.
    const bool female = watched == txtFemale;
    (female ? lblFemaleSpecies : lblMaleSpecies)->clear();
    (female ? lblFemaleFilter : lblMaleFilter)->clear();
  }
  return QDialog::eventFilter(watched, e);
}

// On a refused load the window stays open with both paths as typed.
void frmprnLoad::load(bool setFolder) {
  if (reload_.load(txtFemale->text().toStdString(), txtMale->text().toStdString(), setFolder))
    close();
}
