// The genetics window: the population summary strip, the tab strip and the
// ten result panels (population, founder and individual statistics,
// inbreeding, the kinship viewer, pairings, removals, effective size, other
// information and the census), with the send-to-report buttons of each. It
// shows what the workspace holds: closing and opening it again loses nothing.
#pragma once

#include <QWidget>
#include <array>
#include <map>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTabBar;
class QTableWidget;
class QToolButton;

namespace graph {
class GraphView;
}

namespace genetics {

class TabRoom;

class GenesFormsHost;
class GenesWorkspace;
class frmKinFinder;
struct CensusGraph;

inline constexpr int kGenesPanels = 10;

class frmGenes : public QWidget {
  Q_OBJECT
 public:
  frmGenes(GenesWorkspace& workspace, GenesFormsHost& host, QWidget* parent = nullptr);
  QSize sizeHint() const override;

  // Everything the workspace holds: grids, labels, kinship viewer, census.
  void showResults();
  // The window as loaded afresh: no grids, design captions, panel 0.
  void clearResults();
  // The census table and both graphs (the by-sex graph on show).
  void showCensus();
  // Tab k (1-based): panel k - 1 laid out under the tab strip and shown.
  void TabStrip1_Click(int k);
  // Panel p (0-based), also one without a tab.
  void showPanel(int p);
  // Panel p on its own, the tabs hidden: how guided mode shows the panel its
  // step talks about.
  void openPanelAlone(int p);
  // The tabs back, with the first tab's panel.
  void showTabbed();
  // The Kinship Finder dialog of the full grid (made on first use).
  frmKinFinder* kinFinder();

  QLabel* lblBar;
  QFrame* SuperPanel1;
  QLabel* lblGenesN;
  QLabel* lblGD;
  QLabel* lblMK;
  QLabel* lblMeanF;
  QLabel* lblPercentKnown;
  QLabel* lblfge;
  QLabel* lblNumPairs;
  QToolButton* btnPopStats;
  QFrame* TabStrip1;
  QTabBar* tabs;
  std::array<QWidget*, kGenesPanels> Picture1{};
  // Panel 0
  std::map<std::string, QLabel*> omitLabels;
  QToolButton* btnPopPermanentStats;
  // Panels 1 to 3
  QTableWidget* VSFounderStats;
  QLabel* lblFounderStatsSorted;
  QToolButton* btnFounderStats;
  QTableWidget* vsIndividual;
  QLabel* lblIndividualStatsSorted;
  QToolButton* btnIndStats;
  QTableWidget* VSInbreeding;
  QLabel* lblInbreedingSorted;
  QToolButton* btnInbreedingStats;
  // Panel 4
  QWidget* picKinTable;
  QTableWidget* gridKinship;
  QLabel* lblKinFinder;
  QWidget* picKinFinder;
  QListWidget* listInd1;
  QListWidget* listInd2;
  QLabel* lblKinFound;
  // Panel 5 (the pairing screens fill it)
  QTableWidget* VSMate1;
  QTableWidget* VSMate2;
  QListWidget* listOffspring;
  QCheckBox* chkOffspring;
  QToolButton* btnMate1;
  QToolButton* btnPairings;
  // Panel 6 (the removal screen fills it)
  QTableWidget* VSCullCurrent;
  QListWidget* listCulled;
  QCheckBox* chkCull;
  QToolButton* btnCullCurrent;
  QToolButton* btnCulled;
  // Panel 7
  QLabel* lbMeanNe;
  QLabel* lblCurrentNe;
  QLabel* lblNeNRatio;
  QToolButton* btnEffPopSize;
  // Panel 8
  std::array<QLabel*, 11> lblOtherInfo{};
  QToolButton* btnOtherInfo;
  // Panel 9
  QTableWidget* vsCensus;
  graph::GraphView* graphCensus;
  graph::GraphView* GraphBirthType;
  QPushButton* PickCensusGraph;
  QToolButton* btnCensus;
  QToolButton* SuperButtonShape1;

  // The report texts of the send buttons.
  QString textPopStats() const;           // T1
  QString textPopPermanentStats() const;  // T2
  QString textMates() const;              // T3
  QString textOffspring() const;          // T4
  QString textCulled() const;             // T5
  QString textEffPopSize() const;         // T6
  QString textOtherInfo() const;          // T7

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildSummary();
  void buildPanels();
  void layOutPanel(QWidget* p);
  // The tab strip's width with every caption whole and the style's own room.
  int fullTabStrip() const;
  // Narrows the room beside the captions when the strip is too narrow.
  void fitTabCaptions();
  bool alone_ = false;  // one panel without the tabs
  int alonePanel_ = 0;
  void setCaption(const std::string& name, const std::string& text);
  void fillKinshipViewer();
  void sendCensus(bool graph);

  GenesWorkspace& ws_;
  GenesFormsHost& host_;
  std::map<std::string, QLabel*> labels_;   // every caption the results write, by name
  frmKinFinder* finder_ = nullptr;
  TabRoom* tabRoom_ = nullptr;
};

}  // namespace genetics
