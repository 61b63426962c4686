// The demography window: the heading bar, the tab strip and one panel per
// tab (the two life tables, the age distribution with its pyramid, the three
// projections and the reproductive plan). It shows what the model holds and
// hands every edit to the model, then shows the model's values again, so a
// refused edit never stays in a grid.
#pragma once

#include <QPainter>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "demography/AgePyramid.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabBar;
class QTableWidget;
class QToolButton;

namespace graph {
class GraphView;
}

namespace demography {

class DemogFormsHost;
class DemogModel;
enum class ProjectionTab;

inline constexpr int kDemogTabs = 7;

// The age pyramid, drawn from the model's geometry in the design's twips
// scaled to the box. With nothing to scale it draws its axes only.
class AgePyramidView : public QWidget {
  Q_OBJECT
 public:
  explicit AgePyramidView(QWidget* parent = nullptr);
  void setGeometryOf(PyramidGeometry g);
  const PyramidGeometry& drawn() const { return g_; }
  QImage picture();
  QSize sizeHint() const override;

 signals:
  void rightClicked(QPoint pos);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void draw(QPainter& p, QSize box) const;
  PyramidGeometry g_;
};

// "Age Class (x)" written upwards in bold, beside a projection table.
class VerticalCaption : public QWidget {
  Q_OBJECT
 public:
  explicit VerticalCaption(const char* name, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The controls of one projection tab.
struct ProjectionControls {
  QTableWidget* grid = nullptr;
  graph::GraphView* graph = nullptr;
  QLineEdit* txtNumYears = nullptr;
  QLabel* lblChangeNumYears = nullptr;
  QToolButton* btnGrid = nullptr;
  QToolButton* btnGraph = nullptr;
  VerticalCaption* caption = nullptr;
};

class frmDemog : public QWidget {
  Q_OBJECT
 public:
  frmDemog(DemogModel& model, DemogFormsHost& host, QWidget* parent = nullptr);
  QSize sizeHint() const override;

  // Everything the model holds, after a set-up (setUp: "Analyses" in the
  // heading) or the restore of a project opened from its file.
  void showModel(bool setUp);
  // Tab k (1-based): its refresh, then its panel; the tab on show again does nothing.
  void TabStrip1_Click(int k);
  // Selects tab k as a click on it would.
  void selectTab(int k);
  int currentTab() const { return currentTab_; }
  // Panel k (0-based) on its own, the tabs hidden: how guided mode shows the
  // panel its step talks about.
  void openPanelAlone(int k);
  // The tabs back, with the first tab's panel.
  void showTabbed();

  // A caption the window writes, by its object name (nullptr when none).
  QLabel* label(const std::string& name) const;

  // The report texts of the life-table buttons.
  QString lifeTableText(bool isMale, bool model) const;

  QLabel* lblBar;
  QTabBar* TabStrip1;
  std::array<QWidget*, kDemogTabs> Picture1{};
  QTableWidget* VSMaleActual;
  QTableWidget* VSMaleSmooth;
  QTableWidget* VSFemaleActual;
  QTableWidget* VSFemaleSmooth;
  QToolButton* btnLTActualMale;
  QToolButton* btnLTSmoothMale;
  QToolButton* btnLTActualFemale;
  QToolButton* btnLTSmoothFemale;
  QLabel* lblSmoothMale;
  QLabel* lblSmoothFemale;
  // Age distribution.
  QTableWidget* VSAgeDist;
  QLabel* lblResetAgeDist;
  QToolButton* btnAgeDist;
  QToolButton* btnAgeDistGraph;
  AgePyramidView* picAgeGraph;
  // Projections: male, female, both sexes (ProjectionTab order).
  std::array<ProjectionControls, 3> projections;
  // Reproductive planning.
  QLineEdit* txtPlanPopSize;
  QLineEdit* txtPlanNewPopSize;
  QLineEdit* txtPlanGrowthRate;
  QLineEdit* txtPlanYears;
  QLineEdit* txtRatioMale;
  QLineEdit* txtRatioFemale;
  QLineEdit* txtBirthdsNeeded;
  QLineEdit* txtLitSize;
  QLineEdit* txtProbPairBreeds;
  QLineEdit* txtPairsNeeded;
  QLabel* lblDefaultValuesOnly;
  QTableWidget* VSPlanBirths;
  graph::GraphView* graphPlanPopSize;
  QCheckBox* Check1;
  QToolButton* btnReproPlanning;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The other workspaces change the age distribution while the window is
  // hidden; it shows the model as it is whenever it comes up.
  void showEvent(QShowEvent* e) override;

 private:
  void buildLifeTableTab(bool isMale);
  void buildAgeTab();
  void buildProjectionTab(int index);
  void buildPlanningTab();
  void fillProjection(int index);
  void fillPlan();
  void yearsChanged(int index, bool extend);
  void birthsEdited(int index, int column, const QString& text);
  void planBoxUsed(QLineEdit* box, bool leaving);
  QLabel* addLabel(const char* name, const QString& text, QWidget* parent);
  // A link of the window's, found by name as its labels are.
  QLabel* addLink(const char* name, const QString& text, std::function<void()> click, QWidget* parent);
  void layOutPanel(QWidget* p);
  void fillLifeTables(bool isMale);
  void fillContent();
  void fillLifeTableLabels();
  void fillMortality();
  void fillAgeDist();
  void refreshTab(int k);
  void showOnly(int k);
  void modelTableEdited(bool isMale, int row, int column, const QString& text);
  void ageCountEdited(int row, int column, const QString& text);
  void sendLifeTable(bool isMale, bool model);

  DemogModel& model_;
  DemogFormsHost& host_;
  std::map<std::string, QLabel*> labels_;
  int currentTab_ = 1;
  bool alone_ = false;  // one panel without the tabs
  // True while the window writes its grids or an edit is handled, so that
  // neither the filling nor a message box raised by an edit comes back as
  // another edit.
  bool busy_ = false;
  std::map<QLineEdit*, int> planBoxes_;   // box -> PlanBox
  bool modelShown_ = false;
};

}  // namespace demography
