/*
 * Runs the custom graph builder. The user picks data sets in List1 and one of four x-axis options,
 * and Next turns that choice into a histogram, a cumulative plot or a line graph previewed through
 * Graphs. The radio ids are 0 for years, 1 for the histogram, 2 for plotting against a set from
 * List2 and 3 for the cumulative plot; optionChosen enables only the input each id uses. Choosing
 * sets refills List2 with the sets of the same category. The interval boxes are checked when the
 * user leaves them and again at Next.
 */
#include "graphs/frmGraphCustom.h"


#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "graphs/Graphs.h"
#include "graphs/frmGraphSetup.h"
#include "shell/Messages.h"

namespace {

// Items carry their index into customDataSets under this role, so List2's rows map back to their
// sets.
constexpr int kSetRole = Qt::UserRole;

}  // namespace

frmGraphCustom::frmGraphCustom(graphs::Graphs& graphs, kw::Messages& messages,
                               std::function<graphs::CustomSources()> sources, QWidget* parent)
    : QWidget(parent, Qt::Window), graphs_(graphs), messages_(messages), sources_(std::move(sources)) {
  setObjectName("frmGraphCustom");
  setWindowTitle("Create Custom Graph");

  lblData = new QLabel("Data to plot:", this);
  List1 = new QListWidget(this);
  List1->setObjectName("List1");
  List1->setSelectionMode(QAbstractItemView::MultiSelection);
  // Several sets are chosen by keys too: the arrow keys move without
  // choosing, and Space chooses or clears the set at hand.
  List1->setToolTip("Select one or more sets of data to plot (arrow keys move, Space chooses)");
  // Items are added in set order, so a List1 row number equals its set index, which selectedSets
  // relies on.
  for (size_t i = 0; i < graphs::customDataSets().size(); ++i) {
    auto* item = new QListWidgetItem(graphs::customDataSets()[i].text, List1);
    item->setData(kSetRole, static_cast<int>(i));
  }

  lblPlotAgainst = new QLabel("Plot Against >>", this);
  List2 = new QListWidget(this);
  List2->setObjectName("List2");
  chkSort = new QCheckBox("Sorted Ascending", this);
  chkSort->setObjectName("chkSort");
  lblXAxis = new QLabel("Year", this);
  lblXAxis->setObjectName("lblXAxis");
  Text1 = new QLineEdit("20", this);
  Text1->setObjectName("Text1");
  Text2 = new QLineEdit("20", this);
  Text2->setObjectName("Text2");
  for (QLineEdit* box : {Text1, Text2}) {
    box->setMaximumWidth(50);
    // The filter lets eventFilter check each box's intervals as the box loses focus.
    box->installEventFilter(this);
  }

  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    optX[static_cast<size_t>(i)] = new QRadioButton(this);
    optX[static_cast<size_t>(i)]->setObjectName(QString("optX_%1").arg(i));
    group->addButton(optX[static_cast<size_t>(i)], i);
  }
  // Option 0 starts checked, and the optionChosen(0) call below makes the enabled inputs match it.
  optX[0]->setChecked(true);
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { optionChosen(id); });

  auto* axis = new QGroupBox(this);
  auto* grid = new QGridLayout(axis);
  grid->addWidget(lblPlotAgainst, 0, 0, 1, 4);
  grid->addWidget(optX[0], 1, 0);
  grid->addWidget(lblXAxis, 1, 1, 1, 3);
  grid->addWidget(optX[1], 2, 0);
  grid->addWidget(new QLabel("Frequency Histogram with", this), 2, 1);
  grid->addWidget(Text1, 2, 2);
  grid->addWidget(new QLabel("intervals", this), 2, 3);
  grid->addWidget(optX[3], 3, 0);
  grid->addWidget(new QLabel("Cumulative Frequency Plot with", this), 3, 1);
  grid->addWidget(Text2, 3, 2);
  grid->addWidget(new QLabel("intervals", this), 3, 3);
  // Option 2 is laid out last, beside List2, even though its id is lower than option 3's.
  grid->addWidget(optX[2], 4, 0, Qt::AlignTop);
  grid->addWidget(List2, 4, 1, 1, 3);
  grid->setColumnStretch(1, 1);

  cmdNext = new QPushButton("Next >>", this);
  cmdNext->setObjectName("cmdNext");
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");

  auto* left = new QVBoxLayout;
  left->addWidget(lblData);
  left->addWidget(List1, 1);
  left->addWidget(chkSort);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdNext);
  buttons->addWidget(cmdCancel);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addWidget(axis, 1);
  auto* all = new QVBoxLayout(this);
  all->addLayout(columns, 1);
  all->addLayout(buttons);
  resize(760, 460);

  optionChosen(0);
  connect(List1, &QListWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
  connect(cmdNext, &QPushButton::clicked, this, [this] { next(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
}

std::vector<int> frmGraphCustom::selectedSets() const {
  std::vector<int> rows;
  for (int r = 0; r < List1->count(); ++r)
    if (List1->item(r)->isSelected()) rows.push_back(r);
  return rows;
}

void frmGraphCustom::selectionChanged() {
  // clearSelection below fires this signal again; the clearing_ flag makes that inner call return
  // at once.
  if (clearing_) return;
  const graphs::SelectionCheck check = graphs::checkSelection(selectedSets());
  if (check.mixed) {
    messages_.show(graphs::kCommonAxis);
    clearing_ = true;
    List1->clearSelection();
    clearing_ = false;
  }
  // A selection cleared to nothing leaves the list, the axis name and the
  // title as they are; a mixed one, cleared above, gives those of its last
  // set in list order.
  if (check.category == graphs::kNoCategory) return;
  // List2 is rebuilt from every set in the category, including the sets already chosen in List1.
  List2->clear();
  for (size_t i = 0; i < graphs::customDataSets().size(); ++i) {
    if (graphs::customDataSets()[i].category != check.category) continue;
    auto* item = new QListWidgetItem(graphs::customDataSets()[i].text, List2);
    item->setData(kSetRole, static_cast<int>(i));
  }
  xTitle_ = graphs::xAxisName(check.category);
  lblXAxis->setText(xTitle_);
}

void frmGraphCustom::optionChosen(int option) {
  List2->setEnabled(option == 2);
  Text1->setEnabled(option == 1);
  Text2->setEnabled(option == 3);
}

bool frmGraphCustom::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  // The message box itself takes the focus from the box; that is not the
  // user leaving it, and checking again would show message after message.
  const auto reason = event->type() == QEvent::FocusOut ? static_cast<QFocusEvent*>(event)->reason()
                                                        : Qt::OtherFocusReason;
  // Only an enabled box is checked, and while checking_ is set no second message can start.
  if (box && event->type() == QEvent::FocusOut && box->isEnabled() && !checking_ &&
      reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
    const graphs::Intervals in = graphs::checkIntervals(box->text());
    if (!in.message.empty()) {
      checking_ = true;
      messages_.show(in.message);
      checking_ = false;
      // Focus is given back on a zero timer, after the focus change now in progress has finished;
      // setting it at once would be undone by that change.
      QTimer::singleShot(0, box, [box] { box->setFocus(); });
    }
  }
  // The event is passed on rather than swallowed, so the box still loses focus in the normal way.
  return QWidget::eventFilter(watched, event);
}

void frmGraphCustom::backUnlessPreviewed() {
  // Passing false keeps the dialog from being loaded just to ask about it. An absent or hidden
  // dialog means no preview came up, for example after a message, so the builder is shown again.
  frmGraphSetup* d = graphs_.setupDialog(false);
  if (!d || !d->isVisible()) show();
}

void frmGraphCustom::next() {
  const std::vector<int> sets = selectedSets();
  if (sets.empty()) return messages_.show(graphs::kSelectOne);
  // The options are tested in the order 1, 3, 2, and 0 is used when none of these is checked.
  const int option = optX[1]->isChecked() ? 1 : optX[3]->isChecked() ? 3 : optX[2]->isChecked() ? 2 : 0;
  // Only the histogram refuses several sets; the cumulative plot uses the first set chosen.
  if (option == 1 && sets.size() >= 2) return messages_.show(graphs::kSingleForHistogram);
  // With no sources hook set, the sets are read from a default-constructed CustomSources.
  const graphs::CustomSources sources = sources_ ? sources_() : graphs::CustomSources{};

  if (option == 1 || option == 3) {
    const QString text = graphs::customDataSets()[static_cast<size_t>(sets[0])].text;
    auto values = graphs::customValues(sets[0], sources);
    if (!values) return messages_.show(graphs::kInsufficientToPlot);
    // A gap is no value to count.
    std::erase_if(*values, [](float v) { return std::isnan(v); });
    // The chosen option's box is checked again, since it may never have lost focus.
    const graphs::Intervals in = graphs::checkIntervals((option == 1 ? Text1 : Text2)->text());
    if (!in.message.empty()) return messages_.show(in.message);
    // The builder hides before plotting; backUnlessPreviewed decides whether it comes back.
    hide();
    if (option == 1)
      graphs_.plotHistogram(*values, in.classes, "Frequency Histogram of " + text, QString(), text);
    else
      graphs_.plotCumulative(*values, in.classes, "Cumulative Frequency Plot of " + text, QString(), text);
    backUnlessPreviewed();
    return;
  }

  // against stays -1 when List2 is disabled or none of its rows is chosen; otherwise it is the set
  // index of the first chosen row.
  int against = -1;
  if (List2->isEnabled())
    for (int r = 0; r < List2->count(); ++r)
      if (List2->item(r)->isSelected()) {
        against = List2->item(r)->data(kSetRole).toInt();
        break;
      }
  graphs::CustomLine line = graphs::buildCustomLine(sets, against, chkSort->isChecked(), sources);
  if (!line.message.empty()) return messages_.show(line.message);
  // plotAgainst, useLabels and the axis name are kept on the window exactly as the line answered
  // them.
  plotAgainst = line.plotAgainst;
  useLabels = line.useLabels;
  xTitle_ = line.xTitle;
  // The line's store replaces the whole graph store before plotCustom reads from it.
  graphs_.store() = std::move(line.store);
  hide();
  graphs_.plotCustom("Custom Graph", line.leftTitle, xTitle_, useLabels);
  // useXValues is cleared only after plotCustom has drawn the preview, so the store carries false
  // from then on.
  graphs_.store().useXValues = false;
  backUnlessPreviewed();
}
