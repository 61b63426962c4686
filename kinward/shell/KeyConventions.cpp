#include "KeyConventions.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QShortcut>
#include <QStyleOption>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <memory>

#include "shell/CommandGate.h"
#include "shell/LinkLabel.h"
#include "shell/Views.h"

namespace kw {

QAbstractItemView* tableOf(QWidget* w, bool& inCell) {
  for (QWidget* p = w; p; p = p->parentWidget()) {
    if (auto* view = qobject_cast<QAbstractItemView*>(p)) {
      if (view->window()->windowType() == Qt::Popup) return nullptr;
      inCell = p != w;
      return view;
    }
    if (p->isWindow()) break;
  }
  return nullptr;
}

bool isMenu(const QWidget* w) {
  return qobject_cast<const QMenuBar*>(w) || w->window()->windowType() == Qt::Popup;
}

bool ownWindow(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return w->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

namespace {

const char* const kName = "kwKeyConventions";

bool leaveTable(QWidget* w, bool back) {
  bool inCell = false;
  QAbstractItemView* table = tableOf(w, inCell);
  if (!table) return false;
  // A table's own Tab goes from cell to cell and round again, so that the
  // focus never leaves it.
  table->setTabKeyNavigation(false);
  if (!inCell) return false;  // the table now passes the focus on itself
  // The cell's editor keeps its edit on losing the focus to the table, as
  // when the keeper clicks elsewhere; the focus then leaves as from the table.
  table->setFocus(Qt::TabFocusReason);
  // The edit's check took the keys with a window (a refusal): they come back
  // to the cell as it goes (CommandGate.cpp), and the Tab goes no further.
  if (QApplication::focusWidget() != table) return true;
  QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
  QApplication::sendEvent(table, &tab);
  return true;
}

bool pressButton(QWidget* w) {
  auto* button = qobject_cast<QAbstractButton*>(w);
  if (!button || !button->isEnabled() || !button->isVisible()) return false;
  if (auto* push = qobject_cast<QPushButton*>(button)) {
    // A dialog's buttons take Return by themselves.
    if (push->autoDefault() || push->isDefault()) return false;
  } else if (!qobject_cast<QToolButton*>(button) || button->isCheckable()) {
    return false;
  }
  button->click();
  return true;
}

bool hasCloseBox(const QWidget* frame) {
  const Qt::WindowFlags flags = frame->windowFlags();
  if (flags.testFlag(Qt::FramelessWindowHint)) return false;
  return !flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowCloseButtonHint);
}

QPushButton* cancelButton(QWidget* root) {
  for (QPushButton* b : root->findChildren<QPushButton*>())
    if (b->window() == root->window() && b->isVisible() && b->isEnabled() &&
        b->text().remove('&') == QLatin1String("Cancel"))
      return b;
  return nullptr;
}

// Escape has come up to w unused by the controls inside it. w is a window's
// root when it is a window of its own or the window inside a frame of the
// main window's client area.
bool cancelOrClose(QWidget* w) {
  if (qobject_cast<QDialog*>(w) || qobject_cast<QMainWindow*>(w)) return false;
  QWidget* frame = nullptr;
  if (w->isWindow()) {
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) return false;
    frame = w;
  } else if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()); sub && sub->widget() == w) {
    // The tool bar switches between the views; closed by a stray Escape, a
    // view would leave the client area empty.
    if (views::isViewWindow(w->objectName().toStdString())) return false;
    frame = sub;
  } else {
    return false;
  }
  if (QPushButton* cancel = cancelButton(w)) {
    cancel->click();
    return true;
  }
  if (!hasCloseBox(frame)) return false;
  frame->close();
  return true;
}

// The box of many lines that gains the focus wears the frame; the one that
// loses it, no more.
void frameFocusedBoxes(QWidget* old, QWidget* now);

// The window the program last asked the windowing system to give the
// keyboard, until a window has it: with no window manager the answer comes
// after the program has gone on, and a window that goes before it comes has
// the keys all the same, which it must hand on or leave with no window.
QPointer<QWidget>& keysOnTheirWay() {
  static QPointer<QWidget> window;
  return window;
}

void askForKeyboard(QWidget* w) {
  keysOnTheirWay() = w;
  w->activateWindow();
}

// The keyboard that leaving had goes to heir, or to the window that owns
// leaving.
void handOn(const QWidget* leaving, QWidget* heir) {
  if (!heir && leaving->parentWidget()) heir = leaving->parentWidget()->window();
  if (heir && heir != leaving->window() && heir->isVisible()) askForKeyboard(heir);
}

// A window of its own that the program opens takes the keyboard, as a
// window manager gives it to a new window: without one it stayed with the
// window the keeper was in, often a main window whose controls the new
// window hides. Asked for as the window is being shown, the platform gives
// it once the window is on the screen, before whatever its opener asks for
// after showing it. False when w leaves the keyboard where it is.
bool takeKeyboard(QWidget* w) {
  if (!ownWindow(w) || w->isActiveWindow() || w->testAttribute(Qt::WA_ShowWithoutActivating) ||
      w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) || QApplication::activePopupWidget())
    return false;
  // A window that a modal one holds back waits for it.
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal != w && !modal->isAncestorOf(w)) return false;
  askForKeyboard(w);
  return true;
}

// While a menu or pop-up is open, the windowing system may give the keyboard
// to another window of the program: a stacked dialog that came back to the
// front as the keeper clicked a menu of the window below it asked for the
// keys the moment before the menu opened, and the window manager answers in
// its own time. The toolkit leaves its active window as it was then, and as
// the menu closes it gives the keys back to that window. The keeper would
// then type into the window below the dialog, or the server would send the
// keys to the dialog while the program takes them for the window below.
// The window they came to while the menu was open, on show still, has them
// once the menu has gone. Keys that stayed with the window the menu opened
// from, or came back to it, moved nowhere: a menu that closes then leaves
// the windows as they are, as most do, and asks for no activation.
QPointer<QWindow>& keysCameDuringAMenu() {
  static QPointer<QWindow> window;
  return window;
}

void noteKeysDuringAMenu(QWindow* now) {
  if (!QApplication::activePopupWidget() || !now || now->type() == Qt::Popup) return;
  // While a menu is open the toolkit keeps the window it opened from as its
  // active window.
  const QWidget* from = QApplication::activeWindow();
  if (from && from->windowHandle() == now)
    keysCameDuringAMenu().clear();
  else
    keysCameDuringAMenu() = now;
}

void followTheKeyboard() {
  if (QApplication::activePopupWidget()) return;
  const QPointer<QWindow> came = keysCameDuringAMenu();
  keysCameDuringAMenu().clear();
  if (!came) return;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->windowHandle() != came) continue;
    if (!ownWindow(w) || !w->isVisible() || w == QApplication::activeWindow()) return;
    // A box the menu's command opened (a question, a message) holds the keys
    // until it is answered: brought over it, the window would hide it.
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != w && !modal->isAncestorOf(w)) return;
    QApplication::setActiveWindow(w);
    askForKeyboard(w);
    return;
  }
}

// A menu that opens, from the bar or as a pop-up, only borrows the keys: the
// control that had them was not left, and is told so only once the keys go
// on to another control. A box checked as it is left would otherwise give
// its refusal, a modal message, while the menu bar is still opening the
// menu; the message hides the menu under the bar's feet, and the bar then
// reaches for the menu it no longer has.
bool lendsToAMenu(const QWidget* losing, Qt::FocusReason reason) {
  // The menu bar and the menus themselves pass the keys among each other.
  return (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason) && !isMenu(losing);
}

// Alt with a letter is the keeper reaching for a menu's or a control's
// letter, which a shortcut takes before any control sees the key. One that
// comes to a control found no menu and no control of the window with that
// letter, and does nothing: a text box would type the letter, which the key
// carries, and a combo box would choose by it. The menus themselves read their
// letters with Alt held. AltGr, which types letters on some keyboards, keeps
// them: on X it comes as a modifier of its own (Qt's group switch) or as
// none, elsewhere as Ctrl+Alt.
bool isAltLetter(const QKeyEvent& key, Qt::KeyboardModifiers mods) {
  if (!mods.testFlag(Qt::AltModifier) ||
      (mods & (Qt::ControlModifier | Qt::MetaModifier | Qt::GroupSwitchModifier)))
    return false;
  const QString text = key.text();
  return text.size() == 1 && text.at(0).isLetter();
}

// Where the keys were when a window took them: the window the keeper was
// in and the control that had them there.
struct Origin {
  QPointer<QWidget> window;
  QPointer<QWidget> control;
};

class KeyConventions : public QObject {
 public:
  using QObject::QObject;

  // The keys that the menu bar borrowed go on to another control: only now
  // has the control that lent them been left. Keys gone to no window (the
  // program left for another, or closing) come back where they were.
  void keysMoved(QWidget* now) {
    if (!lent_ || now == lent_) {
      lent_ = nullptr;
      return;
    }
    if (!now || isMenu(now)) return;
    const QPointer<QWidget> left = lent_;
    lent_ = nullptr;
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(left, &out);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() && !event->spontaneous()) {
      auto* w = static_cast<QWidget*>(watched);
      QWidget* from = QApplication::activeWindow();
      if (from && from != w && takeKeyboard(w)) {
        if (!origins_.contains(w)) connect(w, &QObject::destroyed, this, [this, w] { origins_.remove(w); });
        origins_[w] = {from, from->focusWidget()};
      }
      return false;
    }
    if (event->type() == QEvent::Hide && watched->isWidgetType() && !event->spontaneous()) {
      // Hidden while the keys are on their way to it (a box that did its
      // work at once, or that another gives the keys back to as both close,
      // as a file box does after its own question): no deactivation will come
      // to hand them back, and the keyboard that comes after it has gone
      // would leave them on a control out of sight. They go back where they
      // came from now, and the keyboard asked for goes there.
      auto* w = static_cast<QWidget*>(watched);
      if (ownWindow(w) && keysOnTheirWay() == w) giveBack(w);
      // After the menu has finished closing: it gives the keys back to the
      // control it had them from first.
      if (w->isWindow() && w->windowType() == Qt::Popup && keysCameDuringAMenu())
        QTimer::singleShot(0, this, followTheKeyboard);
      return false;
    }
    if (event->type() == QEvent::FocusOut && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (!lendsToAMenu(w, reason)) return false;
      // The menu bar keeps the keys until a menu's command or Escape moves
      // them on; a pop-up menu leaves the control the focus all along.
      if (reason == Qt::MenuBarFocusReason) lent_ = w;
      return true;
    }
    if (event->type() == QEvent::WindowActivate) {
      keysOnTheirWay().clear();
      return false;
    }
    if (event->type() == QEvent::WindowDeactivate && watched->isWidgetType()) {
      // Losing the keyboard to no window as it is being hidden (not to a
      // window that took it from a window hidden before): the keys go back
      // to the window they came from before the windowing system gives them
      // to no window (with no window manager the X focus falls to the root).
      auto* w = static_cast<QWidget*>(watched);
      if (ownWindow(w) && w->testAttribute(Qt::WA_WState_Hidden) && !QApplication::activeWindow()) giveBack(w);
      return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        return leaveTable(w, key->key() == Qt::Key_Backtab || mods.testFlag(Qt::ShiftModifier));
      case Qt::Key_Return:
      case Qt::Key_Enter:
        return mods == Qt::NoModifier && pressButton(w);
      case Qt::Key_Escape:
        return mods == Qt::NoModifier && cancelOrClose(w);
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Left:
      case Qt::Key_Right:
        return mods == Qt::NoModifier && chooseByArrow(w, *key);
      default:
        return isAltLetter(*key, mods) && !qobject_cast<QMenu*>(w) && !qobject_cast<QMenuBar*>(w);
    }
  }

 private:
  // The keys go back to the control they came from when its window is
  // still on show, else as handOn hands them on. A control that the program
  // gave the keys to in that window since (guided mode's Next, as the
  // project the box opened came up) keeps them.
  void giveBack(QWidget* w) {
    const Origin origin = origins_.take(w);
    QWidget* heir = origin.window && origin.window->isVisible() ? origin.window.data() : nullptr;
    QWidget* since = heir ? heir->focusWidget() : nullptr;
    const bool chosenSince = since && since != origin.control && since->isVisible() && since->isEnabled();
    if (heir && !chosenSince && origin.control && origin.control->isVisible() && origin.control->isEnabled() &&
        origin.control->window() == heir)
      origin.control->setFocus(Qt::ActiveWindowFocusReason);
    handOn(w, heir);
  }

  // The arrow keys move the focus between the option buttons of a group
  // and, from the option chosen, choose the one they come to; from an option
  // not chosen (the first of a group, where Tab brings the focus whatever is
  // chosen) they chose nothing. The key goes its way first; the option it
  // came to is then chosen.
  bool chooseByArrow(QWidget* w, const QKeyEvent& key) {
    auto* from = qobject_cast<QAbstractButton*>(w);
    if (arrowing_ || !from || !isOption(from) || from->isChecked()) return false;
    // Its group: its button group, or else the options beside it.
    const QButtonGroup* group = from->group();
    const QWidget* beside = from->parentWidget();
    const std::unique_ptr<QEvent> again(key.clone());
    arrowing_ = true;
    QApplication::sendEvent(w, again.get());
    arrowing_ = false;
    auto* to = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (to && to != w && isOption(to) && to->group() == group && (group || to->parentWidget() == beside) &&
        !to->isChecked())
      to->click();
    return true;
  }

  static bool isOption(const QAbstractButton* b) {
    return b->isCheckable() && (b->group() ? b->group()->exclusive() : b->autoExclusive());
  }

  QHash<QWidget*, Origin> origins_;
  bool arrowing_ = false;
  // The control that lent the menu bar the keys, until they go on.
  QPointer<QWidget> lent_;
};

}  // namespace

void keepKeyConventions() {
  if (!qApp || qApp->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) return;
  auto* conventions = new KeyConventions(qApp);
  conventions->setObjectName(kName);
  qApp->installEventFilter(conventions);
  // After the conventions, so that the gate sees each event before them.
  keepCommandGate();
  QObject::connect(qApp, &QApplication::focusChanged, conventions, frameFocusedBoxes);
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, conventions, noteKeysDuringAMenu);
  QObject::connect(qApp, &QApplication::focusChanged, conventions,
                   [conventions](QWidget*, QWidget* now) { conventions->keysMoved(now); });
  // Over the style the application would have (the one asked for with
  // -style included); the application owns it.
  QApplication::setStyle(new PlainFocusStyle);
}

QString withMnemonic(const QString& caption, QString& taken) {
  for (int i = 0; i < caption.size(); ++i) {
    const QChar c = caption.at(i).toLower();
    if (!c.isLetter() || taken.contains(c)) continue;
    taken += c;
    return caption.left(i) + '&' + caption.mid(i);
  }
  return caption;
}

void openFirstMenuOnF10(QMenuBar* bar, QWidget* window) {
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
  f10->setObjectName("menuBarKey");
  QObject::connect(f10, &QShortcut::activated, bar, [bar] {
    for (QAction* a : bar->actions())
      if (a->isVisible() && a->isEnabled() && a->menu()) {
        bar->setActiveAction(a);
        return;
      }
  });
}

void PlainFocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
  if (element == PE_FrameFocusRect) {
    drawFocusFrame(*painter, option->rect, option->palette);
    return;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  // A text box's own mark is its frame in the highlight colour.
  if (element == PE_FrameLineEdit && (option->state & State_HasFocus))
    drawFocusFrame(*painter, option->rect, option->palette);
}

void PlainFocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
  QProxyStyle::drawControl(element, option, painter, widget);
  if (!(option->state & State_HasFocus)) return;
  // A command button's own mark is a faint line of the highlight colour; a
  // tab's is a pale fill.
  if (element == CE_PushButton)
    drawFocusFrame(*painter, subElementRect(SE_PushButtonFocusRect, option, widget), option->palette);
  else if (element == CE_TabBarTab)
    drawFocusFrame(*painter, option->rect.adjusted(3, 3, -3, -2), option->palette);
  // The menu bar that has the keys with no menu open (after Escape closed
  // one) shows its current title no differently from the others.
  else if (element == CE_MenuBarItem && (option->state & State_Selected) && !(option->state & State_Sunken) &&
           widget && widget->hasFocus())
    drawFocusFrame(*painter, option->rect, option->palette);
}

void PlainFocusStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if ((control == CC_ComboBox || control == CC_SpinBox) && (option->state & State_HasFocus))
    drawFocusFrame(*painter, option->rect, option->palette);
}

void handKeyboardOn(const QWidget* leaving, QWidget* heir) {
  if (leaving && (leaving->isActiveWindow() || keysOnTheirWay() == leaving->window())) handOn(leaving, heir);
}

bool isReturnKey(const QKeyEvent& key) {
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
         (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isPopUpKey(const QKeyEvent& key) {
  if (key.type() != QEvent::KeyPress || key.isAutoRepeat()) return false;
  const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
  return (key.key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
         (key.key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

namespace {

// Whether a box of many lines shows by itself that it has the focus: a list
// or table by its current line, while that is in sight.
bool marksItsFocus(const QWidget* box) {
  const auto* view = qobject_cast<const QAbstractItemView*>(box);
  if (!view) return false;
  const QModelIndex current = view->currentIndex();
  return current.isValid() && view->viewport()->rect().intersects(view->visualRect(current));
}

const char* const kFocusRingName = "kwFocusRing";

// The focus frame of a picture, on a sibling laid round it: the picture's
// own painting, which a report's picture of it repeats, stays as it is.
// Or (Over) the frame of a box of many lines, laid over the box's edge: the
// box's page covers all of the style's frame but its outer pixel, and shows
// at most a caret (a text box) or nothing (an empty list or table).
class FocusRing : public QWidget {
 public:
  enum Lie { Round, Over };
  explicit FocusRing(QWidget* target, Lie lie = Round)
      : QWidget(lie == Over ? target : target->parentWidget()), target_(target), lie_(lie) {
    if (lie == Over) setObjectName(kFocusRingName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }

  void follow(bool focused) {
    if (lie_ == Over) watchBox(focused);
    if (!focused || !target_->isVisible()) {
      hide();
      return;
    }
    setGeometry(lie_ == Round ? target_->geometry().adjusted(-kWidth, -kWidth, kWidth, kWidth) : target_->rect());
    setMask(QRegion(rect()) - QRegion(rect().adjusted(kWidth, kWidth, -kWidth, -kWidth)));
    raise();
    show();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (lie_ == Over) {
      // A list that comes to show its current line, or ceases to, is drawn
      // again whole: a part of the box repainted must not leave half a frame.
      const bool shown = !marksItsFocus(target_);
      if (shown != shown_) update();
      shown_ = shown;
      if (!shown) return;
    }
    QPainter p(this);
    drawFocusFrame(p, rect(), target_->palette());
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == target_ && event->type() == QEvent::Resize) follow(true);
    return false;
  }

 private:
  // While the box has the focus, and only then, the frame follows its size
  // and its current line.
  void watchBox(bool focused) {
    if (!focused) {
      target_->removeEventFilter(this);
      return;
    }
    target_->installEventFilter(this);
    if (auto* view = qobject_cast<QAbstractItemView*>(target_); view && view->selectionModel())
      connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, qOverload<>(&QWidget::update),
              Qt::UniqueConnection);
  }

  static constexpr int kWidth = 2;
  QWidget* target_;
  Lie lie_;
  bool shown_ = true;
};

void frameFocusedBoxes(QWidget* old, QWidget* now) {
  for (QWidget* w : {old, now}) {
    auto* box = qobject_cast<QAbstractScrollArea*>(w);
    if (!box) continue;
    // Found by name: without a meta-object of its own, any child would do.
    auto* ring = static_cast<FocusRing*>(box->findChild<QWidget*>(kFocusRingName, Qt::FindDirectChildrenOnly));
    if (!ring && w != now) continue;
    if (!ring) ring = new FocusRing(box, FocusRing::Over);
    ring->follow(w == now);
  }
}

class PopUpKeys : public QObject {
 public:
  PopUpKeys(QWidget* w, std::function<void(QPoint)> open, PopUpOnReturn onReturn)
      : QObject(w), w_(w), open_(std::move(open)), onReturn_(onReturn) {
    if (w->focusPolicy() == Qt::NoFocus) {
      w->setFocusPolicy(Qt::StrongFocus);
      ring_ = new FocusRing(w);
    }
    w->installEventFilter(this);
  }
  ~PopUpKeys() override { delete ring_.data(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != w_) return false;
    switch (event->type()) {
      case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = onReturn_ == PopUpOnReturn::Yes && !key->isAutoRepeat() && isReturnKey(*key);
        if (!enter && !isPopUpKey(*key)) return false;
        open_(where());
        return true;
      }
      case QEvent::ContextMenu:
        // The windowing system asks by the context-menu key before it sends
        // the key itself, which opens the pop-up: once is enough.
        return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        focused_ = event->type() == QEvent::FocusIn;
        if (ring_) ring_->follow(focused_);
        return false;
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        if (ring_) ring_->follow(focused_);
        return false;
      default:
        return false;
    }
  }

 private:
  QPoint where() const {
    if (auto* view = qobject_cast<QAbstractItemView*>(w_); view && view->currentIndex().isValid())
      return view->viewport()->mapTo(w_, view->visualRect(view->currentIndex()).center());
    return w_->rect().center();
  }

  QWidget* w_;
  std::function<void(QPoint)> open_;
  PopUpOnReturn onReturn_;
  QPointer<FocusRing> ring_;
  bool focused_ = false;
};

}  // namespace

void opensPopUpByKey(QWidget* w, std::function<void(QPoint)> open, PopUpOnReturn onReturn) {
  new PopUpKeys(w, std::move(open), onReturn);
}

void tabInReadingOrder(const std::vector<QWidget*>& order) {
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace kw
