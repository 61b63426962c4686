#include "genetics/frmCreateIndividual.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "genetics/FormParts.h"
#include "genetics/GenesFormsHost.h"
#include "genetics/GenesWorkspace.h"
#include "shell/HoverHelp.h"

namespace genetics {

namespace {

const int kWidths[kCreateColumns] = {1200, 1200, 1200, 996, 804, 600, 1200, 1200, 1404};

// Every entry is checked before the cell takes it. A refused entry keeps
// the cell in editing with the text typed: the keys that would take it only
// say why, and where the cell lost the focus (a click elsewhere, Create) its
// editor is opened again on the text.
class EntryDelegate : public QStyledItemDelegate {
 public:
  // reopening: set while a refused cell waits to be put back in editing.
  EntryDelegate(GenesFormsHost& host, bool& reopening, QAbstractItemView* view)
      : QStyledItemDelegate(view), host_(host), reopening_(reopening), view_(view) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QWidget* editor = nullptr;
    if (i.column() == kColSex || i.column() == kColLiving) {
      auto* c = new QComboBox(parent);
      c->addItems(i.column() == kColSex ? QStringList{"Male", "Female", "Unknown"}
                                        : QStringList{"Alive", "Dead"});
      editor = c;
    } else {
      editor = QStyledItemDelegate::createEditor(parent, o, i);
    }
    if (editor) editor->setProperty(kColumnProperty, i.column());
    open_ = editor;
    return editor;
  }
  void destroyEditor(QWidget* editor, const QModelIndex& i) const override {
    if (editor == open_) open_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, i);
  }
  void setEditorData(QWidget* editor, const QModelIndex& i) const override {
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
      if (!i.data().toString().isEmpty()) c->setCurrentText(i.data().toString());
      return;
    }
    QStyledItemDelegate::setEditorData(editor, i);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& i) const override {
    QString text;
    if (auto* c = qobject_cast<QComboBox*>(editor)) text = c->currentText();
    else if (auto* e = qobject_cast<QLineEdit*>(editor)) text = e->text();
    CellCheck check = checkEntry(i.column(), text.toStdString());
    if (!check.ok) {
      refuse(check.message);
      // The focus left the cell, so its editor closes after this: the cell
      // is put back in editing once it has.
      reopening_ = true;
      QTimer::singleShot(0, this, [this, cell = QPersistentModelIndex(i), text] {
        reopening_ = false;
        // Another cell taken into editing meanwhile keeps its editor.
        if (!cell.isValid() || open_) return;
        view_->setCurrentIndex(cell);
        view_->edit(cell);
        if (auto* e = qobject_cast<QLineEdit*>(view_->indexWidget(cell))) e->setText(text);
      });
      return;
    }
    model->setData(i, QString::fromStdString(check.text));
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (!editor) return QStyledItemDelegate::eventFilter(object, event);
    // The message box takes the focus from the editor: that is no leaving
    // of the cell.
    if (refusing_ && event->type() == QEvent::FocusOut) return true;
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        const CellCheck check =
            checkEntry(editor->property(kColumnProperty).toInt(), editor->text().toStdString());
        if (!check.ok) {
          refuse(check.message);
          editor->setFocus();
          return true;
        }
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  static constexpr const char* kColumnProperty = "kwColumn";

  void refuse(const std::string& message) const {
    refusing_ = true;
    host_.messages().show(message);
    refusing_ = false;
  }

  GenesFormsHost& host_;
  bool& reopening_;
  QAbstractItemView* view_;
  mutable bool refusing_ = false;
  mutable QPointer<QWidget> open_;   // the editor on show, if any
};

}  // namespace

frmCreateIndividual::frmCreateIndividual(GenesWorkspace& workspace, GenesFormsHost& host, QWidget* parent)
    : QWidget(parent), ws_(workspace), host_(host) {
  setObjectName("frmCreateIndividual");
  setWindowTitle("Create New Individual");
  auto* col = new QVBoxLayout(this);
  auto* Label1 = new QLabel(
      "Create up to 20 new individuals to be added to the current selection and click Create.", this);
  Label1->setObjectName("Label1");
  col->addWidget(Label1);
  VSCreateNew = new QTableWidget(0, kCreateColumns, this);
  VSCreateNew->setObjectName("VSCreateNew");
  QStringList h;
  int width = 0;
  for (int c = 0; c < kCreateColumns; ++c) {
    h << kCreateHeadings[c];
    VSCreateNew->setColumnWidth(c, twips(kWidths[c]));
    width += twips(kWidths[c]);
  }
  VSCreateNew->setHorizontalHeaderLabels(h);
  VSCreateNew->verticalHeader()->hide();
  VSCreateNew->verticalHeader()->setDefaultSectionSize(twips(300));
  VSCreateNew->setSelectionMode(QAbstractItemView::SingleSelection);
  VSCreateNew->setAlternatingRowColors(true);
  QPalette p = VSCreateNew->palette();
  p.setColor(QPalette::AlternateBase, kLightYellow);
  p.setColor(QPalette::Text, kDarkBlue);
  VSCreateNew->setPalette(p);
  VSCreateNew->setItemDelegate(new EntryDelegate(host_, reopening_, VSCreateNew));
  VSCreateNew->setMinimumWidth(width + 24);
  VSCreateNew->setMinimumHeight(twips(300) * 12);
  col->addWidget(VSCreateNew, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cmdCreate = new QPushButton("Create", this);
  cmdCreate->setObjectName("cmdCreate");
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  buttons->addWidget(cmdCreate);
  buttons->addWidget(cmdCancel);
  col->addLayout(buttons);
  HoverHelp::attachBackground(this);

  connect(VSCreateNew, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
    if (filling_ || !it) return;
    const int index = it->data(Qt::UserRole).toInt();
    auto& rows = ws_.creation().rows;
    if (index >= 0 && size_t(index) < rows.size())
      rows[size_t(index)].cells[size_t(it->column())] = it->text().toStdString();
  });
  connect(cmdCreate, &QPushButton::clicked, this, &frmCreateIndividual::create);
  connect(cmdCancel, &QPushButton::clicked, this, [this] { host_.hideWindow("frmCreateIndividual"); });
  refresh();
}

void frmCreateIndividual::showEvent(QShowEvent* e) {
  refresh();
  // The window opens on the grid's first cell, current and with the focus,
  // so that the first keys typed go into it: without a current cell the grid
  // dropped them.
  if (VSCreateNew->rowCount() > 0) VSCreateNew->setCurrentCell(0, 0);
  VSCreateNew->setFocus(Qt::OtherFocusReason);
  QWidget::showEvent(e);
}

void frmCreateIndividual::refresh() {
  filling_ = true;
  // Created rows are hidden: only the rows still open are shown.
  const auto& rows = ws_.creation().rows;
  const std::vector<int> visible = ws_.creation().visibleRows();
  VSCreateNew->clearContents();
  VSCreateNew->setRowCount(static_cast<int>(visible.size()));
  for (size_t r = 0; r < visible.size(); ++r) {
    const CreateRow& row = rows[size_t(visible[r] - 1)];
    for (int c = 0; c < kCreateColumns; ++c) {
      auto* it = new QTableWidgetItem(QString::fromLatin1(row.cells[size_t(c)].c_str()));
      it->setData(Qt::UserRole, visible[r] - 1);
      VSCreateNew->setItem(int(r), c, it);
    }
  }
  filling_ = false;
}

void frmCreateIndividual::create() {
  // A cell still open in its editor is taken first. An entry it refused
  // (also as the press on Create took the focus from it) stays in editing,
  // and nothing is created until it is put right.
  if (QWidget* editor = VSCreateNew->focusWidget(); editor && editor != VSCreateNew)
    VSCreateNew->setFocus();
  if (reopening_) return;
  CreateResult r = ws_.createIndividuals();
  for (const std::string& m : r.messages) host_.messages().show(m);
  refresh();
  if (r.hideWindow) host_.hideWindow("frmCreateIndividual");
  // The selection shows its new rows and counts.
  host_.selectionChanged();
}

}  // namespace genetics
