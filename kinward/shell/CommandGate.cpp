#include "CommandGate.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>
#include <vector>

#include "shell/KeyConventions.h"

namespace kw {

namespace {

const char* const kName = "kwCommandGate";
const char* const kPending = "kwPending";

// A box whose value the keeper types and that is checked as it is left: a
// text box, or the editor of a table's cell. The standard file box keeps its
// own ways with its name box.
bool checksAsLeft(const QLineEdit* edit) {
  return !edit->isReadOnly() && !qobject_cast<QFileDialog*>(edit->window());
}

// The command a key or a release of the pointer chooses in menu, as the
// menu itself reads them: an entry that opens a menu of its own is none.
QAction* commandChosen(QMenu* menu, QEvent* event) {
  QAction* a = nullptr;
  if (event->type() == QEvent::MouseButtonRelease) {
    a = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
  } else if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (isReturnKey(*key) ||
        (key->key() == Qt::Key_Space && mods == Qt::NoModifier &&
         menu->style()->styleHint(QStyle::SH_Menu_SpaceActivatesItem, nullptr, menu))) {
      a = menu->activeAction();
    } else if (key->text().size() == 1 &&
               (mods == Qt::NoModifier || mods == Qt::AltModifier || mods == Qt::ShiftModifier)) {
      // A letter chooses the one entry it is the mnemonic of; of two, it
      // only moves between them.
      const QChar c = key->text().at(0).toUpper();
      int matches = 0;
      for (QAction* each : menu->actions()) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(each->text());
        if (!each->isVisible() || each->isSeparator() || mnemonic.isEmpty()) continue;
        if ((mnemonic[0].toCombined() & 0xffff) != static_cast<int>(c.unicode())) continue;
        a = each;
        ++matches;
      }
      if (matches != 1) a = nullptr;
    }
  }
  if (!a || a->isSeparator() || !a->isEnabled() || a->menu()) return nullptr;
  return a;
}

// A key of the program's own for a command: an entry's key, a shortcut of
// a window, a button's mnemonic. F10 only opens the menu bar.
bool isCommandKey(QObject* o) {
  if (auto* a = qobject_cast<QAction*>(o)) return !a->menu();
  if (auto* s = qobject_cast<QShortcut*>(o)) return s->objectName() != QLatin1String("menuBarKey");
  return qobject_cast<QAbstractButton*>(o) != nullptr;
}

// A control that acts on a press and leaves the keys where they are, as the
// tool bar's buttons and a window's tabs do; or the frame of a window of the
// client area, whose close box acts so. A press on a control that takes the
// keys leaves the box first, which checks it (see FocusOut below).
bool commandsWithoutTheKeys(QWidget* w) {
  if (!w->isEnabled() || isMenu(w)) return false;
  if (qobject_cast<QMdiSubWindow*>(w)) return true;
  if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QTabBar*>(w)) return false;
  return !(w->focusPolicy() & Qt::ClickFocus);
}

class CommandGate : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return event->type() == QEvent::Shortcut && atACommandKey(watched);
    auto* w = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::Polish:
        watchBox(w);
        return false;
      case QEvent::Show:
        if (!event->spontaneous() && ownWindow(w)) {
          ++windowsShown_;
          noteCellUnder(w);
        }
        return false;
      case QEvent::Hide:
        if (!event->spontaneous() && ownWindow(w)) cellsBackFrom(w);
        return false;
      case QEvent::KeyPress:
      case QEvent::MouseButtonRelease:
        if (auto* menu = qobject_cast<QMenu*>(w)) return atAMenu(menu, event);
        if (event->type() == QEvent::MouseButtonRelease) return swallowing_;
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return atAPress(w, static_cast<QMouseEvent*>(event));
      case QEvent::Shortcut:
        return atACommandKey(w);
      case QEvent::Close:
        return atACloseBox(w, event);
      case QEvent::FocusOut:
        return leftByAClick(w, event);
      default:
        return false;
    }
  }

  // The gate itself: every pending box on show is checked as when the
  // keeper leaves it. False when that brought up a window.
  bool pass() {
    if (checking_) return true;
    const int shown = windowsShown_;
    for (const QPointer<QWidget>& box : std::vector<QPointer<QWidget>>(pending_)) {
      if (!box || !box->isVisible() || !box->isEnabled()) continue;
      checkAsLeft(box);
      if (windowsShown_ != shown) return false;
    }
    return true;
  }

 private:
  // The box's own mark, set by the keeper's edits and cleared as its check
  // runs: as the box is left for good (a menu only borrows the keys, and
  // the key conventions hold that leaving back) or takes Return.
  void watchBox(QWidget* w) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (!edit || edit->property(kName).isValid()) return;
    edit->setProperty(kName, true);
    connect(edit, &QLineEdit::textEdited, this, [this, edit] {
      if (checksAsLeft(edit)) mark(edit, true);
    });
    edit->installEventFilter(&boxes_);
  }

  void mark(QWidget* box, bool on) {
    if (box->property(kPending).toBool() == on) return;
    box->setProperty(kPending, on);
    std::erase_if(pending_, [box](const QPointer<QWidget>& p) { return !p || p == box; });
    if (on) pending_.emplace_back(box);
  }

  // Watches each box after the application's filters: a leaving that a
  // menu borrowed never reaches it.
  class Boxes : public QObject {
   public:
    explicit Boxes(CommandGate* gate) : gate_(gate) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::FocusOut ||
          (event->type() == QEvent::KeyPress && isReturnKey(*static_cast<QKeyEvent*>(event))))
        gate_->mark(static_cast<QWidget*>(watched), false);
      return false;
    }

   private:
    CommandGate* gate_;
  };

  QWidget* firstPending() const {
    for (const QPointer<QWidget>& box : pending_)
      if (box && box->isVisible() && box->isEnabled()) return box;
    return nullptr;
  }

  // A menu's entry chosen with a box pending: the menus close first, as a
  // command of theirs closes them, the keys back with the box; then, outside
  // the menu's own handling of the key or click, which the menus closed
  // under it must not go on with, the gate; then the command. Nothing is
  // checked while a menu opens or is on show: a message cannot open there.
  bool atAMenu(QMenu* menu, QEvent* event) {
    QWidget* box = firstPending();
    // The box's own menu (Cut, Copy, Paste) works on the box as it is.
    if (!box || menu->parentWidget() == box || menu->objectName() == QLatin1String("qt_edit_menu")) return false;
    QAction* a = commandChosen(menu, event);
    if (!a) return false;
    for (int i = 0; i < 16; ++i) {
      QWidget* popup = QApplication::activePopupWidget();
      if (!popup) break;
      popup->close();
    }
    // The menu bar that had the keys leaves its keyboard mode as it loses them.
    if (QApplication::focusWidget() != box && box->isVisible()) box->setFocus(Qt::MenuBarFocusReason);
    QMetaObject::invokeMethod(
        this,
        [this, chosen = QPointer<QAction>(a)] {
          if (pass() && chosen && chosen->isEnabled()) chosen->trigger();
        },
        Qt::QueuedConnection);
    return true;
  }

  bool atACommandKey(QObject* watched) {
    if (QApplication::activePopupWidget() || !isCommandKey(watched)) return false;
    return !pass();
  }

  // The close box of a window of its own, whose question would otherwise
  // come with the refusal as the question takes the keys from the box.
  bool atACloseBox(QWidget* w, QEvent* event) {
    if (!event->spontaneous() || !ownWindow(w)) return false;
    QWidget* box = firstPending();
    if (!box || box->window() != w || pass()) return false;
    event->ignore();
    return true;
  }

  // A press that takes the keys leaves the box before the press itself is
  // delivered. When the box's check brings up a window, the press that left
  // it is not delivered after the window is answered: the tab or close box
  // clicked would act on its own. The keys go back to the box, where the
  // command waits for the keeper.
  bool leftByAClick(QWidget* w, QEvent* event) {
    if (delivering_ || static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason || !isPending(w))
      return false;
    const int shown = windowsShown_;
    delivering_ = true;
    QApplication::sendEvent(w, event);
    delivering_ = false;
    if (windowsShown_ == shown) return true;
    swallowing_ = true;
    QTimer::singleShot(0, this, [this, box = QPointer<QWidget>(w)] {
      swallowing_ = false;
      if (box && box->isVisible() && box->isEnabled() && !QApplication::activeModalWidget() &&
          !QApplication::activePopupWidget())
        box->setFocus(Qt::OtherFocusReason);
    });
    return true;
  }

  bool atAPress(QWidget* w, QMouseEvent* event) {
    // The keeper's next click at the point where a press was stopped comes
    // as the second of a double click, without its press; the widget never
    // met the first, and a frame's close box does nothing on a double click.
    // It is the first click the widget meets, and the gate sees it as one.
    if (event->type() == QEvent::MouseButtonDblClick && pressStopped_) {
      QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(), event->globalPosition(),
                        event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
      QApplication::sendEvent(w, &press);
      return true;
    }
    pressStopped_ = stopsPress(w, event);
    return pressStopped_;
  }

  bool stopsPress(QWidget* w, QMouseEvent* event) {
    if (swallowing_) return true;
    if (event->type() != QEvent::MouseButtonPress || !commandsWithoutTheKeys(w)) return false;
    if (!pass()) return true;
    if (qobject_cast<QMdiSubWindow*>(w)) pointerAt(w, event);
    return false;
  }

  // A frame's close box acts on a click only where the frame last saw the
  // pointer move to; a window that came up meanwhile (a refusal) took the
  // pointer's hover from it, and a pointer that has not moved since shows it
  // nothing new.
  static void pointerAt(QWidget* frame, const QMouseEvent* press) {
    QMouseEvent move(QEvent::MouseMove, press->position(), press->globalPosition(), Qt::NoButton, Qt::NoButton,
                     press->modifiers());
    QApplication::sendEvent(frame, &move);
  }

  // The keeper leaves box and comes back: the box checks itself (a cell's
  // edit ends) as it does on leaving, and keeps the keys, or its table does.
  void checkAsLeft(QWidget* box) {
    bool inCell = false;
    const QPointer<QAbstractItemView> table = tableOf(box, inCell);
    const QPointer<QWidget> b = box;
    ++checking_;
    if (box->hasFocus()) {
      box->clearFocus();
    } else {
      QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
      QApplication::sendEvent(box, &out);
    }
    --checking_;
    if (b) mark(b, false);
    if (b && b->isVisible() && b->isEnabled()) {
      if (!b->hasFocus()) b->setFocus(Qt::OtherFocusReason);
    } else if (inCell && table && table->isVisible() && !QApplication::focusWidget()) {
      table->setFocus(Qt::OtherFocusReason);
    }
  }

  // A cell's edit ends as the keeper leaves the cell, whichever way (Return,
  // Tab, an arrow, a click, a command), and its editor goes with it. A
  // message that comes up meanwhile (the cell's refusal) found the keys in
  // the cell, and they come back there when it goes, as to a text box: to
  // the cell's table, at that cell, whatever control the window's coming
  // and going, or the table's refill, left them on. The way out the keeper
  // took goes no further.
  struct CellLeft {
    QPointer<QWidget> over;  // the window that came up
    QPointer<QLineEdit> editor;
    QPointer<QAbstractItemView> table;
    int row = -1, column = -1;
  };

  void noteCellUnder(QWidget* over) {
    QWidget* under = QApplication::activeWindow();
    if (!over->isModal() || !under || under == over) return;
    for (QLineEdit* editor : under->findChildren<QLineEdit*>()) {
      if (!editor->isVisible() || editor->window() != under) continue;
      bool inCell = false;
      QAbstractItemView* table = tableOf(editor, inCell);
      if (!table || !inCell || !table->viewport()->isAncestorOf(editor)) continue;
      const QModelIndex at = table->indexAt(editor->mapTo(table->viewport(), editor->rect().center()));
      if (!at.isValid()) continue;
      std::erase_if(cellsLeft_, [](const CellLeft& c) { return !c.over || !c.table; });
      cellsLeft_.push_back({over, editor, table, at.row(), at.column()});
      return;
    }
  }

  void cellsBackFrom(QWidget* over) {
    for (auto it = cellsLeft_.begin(); it != cellsLeft_.end();) {
      if (it->over != over) {
        ++it;
        continue;
      }
      const CellLeft cell = *it;
      it = cellsLeft_.erase(it);
      // Once what the window's answer sets going has run: the editor's end.
      QTimer::singleShot(0, this, [this, cell] { backToTheCell(cell, 3); });
    }
  }

  void backToTheCell(const CellLeft& cell, int turns) {
    QAbstractItemView* table = cell.table;
    if (!table || !table->isVisible() || !table->isEnabled() || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
      return;
    if (cell.editor && cell.editor->isVisible()) {
      // Not closed yet; or kept open by its form, with the keys.
      if (turns > 0) QTimer::singleShot(0, this, [this, cell, turns] { backToTheCell(cell, turns - 1); });
      return;
    }
    // A form that edits the cell again after its refusal keeps the keys there.
    if (QWidget* f = table->window()->focusWidget(); f && f != table && f->isVisible() && table->isAncestorOf(f))
      return;
    const QModelIndex at = table->model()->index(cell.row, cell.column, table->rootIndex());
    if (at.isValid() && at != table->currentIndex()) table->setCurrentIndex(at);
    table->setFocus(Qt::OtherFocusReason);
  }

  std::vector<QPointer<QWidget>> pending_;
  std::vector<CellLeft> cellsLeft_;
  Boxes boxes_{this};
  // Windows of the program shown so far: a check that shows one refused.
  int windowsShown_ = 0;
  int checking_ = 0;
  bool delivering_ = false;
  // The press that left a box refused is not delivered.
  bool swallowing_ = false;
  // The last press the widgets were to meet did not reach them.
  bool pressStopped_ = false;
};

}  // namespace

void keepCommandGate() {
  if (!qApp || qApp->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) return;
  auto* gate = new CommandGate(qApp);
  gate->setObjectName(kName);
  qApp->installEventFilter(gate);
}

bool isPending(const QWidget* box) { return box && box->property(kPending).toBool(); }

}  // namespace kw
