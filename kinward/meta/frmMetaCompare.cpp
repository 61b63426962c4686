/*
 * A dialog that compares subpopulations. prepCompare lists the model's subpopulations in tree
 * order and selects the first two. Each change of the list's selection calls doCompare, which asks
 * the model to compare the chosen populations and shows five summary figures and a matrix. pops_
 * maps each list row to its population index, so it is refilled whenever the list is. In the
 * matrix, values below the diagonal are shaded as Fst, values on it as GD and values above it as
 * MK, matching the legend's swatches.
 */
#include "meta/frmMetaCompare.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/SingleByteText.h"

namespace meta {

namespace {

const QColor kFst(128, 255, 128);
const QColor kGD(192, 255, 255);
const QColor kMK(255, 255, 255);

QLabel* label(QWidget* parent, const char* name, const char* caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  return l;
}

QLabel* swatch(QWidget* parent, const char* name, const QColor& c) {
  auto* l = label(parent, name, "");
  l->setFixedSize(18, 14);
  l->setStyleSheet(QString("background:%1;border:1px solid black;").arg(c.name()));
  return l;
}

}  // namespace

frmMetaCompare::frmMetaCompare(QWidget* parent) : QDialog(parent) {
  setObjectName("frmMetaCompare");
  setWindowTitle("Metapopulation Comparisons");
  lstPops = new QListWidget(this);
  lstPops->setObjectName("lstPops");
  lstPops->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  lstPops->setSelectionMode(QAbstractItemView::MultiSelection);
  Label4 = label(this,
                 "Label4",
                 "Choose subpopulations from the list at left and comparison information will be displayed at right.");
  Label4->setWordWrap(true);
  lblGDt = label(this, "lblGDt", "GDt = ");
  lblGDw = label(this, "lblGDw", "GDw = ");
  lblFst = label(this, "lblFst", "Fst = ");
  lblMKw = label(this, "lblMKw", "MKw = ");
  lblMKb = label(this, "lblMKb", "MKb = ");
  vsPops = new QTableWidget(1, 1, this);
  vsPops->setObjectName("vsPops");
  vsPops->horizontalHeader()->hide();
  vsPops->verticalHeader()->hide();
  vsPops->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Shape3 = swatch(this, "Shape3", kGD);
  Label1 = label(this, "Label1", "Population GD");
  Shape2 = swatch(this, "Shape2", kMK);
  Label3 = label(this, "Label3", "Between Population MK");
  Shape1 = swatch(this, "Shape1", kFst);
  Label2 = label(this, "Label2", "Between Population Fst");
  cmdClose = new QPushButton("Close", this);
  cmdClose->setObjectName("cmdClose");

  auto* summary = new QGridLayout;
  QLabel* values[] = {lblGDt, lblGDw, lblFst, lblMKw, lblMKb};
  // Five figures fill two rows of three: i / 3 gives the row and i % 3 the column, so MKw and MKb
  // share the second row.
  for (int i = 0; i < 5; ++i) summary->addWidget(values[i], i / 3, i % 3);
  auto* legend = new QHBoxLayout;
  for (auto [s, l] : {std::pair{Shape3, Label1}, {Shape2, Label3}, {Shape1, Label2}}) {
    legend->addWidget(s);
    legend->addWidget(l);
    legend->addSpacing(12);
  }
  legend->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(Label4);
  right->addLayout(summary);
  right->addWidget(vsPops, 1);
  right->addLayout(legend);
  auto* close = new QHBoxLayout;
  close->addStretch();
  close->addWidget(cmdClose);
  right->addLayout(close);
  auto* l = new QHBoxLayout(this);
  l->addWidget(lstPops, 2);
  l->addLayout(right, 3);
  connect(lstPops, &QListWidget::itemSelectionChanged, this, [this] { doCompare(); });
  // Close only hides the dialog, so it can be prepared and shown again.
  connect(cmdClose, &QPushButton::clicked, this, [this] { hide(); });
  resize(820, 460);
}

void frmMetaCompare::prepCompare(MetaModel& model) {
  // The model is remembered for doCompare, which does nothing until this has run.
  model_ = &model;
  // With signals blocked, clearing and refilling run no comparison while pops_ is incomplete; one
  // comparison runs at the end instead.
  const QSignalBlocker block(lstPops);
  lstPops->clear();
  pops_.clear();
  int n = 0;
  for (int i : model.treeOrder()) {
    // The whole population is not offered for comparison.
    if (i == 0) continue;
    std::string text = nodeText(model.pop(i));
    // The text up to "N=", blanks before it kept, the whole text when none.
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    const std::size_t at = text.find("N=");
    // Example: "  North  N=14" becomes "North  ", which then follows the running number.
    if (at != std::string::npos) text.resize(at);
    auto* item = new QListWidgetItem("(" + QString::number(++n) + ")  " + kw::singleByteText(text), lstPops);
    // The library handle rides on the item, while doCompare goes through pops_ by row.
    item->setData(Qt::UserRole, model.pop(i).handle);
    pops_.push_back(i);
  }
  // At most the first two rows are selected, fewer when the list is shorter.
  for (int r = 0; r < std::min(2, lstPops->count()); ++r) lstPops->item(r)->setSelected(true);
  doCompare();
}

void frmMetaCompare::doCompare() {
  if (!model_) return;
  std::vector<int> chosen;
  for (int r = 0; r < lstPops->count(); ++r)
    if (lstPops->item(r)->isSelected()) chosen.push_back(pops_[static_cast<std::size_t>(r)]);
  // With fewer than two chosen, the figures and matrix of the last comparison stay shown.
  if (chosen.size() < 2) return;
  std::vector<int> order;
  // order receives the populations in the order of the matrix's rows and columns; without a result
  // nothing changes.
  auto s = model_->compare(chosen, &order);
  if (!s) return;
  GDt = s->GDt, GDw = s->GDw, Fst = s->Fst, MKw = s->MKw, MKb = s->MKb;
  lblGDt->setText("GDt = " + QString::number(GDt, 'f', 4));
  lblGDw->setText("GDw = " + QString::number(GDw, 'f', 4));
  lblFst->setText("Fst = " + QString::number(Fst, 'f', 4));
  lblMKw->setText("MKw = " + QString::number(MKw, 'f', 4));
  lblMKb->setText("MKb = " + QString::number(MKb, 'f', 4));
  const int n = static_cast<int>(order.size());
  vsPops->clear();
  vsPops->setRowCount(n + 1);
  vsPops->setColumnCount(n + 1);
  auto cell = [this](int r, int c, const QString& text, const QColor* bg) {
    auto* it = new QTableWidgetItem(text);
    it->setTextAlignment(Qt::AlignCenter);
    if (bg) it->setBackground(*bg);
    vsPops->setItem(r, c, it);
  };
  for (int c = 1; c <= n; ++c) {
    // Headers give each row's position in the list.
    const auto pos = std::find(pops_.begin(), pops_.end(), order[static_cast<std::size_t>(c - 1)]) - pops_.begin() + 1;
    cell(0, c, QString::number(pos), nullptr);
    cell(c, 0, QString::number(pos), nullptr);
  }
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) {
      const double v = s->matrix[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
      // Values are rounded to float and shown with up to 7 significant digits.
      cell(r, c, QString::number(static_cast<float>(v), 'g', 7), r > c ? &kFst : r == c ? &kGD : &kMK);
    }
  vsPops->resizeColumnsToContents();
}

}  // namespace meta
