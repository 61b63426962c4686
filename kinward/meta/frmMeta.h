// The metapopulation window: the tree of the whole population and its
// subpopulations, the members of the one selected, and the commands over
// them. It shows the workspace's model and keeps no data of its own.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "genetics/GenesRecords.h"
#include "meta/MetaWorkspace.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace meta {

class frmMetaCompare;

// What the window takes from the program around it.
struct MetaServices {
  MetaWorkspace* workspace = nullptr;
  kw::Messages* messages = nullptr;
  std::function<const std::vector<genetics::IndividualRec>*()> individuals;  // records 1 .. size()-2
  std::function<genetics::GenSummaryRec()> summary;
  std::function<std::string()> projectName;
  // The main window's pop-up menu of a drop, shown at a global position; its
  // items call copyIndividuals, moveIndividuals, testCopy and testMove.
  std::function<void(const QPoint&)> showMoveMenu;
  // The name dialog: the name typed, or nothing when cancelled.
  std::function<std::optional<std::string>(QWidget* parent)> askName;
  // The comparison window, prepared from this window and shown modally.
  std::function<void(QWidget* parent)> showCompare;
};

class frmMeta : public QWidget {
  Q_OBJECT
 public:
  explicit frmMeta(MetaServices services, QWidget* parent = nullptr);

  QTreeWidget* tvwPop;
  QTableWidget* vsPop;
  QLabel* SSPanelPopTitle;
  QLabel* SSPanel1;
  QLabel* SSPanel2;
  QLabel* Label15;
  QLabel* lblN;
  QLabel* lblGD;
  QLabel* lblfge;
  QLabel* lblBar;
  QPushButton* ssCreateSubpop;
  QPushButton* ssAutoCreateLocation;
  QPushButton* SSInfoIndividual;
  QPushButton* ssDeleteIndividual;
  QPushButton* ssDeletePopulation;
  QPushButton* ssCompare;

  MetaModel& model() { return services_.workspace->model(); }
  // The population of the selected node (0 for the whole population).
  int selectedPop() const;
  void selectPop(int i);
  // The individuals of the grid's selected rows.
  std::vector<int> selectedIndividuals() const;
  // Loads the model when needed and shows it.
  void loadView();
  // The genetic results changed under the view: loaded, the window shows
  // the new figures (the subpopulations' from the new library session);
  // dropped, it shows no figures until it is shown again.
  void resultsChanged(bool loaded);
  // A drop of the grid's selected rows on the node of population target
  // (-1: no node): refused, or the pop-up menu, then the target is selected.
  void dropOn(int target, const QPoint& globalPos);
  // The keyboard's drop: a pop-up at globalPos of the populations the
  // grid's selected rows can go to, and the one chosen is dropped on.
  void sendSelected(const QPoint& globalPos);

  // The pop-up menu's actions on the drop in hand.
  void copyIndividuals();
  void moveIndividuals();
  void testCopy();
  void testMove();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What the view shows of the genetic results now.
  struct Figures {
    std::int32_t N = 0;
    genetics::GenSummaryRec summary;
    std::string projectName;
  };
  Figures figures() const;
  void showFigures(const Figures& now, bool first);
  void showEmpty();
  void showTree(int select);
  void refreshGrid();
  void updateButtons();
  void createSubpop();
  void autoCreate();
  void removeSelected();
  void deleteSelected();
  void info();
  void compare();
  void renamed(QTreeWidgetItem* item);
  void startDrag();

  MetaServices services_;
  bool filling_ = false;
  // While the subpopulations of each location are made, the grid stays as it is.
  bool autoCreating_ = false;
  int dragSource_ = 0;
  int dropTarget_ = -1;
  std::vector<int> dragged_;
};

// The name dialog of a new subpopulation.
class frmSubPopName;

}  // namespace meta
