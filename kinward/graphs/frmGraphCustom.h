// The custom graph builder "Create Custom Graph": data sets to plot, the
// set to plot them against or the histogram and cumulative modes, and
// "Next >>" to the options dialog's preview. The model is CustomGraph.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "graphs/CustomGraph.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kw {
class Messages;
}

namespace graphs {
class Graphs;
}

class frmGraphCustom : public QWidget {
  Q_OBJECT
 public:
  frmGraphCustom(graphs::Graphs& graphs, kw::Messages& messages, std::function<graphs::CustomSources()> sources,
                 QWidget* parent = nullptr);

  bool plotAgainst = false;  // the last graph was drawn against another set
  bool useLabels = false;    // the last graph carries point labels

  QLabel* lblData;
  QListWidget* List1;
  QLabel* lblPlotAgainst;
  QListWidget* List2;
  QCheckBox* chkSort;
  std::array<QRadioButton*, 4> optX;
  QLabel* lblXAxis;
  QLineEdit* Text1;
  QLineEdit* Text2;
  QPushButton* cmdNext;
  QPushButton* cmdCancel;

  // The rows of List1 selected, in list order.
  std::vector<int> selectedSets() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void selectionChanged();
  void optionChosen(int option);
  void next();
  // The builder comes back when nothing was previewed.
  void backUnlessPreviewed();

  graphs::Graphs& graphs_;
  kw::Messages& messages_;
  std::function<graphs::CustomSources()> sources_;
  QString xTitle_;
  bool clearing_ = false;
  bool checking_ = false;
};
