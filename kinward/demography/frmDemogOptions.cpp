/*
 * Builds the settings dialog: a bold heading, a group of two radio buttons for the smoothing
 * method, and OK and Cancel. OK copies the checked button into smoothingMethod before accepting,
 * and Cancel rejects without touching it. Each show checks the button matching smoothingMethod
 * again, so the buttons reflect the stored method whenever the dialog comes up.
 */
#include "demography/frmDemogOptions.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace demography {

frmDemogOptions::frmDemogOptions(QWidget* parent) : QDialog(parent) {
  setObjectName("frmDemogOptions");
  setWindowTitle("Demographic Settings");
  auto* v = new QVBoxLayout(this);
  auto* heading = new QLabel("Settings for Demographic Calculations", this);
  QFont f = heading->font();
  f.setBold(true);
  heading->setFont(f);
  v->addWidget(heading);
  auto* frame = new QGroupBox("Smoothing Method", this);
  auto* fv = new QVBoxLayout(frame);
  const char* captions[] = {"Averages method", "Running medians"};
  for (int i = 0; i < 2; ++i) {
    optSmooth[size_t(i)] = new QRadioButton(captions[i], frame);
    optSmooth[size_t(i)]->setObjectName(QString("optSmooth(%1)").arg(i));
    fv->addWidget(optSmooth[size_t(i)]);
  }
  v->addWidget(frame);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  v->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    // When neither button is checked, smoothingMethod keeps its old value.
    if (optSmooth[0]->isChecked()) smoothingMethod = "averages";
    else if (optSmooth[1]->isChecked()) smoothingMethod = "medians";
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmDemogOptions::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // This runs on every show, so a choice left on screen after Cancel is replaced by the stored
  // one. A stored value other than the two names leaves the buttons as they were.
  if (smoothingMethod == "averages") optSmooth[0]->setChecked(true);
  else if (smoothingMethod == "medians") optSmooth[1]->setChecked(true);
}

}  // namespace demography
