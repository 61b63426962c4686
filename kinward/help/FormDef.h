// The glossary window: every term in a list at the left, the chosen term and
// its definition at the right. Choosing a term, or asking for the definition
// of a word selected in a definition, looks it up in the glossary.
#pragma once

#include <QString>
#include <QWidget>

#include "help/Glossary.h"
#include "shell/Messages.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextEdit;

class FormDef : public QWidget {
  Q_OBJECT
 public:
  FormDef(kw::Glossary& glossary, kw::Messages& messages, QWidget* parent = nullptr);

  // Looks a word or phrase up: shows the first term it leads to, or says
  // why there is none (nothing selected, not in the glossary, or the
  // glossary cannot be read).
  void lookupWord(const QString& text);
  // Fills the list of terms from the glossary. False when the glossary
  // cannot be read, after a message unless quiet.
  bool refreshTerms(bool quiet = false);

  QListWidget* DBList1;
  QLabel* Label2;
  QLineEdit* Text1;
  QLabel* Label3;
  QTextEdit* Text2;
  QLineEdit* Wordid;
  QLabel* Label4;
  QLabel* Label1;
  QLabel* lblDefine;
  QPushButton* SSCommand1;
  QPushButton* SSCommand2;
  QPushButton* CmdQuit;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void showUnavailable();
  // After a message: the window on show comes to the front again.
  void backToFront();
  bool placed_ = false;
  // The term under the last press of the mouse when it was already chosen.
  QListWidgetItem* pressedOnChosen_ = nullptr;

  kw::Glossary& glossary_;
  kw::Messages& messages_;
};

// The text a look-up gets from a selection: Qt's paragraph and line
// separators become line feeds, which the look-up removes.
std::string selectionForLookup(const QString& selected);
