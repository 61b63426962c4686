// The demography window over a model loaded from the sample reports, with a
// recording host in place of the program: its labels and heading, the tab
// switch, the grids' edit vetoes, the smoothing link, the age tab with its
// pyramid, and what the report buttons send.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <clocale>
#include <functional>
#include "GraphView.h"

#include "demogtest.h"
#include "demography/DemogFormsHost.h"
#include "demography/frmDemog.h"
#include "demography/frmDemogOptions.h"
#include <QRadioButton>
#include <QPushButton>
#include "reports/ReportText.h"

using namespace demography;
using demogtest::Loaded;

namespace {

struct RecordingHost : DemogFormsHost {
  std::vector<std::string> sent;   // "text:", "grid:" or "picture" and what came
  int overviews = 0;
  void sendText(const QString& text, std::int16_t) override { sent.push_back("text:" + text.toStdString()); }
  void sendGrid(const reports::GridSource& grid) override {
    sent.push_back("grid:" + reports::gridText(grid).value_or(QString()).toStdString());
  }
  void sendGraph(const QImage& picture) override { sent.push_back(picture.isNull() ? "empty picture" : "picture"); }
  void overviewChanged() override { ++overviews; }
  void setBusy(bool) override {}
};

// A model loaded from the sample reports and its window, set up.
struct Window {
  Loaded data;
  RecordingHost host;
  frmDemog form{data.model, host};
  Window() { form.showModel(true); }
  std::string text(const char* label) const { return form.label(label)->text().toStdString(); }
};

std::string cell(QTableWidget* g, int row, int column) {
  QTableWidgetItem* it = g->item(row, column);
  return it ? it->text().toStdString() : std::string();
}

// Types into a grid cell as the keeper's committed edit does.
void typeInto(QTableWidget* g, int row, int column, const QString& text) { g->item(row, column)->setText(text); }

void click(QLabel* link) { QTest::mouseClick(link, Qt::LeftButton); }

// A value beyond single precision, in a box or cell that takes any up to it.
constexpr const char* kSingleMaxMessage = "Please enter a number no greater than 3.402823e+38!";

}  // namespace

TEST(DemogWindow, SetUpShowsTheSampleFiguresOnBothLifeTableTabs) {
  Window w;
  EXPECT_EQ(w.form.lblBar->text(), "Demographic Analyses for TEST DATA SPECIES");
  for (const char* sex : {"Male", "Female"})
    for (const char* table : {"Actual", "Smooth"}) {
      SCOPED_TRACE(std::string(sex) + table);
      const std::string s(sex), t(table);
      EXPECT_EQ(w.text(("lblr" + s + t).c_str()), "0.0006");
      EXPECT_EQ(w.text(("lblLambda" + s + t).c_str()), "1.0006");
      EXPECT_EQ(w.text(("lblT" + s + t).c_str()), "6.08");
      EXPECT_EQ(w.text(("lblN" + s + t).c_str()), "30.00");
      EXPECT_EQ(w.text(("lblN20" + s + t).c_str()), "30.39");
    }
  EXPECT_EQ(w.text("lblTimesSmoothedMale"), "0x");
  EXPECT_EQ(w.text("lblTimesSmoothedFemale"), "0x");
  // No 30-day summary: the captions are hidden and the text starts with r.
  for (const char* caption : {"lblMort30dMale", "lblMort"}) EXPECT_TRUE(w.form.label(caption)->isHidden());
  EXPECT_EQ(w.form.lifeTableText(true, false).left(4), "r = ");
  // The model grids show exactly the observed values after a load.
  ASSERT_EQ(w.form.VSMaleSmooth->rowCount(), w.form.VSMaleActual->rowCount());
  for (int r = 0; r < w.form.VSMaleActual->rowCount(); ++r)
    for (int c = 0; c <= 4; ++c) EXPECT_EQ(cell(w.form.VSMaleSmooth, r, c), cell(w.form.VSMaleActual, r, c));
  EXPECT_EQ(w.form.VSMaleSmooth->horizontalHeaderItem(5)->text(), "Vx");
  EXPECT_EQ(w.form.VSMaleSmooth->horizontalHeaderItem(8)->text(), "Risk (Mx)");
}

// A keeper whose regional setting writes a decimal comma reads the window's
// figures with a point, as every file and report holds them.
TEST(DemogWindow, FiguresShowAPointUnderACommaLocale) {
  const std::string wasC = std::setlocale(LC_ALL, nullptr);
  const QLocale wasQt;
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  std::vector<QString> shown;
  {
    Window w;
    for (int tab = 1; tab <= kDemogTabs; ++tab) w.form.selectTab(tab);
    EXPECT_EQ(w.text("lblLambdaMaleActual"), "1.0006");
    EXPECT_EQ(w.text("lblN20FemaleSmooth"), "30.39");
    EXPECT_EQ(w.form.txtPlanGrowthRate->text(), "1.0006");
    for (QLabel* l : w.form.findChildren<QLabel*>()) shown.push_back(l->text());
    for (QLineEdit* e : w.form.findChildren<QLineEdit*>()) shown.push_back(e->text());
    for (QTableWidget* g : w.form.findChildren<QTableWidget*>())
      for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c)
          if (QTableWidgetItem* it = g->item(r, c)) shown.push_back(it->text());
  }
  QLocale::setDefault(wasQt);
  std::setlocale(LC_ALL, wasC.c_str());
  const QRegularExpression decimalComma("\\d,\\d");
  int decimals = 0;
  for (const QString& t : shown) {
    EXPECT_FALSE(t.contains(decimalComma)) << t.toStdString();
    decimals += t.contains(QRegularExpression("\\d\\.\\d"));
  }
  EXPECT_GT(decimals, 50);
}

TEST(DemogWindow, TheThirtyDayMortalityLineShowsOnBothTabsAndOpensTheObservedReports) {
  Loaded data;
  data.model.state().mort30d = "12.5%, 3 of 24";
  RecordingHost host;
  frmDemog form(data.model, host);
  form.showModel(true);
  for (const char* caption : {"lblMort30dMale", "lblMort"}) EXPECT_FALSE(form.label(caption)->isHidden()) << caption;
  EXPECT_EQ(form.label("lblMort30dMale")->text(), "30-day mortality (both sexes): ");
  EXPECT_EQ(form.label("lblMort")->text(), "30-day mortality (both sexes):");
  for (const char* value : {"lblMortMale", "lblMort30d"}) EXPECT_EQ(form.label(value)->text(), " 12.5%, 3 of 24");
  EXPECT_EQ(form.lifeTableText(false, false).toStdString(),
            "30-day mortality (both sexes):  12.5%, 3 of 24\n\nr = 0.0006\nlambda = 1.0006\nT = 6.08\nN = 30.00\n"
            "N(at 20 yrs) = 30.39\n");
  EXPECT_EQ(form.lifeTableText(false, true).left(4), "r = ");
}

TEST(DemogWindow, RestoreHeadingAndTabsInOrder) {
  Loaded data;
  RecordingHost host;
  frmDemog form(data.model, host);
  form.showModel(false);
  EXPECT_EQ(form.lblBar->text(), "Demographic Analysis for TEST DATA SPECIES");
  const char* captions[] = {"Male Life Table",    "Female Life Table",  "Age Distribution",
                            "Male Projections",   "Female Projections", "Total Projections",
                            "Reproductive Planning"};
  ASSERT_EQ(form.TabStrip1->count(), kDemogTabs);
  for (int i = 0; i < kDemogTabs; ++i) EXPECT_EQ(form.TabStrip1->tabText(i), captions[i]);
}

TEST(DemogWindow, TabSwitchShowsOnePanelAndRefreshesTheAgeTabEachTime) {
  Window w;
  w.form.show();
  EXPECT_EQ(w.form.currentTab(), 1);
  EXPECT_TRUE(w.form.Picture1[0]->isVisible());
  w.form.selectTab(3);
  EXPECT_EQ(w.form.currentTab(), 3);
  for (int i = 0; i < kDemogTabs; ++i) EXPECT_EQ(w.form.Picture1[size_t(i)]->isVisible(), i == 2) << i;
  // The age grid shows what the model holds when the tab is chosen again,
  // also after a change the window did not make.
  w.data.model.state().ages.AxMale[0] += 5;
  w.data.model.ageDistChanged();
  const std::string before = cell(w.form.VSAgeDist, 0, 1);
  w.form.TabStrip1_Click(3);   // the tab on show: nothing happens
  EXPECT_EQ(cell(w.form.VSAgeDist, 0, 1), before);
  w.form.selectTab(1);
  w.form.selectTab(3);
  EXPECT_NE(cell(w.form.VSAgeDist, 0, 1), before);
}

TEST(DemogWindow, ModelGridEditsFollowTheVetoesAndShowTheModelsValue) {
  struct Case {
    int row, column;
    const char* text;
    const char* wantPx;   // Px of the row after the edit
  };
  // Row 5 (class 4); px there is 0.800 in the sample's observed table or
  // whatever the model holds: a cancelled edit leaves the model's value.
  Window w0;
  const std::string px4 = cell(w0.form.VSMaleSmooth, 4, 2);
  const Case cases[] = {
      {4, 1, "0.2", "0.800"},        // Qx 0.2: px 0.8
      {4, 2, "0.65", "0.650"},       // Px typed
      {4, 1, "abc", px4.c_str()},    // not a number: no change
      {4, 1, "", px4.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Window w;
    typeInto(w.form.VSMaleSmooth, c.row, c.column, c.text);
    EXPECT_EQ(cell(w.form.VSMaleSmooth, c.row, 2), c.wantPx);
    EXPECT_TRUE(w.data.messages.shown.empty());
  }
  // Only Qx, Px and Mx of the model grids can be edited; nothing of the observed ones.
  Window w;
  for (int c = 0; c < w.form.VSMaleSmooth->columnCount(); ++c)
    EXPECT_EQ(bool(w.form.VSMaleSmooth->item(0, c)->flags() & Qt::ItemIsEditable), c == 1 || c == 2 || c == 4) << c;
  EXPECT_EQ(w.form.VSMaleActual->editTriggers(), QAbstractItemView::NoEditTriggers);
  for (int c = 0; c < w.form.VSMaleActual->columnCount(); ++c)
    EXPECT_FALSE(w.form.VSMaleActual->item(0, c)->flags() & Qt::ItemIsEditable) << c;
}

TEST(DemogWindow, AnEditMovesTheEstimatesAndTwoSmoothingsShowTwice) {
  Window w;
  const std::string r = w.text("lblrFemaleSmooth");
  typeInto(w.form.VSFemaleSmooth, 3, 4, "2.5");   // mx of class 3
  EXPECT_NE(w.text("lblrFemaleSmooth"), r);
  EXPECT_EQ(w.text("lblrFemaleActual"), "0.0006");
  EXPECT_EQ(cell(w.form.VSFemaleSmooth, 3, 4), "2.500");
  EXPECT_GT(w.host.overviews, 0);
  click(w.form.lblSmoothFemale);
  click(w.form.lblSmoothFemale);
  EXPECT_EQ(w.text("lblTimesSmoothedFemale"), "2x");
  EXPECT_EQ(w.text("lblTimesSmoothedMale"), "0x");
  EXPECT_EQ(cell(w.form.VSFemaleSmooth, 0, 2), cell(w.form.VSFemaleActual, 0, 2));
}

TEST(DemogWindow, AgeCountEditsAsTheKeeperMakesThem) {
  struct Case {
    const char* text;
    bool accepted;
    const char* message;   // nullptr: none
  };
  const Case cases[] = {
      {"6", true, nullptr},
      {"0", true, nullptr},
      {"2.5", true, nullptr},
      {"-1", false, kAgeCountMessage},
      {"abc", false, kAgeCountMessage},
      {"", false, nullptr},
      // Too large for a count, or for the figures worked out from it: either
      // way the message names the largest count the cell takes.
      {"1e39", false, "Please enter a number no greater than 1.846479e+38!"},
      {"3e38", false, "Please enter a number no greater than 1.846479e+38!"},
      {"1.846479e+38", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Window w;
    const float before = w.data.model.state().ages.AxMale[3];
    const std::string total = w.text("lblTotalMales");
    typeInto(w.form.VSAgeDist, 3, 1, c.text);
    const float after = w.data.model.state().ages.AxMale[3];
    if (c.accepted) {
      EXPECT_EQ(cell(w.form.VSAgeDist, 3, 1), c.text);
    } else {
      EXPECT_EQ(after, before);
    }
    // The grid shows the model's count, whatever was typed.
    EXPECT_EQ(cell(w.form.VSAgeDist, 3, 1), QString::number(double(after), 'g', 7).toStdString());
    EXPECT_EQ(w.data.messages.shown, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    if (!c.accepted) {
      EXPECT_EQ(w.text("lblTotalMales"), total);
    }
  }
  Window w;
  for (int c = 0; c < 5; ++c)
    EXPECT_EQ(bool(w.form.VSAgeDist->item(0, c)->flags() & Qt::ItemIsEditable), c == 1 || c == 3) << c;
}

TEST(DemogWindow, AnAgeEditMovesTheTotalsTheNLabelsAndThePyramidAndTheResetPutsThemBack) {
  Window w;
  const float before = w.data.model.state().ages.AxMale[3];
  const int width = w.form.picAgeGraph->drawn().maleBars.at(3).width;
  typeInto(w.form.VSAgeDist, 3, 1, QString::number(double(before) + 2));
  EXPECT_EQ(w.text("lblNMaleActual"), "32.00");
  EXPECT_EQ(w.text("lblNMaleSmooth"), "32.00");
  EXPECT_EQ(w.text("lblTotalMales"), "Total Males =  32.0");
  EXPECT_NE(w.form.picAgeGraph->drawn().maleBars.at(3).width, width);
  click(w.form.lblResetAgeDist);
  EXPECT_EQ(w.data.model.state().ages.AxMale[3], before);
  EXPECT_EQ(w.form.picAgeGraph->drawn().maleBars.at(3).width, width);
  EXPECT_EQ(w.text("lblTotalMales"), "Total Males =  30.0");
}

// A message box raised from an edit must not bring the edit back: here the
// box's own event loop commits the same cell once more, as a focus change
// under a modal box can.
TEST(DemogWindow, AMessageFromAnEditCannotReEnterIt) {
  struct Reentrant : demogtest::RecordingMessages {
    std::function<void()> during;
    void show(const std::string& text, Icon icon) override {
      RecordingMessages::show(text, icon);
      if (during) during();
    }
  };
  kw::Project project;
  project.flags.noGenes = true;
  Reentrant messages;
  DemogModel model(project, messages);
  ASSERT_TRUE(model.demogInit(demogtest::sampleFemale(), demogtest::sampleMale()));
  model.demogInit1a();
  model.demoginit2();
  RecordingHost host;
  frmDemog form(model, host);
  form.showModel(true);
  const std::string was = cell(form.VSAgeDist, 2, 3);
  messages.during = [&] { typeInto(form.VSAgeDist, 2, 3, "-5"); };
  typeInto(form.VSAgeDist, 2, 3, "-1");
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(cell(form.VSAgeDist, 2, 3), was);
}

TEST(DemogWindow, ReportButtonsSendTheGridThenTheLabels) {
  Window w;
  w.form.btnLTActualFemale->click();
  ASSERT_EQ(w.host.sent.size(), 2u);
  EXPECT_EQ(w.host.sent[0].rfind("grid:Age (x)\tQx\tPx\tlx\tMx\tRisk (Qx)\tRisk (Mx)\t\n0\t", 0), 0u) << w.host.sent[0];
  EXPECT_EQ(w.host.sent[1], "text:r = 0.0006\nlambda = 1.0006\nT = 6.08\nN = 30.00\nN(at 20 yrs) = 30.39\n");
  w.host.sent.clear();
  // A model table without reproduction sends what its labels show.
  typeInto(w.form.VSMaleSmooth, 1, 2, "0");
  for (int row = 1; row <= w.form.VSMaleSmooth->rowCount(); ++row) typeInto(w.form.VSMaleSmooth, row - 1, 4, "0");
  w.form.btnLTSmoothMale->click();
  ASSERT_EQ(w.host.sent.size(), 2u);
  EXPECT_EQ(w.host.sent[0].rfind("grid:Age (x)\tQx\tPx\tlx\tMx\tVx\tEx\tRisk (Qx)\tRisk (Mx)\t\n", 0), 0u);
  EXPECT_EQ(w.host.sent[1].rfind("text:r = ---\nlambda = ---\nT = ---\n", 0), 0u) << w.host.sent[1];
  w.host.sent.clear();
  w.form.btnAgeDistGraph->click();
  ASSERT_EQ(w.host.sent.size(), 2u);
  EXPECT_EQ(w.host.sent[0], "picture");
  EXPECT_EQ(w.host.sent[1], "text:Total Males =  30.0\nTotal Females =  30.0\nUnknown Age Males =  0.0\n"
                            "Unknown Age Females =  0.0\n");
}

TEST(DemogWindow, ThePyramidWithoutAnimalsDrawsItsAxesAndManyClassesStayDrawn) {
  // No animal of known age: nothing to scale, the picture still comes.
  Window w;
  for (int x = 0; x < w.data.model.numAgeClasses(); ++x) {
    w.data.model.state().ages.AxMale[size_t(x)] = 0;
    w.data.model.state().ages.AxFemale[size_t(x)] = 0;
  }
  w.data.model.ageDistChanged();
  w.form.selectTab(3);
  EXPECT_FALSE(w.form.picAgeGraph->drawn().drawable);
  w.form.picAgeGraph->resize(400, 360);
  EXPECT_FALSE(w.form.picAgeGraph->picture().isNull());

  // A box squeezed by a small window still sends the report a pyramid of the
  // design's size, drawn across the whole picture (its axis reaches the right).
  w.form.picAgeGraph->resize(w.form.picAgeGraph->minimumSize());
  const QImage small = w.form.picAgeGraph->picture();
  EXPECT_EQ(small.size(), w.form.picAgeGraph->sizeHint());
  bool inkAtRight = false;
  for (int y = small.height() / 2; y < small.height() && !inkAtRight; ++y)
    for (int x = small.width() * 3 / 4; x < small.width() && !inkAtRight; ++x)
      inkAtRight = qGray(small.pixel(x, y)) < 64;
  EXPECT_TRUE(inkAtRight);

  // 200 classes: every bar of a class with animals keeps a height.
  std::vector<std::string> rows;
  for (int k = 0; k < 200; ++k) rows.push_back(demogtest::row(k, 1, 0.1, k >= 2 ? 0.3 : 0.0, 10, 10));
  kwtest::TempDir dir;
  const std::string f = dir.write("f.prn", demogtest::report("female", rows));
  const std::string m = dir.write("m.prn", demogtest::report("male", rows));
  Loaded big(f, m);
  ASSERT_EQ(big.model.numAgeClasses(), 200);
  RecordingHost host;
  frmDemog form(big.model, host);
  form.showModel(true);
  const PyramidGeometry& g = form.picAgeGraph->drawn();
  ASSERT_TRUE(g.drawable);
  ASSERT_EQ(g.maleBars.size(), 200u);
  for (const PyramidBar& b : g.maleBars) EXPECT_GT(b.height, 0);
}

namespace {

void enter(QLineEdit* box, const QString& text) {
  box->setText(text);
  QTest::keyClick(box, Qt::Key_Return);
}

std::string plain(QLineEdit* box) { return box->text().toStdString(); }

}  // namespace

// The box always names the years its table shows: a refused text gives way
// to them again ("3O" above a 20-year table would read as 30 years).
TEST(DemogWindow, TheYearsBoxRefusesWhatIsNoWholeYearFromOneToFifty) {
  struct Case {
    const char* text;
    int years;          // numYears after Enter
    bool message;
  };
  const Case cases[] = {{"0", 20, true},    {"51", 20, true},  {"-3", 20, true}, {"abc", 20, true},
                        {"3O", 20, true},   {"", 20, true},    {"50", 50, false}, {"7.9", 7, false},
                        {"20", 20, false},  {"20.5", 20, false}};
  for (const Case& c : cases) {
    for (int tab : {0, 2}) {
      SCOPED_TRACE(std::string(c.text) + (tab ? " on the both-sexes tab" : " on the male tab"));
      Window w;
      ProjectionControls& p = w.form.projections[size_t(tab)];
      enter(p.txtNumYears, c.text);
      EXPECT_EQ(w.data.model.numYears(), c.years);
      EXPECT_EQ(p.grid->columnCount(), c.years + 2);
      EXPECT_EQ(p.graph->drawn().numPoints(), c.years + 1);
      EXPECT_EQ(w.data.messages.shown, c.message ? std::vector<std::string>{kYearsMessage} : std::vector<std::string>{});
      EXPECT_EQ(plain(p.txtNumYears), std::to_string(c.years));
    }
  }
}

// Each tab's box names the years of its own table, also when the window
// comes up again after another tab changed the shared count.
TEST(DemogWindow, EveryYearsBoxNamesTheYearsOfItsTable) {
  Window w;
  w.form.show();
  w.form.selectTab(4);
  enter(w.form.projections[0].txtNumYears, "10");
  ASSERT_EQ(w.data.model.numYears(), 10);
  w.form.hide();
  w.form.show();
  for (int tab = 0; tab < 3; ++tab) {
    const ProjectionControls& p = w.form.projections[size_t(tab)];
    EXPECT_EQ(plain(p.txtNumYears), std::to_string(p.grid->columnCount() - 2)) << tab;
  }
  EXPECT_EQ(plain(w.form.projections[1].txtNumYears), "20");
  // Choosing the tab works its table out for the shared count.
  w.form.selectTab(5);
  EXPECT_EQ(plain(w.form.projections[1].txtNumYears), "10");
  EXPECT_EQ(w.form.projections[1].grid->columnCount(), 12);
}

// Each projection graph tells its two lines apart: the projected total from
// the actual ages, and the growth at the stable age distribution.
TEST(DemogWindow, EveryProjectionGraphHasTheActualAndStableLegend) {
  Window w;
  for (int tab = 0; tab < 3; ++tab) {
    const graph::Graph& g = w.form.projections[size_t(tab)].graph->drawn();
    EXPECT_TRUE(g.hasLegend()) << tab;
    EXPECT_EQ(g.legendTextOf(1), "actual") << tab;
    EXPECT_EQ(g.legendTextOf(2), "stable") << tab;
  }
}

TEST(DemogWindow, NarrowedThenExtendedByTheLinkShowsTheSameTable) {
  Window w;
  ProjectionControls& female = w.form.projections[1];
  auto rows = [&] {
    std::vector<std::vector<std::string>> r;
    for (int i = 0; i < female.grid->rowCount(); ++i) {
      r.emplace_back();
      for (int j = 0; j < female.grid->columnCount(); ++j) r.back().push_back(cell(female.grid, i, j));
    }
    return r;
  };
  const auto before = rows();
  enter(female.txtNumYears, "10");
  EXPECT_EQ(female.grid->columnCount(), 12);
  // The male tab keeps its 20 years until it is chosen again.
  EXPECT_EQ(w.form.projections[0].grid->columnCount(), 22);
  female.txtNumYears->setText("20");
  click(female.lblChangeNumYears);
  EXPECT_EQ(rows(), before);
  w.form.show();
  enter(female.txtNumYears, "10");
  w.form.selectTab(4);
  EXPECT_EQ(w.form.projections[0].grid->columnCount(), 12);
}

TEST(DemogWindow, BirthsEditsRecomputeEveryTabAndRefusalsKeepTheCell) {
  Window w;
  ProjectionControls& female = w.form.projections[1];
  const std::string was = cell(female.grid, 0, 4);
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : {Case{"abc", kNumberMessage}, Case{"", nullptr}}) {
    SCOPED_TRACE(c.text);
    w.data.messages.shown.clear();
    typeInto(female.grid, 0, 4, c.text);
    EXPECT_EQ(cell(female.grid, 0, 4), was);
    EXPECT_EQ(w.data.messages.shown.size(), c.message ? 1u : 0u);
    EXPECT_EQ(w.data.model.state().birthsMode, kModelBirths);
  }
  const std::string total = cell(w.form.projections[2].grid, 0, 4);
  typeInto(female.grid, 0, 4, "5");
  EXPECT_EQ(w.data.model.state().birthsMode, kEditedBirths);
  EXPECT_EQ(cell(female.grid, 0, 4), "5.00");
  EXPECT_NE(cell(w.form.projections[2].grid, 0, 4), total);
  // Only the births of year 1 on can be edited.
  for (int col = 0; col < female.grid->columnCount(); ++col)
    EXPECT_EQ(bool(female.grid->item(0, col)->flags() & Qt::ItemIsEditable), col >= 2) << col;
  EXPECT_FALSE(female.grid->item(1, 3)->flags() & Qt::ItemIsEditable);

  // The both-sexes table splits its births by the ratio boxes.
  enter(w.form.txtRatioMale, "60");
  EXPECT_EQ(plain(w.form.txtRatioFemale), "40");
  typeInto(w.form.projections[2].grid, 0, 3, "10");
  EXPECT_EQ(cell(w.form.projections[0].grid, 0, 3), "6.00");
  EXPECT_EQ(cell(w.form.projections[1].grid, 0, 3), "4.00");
}

// What a planning box shows is what the figures beside it were made from:
// a refused box gives its message and an emptied one none, and either shows
// its last accepted text again; nothing refused is kept, used or saved.
TEST(DemogWindow, PlanningBoxesCheckEveryValueAndShowTheLastAcceptedText) {
  struct Step {
    QLineEdit* frmDemog::*box;
    const char* text;
    bool leave;
    const char* message;   // nullptr: accepted or nothing
    const char* shows;     // the box afterwards; nullptr: what it showed before
  };
  const Step steps[] = {
      {&frmDemog::txtPlanPopSize, "-1", false, kPositiveMessage, nullptr},
      {&frmDemog::txtPlanYears, "0", false, kAboveZeroMessage, nullptr},
      {&frmDemog::txtRatioFemale, "101", false, kPercentMessage, nullptr},
      {&frmDemog::txtProbPairBreeds, "1.5", true, kProbabilityMessage, nullptr},
      {&frmDemog::txtProbPairBreeds, "1.5", false, kProbabilityMessage, nullptr},
      {&frmDemog::txtProbPairBreeds, "-0.5", true, kProbabilityMessage, nullptr},
      {&frmDemog::txtProbPairBreeds, "0", true, kProbabilityMessage, nullptr},
      {&frmDemog::txtPlanNewPopSize, "x", false, kNumberMessage, nullptr},
      {&frmDemog::txtPlanNewPopSize, "17O", false, kNumberMessage, nullptr},
      {&frmDemog::txtPlanNewPopSize, "", true, nullptr, nullptr},
      {&frmDemog::txtPlanPopSize, "", false, nullptr, nullptr},
      // Too large: the message names the largest value the box takes, for
      // the sizes and the growth rate the largest the plan's figures take.
      {&frmDemog::txtPlanPopSize, "1e39", false, "Please enter a number no greater than 1.276058e+38!", nullptr},
      {&frmDemog::txtPlanNewPopSize, "1e39", false, "Please enter a number no greater than 1.276058e+38!", nullptr},
      {&frmDemog::txtPlanGrowthRate, "1e39", true, "Please enter a number no greater than 2.126764e+36!", nullptr},
      {&frmDemog::txtPlanGrowthRate, "2.126764e+36", true, nullptr, "2.126764e+36"},
      {&frmDemog::txtLitSize, "1e39", true, kSingleMaxMessage, nullptr},
      {&frmDemog::txtPlanYears, "40000", false, "Please enter a number of years no greater than 32767!", nullptr},
      {&frmDemog::txtLitSize, "", true, nullptr, nullptr},
      {&frmDemog::txtPlanYears, "2.5", false, nullptr, "2"},
      {&frmDemog::txtPlanNewPopSize, "170.5", true, nullptr, "170"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.text) + (s.leave ? " left" : " entered"));
    Window w;
    const float lambda = w.data.model.planLambda();
    QLineEdit* box = w.form.*(s.box);
    const std::string before = plain(box), pairs = plain(w.form.txtPairsNeeded);
    if (s.leave) {
      box->setText(s.text);
      QFocusEvent out(QEvent::FocusOut);
      QApplication::sendEvent(box, &out);
    } else {
      enter(box, s.text);
    }
    EXPECT_EQ(w.data.messages.shown,
              s.message ? std::vector<std::string>{s.message} : std::vector<std::string>{});
    EXPECT_EQ(plain(box), s.shows ? s.shows : before);
    if (s.message) {
      EXPECT_EQ(w.data.model.planLambda(), lambda);
      EXPECT_EQ(plain(w.form.txtPairsNeeded), pairs);
    }
    for (int r = 0; r < w.form.VSPlanBirths->rowCount(); ++r)
      for (int c = 1; c < 3; ++c) {
        const QString t = w.form.VSPlanBirths->item(r, c)->text();
        ASSERT_FALSE(t.contains("inf") || t.contains("nan")) << r << " " << c;
      }
  }
  // Current size 100, target 121 over 2 years: growth 1.1; then growth 1.2: target 144.
  Window w;
  enter(w.form.txtPlanPopSize, "100");
  enter(w.form.txtPlanYears, "2");
  enter(w.form.txtPlanNewPopSize, "121");
  EXPECT_EQ(plain(w.form.txtPlanGrowthRate), "1.1");
  enter(w.form.txtPlanGrowthRate, "1.2");
  EXPECT_EQ(plain(w.form.txtPlanNewPopSize), "144");
  EXPECT_TRUE(w.data.messages.shown.empty()) << ::testing::PrintToString(w.data.messages.shown);
  EXPECT_EQ(w.form.VSPlanBirths->item(0, 1)->text().toStdString(), plain(w.form.txtBirthdsNeeded));
  // Leaving the litter box with a value takes the default note away.
  EXPECT_FALSE(w.form.lblDefaultValuesOnly->isHidden());
  w.form.txtLitSize->setText("2");
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(w.form.txtLitSize, &out);
  EXPECT_TRUE(w.form.lblDefaultValuesOnly->isHidden());
}

// In the room an 800x600 screen leaves the window, the plan grid shows the
// pairs beside the births they are worked from, and the graph lies beside it.
TEST(DemogWindow, ThePlanGridShowsItsThreeColumnsInASmallWindow) {
  Window w;
  w.form.resize(770, 500);
  w.form.show();
  w.form.selectTab(7);
  QApplication::processEvents();
  QTableWidget* g = w.form.VSPlanBirths;
  int columns = 0;
  for (int c = 0; c < 3; ++c) columns += g->columnWidth(c);
  EXPECT_GE(g->viewport()->width(), columns);
  EXPECT_GE(w.form.graphPlanPopSize->geometry().left(), g->geometry().right());
}

TEST(DemogWindow, ApplyingThePlanAfterEditedBirthsAsksAndNoKeepsTheEdits) {
  for (auto answer : {kw::Messages::Answer::No, kw::Messages::Answer::Yes}) {
    Window w;
    typeInto(w.form.projections[1].grid, 0, 4, "5");
    w.data.messages.answers.push_back(answer);
    w.form.Check1->click();
    EXPECT_EQ(w.data.messages.asked, std::vector<std::string>{kImposePlanQuestion});
    const bool yes = answer == kw::Messages::Answer::Yes;
    EXPECT_EQ(w.form.Check1->isChecked(), yes);
    EXPECT_EQ(w.data.model.state().birthsMode, yes ? kPlannedBirths : kEditedBirths);
  }
  // A plan applied reaches the projections the next time their tab is chosen.
  Window w;
  w.form.show();
  enter(w.form.txtPlanGrowthRate, "1.5");
  w.form.Check1->click();
  ASSERT_EQ(w.data.model.state().birthsMode, kPlannedBirths);
  const std::string births = cell(w.form.projections[0].grid, 0, 2);
  w.form.selectTab(4);
  EXPECT_NE(cell(w.form.projections[0].grid, 0, 2), births);
}

TEST(DemogWindow, ProjectionAndPlanReportsSendTheirTablesAndGraphs) {
  Window w;
  w.form.projections[2].btnGraph->click();
  w.form.projections[2].btnGrid->click();
  ASSERT_EQ(w.host.sent.size(), 2u);
  EXPECT_EQ(w.host.sent[0], "picture");
  EXPECT_EQ(w.host.sent[1].rfind("grid:\t00\t01\t", 0), 0u) << w.host.sent[1].substr(0, 40);
  w.host.sent.clear();
  w.form.btnReproPlanning->click();
  ASSERT_EQ(w.host.sent.size(), 2u);
  EXPECT_EQ(w.host.sent[0], "text:" + w.data.model.planReportText());
  // The header row and plan years 0 to 10.
  EXPECT_EQ(std::count(w.host.sent[1].begin(), w.host.sent[1].end(), '\n'), 12);
}

TEST(DemogOptions, TheChoiceLastsWhileTheDialogStaysLoaded) {
  demography::frmDemogOptions d;
  EXPECT_EQ(d.windowTitle(), "Demographic Settings");
  struct Step {
    int pick;
    bool ok;
    const char* method;   // after the step
  };
  const Step steps[] = {{1, false, "averages"}, {1, true, "medians"}, {0, false, "medians"}, {0, true, "averages"}};
  for (const Step& s : steps) {
    d.show();
    EXPECT_TRUE(d.optSmooth[d.smoothingMethod == "averages" ? 0 : 1]->isChecked());
    d.optSmooth[size_t(s.pick)]->setChecked(true);
    (s.ok ? d.cmdOK : d.cmdCancel)->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.smoothingMethod, s.method);
  }
}

#include "demography/DemographyInstall.h"
#include "override_cursors.h"
#include "shell/MDIForm1.h"

// The demography window's hourglass on the main window: up once however
// often its tabs and commands ask, and gone with the main window even while
// held.
TEST(DemographyInstall, TheHourglassIsUpOnceAndGoesWithTheMainWindow) {
  kwtest::expectOneHourglass([] {
    auto* main = new MDIForm1;
    installDemography(*main);
    auto* host = dynamic_cast<DemogFormsHost*>(
        main->findChild<QObject*>("DemographyParts", Qt::FindDirectChildrenOnly));
    EXPECT_NE(host, nullptr);
    return kwtest::BusyHost{[host](bool busy) {
                              if (host) host->setBusy(busy);
                            },
                            [main] { delete main; }};
  });
}
