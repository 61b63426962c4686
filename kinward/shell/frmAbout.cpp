/*
 * Builds the fixed-size about box from absolutely placed labels, a read-only citation box and a
 * Close button, then fills in the version, the executable's modification date and the citation
 * text. The box deletes itself when it closes, and every way of closing passes through done.
 */
#include "frmAbout.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include "shell/KeyConventions.h"

namespace {
// Design sizes are in twips, 15 to a pixel here: px(6600) is 440 and px(4950) is 330, the box's
// fixed size.
constexpr int px(int twips) { return twips / 15; }
// Used by both the version line and the citation, so the two show the same number.
const QString kVersion = "1.201";
}  // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  setWindowTitle("About Kinward");
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(px(6600), px(4950));

  Label1 = new QLabel("Kinward", this);
  Label1->setObjectName("Label1");
  QFont title("Serif", 20, QFont::Bold);
  title.setStyleHint(QFont::Serif);
  Label1->setFont(title);
  Label1->setGeometry(px(240), px(180), px(6120), px(600));
  Label1->setAlignment(Qt::AlignCenter);

  lblVersion = new QLabel(this);
  lblVersion->setObjectName("lblVersion");
  lblVersion->setGeometry(px(240), px(840), px(6120), px(300));
  lblVersion->setAlignment(Qt::AlignCenter);

  lblDate = new QLabel(this);
  lblDate->setObjectName("lblDate");
  lblDate->setGeometry(px(240), px(1140), px(6120), px(300));
  lblDate->setAlignment(Qt::AlignCenter);

  Label2 = new QLabel("To cite Kinward, use the following format:", this);
  Label2->setObjectName("Label2");
  Label2->setGeometry(px(240), px(1620), px(6120), px(300));

  txtCite = new QPlainTextEdit(this);
  txtCite->setObjectName("txtCite");
  txtCite->setReadOnly(true);
  txtCite->setGeometry(px(240), px(1950), px(6120), px(2100));

  SSCommand1 = new QPushButton("Close", this);
  SSCommand1->setObjectName("SSCommand1");
  SSCommand1->setGeometry(px(2580), px(4260), px(1440), px(450));
  // This is the default button, so Enter closes the box as well.
  SSCommand1->setDefault(true);
  connect(SSCommand1, &QPushButton::clicked, this, &QDialog::close);

  // Load: the version, the executable's date and the citation.
  lblVersion->setText("Version " + kVersion + "(Teaching)");
  QFileInfo exe(QCoreApplication::applicationFilePath());
  // Where the executable's file cannot be found, the date line stays empty.
  if (exe.exists())
    lblDate->setText(QLocale().toString(exe.lastModified().date(), "dddd, MMM d yyyy"));
  txtCite->setPlainText(
      "Kinward: pedigree and demographic analysis for the management of captive animal "
      "populations. Version " +
      kVersion +
      " (Teaching edition). Software for studbook keepers: kinship, mean kinship, gene "
      "diversity, founder statistics, life tables, pairing and removal recommendations and "
      "population-size goals.");
}

void frmAbout::done(int result) {
  // The keyboard is handed on before the base class ends the dialog, whichever way it was ended.
  kw::handKeyboardOn(this);
  QDialog::done(result);
}
