#include "genetics/frmCreateIndividual.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "genetics/FormParts.h"
#include "genetics/GenesFormsHost.h"
#include "genetics/GenesWorkspace.h"
#include "shell/HoverHelp.h"

namespace genetics {

namespace {

const int kWidths[kCreateColumns] = {1200, 1200, 1200, 996, 804, 600, 1200, 1200, 1404};

// Every entry is checked before the cell takes it; a refused entry keeps the
// cell in editing.
class EntryDelegate : public QStyledItemDelegate {
 public:
  EntryDelegate(GenesWorkspace& ws, GenesFormsHost& host, QObject* parent)
      : QStyledItemDelegate(parent), ws_(ws), host_(host) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    if (i.column() == kColSex || i.column() == kColLiving) {
      auto* c = new QComboBox(parent);
      c->addItems(i.column() == kColSex ? QStringList{"Male", "Female", "Unknown"}
                                        : QStringList{"Alive", "Dead"});
      return c;
    }
    return QStyledItemDelegate::createEditor(parent, o, i);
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
    CellCheck check = checkEntry(i.column(), text.toStdString(), ws_.calcYear());
    if (!check.ok) {
      host_.messages().show(check.message);
      return;
    }
    model->setData(i, QString::fromStdString(check.text));
  }

 private:
  GenesWorkspace& ws_;
  GenesFormsHost& host_;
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
  VSCreateNew->setItemDelegate(new EntryDelegate(ws_, host_, VSCreateNew));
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
  // A cell still open in its editor is taken first.
  if (QWidget* editor = VSCreateNew->focusWidget(); editor && editor != VSCreateNew)
    VSCreateNew->setFocus();
  CreateResult r = ws_.createIndividuals();
  for (const std::string& m : r.messages) host_.messages().show(m);
  refresh();
  if (r.hideWindow) host_.hideWindow("frmCreateIndividual");
  // The selection shows its new rows and counts.
  host_.selectionChanged();
}

}  // namespace genetics
