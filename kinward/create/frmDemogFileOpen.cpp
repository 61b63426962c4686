/*
 * Builds the chooser for demographic reports on top of FileOpenBase. The constructor adds a grid
 * of captions and value labels below the base's list and wires clicks in the file list to
 * preview(). preview() reads the clicked report through demogPreview and shows its species, sex
 * and filter. The three value labels are emptied when the folder changes, when the window is
 * activated again, or when no file is selected. ShowFileOpen returns the chooser that
 * bringOpenDialogForward finds instead of making a second one.
 */
#include "create/frmDemogFileOpen.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "create/FileDialogsModel.h"
#include "shell/PseudoModal.h"
#include "shell/SingleByteText.h"

frmDemogFileOpen::frmDemogFileOpen(creation::DialogHost host, QWidget* parent)
    : FileOpenBase(std::move(host), "frmDemogFileOpen", parent) {
  // Each label is created as a child of the window and given its name from the design, so the
  // value labels are stored in the members passed by reference.
  auto label = [this](QLabel*& l, const char* name, const char* text) {
    l = new QLabel(text, this);
    l->setObjectName(name);
  };
  QLabel *Label4, *Label1, *Label2, *Label3;   // captions
  label(Label4, "Label4", "File Information:");
  label(Label1, "Label1", "Species:");
  label(lblSpecies, "lblSpecies", "");
  label(Label2, "Label2", "Sex:");
  label(lblSex, "lblSex", "");
  label(Label3, "Label3", "Filter conditions:");
  label(lblFilter, "lblFilter", "");
  lblFilter->setWordWrap(true);
  auto* grid = new QGridLayout;
  grid->addWidget(Label4, 0, 0, 1, 2);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(lblSpecies, 1, 1);
  grid->addWidget(Label2, 2, 0);
  grid->addWidget(lblSex, 2, 1);
  // The filter caption keeps to the top of its row because lblFilter wraps and may take several
  // lines.
  grid->addWidget(Label3, 3, 0, Qt::AlignTop);
  grid->addWidget(lblFilter, 3, 1);
  grid->setColumnStretch(1, 1);
  extraArea()->addLayout(grid);
  connect(File1, &QListWidget::itemClicked, this, [this] { preview(); });
  dialogHost().push(this);
}

void frmDemogFileOpen::clearPreview() {
  lblSpecies->clear();
  lblSex->clear();
  lblFilter->clear();
}

void frmDemogFileOpen::folderChanged() { clearPreview(); }

bool frmDemogFileOpen::event(QEvent* e) {
  // Coming back to the chooser from another window empties the preview; the
  // selected file stays selected.
  if (e->type() == QEvent::WindowActivate) clearPreview();
  return FileOpenBase::event(e);
}

void frmDemogFileOpen::preview() {
  QString name = File1->fileName();
  // With no file name selected, the labels are emptied rather than left showing the previous
  // report.
  if (name.isEmpty()) return clearPreview();
  // The path is the folder list's current path joined with the clicked name by "/", and is passed
  // to demogPreview as a std::string.
  creation::DemogPreview p = creation::demogPreview((Dir1->path() + "/" + name).toStdString());
  lblSpecies->setText(kw::singleByteText(p.species));
  lblSex->setText(kw::singleByteText(p.sex));
  lblFilter->setText(kw::singleByteText(p.filter));
}

frmDemogFileOpen* frmDemogFileOpen::ShowFileOpen(const creation::DialogHost& host, QWidget* caller,
                                                 QLineEdit* target, const QString& pattern) {
  // An open chooser is returned as it stands; this call's caller, target and pattern are not
  // applied to it.
  if (frmDemogFileOpen* open = bringOpenDialogForward<frmDemogFileOpen>()) return open;
  auto* w = new frmDemogFileOpen(host, caller);
  w->prepare(caller, target, pattern);
  w->show();
  return w;
}
