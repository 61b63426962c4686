// The demography model over whole paths: loading, smoothing and editing the
// model tables, the age distribution, the projection tabs and the link the
// genetics workspace uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>

#include "demogtest.h"

using namespace demography;
using namespace demogtest;

namespace {

// Converts an int loop counter to the unsigned index type so that the fixed-size tables can be
// indexed without a signed-to-unsigned mix.
std::size_t at(int x) { return static_cast<std::size_t>(x); }

// Loads the sample reports through the default Loaded fixture and checks the state they leave: 21
// age classes, both completion flags set, and the species name taken from the reports. No
// smoothing pass has run yet, so each sex's smoothed tables are still the observed ones.
TEST(Model, LoadingTheSampleReports) {
  Loaded d;
  const DemogState& s = d.model.state();
  EXPECT_EQ(s.numAgeClasses, 21);
  EXPECT_TRUE(d.project.flags.demogInitDone);
  EXPECT_TRUE(d.project.flags.demogDone);
  EXPECT_EQ(d.project.state.species, "TEST DATA SPECIES");
  EXPECT_EQ(d.project.state.commonName, "TEST DATA SPECIES");
  // The summary text stays empty because no summary file is set up for this load.
  EXPECT_EQ(s.mort30d, "");
  // The same checks apply to each sex, since both reports hold 30 animals.
  for (bool isMale : {true, false}) {
    const SexState& x = s.sex(isMale);
    EXPECT_EQ(x.PxSmooth, x.PxActual);
    EXPECT_EQ(x.LxSmooth, x.LxActual);
    EXPECT_EQ(x.MxSmooth, x.MxActual);
    // The smoothing counter reads "0x" until the first pass.
    EXPECT_EQ(d.model.timesSmoothedText(isMale), "0x");
    EXPECT_GT(x.Vx[3], 0.0f);
    EXPECT_GT(x.Ex[0], 1.0f);
    EXPECT_FLOAT_EQ(x.NActual, 30.0f);
    // The N20 label is the same for the observed and model estimates because their tables are
    // still identical.
    EXPECT_EQ(d.model.actualLabels(isMale).N20, "30.39");
    EXPECT_EQ(d.model.modelLabels(isMale).N20, "30.39");
  }
  // The project total is the two sexes' 30 animals added together, and the overview's N label
  // shows the same 60.
  EXPECT_EQ(d.project.totalN, 60);
  EXPECT_EQ(d.project.labels[kw::OverviewLabel::lblN].caption, "60");
  EXPECT_EQ(d.project.labels[kw::OverviewLabel::lblLamHist].caption, "1.001");
  EXPECT_EQ(d.project.labels[kw::OverviewLabel::lblGenTime].caption, "6.08");
  // The age-distribution step reports itself complete in green.
  EXPECT_EQ(d.project.labels[kw::OverviewLabel::lblAgeDist].caption, "done!");
  EXPECT_EQ(d.project.labels[kw::OverviewLabel::lblAgeDist].colour, kw::kGreen);
  EXPECT_FLOAT_EQ(d.project.windows.totalMales, 30.0f);
  // A projection covers 20 years by default.
  EXPECT_EQ(s.numYears, 20);
  // Vx has 22 entries, one more than the 21 age classes.
  EXPECT_EQ(d.model.VxMale().size(), 22u);
}

// Writes both reports from 12 identical rows. The expected result is that survivorship is carried
// only into the first year (1.0, then 0.8) and is zero from class 2 on, while qx is forced to 1
// from class 1 through class 12.
TEST(Model, NoPositiveSampleSizeLeavesOnlyTheFirstYear) {
  kwtest::TempDir dir;
  std::vector<std::string> r;
  for (int k = 0; k < 12; ++k) r.push_back(row(k, 1, 0.2, 0.5, 0, 0));
  const std::string f = dir.write("f.prn", report("female", r));
  const std::string m = dir.write("m.prn", report("male", r));
  Loaded d(f, m, false);
  const SexState& x = d.model.state().female;
  EXPECT_FLOAT_EQ(x.LxActual[0], 1.0f);
  EXPECT_FLOAT_EQ(x.LxActual[1], 0.8f);
  for (int k = 2; k < 12; ++k) EXPECT_EQ(x.LxActual[at(k)], 0.0f) << k;
  // This range reaches class 12, one past the last row read, so the class after the table also
  // gets qx = 1.
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(x.QxActual[at(k)], 1.0f) << k;
}

// A report with no sex line is refused before any state is replaced. One message names the female
// file and its path, and the file name, age counts and qx table all stay as the earlier load left
// them.
TEST(Model, AMalformedReportChangesNothing) {
  kwtest::TempDir dir;
  Loaded d;
  // The whole state is copied here so it can be compared after the refused load.
  const DemogState before = d.model.state();
  const std::string bad = dir.write("bad.prn", "title\r\nno sex line\r\n");
  EXPECT_FALSE(d.model.demogInit(bad, sampleMale()));
  ASSERT_EQ(d.messages.shown.size(), 1u);
  EXPECT_NE(d.messages.shown[0].find("female demographic data file"), std::string::npos);
  EXPECT_NE(d.messages.shown[0].find(bad), std::string::npos);
  EXPECT_EQ(d.model.state().currentFemaleFile, before.currentFemaleFile);
  EXPECT_EQ(d.model.state().ages.AxMale, before.ages.AxMale);
  EXPECT_EQ(d.model.state().female.QxActual, before.female.QxActual);
  // A file that does not exist is refused in the same way.
  EXPECT_FALSE(d.model.demogInit(dir.file("missing.prn"), sampleMale()));
}

// The summary is an extra beside the reports: one that cannot be used is
// named in a message and leaves its texts empty, and the reports still load.
TEST(Model, ASummaryWithALineTooLongIsNamedAndTheReportsLoad) {
  // The summary line is 18 characters of text plus 5000 digits, 5018 in all, which is past the
  // 4096-character limit the message names.
  kwtest::TempDir dir;
  const std::string summary = dir.write("EXCH30D.txt", "30 day mortality: " + std::string(5000, '9') + "\r\n");
  Loaded d;
  // Text set in advance shows that an unusable summary empties mort30d rather than leaving the old
  // text in place.
  d.model.state().mort30d = "earlier text";
  // The summary is looked for in the genetic folder, so pointing that folder at the temporary
  // directory makes the load find the oversized file.
  d.project.state.geneticFolder = dir.path();
  ASSERT_TRUE(d.model.demogInit(sampleFemale(), sampleMale()));
  ASSERT_EQ(d.messages.shown.size(), 1u);
  EXPECT_EQ(d.messages.shown[0],
            "The 30-day summary file cannot be used: line 1 is longer than 4096 characters.\n" + summary);
  EXPECT_EQ(d.model.state().mort30d, "");
  EXPECT_EQ(d.model.state().numAgeClasses, 21);
}

// Runs once with genetic data and once without. While demogResetting is set, a project with
// genetic data keeps its edited male count of 9 in class 2. A project without genetic data takes
// the report's count of 4 instead.
TEST(Model, ReloadKeepsTheAgesOfAProjectWithGeneticData) {
  for (bool noGenes : {false, true}) {
    Loaded d;
    d.project.flags.noGenes = noGenes;
    d.model.state().ages.AxMale[2] = 9;
    d.model.demogResetting = true;
    ASSERT_TRUE(d.model.demogInit(sampleFemale(), sampleMale()));
    EXPECT_EQ(d.model.state().ages.AxMale[2], noGenes ? 4.0f : 9.0f);
  }
}

// Works on copies of the sample reports so that the male copy can be deleted partway through.
TEST(Model, ResetDataReadsBeforeItChangesAnything) {
  kwtest::TempDir dir;
  const std::string f = dir.write("f.prn", kwtest::readBytes(sampleFemale()));
  const std::string m = dir.write("m.prn", kwtest::readBytes(sampleMale()));
  Loaded d(f, m);
  // Row 4 of column 1 is male class 3, so this edit records a change of +2.
  ASSERT_EQ(d.model.editAgeCount(4, 1, "6"), Edit::Accepted);   // class 3: 4 -> 6
  d.model.smoothOnce(true);
  std::filesystem::remove(m);
  // With the male report gone, the reset fails after one message. The edited count, its change and
  // the smoothing count all survive, which shows the files are read before any state is cleared.
  EXPECT_FALSE(d.model.demogReset());
  EXPECT_EQ(d.messages.shown.size(), 1u);
  EXPECT_EQ(d.model.state().ages.AxMale[3], 6.0f);
  EXPECT_EQ(d.model.state().ages.AxMaleChange[3], 2.0f);
  EXPECT_EQ(d.model.state().male.timesSmoothed, 1);
  // Restores the male report so the second reset can succeed.
  dir.write("m.prn", kwtest::readBytes(sampleMale()));
  int cleared = 0;
  // Counts how many times the reset asks the genetics boxes to clear.
  d.model.neighbours().clearAgeStructureBoxes = [&](bool) { ++cleared; };
  // A successful reset clears the boxes exactly once, returns class 3 to 4 with no change
  // recorded, drops the smoothing count to 0, and ends with demogResetting cleared again.
  EXPECT_TRUE(d.model.demogReset());
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(d.model.state().ages.AxMale[3], 4.0f);
  EXPECT_EQ(d.model.state().ages.AxMaleChange[3], 0.0f);
  EXPECT_EQ(d.model.state().male.timesSmoothed, 0);
  EXPECT_FALSE(d.model.demogResetting);
}

// New reports into a project with genetic data keep its ages, less the
// planned offspring: the box's handler takes them out of class 0.
TEST(Model, ReloadingReportsClearsTheOffspringAndRemovalsThroughTheirBoxes) {
  kwtest::TempDir dir;
  Loaded d;
  // noGenes is false, so the reload keeps the project's ages; the edited 9 in class 2 shows
  // whether they were kept.
  d.project.flags.noGenes = false;
  d.model.state().ages.AxMale[2] = 9;
  // One planned offspring, half of each sex in class 0, as the pairing adds it.
  genetics::AgeStructure& a = d.model.ageStructure();
  a.AxMale[0] += 0.5f;
  a.AxFemale[0] += 0.5f;
  a.AxMaleChange[0] += 0.5f;
  a.AxFemaleChange[0] += 0.5f;
  // The class-0 male count is recorded after the half offspring has been added, so that the reload
  // can be checked to remove exactly 0.5.
  const float male0 = a.AxMale[0];
  std::vector<bool> calls;
  // Records the flag the model passes, removes the half animals of each sex as the box does, and
  // calls ageDistChanged so the model recounts.
  d.model.neighbours().clearAgeStructureBoxes = [&](bool alsoCullings) {
    calls.push_back(alsoCullings);
    a.AxMale[0] -= 0.5f;
    a.AxFemale[0] -= 0.5f;
    a.AxMaleChange[0] -= 0.5f;
    a.AxFemaleChange[0] -= 0.5f;
    d.model.ageDistChanged();
  };
  // An unreadable report changes nothing, the boxes included.
  EXPECT_FALSE(d.model.reloadReports(dir.file("none.prn"), sampleMale()));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(a.AxMale[0], male0);
  ASSERT_TRUE(d.model.reloadReports(sampleFemale(), sampleMale()));
  // A successful reload calls the handler once, with alsoCullings true.
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_EQ(a.AxMale[0], male0 - 0.5f);
  EXPECT_EQ(a.AxMale[2], 9.0f);
  EXPECT_FALSE(d.model.demogResetting);
  EXPECT_TRUE(d.project.flags.demogDone);
}

// Once the genetics is done, whoever writes a new population size takes the
// effective size with it: N times the Ne/N ratio of the genetic summary,
// "0.0", in the project's copy that the overview shows and the file saves.
TEST(Model, EveryNewPopulationSizeTakesTheEffectiveSizeWithIt) {
  using kw::OverviewLabel;
  // none does nothing. moreMales raises male class 3 from 4 to 13, which adds 9 animals and brings
  // N to 69.
  const std::function<void(Loaded&)> none = [](Loaded&) {};
  const std::function<void(Loaded&)> moreMales = [](Loaded& d) {
    ASSERT_EQ(d.model.editAgeCount(4, 1, "13"), Edit::Accepted);   // class 3: 4 -> 13
  };
  struct Case {
    const char* what;
    std::function<void(Loaded&)> before, write;   // before: without genetic results
    int n;
    // For example, 0.4634 × 69 = 31.97 shows as "32.0", 65 gives "30.1", and 60 gives 27.80, shown
    // as "27.8".
    const char* ne;   // 0.4634 x n
  } cases[] = {
      {"an age count", none, moreMales, 69, "32.0"},
      {"the genetics' age link",
       none,
       [](Loaded& d) {
         // Five more females in class 2 bring the total from 60 to 65.
         d.model.ageStructure().AxFemale[2] += 5;
         d.model.ageDistChanged();
       },
       65, "30.1"},
      {"reloaded reports", moreMales,
       [](Loaded& d) { ASSERT_TRUE(d.model.reloadReports(sampleFemale(), sampleMale())); }, 60, "27.8"},
      {"the demography's reset", moreMales, [](Loaded& d) { ASSERT_TRUE(d.model.demogReset()); }, 60, "27.8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded d;
    // The model reads the Ne/N ratio from the leading number of this summary line.
    d.model.neighbours().neRatioLine = [] { return std::string("0.4634 Ne/N ratio"); };
    // The red colour is set here so the test can show that a new effective size changes only the
    // caption and keeps the colour.
    d.project.labels[OverviewLabel::lblNe] = {"20.304", kw::kRed};
    c.before(d);
    EXPECT_EQ(d.project.labels[OverviewLabel::lblNe].caption, "20.304");
    d.project.flags.genesDone = true;
    c.write(d);
    // The N caption is compared with the case's whole-number size written as text.
    EXPECT_EQ(d.project.labels[OverviewLabel::lblN].caption, std::to_string(c.n));
    EXPECT_EQ(d.project.labels[OverviewLabel::lblNe], (kw::LabelValue{c.ne, kw::kRed}));
    // None of these writes shows a message.
    EXPECT_TRUE(d.messages.shown.empty());
  }

  // A size written again unchanged leaves the effective size as it is.
  Loaded d;
  d.model.neighbours().neRatioLine = [] { return std::string("0.4634 Ne/N ratio"); };
  d.project.flags.genesDone = true;
  d.project.labels[OverviewLabel::lblNe].caption = "20.304";
  // N is still 60 here. Recounting the same size leaves the caption at 20.304, although 60 ×
  // 0.4634 would give 27.8.
  d.model.ageDistChanged();
  EXPECT_EQ(d.project.labels[OverviewLabel::lblNe].caption, "20.304");
  // A project read keeps the effective size saved after its size, even one
  // the size no longer gives.
  d.project.labels[OverviewLabel::lblN].caption = "70";
  d.project.labels[OverviewLabel::lblNe].caption = "12.5";
  // Rebuilding after a read recounts N from the ages (60) but keeps the saved 12.5 as the
  // effective size.
  d.model.rebuildAfterRead();
  EXPECT_EQ(d.project.labels[OverviewLabel::lblN].caption, "60");
  EXPECT_EQ(d.project.labels[OverviewLabel::lblNe].caption, "12.5");
}

// Runs two smoothing passes on the loris female table only; the male counter stays at "0x".
TEST(Model, SmoothingPasses) {
  Loaded d(kwtest::sharedData("loris/floris.prn"), kwtest::sharedData("loris/mloris.prn"));
  const SexState& x = d.model.state().female;
  d.model.smoothOnce(false);
  d.model.smoothOnce(false);
  EXPECT_EQ(d.model.timesSmoothedText(false), "2x");
  EXPECT_EQ(d.model.timesSmoothedText(true), "0x");
  // The first class's px is the same before and after smoothing.
  EXPECT_EQ(x.PxSmooth[0], x.PxActual[0]);
  for (int k = 0; k < d.model.state().numAgeClasses; ++k) {
    EXPECT_GE(x.PxSmooth[at(k)], 0.0f);
    EXPECT_GE(x.MxSmooth[at(k)], 0.0f);
    // After smoothing, every class has non-negative px and mx, and qx equals 1 − px.
    EXPECT_FLOAT_EQ(x.QxSmooth[at(k)], 1.0f - x.PxSmooth[at(k)]);
  }
  // Two passes must actually change the female px table.
  EXPECT_NE(x.PxSmooth, x.PxActual);
  EXPECT_TRUE(d.messages.shown.empty());
}

TEST(Model, EditingAModelTable) {
  Loaded d;
  SexState& x = d.model.state().female;
  const SexState before = x;
  // Only some columns can be edited. Columns 0, 3, 5, 6, 7 and 8 cancel the edit, as do text that
  // is not a number and rows 0 and 23.
  for (int column : {0, 3, 5, 6, 7, 8}) EXPECT_EQ(d.model.editModelTable(false, 5, column, "0.3"), Edit::Cancelled);
  EXPECT_EQ(d.model.editModelTable(false, 5, 1, "abc"), Edit::Cancelled);
  EXPECT_EQ(d.model.editModelTable(false, 0, 1, "0.3"), Edit::Cancelled);
  EXPECT_EQ(d.model.editModelTable(false, 23, 1, "0.3"), Edit::Cancelled);
  EXPECT_EQ(x.PxSmooth, before.PxSmooth);
  // Row 5 is class 4, and column 1 takes qx: typing 0.2 stores px = 1 − 0.2 = 0.8.
  EXPECT_EQ(d.model.editModelTable(false, 5, 1, "0.2"), Edit::Accepted);
  EXPECT_FLOAT_EQ(x.PxSmooth[4], 0.8f);
  // lx is left alone up to class 4, and lx(5) becomes lx(4) × 0.8.
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(x.LxSmooth[at(k)], before.LxSmooth[at(k)]);
  EXPECT_FLOAT_EQ(x.LxSmooth[5], before.LxSmooth[4] * 0.8f);
  EXPECT_EQ(x.QxSmooth, before.QxSmooth);   // an edit leaves qx alone
  // An edit is not a smoothing pass, so the counter stays at 0.
  EXPECT_EQ(x.timesSmoothed, 0);
  // A model table without fecundity shows "---" and still gets its ex.
  for (int k = 0; k < 21; ++k) ASSERT_EQ(d.model.editModelTable(false, k + 1, 4, "0"), Edit::Accepted);
  ASSERT_FALSE(d.messages.shown.empty());
  EXPECT_EQ(d.messages.shown.back(), kNoReproductionMessage);
  const EstimateLabels l = d.model.modelLabels(false);
  EXPECT_EQ(l.r, "---");
  EXPECT_EQ(l.lambda, "---");
  EXPECT_EQ(l.T, "---");
  EXPECT_EQ(l.N20, "---");
  EXPECT_EQ(x.rSmooth, 0.0);
  // ex is still worked out from the model lx by SetEx over 21 classes.
  EXPECT_FLOAT_EQ(x.Ex[0], SetEx(x.LxSmooth, 21)[0]);
}

TEST(Model, EditingAgeCounts) {
  struct Case {
    int row, column;
    const char* text;
    Edit outcome;
    bool message;
  };
  // Columns 1 and 3 take counts. Columns 0, 2 and 4 cancel, as does row 22 and an emptied cell.
  // Negative numbers, blanks and text that is not a number are refused with the count message.
  const Case cases[] = {
      {4, 1, "0", Edit::Accepted, false},
      {4, 1, "-1", Edit::Refused, true},
      {4, 3, "abc", Edit::Refused, true},
      {4, 1, "", Edit::Cancelled, false},
      {4, 1, "   ", Edit::Refused, true},   // blanks are no number
      {4, 0, "3", Edit::Cancelled, false},
      {4, 2, "3", Edit::Cancelled, false},
      {4, 4, "3", Edit::Cancelled, false},
      {22, 1, "3", Edit::Cancelled, false},
  };
  for (const Case& c : cases) {
    Loaded d;
    EXPECT_EQ(d.model.editAgeCount(c.row, c.column, c.text), c.outcome) << c.text << " col " << c.column;
    EXPECT_EQ(d.messages.shown.size(), c.message ? 1u : 0u) << c.text;
    if (c.message) {
      EXPECT_EQ(d.messages.shown[0], kAgeCountMessage);
    }
  }
  // Editing a count also moves the projections from edited births back to the model's births.
  Loaded d;
  d.model.state().birthsMode = kEditedBirths;
  EXPECT_EQ(d.model.editAgeCount(4, 1, "6"), Edit::Accepted);
  EXPECT_EQ(d.model.state().ages.AxMaleChange[3], 2.0f);
  EXPECT_FLOAT_EQ(d.model.state().male.NActual, 32.0f);
  // Male class 3 goes from 4 to 6, so the males total 32 and the project 62.
  EXPECT_EQ(d.model.ageDistLabels()[0], "Total Males =  32.0");
  EXPECT_EQ(d.model.state().birthsMode, kModelBirths);
  EXPECT_EQ(d.project.totalN, 62);
  // resetAgeDist restores the report's counts and clears the recorded change.
  d.model.resetAgeDist();
  EXPECT_EQ(d.model.state().ages.AxMale[3], 4.0f);
  EXPECT_EQ(d.model.state().ages.AxMaleChange[3], 0.0f);
  EXPECT_EQ(d.model.ageDistLabels()[0], "Total Males =  30.0");
}

TEST(Model, TotalsUnknownAgesAndStableSums) {
  Loaded d;
  genetics::AgeStructure& a = d.model.ageStructure();
  // Class 3 drops from 4 to 2.5 and 1.5 males of unknown age are added. Known-age males come to
  // 28.5 and the sex total stays at 30.
  a.unknownAgeMales = 1.5f;
  a.AxMale[3] = 2.5f;
  d.model.ageDistChanged();
  EXPECT_FLOAT_EQ(d.model.state().male.NActual, 30.0f);   // 28.5 of known age and 1.5
  EXPECT_EQ(d.model.ageDistLabels()[0], "Total Males =  28.5");
  EXPECT_EQ(d.model.ageDistLabels()[2], "Unknown Age Males =  1.5");
  for (bool isMale : {true, false}) {
    const Table& st = d.model.state().sex(isMale).StableAge;
    const Table& ax = d.model.state().Ax(isMale);
    // For each sex, the stable age distribution adds up to the same number of animals as the age
    // counts, within 1e-4.
    EXPECT_NEAR(std::accumulate(st.begin(), st.end(), 0.0), std::accumulate(ax.begin(), ax.end(), 0.0), 1e-4);
  }
  struct Case {
    float males, females;
    int totalN;
  };
  // The project total rounds halves to even: 22.5 gives 22, 10.5 gives 10, and 11.5 gives 12.
  for (const Case& c : {Case{10.5f, 12, 22}, Case{10.5f, 0, 10}, Case{11.5f, 0, 12}}) {
    // Each case starts from an empty age structure so that the earlier counts do not carry over.
    a = genetics::AgeStructure{};
    a.AxMale[0] = c.males;
    a.AxFemale[0] = c.females;
    d.model.ageDistChanged();
    EXPECT_EQ(d.project.totalN, c.totalN) << c.males << " " << c.females;
  }
}

TEST(Model, ChangingTheNumberOfYears) {
  struct Case {
    const char* text;
    Edit outcome;
    int years;
  };
  // Years from 1 to 50 are taken and anything else is refused with the years message. "7.9"
  // truncates to 7, and "20", the current value, is cancelled.
  const Case cases[] = {{"0", Edit::Refused, 20},  {"51", Edit::Refused, 20}, {"-3", Edit::Refused, 20},
                        {"abc", Edit::Refused, 20}, {"50", Edit::Accepted, 50}, {"7.9", Edit::Accepted, 7},
                        {"20", Edit::Cancelled, 20}};
  for (const Case& c : cases) {
    Loaded d;
    EXPECT_EQ(d.model.changeNumYears(ProjectionTab::Male, c.text, false), c.outcome) << c.text;
    EXPECT_EQ(d.model.state().numYears, c.years) << c.text;
    EXPECT_EQ(d.messages.shown.size(), c.outcome == Edit::Refused ? 1u : 0u) << c.text;
    if (c.outcome == Edit::Refused) {
      EXPECT_EQ(d.messages.shown[0], kYearsMessage);
    }
  }
  Loaded d;
  // The male grid at 20 years is kept so that returning to 20 can be compared against it.
  const Matrix before = d.model.view(ProjectionTab::Male).grid;
  EXPECT_EQ(d.model.changeNumYears(ProjectionTab::Male, "10", false), Edit::Accepted);
  EXPECT_EQ(d.model.view(ProjectionTab::Male).years(), 10);
  EXPECT_EQ(d.model.view(ProjectionTab::Female).years(), 20);   // the other tabs keep theirs
  // Changing the years shortens only what the tab shows; the underlying series still holds year 0
  // plus 20 years.
  EXPECT_EQ(d.model.state().male.Proj.size(), 21u);             // series keep their length
  // With true as the third argument, going back to 20 years rebuilds a grid equal to the first one
  // within 1e-4.
  EXPECT_EQ(d.model.changeNumYears(ProjectionTab::Male, "20", true), Edit::Accepted);
  const Matrix& after = d.model.view(ProjectionTab::Male).grid;
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t r = 0; r < before.size(); ++r)
    for (std::size_t t = 0; t < before[r].size(); ++t) EXPECT_NEAR(after[r][t], before[r][t], 1e-4) << r << " " << t;
  // Refreshing the female projection keeps that tab's own 20 years.
  d.model.refreshFemaleProjection();
  EXPECT_EQ(d.model.view(ProjectionTab::Female).years(), 20);
}

TEST(Model, EditingBirthsInTheProjectionTables) {
  Loaded d;
  const Matrix shownMale = d.model.view(ProjectionTab::Male).grid;
  const Matrix shownFemale = d.model.view(ProjectionTab::Female).grid;
  // Row 1 is year 0 and cannot be edited. An emptied cell is cancelled, and text that is not a
  // number is refused without leaving model births.
  EXPECT_EQ(d.model.editBirths(ProjectionTab::Female, 1, "5"), Edit::Cancelled);   // year 0
  EXPECT_EQ(d.model.editBirths(ProjectionTab::Female, 4, ""), Edit::Cancelled);
  EXPECT_EQ(d.model.editBirths(ProjectionTab::Female, 4, "x"), Edit::Refused);
  EXPECT_EQ(d.messages.shown.back(), kNumberMessage);
  EXPECT_EQ(d.model.state().birthsMode, kModelBirths);
  // The first accepted edit switches to edited births. Each sex's edited series is seeded from its
  // shown grid, and the typed value goes at index 2 (grid column 3) for row 4.
  EXPECT_EQ(d.model.editBirths(ProjectionTab::Female, 4, "5"), Edit::Accepted);
  const DemogState& s = d.model.state();
  EXPECT_EQ(s.birthsMode, kEditedBirths);
  ASSERT_EQ(s.female.editedBirths.size(), 22u);
  EXPECT_EQ(s.female.editedBirths[2], 5.0f);
  EXPECT_EQ(s.female.editedBirths[1], shownFemale[0][2]);
  EXPECT_EQ(s.male.editedBirths[2], shownMale[0][3]);
  EXPECT_EQ(d.model.view(ProjectionTab::Female).grid[0][3], 5.0f);
  // The total tab adds the edited female births to the male births already shown.
  EXPECT_EQ(d.model.view(ProjectionTab::Total).grid[0][3], 5.0f + shownMale[0][3]);
  EXPECT_EQ(d.model.editBirths(ProjectionTab::Total, 3, "10"), Edit::Accepted);
  // An edit on the total tab splits the births by the plan's sex ratio: 10 at 60/40 gives 6 males
  // and 4 females.
  d.model.state().plan.txtRatioMale = "60";
  d.model.state().plan.txtRatioFemale = "40";
  EXPECT_EQ(d.model.editBirths(ProjectionTab::Total, 3, "10"), Edit::Accepted);
  EXPECT_FLOAT_EQ(s.male.editedBirths[1], 6.0f);
  EXPECT_FLOAT_EQ(s.female.editedBirths[1], 4.0f);
  // A female ratio that is not a number leaves the female share at 0.
  d.model.state().plan.txtRatioFemale = "many";
  EXPECT_EQ(d.model.editBirths(ProjectionTab::Total, 3, "10"), Edit::Accepted);
  EXPECT_FLOAT_EQ(s.female.editedBirths[1], 0.0f);
  // Negative births, which stand for removals, are accepted.
  EXPECT_EQ(d.model.editBirths(ProjectionTab::Male, 5, "-2"), Edit::Accepted);
  EXPECT_FLOAT_EQ(s.male.editedBirths[3], -2.0f);
  // A change of the age distribution returns the projections to the model's births.
  d.model.ageDistChanged();
  EXPECT_EQ(s.birthsMode, kModelBirths);
}

TEST(Model, StableSeriesStartsWithTheAnimalsOfUnknownAge) {
  Loaded d;
  // Two males of unknown age are added to the counts before the male projection is refreshed.
  d.model.ageStructure().unknownAgeMales = 2;
  d.model.ageDistChanged();
  d.model.refreshMaleProjection();
  const SexState& m = d.model.state().male;
  // The stable series starts 2 above the age-class projection, one for each unknown-age male, and
  // the projection is marked as edited.
  EXPECT_FLOAT_EQ(m.ProjStable[0] - m.Proj[0], 2.0f);
  EXPECT_TRUE(m.projEdited);
}

// The pairing screen recounts the ages at every decision: a plan that the
// model tables cannot give is kept without a word there, and the planning
// tab still says why.
TEST(Model, AnAgeChangeKeepsAnImpossiblePlanQuietly) {
  Loaded d;
  // px(0) = -1: a first-year midpoint survivorship of 0, which no plan can use.
  ASSERT_EQ(d.model.editModelTable(false, 1, 2, "-1"), Edit::Accepted);
  const std::vector<float> planned = d.model.state().male.plannedBirths;
  d.messages.shown.clear();
  d.model.ageStructure().AxMale[0] += 2;
  d.model.ageDistChanged();
  // The recount shows no plan-survival message and leaves the male planned births as they were.
  EXPECT_EQ(std::count(d.messages.shown.begin(), d.messages.shown.end(), kPlanSurvivalMessage), 0);
  EXPECT_EQ(d.model.state().male.plannedBirths, planned);
  // The male projection still starts at 32, the 30 animals plus the 2 just added.
  EXPECT_FLOAT_EQ(d.model.state().male.Proj[0], 32.0f);   // the projections follow the ages all the same
  // Only the planning tab's own refresh shows the message.
  d.model.refreshPlanView();
  ASSERT_FALSE(d.messages.shown.empty());
  EXPECT_EQ(d.messages.shown.back(), kPlanSurvivalMessage);
}

TEST(Model, TheGeneticsLinkBeforeAndAfterLoading) {
  kw::Project project;
  RecordingMessages messages;
  // A model built on an empty project has no tables yet.
  DemogModel model(project, messages);
  EXPECT_TRUE(model.VxMale().empty());
  // The model is used through its genetics interface, as the genetics workspace uses it.
  genetics::DemographyLink& link = model;
  link.ageStructure().AxFemale[0] = 3;
  // A recount in a project without demographic data has no tables to refresh.
  link.ageDistChanged();
  EXPECT_TRUE(messages.shown.empty());
}

TEST(Model, ARefusedLoadAtSetUpLeavesNoDemographyToSave) {
  kwtest::TempDir dir;
  // A female report holding only a title is refused while the fixture sets up.
  Loaded d(dir.write("f.prn", "title only\r\n"), sampleMale());
  // Only the report's message appears, and neither demography flag is set, so there is nothing to
  // save.
  EXPECT_EQ(d.messages.shown.size(), 1u);   // the report's fault, and nothing after it
  EXPECT_FALSE(d.project.flags.demogInitDone);
  EXPECT_FALSE(d.project.flags.demogDone);
}

TEST(Model, LifeTableCells) {
  Loaded d;
  // The observed table has 7 cells per class and the model table has 9.
  const auto observed = d.model.lifeTableCells(true, false);
  const auto model = d.model.lifeTableCells(true, true);
  ASSERT_EQ(observed.size(), 21u);
  EXPECT_EQ(observed[0], (std::vector<std::string>{"0", "0.500", "0.500", "1.000", "0.000", "66.300", "51.600"}));
  EXPECT_EQ(model[10].size(), 9u);
  // In the model table, index 6 is ex and index 1 is qx, shown as 1 − px.
  EXPECT_EQ(model[10][6], "1.500");   // ex
  EXPECT_EQ(model[11][1], "1.000");   // qx as 1 - px
}

}  // namespace

namespace {

// Every figure the tabs would show, as text, to see that a refused edit
// left each one as it was.
std::string everyFigure(DemogModel& m) {
  // Collects as text, for both sexes, both life tables and the model estimates, then the
  // age-distribution labels, the observed series of all three projection tabs and the plan's
  // births. Two equal strings therefore mean that nothing on screen changed.
  std::string all;
  for (bool isMale : {true, false}) {
    for (bool model : {false, true})
      for (const auto& row : m.lifeTableCells(isMale, model))
        for (const std::string& c : row) all += c + " ";
    const EstimateLabels e = m.modelLabels(isMale);
    all += e.r + e.lambda + e.T + e.N + e.N20 + "|";
  }
  for (const std::string& l : m.ageDistLabels()) all += l + "|";
  for (ProjectionTab tab : {ProjectionTab::Male, ProjectionTab::Female, ProjectionTab::Total})
    for (float v : m.view(tab).actual) all += general(v) + " ";
  for (float v : m.state().plan.births) all += general(v) + " ";
  return all;
}

}  // namespace

// A number beyond single precision, or one whose figures would be (counts
// that each fit but add up to more, a fecundity whose growth has no finite
// size after 20 years), is refused: the window never shows inf or nan, and
// nothing of the edit is kept. The message names the largest value the cell
// takes: single precision's largest, or, where the figures set the limit, a
// value that is taken while one a hundred-thousandth above it (for the
// years, the next year) is not.
TEST(Model, EditsWhoseFiguresWouldNotBeFiniteAreRefused) {
  using EditWith = std::function<Edit(DemogModel&, const std::string&)>;
  // Male model row 3, column 4 is the fecundity (mx) of class 2. Female rows 2 with columns 1 and
  // 2 are qx and px of class 1. The count edits are column 1 of rows 2 and 3.
  const EditWith mx = [](DemogModel& m, const std::string& t) { return m.editModelTable(true, 3, 4, t); };
  const EditWith qx = [](DemogModel& m, const std::string& t) { return m.editModelTable(false, 2, 1, t); };
  const EditWith px = [](DemogModel& m, const std::string& t) { return m.editModelTable(false, 2, 2, t); };
  const EditWith count = [](DemogModel& m, const std::string& t) { return m.editAgeCount(2, 1, t); };
  const EditWith count3 = [](DemogModel& m, const std::string& t) { return m.editAgeCount(3, 1, t); };
  const EditWith births = [](DemogModel& m, const std::string& t) {
    return m.editBirths(ProjectionTab::Female, 3, t);
  };
  // The number of years is changed on the total tab.
  const EditWith years = [](DemogModel& m, const std::string& t) {
    return m.changeNumYears(ProjectionTab::Total, t, false);
  };
  struct Case {
    const char* name;
    EditWith edit;
    const char* typed;
    const char* message;   // nullptr: names the largest value the figures allow
    std::function<Edit(DemogModel&)> first;   // an edit taken before, if any
  };
  // "two age counts" first sets row 2 to 1.5e38 and then tries the same in row 3; each count fits
  // single precision alone. The years case first gives both sexes a fecundity of 2.5 in class 2
  // and a count of 1e35, then asks for 50 years.
  const Case cases[] = {
      {"model Mx 1e39", mx, "1e39", nullptr, {}},
      {"model Qx 1e39", qx, "1e39", nullptr, {}},
      {"model Mx 1e30", mx, "1e30", nullptr, {}},
      {"model Px 1e30", px, "1e30", nullptr, {}},
      {"age count 1e39", count, "1e39", nullptr, {}},
      {"age count 3e38", count, "3e38", nullptr, {}},
      {"two age counts of 1.5e38", count3, "1.5e38", nullptr,
       [](DemogModel& m) { return m.editAgeCount(2, 1, "1.5e38"); }},
      {"births 1e39", births, "1e39", nullptr, {}},
      {"50 years of a population that grows fast from 1e35", years, "50", nullptr,
       [](DemogModel& m) {
         for (bool isMale : {true, false})
           if (m.editModelTable(isMale, 3, 4, "2.5") != Edit::Accepted) return Edit::Refused;
         return m.editAgeCount(2, 1, "1e35");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Prepares every fixture the same way: it refreshes the plan view and makes the case's first
    // edit. Requiring no messages afterwards means the single message expected later belongs to
    // the edit under test.
    const auto loaded = [&c](Loaded& d) {
      d.model.refreshPlanView();
      if (c.first) {
        ASSERT_EQ(c.first(d.model), Edit::Accepted);
      }
      ASSERT_TRUE(d.messages.shown.empty());
    };
    Loaded d;
    loaded(d);
    // A snapshot of the state, every shown figure, and the two overview captions, to compare after
    // the refusal.
    const DemogState before = d.model.state();
    const std::string shown = everyFigure(d.model);
    const std::string births = d.project.labels[kw::OverviewLabel::lblBirthsNeeded].caption;
    const std::string n = d.project.labels[kw::OverviewLabel::lblN].caption;
    EXPECT_EQ(c.edit(d.model, c.typed), Edit::Refused);
    ASSERT_EQ(d.messages.shown.size(), 1u);
    if (c.message) {
      EXPECT_EQ(d.messages.shown[0], c.message);
    } else {
      // The largest value named in the message must be below what was typed, be accepted in a
      // fresh fixture, and have a slightly larger value refused in another.
      const std::string largest = demogtest::largestNamed(d.messages.shown[0]);
      ASSERT_FALSE(largest.empty()) << d.messages.shown[0];
      EXPECT_LT(std::stod(largest), std::stod(c.typed));
      Loaded taken;
      loaded(taken);
      EXPECT_EQ(c.edit(taken.model, largest), Edit::Accepted) << largest;
      Loaded above;
      loaded(above);
      const double x = std::stod(largest);
      // The step above is the larger of 1.00001 × x and x + 1. For the years, the + 1 gives the
      // next whole year; for large values the relative step is the larger one. "%.9g" keeps enough
      // digits for the two values to differ.
      const std::string beyond = textio::format("%.9g", std::max(x * 1.00001, x + 1));
      EXPECT_EQ(c.edit(above.model, beyond), Edit::Refused) << beyond;
    }
    EXPECT_TRUE(d.model.figuresFinite());
    EXPECT_TRUE(everyFigure(d.model) == shown) << "a figure changed";
    EXPECT_EQ(d.project.labels[kw::OverviewLabel::lblBirthsNeeded].caption, births);
    EXPECT_EQ(d.project.labels[kw::OverviewLabel::lblN].caption, n);
    EXPECT_EQ(d.model.state().birthsMode, before.birthsMode);
    EXPECT_EQ(d.model.state().ages.AxMale, before.ages.AxMale);
    EXPECT_EQ(d.model.state().male.MxSmooth, before.male.MxSmooth);
  }
  // Below any value the cells take, or no number: the cells' own messages.
  Loaded low;
  EXPECT_EQ(low.model.editModelTable(true, 3, 4, "-1e39"), Edit::Refused);
  EXPECT_EQ(low.model.editAgeCount(2, 1, "-1e39"), Edit::Refused);
  EXPECT_EQ(low.model.editBirths(ProjectionTab::Female, 3, "-1e39"), Edit::Refused);
  EXPECT_EQ(low.messages.shown, (std::vector<std::string>{kNumberMessage, kAgeCountMessage, kNumberMessage}));
  // Values that fit and keep their figures finite are taken.
  Loaded d;
  // These three values stay finite and are accepted without any message.
  EXPECT_EQ(d.model.editModelTable(true, 3, 4, "2.5"), Edit::Accepted);
  EXPECT_EQ(d.model.editAgeCount(2, 1, "1e6"), Edit::Accepted);
  EXPECT_EQ(d.model.editBirths(ProjectionTab::Female, 3, "-5"), Edit::Accepted);
  EXPECT_TRUE(d.messages.shown.empty());
}
