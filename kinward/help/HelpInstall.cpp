#include "help/HelpInstall.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "help/FormDef.h"
#include "help/Glossary.h"
#include "help/frmHelp.h"
#include "shell/MDIForm1.h"
#include "shell/MainMessages.h"
#include "shell/Resources.h"
#include "textio.h"

namespace help {

namespace {

// What help keeps for as long as the main window lives.
class HelpState : public QObject {
 public:
  HelpState(MDIForm1& main, const std::string& folder)
      : QObject(&main), messages(main), glossary(glossaryPath(folder)) {}
  kw::MainMessages messages;
  kw::Glossary glossary;
};

// The text selected in a text box, or empty.
QString selectedText(QWidget* w) {
  if (auto* line = qobject_cast<QLineEdit*>(w)) return line->selectedText();
  if (auto* rich = qobject_cast<QTextEdit*>(w)) return rich->textCursor().selectedText();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return plain->textCursor().selectedText();
  return {};
}

}  // namespace

std::string glossaryPath(const std::string& programFolder) {
  return textio::joinPath(programFolder, "gendict.db");
}

void installHelp(MDIForm1& main) { installHelp(main, textio::programFolder()); }

void installHelp(MDIForm1& main, const std::string& folder) {
  auto* state = new HelpState(main, folder);
  state->setObjectName("helpState");
  kw::SaveTkResFilesHelp(folder, state->messages);

  MDIForm1* m = &main;
  main.registerWindow("FormDef", [m, state] { return new FormDef(state->glossary, state->messages, m); },
                      false);
  // Registering the help window loads it hidden, so its index is built once
  // before anyone asks for help.
  const QString document = QString::fromStdString(kw::helpDocumentPath(folder));
  main.registerWindow("frmHelp", [m, state, document] { return frmHelp::load(document, state->messages, m); },
                      false);

  main.glossaryCalls().open = [m, state] {
    const bool ok = state->glossary.open();
    // A loaded list follows the database the project set-up opened; one out
    // of sight is filled when it is next shown.
    if (auto* def = qobject_cast<FormDef*>(m->window("FormDef", false))) {
      if (def->isVisible())
        def->refreshTerms(true);
      else
        def->DBList1->clear();
    }
    return ok;
  };
  main.glossaryCalls().close = [state] { state->glossary.close(); };

  if (QAction* item = main.menuItem("menuDefinition"))
    QObject::connect(item, &QAction::triggered, &main, [m] { definitionCommand(*m); });
}

void definitionCommand(MDIForm1& main) {
  // Read the selection before the glossary window takes the focus.
  QString selected;
  if (QMdiSubWindow* active = main.mdiArea()->activeSubWindow())
    if (QWidget* child = active->widget()) selected = selectedText(child->focusWidget());

  auto* def = qobject_cast<FormDef*>(main.window("FormDef"));
  if (!def) return;
  if (def->DBList1->count() == 0 && !def->refreshTerms()) return;
  def->show();
  def->raise();
  if (!selected.isEmpty()) def->lookupWord(selected);
}

}  // namespace help
