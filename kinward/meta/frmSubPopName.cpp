/*
 * Asks for a new subpopulation's name in a modal dialog. askName runs the dialog, and ok() checks
 * the typed text with nameRefusal. While there is a refusal, the dialog stays open, shows the
 * refusal through the messages object and puts the focus back in the field. An accepted name comes
 * back converted by nameBytes. Each showing starts again from the proposed text.
 */
#include "meta/frmSubPopName.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "meta/MetaModel.h"

namespace meta {

frmSubPopName::frmSubPopName(QWidget* parent, kw::Messages* messages) : QDialog(parent), messages_(messages) {
  setObjectName("frmSubPopName");
  setWindowTitle("Population Name");
  lbl1 = new QLabel("Enter a name for the new population:", this);
  lbl1->setObjectName("lbl1");
  Text1 = new QLineEdit(this);
  Text1->setObjectName("Text1");
  cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
  // As the default button, OK is pressed by Enter in the field, so Enter goes through the same
  // check as a click.
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* l = new QVBoxLayout(this);
  l->addWidget(lbl1);
  l->addWidget(Text1);
  l->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, [this] { ok(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] {
    // askName returns nothing when this flag is set, and also whenever exec does not report
    // Accepted.
    cancelActions = true;
    reject();
  });
}

void frmSubPopName::ok() {
  const std::string refusal = nameRefusal(Text1->text());
  if (!refusal.empty()) {
    // Without a messages object the refusal is silent, but the dialog still stays open.
    if (messages_) messages_->show(refusal);
    Text1->setFocus();
    return;
  }
  accept();
}

std::optional<std::string> frmSubPopName::askName(QWidget* parent, kw::Messages& messages) {
  frmSubPopName dialog(parent, &messages);
  if (dialog.exec() != QDialog::Accepted || dialog.cancelActions) return std::nullopt;
  return nameBytes(dialog.Text1->text());
}

void frmSubPopName::showEvent(QShowEvent* event) {
  // Reset on every showing. The proposed name is selected, so typing replaces it whole.
  cancelActions = false;
  Text1->setText("New Population");
  Text1->selectAll();
  QDialog::showEvent(event);
}

}  // namespace meta
