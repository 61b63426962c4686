/*
 * Builds the genetic-file window: a path box with Browse, then Continue and Cancel. Continue and
 * Enter in the path box both hand the typed path to GeneticReload::exchangeContinue and differ
 * only in the setFolder flag. The window closes only when that call returns true. Browse defaults
 * to the modal plain file chooser for .dbf tables, and first marks any PseudoModal child as
 * browsing.
 */
#include "create/frmExchangeLoad.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "create/frmFileOpen.h"
#include "shell/PseudoModal.h"

frmExchangeLoad::frmExchangeLoad(creation::GeneticReload& reload, const creation::DialogHost& host,
                                 QWidget* parent)
    : QDialog(parent), reload_(reload) {
  setObjectName("frmExchangeLoad");
  setWindowTitle("Genetic Information File");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(520, 0);

  auto* layout = new QVBoxLayout(this);
  auto* Label1 =
      new QLabel("The following file will be used for gathering genetic information:", this);
  Label1->setObjectName("Label1");
  layout->addWidget(Label1);
  auto* row = new QHBoxLayout;
  txtFName = new QLineEdit(this);
  txtFName->setObjectName("txtFName");
  txtFName->installEventFilter(this);
  auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    // No button is auto-default, so Enter typed in the path box is not taken by a button; the
    // event filter handles it instead.
    b->setAutoDefault(false);
    return b;
  };
  cmdBrowse = button("cmdBrowse", "Browse");
  row->addWidget(txtFName, 1);
  row->addWidget(cmdBrowse);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  cmdContinue = button("cmdContinue", "Continue");
  cmdCancel = button("cmdCancel", "Cancel");
  buttons->addStretch();
  buttons->addWidget(cmdContinue);
  buttons->addWidget(cmdCancel);
  layout->addSpacing(8);
  layout->addLayout(buttons);

  // host is captured by value, so the default chooser keeps its own copy after the constructor
  // returns; callers may replace browse.
  browse = [this, host](QLineEdit* box) { frmFileOpen::ShowFileOpen(host, this, box, "*.dbf"); };
  connect(cmdBrowse, &QPushButton::clicked, this, [this] {
    // The PseudoModal child is found by type, so it exists only when host.stack was set at the end
    // of the constructor.
    if (auto* pm = findChild<PseudoModal*>()) pm->setBrowsing(true);
    if (browse) browse(txtFName);
  });
  connect(cmdContinue, &QPushButton::clicked, this, [this] { next(true); });
  connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
  if (host.stack) new PseudoModal(this, *host.stack);
}

bool frmExchangeLoad::eventFilter(QObject* watched, QEvent* e) {
  if (watched == txtFName && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      next(false);
      // Returning true consumes Enter so the dialog does not also act on it.
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

void frmExchangeLoad::next(bool setFolder) {
  // On a false result the window stays open with the typed path, so the user can correct it and
  // try again.
  if (reload_.exchangeContinue(txtFName->text().toStdString(), setFolder)) close();
}
