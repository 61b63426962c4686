#include "meta/frmSubPopName.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace meta {

frmSubPopName::frmSubPopName(QWidget* parent) : QDialog(parent) {
  setObjectName("frmSubPopName");
  setWindowTitle("Population Name");
  lbl1 = new QLabel("Enter a name for the new population:", this);
  lbl1->setObjectName("lbl1");
  Text1 = new QLineEdit(this);
  Text1->setObjectName("Text1");
  cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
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
  connect(cmdOK, &QPushButton::clicked, this, [this] { accept(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] {
    cancelActions = true;
    reject();
  });
}

void frmSubPopName::showEvent(QShowEvent* event) {
  cancelActions = false;
  Text1->setText("New Population");
  Text1->selectAll();
  QDialog::showEvent(event);
}

}  // namespace meta
