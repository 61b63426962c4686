// The demography's blocks of the project file, through the shell's frame:
// what they hold, save-open cycles, and damaged blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "demogtest.h"
#include "demography/DemogBlocks.h"
#include "demography/DemogWorkspace.h"
#include "shell/Helpers.h"
#include "shell/ProjectFile.h"

using namespace demography;
using namespace demogtest;

namespace {

struct Rig {
  kw::Project live;
  RecordingMessages messages;
  DemogWorkspace ws{live, messages};
  kw::Workspaces workspaces;
  DemogModel& model() { return ws.model(); }
  Rig() {
    workspaces.demography = &ws;
    live.state.projectName = "cycle";
    live.flags.noGenes = true;
  }
  void load(bool setUp = true) {
    ASSERT_TRUE(model().demogInit(sampleFemale(), sampleMale()));
    model().demogInit1a();
    if (setUp) ws.showDemography();
  }
  std::string save() { return kw::writeProjectFile(live, workspaces); }
  // Opens the file's bytes; false (and the open project kept) when refused.
  bool open(const std::string& bytes) {
    kw::Project staged;
    ws.beginRead();
    try {
      kw::ProjectFileReader r(bytes);
      kw::readProjectFile(r, staged, workspaces);
    } catch (const kw::ProjectFileError&) {
      ws.discardRead();
      return false;
    }
    live = staged;
    ws.commitRead(live);
    return true;
  }
};

std::vector<std::string> linesOf(const std::string& bytes) { return textio::splitLines(bytes); }

// The line after the first line equal to `tag`.
std::string after(const std::string& bytes, const std::string& tag, int skip = 1) {
  const std::vector<std::string> lines = linesOf(bytes);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == tag) return lines.at(static_cast<std::size_t>(static_cast<long>(i) + skip));
  return "<no " + tag + ">";
}

int valueCount(const std::string& line) { return static_cast<int>(kw::SplitStr(line, " ", false).size()); }

TEST(Blocks, ValuesLineForm) {
  const float v[] = {1, 0.5f, 2};
  EXPECT_EQ(valuesLine(v, 3), "1 0.5 2 ");
  const float r[] = {0.0123456789f};
  EXPECT_EQ(valuesLine(r, 1), "0.01234568 ");
}

TEST(Blocks, StartBlockOnlyBeforeTheDemographyIsSetUp) {
  Rig rig;
  rig.load(false);
  const std::string f = rig.save();
  EXPECT_EQ(after(f, "DEMOG:"), "#FALSE#");
  EXPECT_EQ(after(f, "CURRENTFILESMALEFEMALE:"), sampleMale());
  EXPECT_EQ(after(f, "AxMale:"), "5 5 4 4 3 3 2 2 1 1 0 0 0 0 0 0 0 0 0 0 0 ");
  EXPECT_EQ(after(f, "FILEINFORMATION:", 5),
            "Locations: N.AMERICA/  Dates: During 01/01/1960 <= date .and. date <= 23/05/2000  ");
  ASSERT_TRUE(rig.open(f));
  EXPECT_EQ(rig.model().state().numAgeClasses, 21);
  EXPECT_FLOAT_EQ(rig.model().state().female.QxSmooth[0], 0.5f);   // rebuilt from px
  const std::string second = rig.save();
  EXPECT_EQ(second, f);
  // The growth rates are written in double precision and come back whole,
  // so that the unchanged project saves the same bytes again.
  std::vector<std::string> lines = linesOf(f);
  const auto info = std::find(lines.begin(), lines.end(), "FILEINFORMATION:");
  ASSERT_NE(info, lines.end());
  const std::string whole = " " + kw::ProjectFileWriter::doubleText(0.000648541375994682) + " ";
  ASSERT_NE(double(float(0.000648541375994682)), 0.000648541375994682);
  *(info - 8) = whole;
  std::string edited;
  for (const std::string& l : lines) edited += l + "\r\n";
  ASSERT_TRUE(rig.open(edited));
  EXPECT_EQ(rig.model().state().male.rActual, 0.000648541375994682);
  EXPECT_EQ(rig.save(), edited);
}

TEST(Blocks, SaveOpenSaveCyclesSettle) {
  Rig rig;
  rig.load();
  DemogModel& m = rig.model();
  m.smoothOnce(false);
  ASSERT_EQ(m.editAgeCount(4, 1, "6"), Edit::Accepted);
  m.ageStructure().unknownAgeFemales = 1.5f;
  m.ageDistChanged();
  ASSERT_EQ(m.planInput(PlanBox::txtLitSize, "2.5", PlanTrigger::Leave), Edit::Accepted);
  m.refreshMaleProjection();
  m.refreshFemaleProjection();
  ASSERT_EQ(m.editBirths(ProjectionTab::Female, 4, "5"), Edit::Accepted);
  m.state().mort30d = "12.5%, 3 of 24 ";
  const std::string first = rig.save();
  ASSERT_TRUE(rig.open(first));
  const std::string second = rig.save();
  ASSERT_TRUE(rig.open(second));
  const std::string third = rig.save();
  EXPECT_EQ(second, third);
  EXPECT_EQ(first, second);   // saved unchanged, the same bytes from the first save on
  EXPECT_EQ(linesOf(first).size(), linesOf(second).size());
  EXPECT_TRUE(rig.messages.shown.empty());

  const DemogState& s = m.state();
  EXPECT_EQ(s.mort30d, "12.5%, 3 of 24 ");
  EXPECT_EQ(s.female.timesSmoothed, 1);
  EXPECT_EQ(s.ages.AxMaleChange[3], 2.0f);
  EXPECT_FLOAT_EQ(s.male.NActual, 32.0f);
  EXPECT_FLOAT_EQ(s.female.NActual, 31.5f);
  EXPECT_EQ(rig.live.totalN, 64);   // 63.5, halves to even
  EXPECT_EQ(s.plan.txtLitSize, "2.5");   // the fraction is kept
  EXPECT_EQ(s.birthsMode, kEditedBirths);
  EXPECT_EQ(s.female.editedBirths[2], 5.0f);
  EXPECT_EQ(s.female.editedBirths.size(), 22u);
  EXPECT_EQ(s.female.Proj.size(), 22u);   // T + 1 values and the trailing 0
  EXPECT_EQ(after(first, "BBYF:").empty(), false);
  EXPECT_EQ(valueCount(after(first, "BBYF:")), 21);
  EXPECT_EQ(valueCount(after(first, "BIRTHSBYYEARMALE:")), 100);
}

// Opening derives the observed growth figures again from the saved life
// tables, whose values are cut to seven digits: the first save must already
// hold what that derivation gives, or an unchanged project saves other bytes.
TEST(Blocks, AnOpenedProjectSavedUnchangedKeepsItsBytes) {
  kwtest::TempDir dir;
  std::vector<std::string> growing;
  for (int k = 0; k < 12; ++k) growing.push_back(row(k, 3, 0.13, k >= 2 ? 0.37 : 0.0, 10, 10));
  const struct {
    const char* name;
    std::string female, male;
  } cases[] = {
      {"sample reports", sampleFemale(), sampleMale()},
      {"growing table", dir.write("f.prn", report("female", growing)), dir.write("m.prn", report("male", growing))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    ASSERT_TRUE(rig.model().demogInit(c.female, c.male));
    rig.model().demogInit1a();
    rig.ws.showDemography();
    const DemogState before = rig.model().state();
    const std::string first = rig.save();
    ASSERT_TRUE(rig.open(first));
    const DemogState& after = rig.model().state();
    for (bool isMale : {true, false}) {
      EXPECT_EQ(after.sex(isMale).rActual, before.sex(isMale).rActual) << isMale;
      EXPECT_EQ(after.sex(isMale).lambdaActual, before.sex(isMale).lambdaActual) << isMale;
      EXPECT_EQ(after.sex(isMale).TActual, before.sex(isMale).TActual) << isMale;
    }
    EXPECT_EQ(rig.save(), first);
    EXPECT_TRUE(rig.messages.shown.empty());
  }
}

// The block's texts (the report paths, the 30-day summary line, the
// report's header texts) come back whatever control byte they hold.
TEST(Blocks, TextsHoldingAnyControlByteReadBack) {
  for (int b = 0; b < 0x20; ++b) {
    SCOPED_TRACE(b);
    const std::string c(1, static_cast<char>(b));
    Rig rig;
    rig.load();
    DemogState& s = rig.model().state();
    const std::vector<std::string DemogState::*> texts = {
        &DemogState::currentMaleFile, &DemogState::currentFemaleFile, &DemogState::mort30d,
        &DemogState::dataExported,    &DemogState::dataCurrent,       &DemogState::compiledBy,
        &DemogState::scopeOfData,     &DemogState::filterConditions};
    for (auto t : texts) s.*t = c + "12.5%," + c + c + " 3 of 24" + c;
    const std::string first = rig.save();
    ASSERT_TRUE(rig.open(first));
    for (auto t : texts) EXPECT_EQ(rig.model().state().*t, c + "12.5%," + c + c + " 3 of 24" + c);
    EXPECT_EQ(rig.save(), first);
  }
}

TEST(Blocks, ASavedPlanComesBackAsSaved) {
  Rig rig;
  rig.load();
  DemogModel& m = rig.model();
  ASSERT_EQ(m.planInput(PlanBox::txtPlanNewPopSize, "200", PlanTrigger::Enter), Edit::Accepted);
  ASSERT_EQ(m.planInput(PlanBox::txtRatioMale, "60", PlanTrigger::Enter), Edit::Accepted);
  m.applyPlan(true);
  const PlanPanel saved = m.state().plan;
  const std::vector<float> births = m.state().male.plannedBirths;
  ASSERT_TRUE(rig.open(rig.save()));
  rig.ws.showDemography();
  const PlanPanel& p = m.state().plan;
  EXPECT_FLOAT_EQ(p.planNewPopSize, 200.0f);
  EXPECT_FLOAT_EQ(p.planLambda, saved.planLambda);
  EXPECT_EQ(p.planYears, saved.planYears);
  EXPECT_EQ(p.txtRatioMale, "60");
  EXPECT_EQ(p.txtPlanNewPopSize, "200");
  EXPECT_TRUE(p.Check1);
  EXPECT_EQ(m.state().birthsMode, kPlannedBirths);
  EXPECT_EQ(after(rig.save(), "BBYM:"), "<no BBYM:>");
  for (std::size_t j = 0; j < 100; ++j) EXPECT_NEAR(m.state().male.plannedBirths[j], births[j], 1e-3) << j;
}

TEST(Blocks, SeriesAreWrittenWholeAfterOneTabWidened) {
  Rig rig;
  rig.load();
  DemogModel& m = rig.model();
  ASSERT_EQ(m.editBirths(ProjectionTab::Male, 3, "4"), Edit::Accepted);   // edited for 20 years
  ASSERT_EQ(m.changeNumYears(ProjectionTab::Male, "30", false), Edit::Accepted);
  EXPECT_EQ(m.state().female.Proj.size(), 21u);
  const std::string f = rig.save();
  for (const char* tag : {"PROJMALE:", "PROJSTABLEMALE:", "PROJFEMALE:", "PROJSTABLEFEMALE:", "BBYM:", "BBYF:"})
    EXPECT_EQ(valueCount(after(f, tag)), 31) << tag;
  // Past the edited entries the births are the model's, as the projection has them.
  const std::vector<std::string> bbym = kw::SplitStr(after(f, "BBYM:"), " ", false);
  EXPECT_EQ(bbym[1], "4");
  EXPECT_EQ(bbym[29], kw::ProjectFileWriter::singleText(m.projMatrix(true)[0][30]));
  ASSERT_TRUE(rig.open(f));
  const std::string second = rig.save();
  ASSERT_TRUE(rig.open(second));
  EXPECT_EQ(rig.save(), second);
}

// The pairing and removal screens change the age distribution through the
// genetics link, with the demography window closed. The projections and the
// plan start from those ages: the file must hold what showing the opened
// project works out again. (Figures read back at seven digits can move in
// their last digit when worked out again; a stale series moves by animals.)
TEST(Blocks, AgesChangedThroughTheLinkSaveTheProjectionsAndPlanTheyGive) {
  struct Change {
    const char* name;
    std::function<void(genetics::AgeStructure&)> apply;
    bool editedBirthsFirst;
  };
  const Change changes[] = {
      {"offspring of the session into class 0",
       [](genetics::AgeStructure& a) { a.AxMale[0] += 1.5f; a.AxFemale[0] += 1.5f; }, false},
      {"a removal of an adult male", [](genetics::AgeStructure& a) { a.AxMale[3] -= 1; }, false},
      {"an animal of unknown age", [](genetics::AgeStructure& a) { a.unknownAgeFemales += 1; }, false},
      {"offspring after births were edited", [](genetics::AgeStructure& a) { a.AxFemale[0] += 2; }, true},
  };
  auto series = [](const std::string& file, const char* tag) {
    std::vector<float> v;
    for (const std::string& t : kw::SplitStr(after(file, tag), " ", false)) v.push_back(kw::ToSingle(t));
    return v;
  };
  auto expectClose = [](const std::vector<float>& a, const std::vector<float>& b, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-4 * (1 + std::fabs(b[i]))) << what << " " << i;
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.load();
    DemogModel& m = rig.model();
    if (c.editedBirthsFirst) {
      ASSERT_EQ(m.editBirths(ProjectionTab::Female, 4, "5"), Edit::Accepted);
    }
    genetics::DemographyLink& link = m;
    c.apply(link.ageStructure());
    link.ageDistChanged();
    const std::vector<float> shownTotal = m.view(ProjectionTab::Total).actual;
    const std::string births = rig.live.labels[kw::OverviewLabel::lblBirthsNeeded].caption;
    const std::string first = rig.save();
    ASSERT_TRUE(rig.open(first));
    rig.ws.showDemography();
    expectClose(m.view(ProjectionTab::Total).actual, shownTotal, "the total tab");
    EXPECT_EQ(rig.live.labels[kw::OverviewLabel::lblBirthsNeeded].caption, births);
    const std::string second = rig.save();
    for (const char* tag : {"PROJMALE:", "PROJSTABLEMALE:", "PROJFEMALE:", "PROJSTABLEFEMALE:",
                            "BIRTHSBYYEARMALE:", "BIRTHSBYYEARFEMALE:"})
      expectClose(series(second, tag), series(first, tag), tag);
    EXPECT_TRUE(rig.messages.shown.empty());
  }
}

// The projections, their stable-growth series and the stable ages are
// worked out from life tables that the file holds to seven digits. A
// project opened and shown, its tabs chosen, and saved with nothing changed
// must save the figures it was opened with, not the same figures moved in
// their last digit.
TEST(Blocks, AProjectOpenedShownAndSavedUnchangedKeepsItsFigures) {
  const struct {
    const char* name;
    std::function<void(DemogModel&)> before;
  } projects[] = {
      {"as the reports gave it", [](DemogModel&) {}},
      {"a smoothed model table and changed ages",
       [](DemogModel& m) {
         m.smoothOnce(false);
         m.smoothOnce(true);
         ASSERT_EQ(m.editAgeCount(4, 1, "6"), Edit::Accepted);
       }},
      {"births typed into a projection",
       [](DemogModel& m) { ASSERT_EQ(m.editBirths(ProjectionTab::Female, 4, "5"), Edit::Accepted); }},
      {"a plan applied",
       [](DemogModel& m) {
         ASSERT_EQ(m.planInput(PlanBox::txtPlanNewPopSize, "200", PlanTrigger::Enter), Edit::Accepted);
         m.applyPlan(true);
       }},
  };
  // What the keeper looks at between opening and saving, as the window's
  // tabs drive the model.
  const struct {
    const char* name;
    std::function<void(Rig&)> show;
  } windows[] = {
      {"nothing", [](Rig&) {}},
      {"the demography window", [](Rig& r) { r.ws.showDemography(); }},
      {"every tab of the demography window",
       [](Rig& r) {
         r.ws.showDemography();
         DemogModel& m = r.model();
         m.refreshAgeDist();
         m.refreshMaleProjection();
         m.refreshFemaleProjection();
         m.refreshTotalProjection();
         if (m.state().planImposed) m.refreshPlanView();
       }},
      {"the window shown twice", [](Rig& r) {
         r.ws.showDemography();
         r.model().refreshTotalProjection();
         r.ws.showDemography();
         r.model().refreshAgeDist();
       }},
  };
  for (const auto& p : projects) {
    Rig rig;
    rig.load();
    p.before(rig.model());
    const std::string saved = rig.save();
    for (const auto& w : windows) {
      SCOPED_TRACE(std::string(p.name) + ", showing " + w.name);
      ASSERT_TRUE(rig.open(saved));
      w.show(rig);
      const std::string again = rig.save();
      for (const char* tag : {"STABLEAGEMALE:", "STABLEAGEFEMALE:", "PROJMALE:", "PROJSTABLEMALE:", "PROJFEMALE:",
                              "PROJSTABLEFEMALE:", "BIRTHSBYYEARMALE:", "BIRTHSBYYEARFEMALE:", "BBYM:", "BBYF:"})
        EXPECT_EQ(after(again, tag), after(saved, tag)) << tag;
      EXPECT_EQ(again, saved);
      // The window shows the figures it saves.
      const DemogState& s = rig.model().state();
      if (s.male.projEdited && !rig.model().view(ProjectionTab::Male).actual.empty()) {
        EXPECT_EQ(rig.model().view(ProjectionTab::Male).actual, s.male.Proj);
      }
    }
    EXPECT_TRUE(rig.messages.shown.empty());
  }
}

// The stored figures last only while what feeds them is as it was read: a
// change after opening works out again the figures it feeds, from the
// current inputs, and leaves the others as stored.
TEST(Blocks, AChangeAfterOpeningWorksTheFiguresItFeedsOutAgain) {
  const struct {
    const char* name;
    std::function<void(DemogModel&)> change;
    bool stableAges, projections, plan;
  } changes[] = {
      {"an age count edited", [](DemogModel& m) { ASSERT_EQ(m.editAgeCount(2, 3, "9"), Edit::Accepted); }, true,
       true, true},
      {"the model tables smoothed", [](DemogModel& m) { m.smoothOnce(true); m.smoothOnce(false); }, true, true,
       true},
      {"the years widened",
       [](DemogModel& m) { ASSERT_EQ(m.changeNumYears(ProjectionTab::Total, "25", false), Edit::Accepted); }, false,
       true, false},
      {"a new target for the applied plan",
       [](DemogModel& m) {
         ASSERT_EQ(m.planInput(PlanBox::txtPlanNewPopSize, "150", PlanTrigger::Enter), Edit::Accepted);
       },
       false, true, true},
  };
  Rig first;
  first.load();
  ASSERT_EQ(first.model().planInput(PlanBox::txtPlanNewPopSize, "200", PlanTrigger::Enter), Edit::Accepted);
  first.model().applyPlan(true);
  const std::string saved = first.save();
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    Rig rig;
    ASSERT_TRUE(rig.open(saved));
    rig.ws.showDemography();
    DemogModel& m = rig.model();
    const DemogState read = m.state();
    c.change(m);
    m.refreshAgeDist();
    m.refreshMaleProjection();
    m.refreshFemaleProjection();
    m.refreshTotalProjection();
    m.refreshPlanView();
    const DemogState& s = m.state();
    const int n = s.numAgeClasses, T = s.numYears;
    for (bool isMale : {true, false}) {
      SCOPED_TRACE(isMale ? "males" : "females");
      const SexState& x = s.sex(isMale);
      const SexState& r = read.sex(isMale);
      EXPECT_EQ(x.StableAge,
                c.stableAges ? asSaved(stableAgeDist(x.LxSmooth, s.Ax(isMale), x.rSmooth, n), n) : r.StableAge);
      // The series are kept as the file holds them.
      auto saved = [](std::vector<float> v) {
        keepAsSaved(v);
        return v;
      };
      EXPECT_EQ(x.ProjStable, c.projections ? saved(stableProjection(x.NActual, x.rSmooth, T)) : r.ProjStable);
      EXPECT_EQ(x.Proj, c.projections ? saved(projectionTotals(m.projMatrix(isMale), n, T)) : r.Proj);
      if (c.plan) {
        EXPECT_NE(x.plannedBirths, r.plannedBirths);
      } else {
        EXPECT_EQ(x.plannedBirths, r.plannedBirths);
      }
    }
    EXPECT_TRUE(rig.messages.shown.empty());
  }
}

TEST(Blocks, DamagedBlocksAreRefusedAndTheOpenProjectStays) {
  Rig rig;
  rig.load();
  const std::string good = rig.save();
  const std::vector<std::string> lines = linesOf(good);
  auto replaced = [&](const std::string& tag, int skip, const std::string& with) {
    std::vector<std::string> l = lines;
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l[i] == tag) {
        l[i + static_cast<std::size_t>(skip)] = with;
        break;
      }
    std::string s;
    for (const auto& x : l) s += x + "\r\n";
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"cut inside the start block", good.substr(0, good.find("MXSMOOTHMALE:"))},
      {"cut inside the DEMOG block", good.substr(0, good.find("PROJFEMALE:"))},
      {"no age classes", replaced("CURRENTFILESMALEFEMALE:", 3, " 0 ")},
      {"too many age classes", replaced("CURRENTFILESMALEFEMALE:", 3, " 201 ")},
      {"a short values line", replaced("LXSMOOTHMALE:", 1, "1 0.5 ")},
      {"a value that is no number", replaced("AxMale:", 1, "5 5 4 x 3 3 2 2 1 1 0 0 0 0 0 0 0 0 0 0 0 ")},
      {"a slipped tag", replaced("VXMALE:", 0, "VXFEMALE:")},
      {"too many years", replaced("STABLEAGEFEMALE:", 2, " 51 ")},
  };
  for (const Case& c : cases) {
    Rig other;
    other.load();
    other.model().state().ages.AxMale[0] = 7;
    EXPECT_FALSE(other.open(c.bytes)) << c.what;
    EXPECT_EQ(other.model().state().ages.AxMale[0], 7.0f) << c.what;
    EXPECT_EQ(other.model().state().numAgeClasses, 21) << c.what;
  }
}

// A value no demography can hold is refused with the block, naming the line
// and the value: a lambda of -32768 showed "-nan" on the overview and was
// saved again, a negative Qx changed the growth figures.
TEST(Blocks, ValuesOutsideTheirRangesRefuseTheBlockNamingLineAndValue) {
  Rig rig;
  rig.load();
  const std::vector<std::string> lines = linesOf(rig.save());
  struct Case {
    const char* what;
    const char* tag;
    int skip;
    std::string with;
    const char* expected;
  };
  const std::string qx = "-0.9 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 1 1 1 1 1 1 1 1 1 1 1 ";
  const std::string tooMany = "0.5 1.5 0.9 0.9 0.9 0.9 0.9 0.9 0.9 0.9 0 0 0 0 0 0 0 0 0 0 0 ";
  const std::string negative = "0 0 0 -0.5 0.5 0.5 0.5 0.5 0.5 0.5 0 0 0 0 0 0 0 0 0 0 0 ";
  const Case cases[] = {
      {"observed qx", "QXACTUALMALE:", 1, qx, "the demography block's QXACTUALMALE holds -0.9, which must lie between 0 and 1"},
      {"observed px", "PXACTUALFEMALE:", 1, tooMany, "PXACTUALFEMALE holds 1.5, which must lie between 0 and 1"},
      {"observed lx", "LXACTUALMALE:", 1, tooMany, "LXACTUALMALE holds 1.5"},
      {"observed mx", "MXACTUALFEMALE:", 1, negative, "MXACTUALFEMALE holds -0.5, which must be 0 or more"},
      {"a sample size", "SAMPLEMXACTUALMALE:", 1, negative, "SAMPLEMXACTUALMALE holds -0.5"},
      {"a smoothing count", "VXFEMALE:", 2, " -1 ", "smoothing count holds -1, which must be 0 or more"},
      {"observed lambda", "FILEINFORMATION:", -4, "-32768 ", "observed male lambda holds -32768, which must be 0 or more"},
      {"model lambda", "EXFEMALE:", 3, "-0.5 ", "model female lambda holds -0.5"},
      {"animals of unknown age", "GENES:", -2, "-3 ", "count of males of unknown age holds -3"},
      // The plan takes back only what its boxes take.
      {"plan current size", "BIRTHSBYYEARMALE:", -6, "-1 ", "current size of the plan holds -1, which must be 0 or more"},
      {"plan target", "BIRTHSBYYEARMALE:", -5, "-0.5 ", "target size of the plan holds -0.5"},
      {"plan growth rate", "BIRTHSBYYEARMALE:", -4, "-0.25 ", "growth rate of the plan holds -0.25"},
      {"plan years", "BIRTHSBYYEARMALE:", -3, "-2 ", "years of the plan holds -2, which must lie between 0 and 32767"},
      {"male share of births", "BIRTHSBYYEARMALE:", -2, "1.5 ", "male share of the births holds 1.5"},
      {"female share of births", "BIRTHSBYYEARMALE:", -1, "-0.5 ", "female share of the births holds -0.5, which must lie between 0 and 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> l = lines;
    std::size_t at = 0;
    while (at < l.size() && l[at] != c.tag) ++at;
    ASSERT_LT(at, l.size());
    at = static_cast<std::size_t>(static_cast<long>(at) + c.skip);
    l[at] = c.with;
    std::string bytes;
    for (const auto& x : l) bytes += x + "\r\n";
    Rig other;
    other.load();
    other.model().state().ages.AxMale[0] = 7;
    kw::Project staged;
    other.ws.beginRead();
    try {
      kw::ProjectFileReader r(bytes);
      kw::readProjectFile(r, staged, other.workspaces);
      ADD_FAILURE() << "opened";
    } catch (const kw::ProjectFileError& e) {
      other.ws.discardRead();
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_EQ(e.line(), static_cast<int>(at) + 1);
    }
    EXPECT_EQ(other.model().state().ages.AxMale[0], 7.0f);
  }
}

// Earlier builds saved the probability that a pair breeds even when its box
// had refused it (0 for a text that was no number): such a project opens,
// and the refused value is neither shown nor used; the box takes its default.
TEST(Blocks, AProbabilityTheBoxRefusedOpensAsTheDefault) {
  for (const char* saved : {" -0.5 ", " 1.5 ", " 0 "}) {
    SCOPED_TRACE(saved);
    Rig rig;
    rig.load();
    ASSERT_EQ(rig.model().planInput(PlanBox::txtProbPairBreeds, "0.25", PlanTrigger::Leave), Edit::Accepted);
    std::vector<std::string> l = linesOf(rig.save());
    std::size_t at = 0;
    while (at < l.size() && l[at] != "BIRTHSBYYEARFEMALE:") ++at;
    ASSERT_LT(at + 3, l.size());
    ASSERT_EQ(l[at + 3], " 0.25 ");
    l[at + 3] = saved;
    std::string bytes;
    for (const auto& x : l) bytes += x + "\r\n";
    ASSERT_TRUE(rig.open(bytes));
    rig.ws.showDemography();
    const PlanPanel& p = rig.model().state().plan;
    EXPECT_EQ(p.txtProbPairBreeds, "0.5");
    EXPECT_EQ(p.txtPairsNeeded, fixed(2 * kw::ToSingle(p.txtBirthdsNeeded), 1));
    EXPECT_EQ(after(rig.save(), "BIRTHSBYYEARFEMALE:", 3), " 0.5 ");
  }
}

// The model tables take any number the keeper types, and a culled animal
// leaves its age class even when the class was edited to 0: such a project
// is saved and opened again as it was.
TEST(Blocks, ModelTablesAndAgeCountsOutsideTheObservedRangesComeBack) {
  Rig rig;
  rig.load();
  DemogModel& m = rig.model();
  ASSERT_EQ(m.editModelTable(true, 3, 2, "1.5"), Edit::Accepted);
  ASSERT_EQ(m.editModelTable(false, 4, 4, "-0.25"), Edit::Accepted);
  ASSERT_EQ(m.editAgeCount(2, 1, "0"), Edit::Accepted);
  m.ageStructure().AxMale[1] -= 1;
  m.ageStructure().AxMaleChange[1] -= 1;
  m.ageDistChanged();
  const std::string first = rig.save();
  ASSERT_TRUE(rig.open(first));
  EXPECT_EQ(m.state().male.PxSmooth[2], 1.5f);
  EXPECT_EQ(m.state().female.MxSmooth[3], -0.25f);
  EXPECT_EQ(m.state().ages.AxMale[1], -1.0f);
  EXPECT_EQ(rig.save(), first);
}

namespace {

std::string digits(double v) { return textio::format("%.9g", v); }

// Every value of both blocks that a keeper can enter, and every figure the
// window shows from them, to the last digit.
std::string fingerprint(DemogModel& m) {
  const DemogState& s = m.state();
  const PlanPanel& p = s.plan;
  std::string f = "years " + std::to_string(s.numYears) + " mode " + std::to_string(s.birthsMode) + "|plan ";
  for (double v : {double(p.planPopSize), double(p.planNewPopSize), double(p.planLambda), double(p.planYears),
                   double(p.birthRatioMale), double(p.birthRatioFemale), double(kw::ToSingle(p.txtLitSize)),
                   double(kw::ToSingle(p.txtProbPairBreeds)), double(kw::ToSingle(p.txtRatioMale)),
                   double(kw::ToSingle(p.txtRatioFemale))})
    f += digits(v) + " ";
  f += p.txtPlanPopSize + " " + p.txtPlanYears + " " + p.txtBirthdsNeeded + " " + p.txtPairsNeeded + " " +
       (p.lblDefaultValuesOnly ? "note" : "no note") + "|";
  for (float v : p.births) f += digits(v) + " ";
  for (const std::string& t : p.pairs) f += t + " ";
  for (bool isMale : {true, false}) {
    const SexState& x = s.sex(isMale);
    f += "|sex ";
    for (const Table* t : {&x.PxSmooth, &x.MxSmooth, &s.Ax(isMale)})
      for (int k = 0; k < s.numAgeClasses; ++k) f += digits(t->at(std::size_t(k))) + " ";
    for (float v : x.plannedBirths) f += digits(v) + " ";
    for (float v : x.editedBirths) f += digits(v) + " ";
    const EstimateLabels e = m.modelLabels(isMale);
    f += e.r + " " + e.lambda + " " + e.T + " " + e.N + " " + e.N20;
  }
  for (ProjectionTab tab : {ProjectionTab::Male, ProjectionTab::Female, ProjectionTab::Total}) {
    f += "|view ";
    for (float v : m.view(tab).actual) f += digits(v) + " ";
  }
  return f;
}

}  // namespace

// Each value a keeper can enter into the demography window, at and just
// beyond the window's own checks, and empty boxes: entered through the
// window's check, saved through the writer and opened again, it comes back
// equal with every figure it gives; or it is refused at entry, and then it
// is not kept, not used and not saved.
TEST(Blocks, EveryValueEnteredReopensEqualOrIsRefusedAtEntry) {
  using Enter = std::function<Edit(DemogModel&)>;
  auto plan = [](PlanBox box, const char* text) -> Enter {
    return [box, text](DemogModel& m) { return m.planInput(box, text, PlanTrigger::Enter); };
  };
  auto table = [](int column, const char* text) -> Enter {
    return [column, text](DemogModel& m) { return m.editModelTable(false, 3, column, text); };
  };
  auto age = [](const char* text) -> Enter { return [text](DemogModel& m) { return m.editAgeCount(3, 3, text); }; };
  auto births = [](const char* text) -> Enter {
    return [text](DemogModel& m) { return m.editBirths(ProjectionTab::Male, 4, text); };
  };
  auto years = [](const char* text) -> Enter {
    return [text](DemogModel& m) { return m.changeNumYears(ProjectionTab::Total, text, false); };
  };
  constexpr Edit A = Edit::Accepted, R = Edit::Refused, C = Edit::Cancelled;
  const struct {
    const char* name;
    Enter enter;
    Edit outcome;
  } cases[] = {
      // The demography block: the plan's boxes.
      {"current size 1", plan(PlanBox::txtPlanPopSize, "1"), A},
      {"current size 100.5", plan(PlanBox::txtPlanPopSize, "100.5"), A},
      {"current size 0", plan(PlanBox::txtPlanPopSize, "0"), R},
      {"current size -1", plan(PlanBox::txtPlanPopSize, "-1"), R},
      {"current size empty", plan(PlanBox::txtPlanPopSize, ""), C},
      {"current size 1e39", plan(PlanBox::txtPlanPopSize, "1e39"), R},
      {"target 0", plan(PlanBox::txtPlanNewPopSize, "0"), A},
      {"target 170.5", plan(PlanBox::txtPlanNewPopSize, "170.5"), A},
      {"target 1e30", plan(PlanBox::txtPlanNewPopSize, "1e30"), A},
      {"target -0.5", plan(PlanBox::txtPlanNewPopSize, "-0.5"), R},
      {"target 1e39", plan(PlanBox::txtPlanNewPopSize, "1e39"), R},
      {"growth 0", plan(PlanBox::txtPlanGrowthRate, "0"), A},
      {"growth 1.0190617", plan(PlanBox::txtPlanGrowthRate, "1.0190617"), A},
      {"growth 1.23456789", plan(PlanBox::txtPlanGrowthRate, "1.23456789"), A},
      {"growth -1e-7", plan(PlanBox::txtPlanGrowthRate, "-1e-7"), R},
      {"growth 1e39", plan(PlanBox::txtPlanGrowthRate, "1e39"), R},
      {"years 1", plan(PlanBox::txtPlanYears, "3"), A},
      {"years 32767", plan(PlanBox::txtPlanYears, "32767"), A},
      {"years 2.5", plan(PlanBox::txtPlanYears, "2.5"), A},
      {"years 32768", plan(PlanBox::txtPlanYears, "32768"), R},
      {"years 0.5", plan(PlanBox::txtPlanYears, "0.5"), R},
      {"years 0", plan(PlanBox::txtPlanYears, "0"), R},
      {"male ratio 0", plan(PlanBox::txtRatioMale, "0"), A},
      {"male ratio 100", plan(PlanBox::txtRatioMale, "100"), A},
      {"male ratio 33.3333333", plan(PlanBox::txtRatioMale, "33.3333333"), A},
      {"male ratio 100.1", plan(PlanBox::txtRatioMale, "100.1"), R},
      {"female ratio -0.1", plan(PlanBox::txtRatioFemale, "-0.1"), R},
      {"female ratio 62.5", plan(PlanBox::txtRatioFemale, "62.5"), A},
      {"litter 0", plan(PlanBox::txtLitSize, "0"), A},
      {"litter 2.5", plan(PlanBox::txtLitSize, "2.5"), A},
      {"litter 1.23456789", plan(PlanBox::txtLitSize, "1.23456789"), A},
      {"litter 1e39", plan(PlanBox::txtLitSize, "1e39"), R},
      {"litter empty", plan(PlanBox::txtLitSize, ""), C},
      {"probability 1", plan(PlanBox::txtProbPairBreeds, "1"), A},
      {"probability 0.123456789", plan(PlanBox::txtProbPairBreeds, "0.123456789"), A},
      {"probability 0", plan(PlanBox::txtProbPairBreeds, "0"), R},
      {"probability 1.0000001", plan(PlanBox::txtProbPairBreeds, "1.0000001"), R},
      {"probability -0.5", plan(PlanBox::txtProbPairBreeds, "-0.5"), R},
      {"probability 1e-40", plan(PlanBox::txtProbPairBreeds, "1e-40"), R},
      {"births needed 12.3", plan(PlanBox::txtBirthdsNeeded, "12.3"), A},
      {"births needed 1e39", plan(PlanBox::txtBirthdsNeeded, "1e39"), R},
      // The demography block: years, births edited, the plan applied.
      {"projected years 1", years("1"), A},
      {"projected years 50", years("50"), A},
      {"projected years 7.9", years("7.9"), A},
      {"projected years 51", years("51"), R},
      {"projected years 0", years("0"), R},
      {"projected years 3O", years("3O"), R},
      {"births -5", births("-5"), A},
      {"births 2.5", births("2.5"), A},
      {"births 1e39", births("1e39"), R},
      {"births empty", births(""), C},
      {"plan applied", [](DemogModel& m) { m.applyPlan(true); return A; }, A},
      // The demography input block: the model life table and the ages.
      {"model mx 0", table(4, "0"), A},
      {"model mx -0.25", table(4, "-0.25"), A},
      {"model mx 2.5", table(4, "2.5"), A},
      {"model mx 1e30", table(4, "1e30"), R},
      {"model mx 1e39", table(4, "1e39"), R},
      {"model qx 1.5", table(1, "1.5"), A},
      {"model px 0.123456789", table(2, "0.123456789"), A},
      {"model px 1e39", table(2, "1e39"), R},
      {"model qx not a number", table(1, "abc"), C},
      {"age count 0", age("0"), A},
      {"age count 2.5", age("2.5"), A},
      {"age count 1e6", age("1e6"), A},
      {"age count -1", age("-1"), R},
      {"age count 1e39", age("1e39"), R},
      {"age count empty", age(""), C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.load();
    DemogModel& m = rig.model();
    const std::string before = rig.save();
    const std::string shownBefore = fingerprint(m);
    rig.messages.shown.clear();
    ASSERT_EQ(c.enter(m), c.outcome);
    EXPECT_TRUE(m.figuresFinite());
    if (c.outcome != A) {
      // The note "These are default values only" goes once either of its
      // boxes was used, whatever was typed; nothing else may change.
      m.state().plan.lblDefaultValuesOnly = true;
      EXPECT_EQ(fingerprint(m), shownBefore) << "nothing refused is kept or used";
      EXPECT_EQ(rig.save(), before) << "nothing refused is saved";
      EXPECT_EQ(rig.messages.shown.size(), c.outcome == R ? 1u : 0u);
      continue;
    }
    // Every tab as the keeper sees it when choosing it.
    m.refreshMaleProjection();
    m.refreshFemaleProjection();
    m.refreshTotalProjection();
    const std::string shown = fingerprint(m);
    const std::string first = rig.save();
    ASSERT_TRUE(rig.open(first));
    rig.ws.showDemography();
    EXPECT_EQ(fingerprint(m), shown);
    EXPECT_EQ(rig.save(), first);
  }
}

TEST(Blocks, ClosingForgetsTheDemography) {
  Rig rig;
  rig.load();
  rig.ws.close();
  EXPECT_EQ(rig.model().state().numAgeClasses, 0);
  EXPECT_EQ(rig.model().state().plan.txtLitSize, "NOT SET");
}

}  // namespace
