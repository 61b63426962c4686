#include "help/FormDef.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>

#include "shell/LinkLabel.h"

namespace {
constexpr int px(int twips) { return twips / 15; }
}  // namespace

std::string selectionForLookup(const QString& selected) {
  QString s = selected;
  s.replace(QChar::ParagraphSeparator, '\n').replace(QChar::LineSeparator, '\n');
  return s.toStdString();
}

FormDef::FormDef(kw::Glossary& glossary, kw::Messages& messages, QWidget* parent)
    : QWidget(parent, Qt::Window), glossary_(glossary), messages_(messages) {
  setObjectName("FormDef");
  setWindowTitle("Gendict");
  setFixedSize(px(10200), px(6300));

  Label4 = new QLabel(
      "Scroll through the list of terms at left and view the definition at right.  Click the "
      "\"Define term from above definition\" button to see the meaning of a term found in th "
      "definition box.",
      this);
  Label4->setObjectName("Label4");
  Label4->setWordWrap(true);
  Label4->setGeometry(px(240), px(120), px(9720), px(600));

  DBList1 = new QListWidget(this);
  DBList1->setObjectName("DBList1");
  DBList1->setGeometry(px(240), px(840), px(3300), px(5220));
  // The term chosen in the list is looked up however it was chosen: a click,
  // the arrow keys, Home, End, the page keys or a letter typed. Only a choice
  // counts; the list's focus alone chooses nothing.
  connect(DBList1, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> chosen = DBList1->selectedItems();
    if (!chosen.isEmpty()) lookupWord(chosen.front()->text());
  });
  // A click on the term already chosen changes no choice, and looks it up again all the same.
  DBList1->viewport()->installEventFilter(this);
  connect(DBList1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (item == pressedOnChosen_) lookupWord(item->text());
  });

  const int right = px(3780), rightWidth = px(10200 - 3780 - 240);
  Label2 = new QLabel("Term:", this);
  Label2->setObjectName("Label2");
  Label2->setGeometry(right, px(840), rightWidth, px(270));
  Text1 = new QLineEdit(this);
  Text1->setObjectName("Text1");
  Text1->setReadOnly(true);
  QFont bold = Text1->font();
  bold.setBold(true);
  Text1->setFont(bold);
  Text1->setGeometry(right, px(1110), rightWidth, px(360));

  Label3 = new QLabel("Definition:", this);
  Label3->setObjectName("Label3");
  Label3->setGeometry(right, px(1590), rightWidth, px(270));
  Text2 = new QTextEdit(this);
  Text2->setObjectName("Text2");
  Text2->setReadOnly(true);
  Text2->setAcceptRichText(false);
  Text2->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Text2->setGeometry(right, px(1860), rightWidth, px(2700));

  // The term's key, bound like the others; not for the eye.
  Wordid = new QLineEdit(this);
  Wordid->setObjectName("Wordid");
  Wordid->hide();

  Label1 = new QLabel("Get a                     for a highlighted word in the definition box.", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(right, px(4680), rightWidth, px(270));
  lblDefine = kw::namedLink("lblDefine", "definition",
                            [this] { lookupWord(Text2->textCursor().selectedText()); }, this);
  // In the middle of the gap that Label1's blanks leave after "Get a ".
  const QFontMetrics metrics(Label1->font());
  const int gapStart = metrics.horizontalAdvance("Get a ");
  const int gapWidth = metrics.horizontalAdvance(QString(21, ' '));
  const int linkWidth = metrics.horizontalAdvance("definition");
  lblDefine->setGeometry(right + gapStart + (gapWidth - linkWidth) / 2, px(4680), linkWidth + 4, px(270));

  SSCommand1 = new QPushButton("Define term from above definition", this);
  SSCommand1->setObjectName("SSCommand1");
  SSCommand1->setGeometry(right, px(5040), px(3600), px(420));
  connect(SSCommand1, &QPushButton::clicked, this,
          [this] { lookupWord(Text2->textCursor().selectedText()); });

  SSCommand2 = new QPushButton("Close", this);
  SSCommand2->setObjectName("SSCommand2");
  SSCommand2->setGeometry(px(10200 - 240 - 1200), px(5640), px(1200), px(420));
  connect(SSCommand2, &QPushButton::clicked, this, &QWidget::hide);

  // Unloads the window. It stays out of sight: one Close button is enough
  // for the eye, and the window is unloaded with the program anyway.
  CmdQuit = new QPushButton("Close", this);
  CmdQuit->setObjectName("CmdQuit");
  CmdQuit->hide();
  connect(CmdQuit, &QPushButton::clicked, this, [this] {
    setAttribute(Qt::WA_DeleteOnClose);
    close();
  });
}

bool FormDef::eventFilter(QObject* watched, QEvent* e) {
  if (watched == DBList1->viewport() && e->type() == QEvent::MouseButtonPress) {
    QListWidgetItem* item = DBList1->itemAt(static_cast<QMouseEvent*>(e)->position().toPoint());
    pressedOnChosen_ = item && item->isSelected() ? item : nullptr;
  }
  return QWidget::eventFilter(watched, e);
}

void FormDef::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (placed_) return;
  placed_ = true;
  // Over the middle of the main window the first time it is shown.
  if (QWidget* owner = parentWidget()) {
    const QRect r = owner->window()->frameGeometry();
    move(r.center() - rect().center());
  }
}

bool FormDef::refreshTerms(bool quiet) {
  const std::vector<std::string> terms = glossary_.terms();
  pressedOnChosen_ = nullptr;
  DBList1->clear();
  if (terms.empty()) {
    if (!quiet) showUnavailable();
    return false;
  }
  for (const std::string& t : terms) DBList1->addItem(QString::fromStdString(t));
  return true;
}

void FormDef::showUnavailable() {
  messages_.show("The glossary cannot be used, so no definitions can be shown.\n\n" + glossary_.error(),
                 kw::Messages::Icon::Exclamation);
}

void FormDef::backToFront() {
  // A message box hands the activation back to the main window when it
  // closes, which would leave the glossary behind it.
  if (!isVisible()) return;
  raise();
  activateWindow();
}

void FormDef::lookupWord(const QString& text) {
  if (text.isEmpty()) {
    messages_.show("Please select a word or phrase!");
    return;
  }
  const kw::Glossary::Result r = glossary_.lookup(selectionForLookup(text));
  switch (r.outcome) {
    case kw::Glossary::Outcome::Empty:
      // Only blanks or punctuation were selected.
      messages_.show("Please select a word or phrase!");
      backToFront();
      return;
    case kw::Glossary::Outcome::Failed:
      showUnavailable();
      return;
    case kw::Glossary::Outcome::NotFound:
      messages_.show("The word \"" + r.cleaned + "\" was not found in the dictionary.");
      backToFront();
      return;
    case kw::Glossary::Outcome::Found:
      break;
  }
  const kw::GlossaryEntry& e = r.entries.front();
  Text1->setText(QString::fromStdString(e.word));
  Text2->setPlainText(QString::fromStdString(e.definition));
  Wordid->setText(QString::number(e.wordid));
  if (DBList1->count() == 0) refreshTerms();
  show();
  raise();
  DBList1->setFocus();
  const auto hits = DBList1->findItems(Text1->text(), Qt::MatchFixedString);
  if (!hits.isEmpty()) {
    // Choosing the term found is the look-up's doing, not the keeper's: it
    // must not look the term up a second time.
    const QSignalBlocker quiet(DBList1);
    DBList1->setCurrentItem(hits.front());
    DBList1->scrollToItem(hits.front(), QAbstractItemView::PositionAtCenter);
  }
}
