// Reproductive planning: the births of the plan and the rules of its inputs.
#include <gtest/gtest.h>

#include <cmath>

#include "demogtest.h"
#include "demography/Planning.h"

using namespace demography;
using namespace demogtest;

namespace {

// Converts an int counter to the unsigned index type used by the tables.
std::size_t at(int x) { return static_cast<std::size_t>(x); }

// A three-class life table shared by both sexes, with lx of 1, 0.5 and 0.25. Males number 10 and 6
// in the first two classes; females number 8 in class 0 and 4 in class 2.
struct Tables {
  Table lxM{}, lxF{}, axM{}, axF{};
  int n = 3;
  Tables() {
    const float l[] = {1, 0.5f, 0.25f};
    for (int x = 0; x < 3; ++x) lxM[at(x)] = lxF[at(x)] = l[x];
    axM[0] = 10;
    axM[1] = 6;
    axF[0] = 8;
    axF[2] = 4;
  }
  // The PlanInputs holds pointers into this Tables object, so the object must outlive the
  // planBirths call that reads them. Litter size is 1 and the chance a pair breeds is 0.5, so the
  // pairs are twice the births.
  PlanInputs in(float from, float to, float lambda) const {
    PlanInputs p;
    p.planPopSize = from;
    p.planNewPopSize = to;
    p.planLambda = lambda;
    p.lxMale = &lxM;
    p.lxFemale = &lxF;
    p.AxMale = &axM;
    p.AxFemale = &axF;
    p.n = n;
    p.litterSize = 1;
    p.probPairBreeds = 0.5f;
    return p;
  }
};

TEST(Planning, SteadySizeReplacesTheDeaths) {
  Tables t;
  const PlanResult r = planBirths(t.in(100, 100, 1.0f));
  ASSERT_TRUE(r.ok);
  // The counts are copied into vectors of four entries, one more than the three classes, which
  // deathsNextYear reads.
  std::vector<float> nm(4, 0.0f), nf(4, 0.0f);
  for (int x = 0; x < 3; ++x) {
    nm[at(x)] = t.axM[at(x)];
    nf[at(x)] = t.axF[at(x)];
  }
  // The first-year midpoint survivorship is (1 + 0.5) / 2 = 0.75. Each sex's deaths next year
  // divided by it gives the births that keep the size at 100.
  const float L0 = 0.75f;
  const float first = deathsNextYear(t.lxF, nf, 3) / L0 + deathsNextYear(t.lxM, nm, 3) / L0;
  EXPECT_FLOAT_EQ(r.births[0], first);
  // The pairs are the births divided by (litter 1 × 0.5), shown to one decimal.
  EXPECT_EQ(r.pairs[0], fixed(2 * first, 1));   // litter 1, probability 0.5
  for (float s : r.sizes) EXPECT_EQ(s, 100.0f);
  // The planned male births hold 102 entries; entry 100 is zero and entry 0 is half the first
  // year's births under the default ratio.
  EXPECT_EQ(r.plannedBirthsMale.size(), 102u);
  EXPECT_EQ(r.plannedBirthsMale[100], 0.0f);
  EXPECT_FLOAT_EQ(r.plannedBirthsMale[0], first * 0.5f);
}

TEST(Planning, SizePathGrowsOrShrinksToTheTarget) {
  Tables t;
  // At 1.1 the size goes 100, 110, 121, and the next step of 133.1 is held at the target of 130.
  // Going down at 0.9, the step of 72.9 is held at 80.
  const PlanResult up = planBirths(t.in(100, 130, 1.1f));
  EXPECT_FLOAT_EQ(up.sizes[1], 110.0f);
  EXPECT_FLOAT_EQ(up.sizes[2], 121.0f);
  EXPECT_FLOAT_EQ(up.sizes[3], 130.0f);
  EXPECT_FLOAT_EQ(up.sizes[100], 130.0f);
  const PlanResult down = planBirths(t.in(100, 80, 0.9f));
  EXPECT_FLOAT_EQ(down.sizes[1], 90.0f);
  EXPECT_FLOAT_EQ(down.sizes[2], 81.0f);
  EXPECT_FLOAT_EQ(down.sizes[3], 80.0f);
  // Halving in one year needs more than the deaths, so the births come out negative: animals to
  // remove.
  const PlanResult halving = planBirths(t.in(100, 50, 0.5f));
  EXPECT_LT(halving.births[0], 0.0f);   // animals to remove
  PlanInputs ratio = t.in(100, 100, 1.0f);
  // A male ratio of 0.6 gives males 0.6 of each year's births and females the remaining 0.4.
  ratio.birthRatioMale = 0.6f;
  const PlanResult r = planBirths(ratio);
  EXPECT_FLOAT_EQ(r.plannedBirthsMale[5], r.births[5] * 0.6f);
  EXPECT_FLOAT_EQ(r.plannedBirthsFemale[5], r.births[5] * (1 - 0.6f));
}

// The keeper reads the pairs beside the births the grid shows, to one
// decimal: 12.34 births of a litter of 1 at 0.5 are 24.6 pairs, not 24.7.
TEST(Planning, PairsAreWorkedFromTheBirthsAsTheGridShowsThem) {
  Tables t;
  // Growth of 1.013 from 100 toward 150 gives fractional births that round differently from their
  // doubles.
  const PlanResult r = planBirths(t.in(100, 150, 1.013f));
  ASSERT_TRUE(r.ok);
  int differs = 0;
  for (int j = 0; j < kPlanYears; ++j) {
    const std::string shown = fixed(r.births[at(j)], 1);
    // The pairs are worked from the births shown to one decimal, not from the unrounded births.
    EXPECT_EQ(r.pairs[at(j)], fixed(2.0f * std::stof(shown), 1)) << j;
    if (fixed(2.0f * r.births[at(j)], 1) != r.pairs[at(j)]) ++differs;
  }
  // The case matters in this plan: some years' unrounded births give other pairs.
  EXPECT_GT(differs, 0);
}

TEST(Planning, NoDivisionByAZeroSurvivalOrLitter) {
  Tables t;
  // With lx(0) and lx(1) both zero the first-year survivorship is 0, so the plan is refused
  // instead of dividing by it.
  t.lxF[0] = 0;
  t.lxF[1] = 0;
  const PlanResult r = planBirths(t.in(100, 100, 1.0f));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, kPlanSurvivalMessage);
  // A litter size of 0 shows "---". Five births with a litter of 2 at 0.5 give 5 / (2 × 0.5) = 5.0
  // pairs.
  EXPECT_EQ(pairsText(5, 0, 0.5f), "---");
  EXPECT_EQ(pairsText(5, 2, 0.5f), "5.0");
}

// The planning panel over the sample reports (30 males and 30 females).
struct Panel : Loaded {
  // p() gives the plan panel, and enter() types into a box, by pressing Enter unless told
  // otherwise.
  PlanPanel& p() { return model.state().plan; }
  Edit enter(PlanBox box, const std::string& text, PlanTrigger how = PlanTrigger::Enter) {
    return model.planInput(box, text, how);
  }
};

TEST(Planning, DefaultsWithoutGoals) {
  Panel d;
  // Without goals, the plan starts from the current 60 animals over one year, with a litter of 1
  // and a probability of 0.5. The overview label shows the same births needed as the panel.
  EXPECT_TRUE(d.model.state().planImposed);
  EXPECT_FLOAT_EQ(d.p().planPopSize, 60.0f);
  EXPECT_EQ(d.p().planYears, 1);
  EXPECT_EQ(d.p().txtPlanGrowthRate, "1.0006");
  EXPECT_EQ(d.p().txtLitSize, "1");
  EXPECT_EQ(d.p().txtProbPairBreeds, "0.5");
  EXPECT_EQ(d.project.labels[kw::OverviewLabel::lblBirthsNeeded].caption, d.p().txtBirthdsNeeded);
  // 135 animals at a mean growth of 1.05 aim at 142 (141.75 rounded) in a year.
  d.model.state().male.lambdaSmooth = 1.05;
  d.model.state().female.lambdaSmooth = 1.05;
  d.model.state().male.NActual = 70;
  d.model.state().female.NActual = 65;
  // The defaults are recomputed from the mean of the two growth rates and the combined counts.
  d.model.setPlanDefaults();
  EXPECT_FLOAT_EQ(d.p().planNewPopSize, 142.0f);
  EXPECT_EQ(d.p().txtPlanNewPopSize, "142");
  EXPECT_EQ(d.p().planYears, 1);
}

TEST(Planning, DefaultsWithAGoal) {
  struct Case {
    float goal;
    double lambda;
    float target;
    float planLambda;
    int years;
  };
  // The years are ln(goal/60) / ln(λ), rounded: 7.36 gives 7 and 6.58 gives 7. A goal that the
  // growth moves away from is reached in one year instead: 121 at 0.9 keeps the size at 60 with λ
  // 1, and 30 at 1.1 takes λ = 30/60 = 0.5. A goal equal to the current size needs 0 years.
  const Case cases[] = {
      {121, 1.1, 121, 1.1f, 7},        // ln(121/60) / ln(1.1) = 7.36
      {121, 0.9, 60, 1.0f, 1},
      {30, 0.9, 30, 0.9f, 7},           // ln(0.5) / ln(0.9) = 6.58
      {30, 1.1, 30, 0.5f, 1},
      {60, 1.1, 60, 1.0f, 0},
  };
  for (const Case& c : cases) {
    Panel d;
    d.project.flags.goalsDone = true;
    // The goal comes from the goals screen through this callback, which is read only because
    // goalsDone is set.
    d.model.neighbours().goalsPopulationSize = [&] { return std::optional<float>(c.goal); };
    d.model.state().male.lambdaSmooth = d.model.state().female.lambdaSmooth = c.lambda;
    d.model.setPlanDefaults();
    EXPECT_FLOAT_EQ(d.p().planNewPopSize, c.target) << c.goal << " " << c.lambda;
    EXPECT_FLOAT_EQ(d.p().planLambda, c.planLambda) << c.goal << " " << c.lambda;
    EXPECT_EQ(d.p().planYears, c.years) << c.goal << " " << c.lambda;
  }
}

TEST(Planning, InputsDeriveGrowthAndTarget) {
  Panel d;
  EXPECT_EQ(d.enter(PlanBox::txtPlanYears, "2"), Edit::Accepted);
  EXPECT_EQ(d.enter(PlanBox::txtPlanPopSize, "100"), Edit::Accepted);
  // Going from 100 to 121 in 2 years gives growth √1.21 = 1.1. Growth of 1.2 then gives a target
  // of 100 × 1.2² = 144.
  EXPECT_EQ(d.enter(PlanBox::txtPlanNewPopSize, "121"), Edit::Accepted);
  EXPECT_EQ(d.p().txtPlanGrowthRate, "1.1");
  EXPECT_EQ(d.enter(PlanBox::txtPlanGrowthRate, "1.2"), Edit::Accepted);
  EXPECT_EQ(d.p().txtPlanNewPopSize, "144");
  EXPECT_NEAR(d.p().planNewPopSize, 144.0f, 1e-3);
  // Years are taken rounded, halves to even, and the box shows what was taken.
  EXPECT_EQ(d.enter(PlanBox::txtPlanYears, "3.5"), Edit::Accepted);
  EXPECT_EQ(d.p().planYears, 4);
  EXPECT_EQ(d.p().txtPlanYears, "4");
  EXPECT_EQ(d.enter(PlanBox::txtPlanYears, "2.5"), Edit::Accepted);
  EXPECT_EQ(d.p().planYears, 2);
  EXPECT_EQ(d.p().txtPlanYears, "2");
  // A growth rate of 0 is accepted and drives the target to 0.
  EXPECT_EQ(d.enter(PlanBox::txtPlanGrowthRate, "0"), Edit::Accepted);
  EXPECT_EQ(d.p().planNewPopSize, 0.0f);
  // The two sex ratios always add to 100: typing one rewrites the other, and the planned male
  // births follow the male share.
  EXPECT_EQ(d.enter(PlanBox::txtRatioMale, "60"), Edit::Accepted);
  EXPECT_EQ(d.p().txtRatioFemale, "40");
  EXPECT_FLOAT_EQ(d.model.state().male.plannedBirths[0], d.p().births[0] * 0.6f);
  EXPECT_EQ(d.enter(PlanBox::txtRatioFemale, "30"), Edit::Accepted);
  EXPECT_EQ(d.p().txtRatioMale, "70");
  EXPECT_FLOAT_EQ(d.model.state().male.plannedBirths[0], d.p().births[0] * 0.7f);
  EXPECT_EQ(d.enter(PlanBox::txtLitSize, "4", PlanTrigger::Leave), Edit::Accepted);
  EXPECT_EQ(d.enter(PlanBox::txtProbPairBreeds, "0.25"), Edit::Accepted);
  // A litter of 4 at 0.25 divides the births by 1, so the pairs text equals the births text.
  EXPECT_EQ(d.p().txtPairsNeeded, d.p().txtBirthdsNeeded);   // litter 4 at 0.25: pairs equal births
  EXPECT_FALSE(d.p().lblDefaultValuesOnly);
  EXPECT_TRUE(d.messages.shown.empty());
}

TEST(Planning, RefusedInputsChangeNothing) {
  struct Case {
    PlanBox box;
    const char* text;
    const char* message;   // nullptr: ignored without a message
    bool namesLargest = false;   // the message names the largest value the figures allow
  };
  const char* const singleMax = "Please enter a number no greater than 3.402823e+38!";
  // Each case is tried both by leaving the box and by pressing Enter, starting from a fresh panel.
  const Case cases[] = {
      // An emptied box is left without a word; blanks are no number.
      {PlanBox::txtPlanPopSize, "", nullptr},
      {PlanBox::txtLitSize, "", nullptr},
      {PlanBox::txtProbPairBreeds, "", nullptr},
      {PlanBox::txtLitSize, " ", kNumberMessage},
      {PlanBox::txtPlanPopSize, "abc", kNumberMessage},
      {PlanBox::txtPlanPopSize, "-1", kPositiveMessage},
      {PlanBox::txtPlanNewPopSize, "-5", kPositiveMessage},
      {PlanBox::txtPlanYears, "0", kAboveZeroMessage},
      {PlanBox::txtPlanYears, "0.4", kNoGrowthFromZeroMessage},   // rounds to 0 years
      {PlanBox::txtPlanYears, "40000", "Please enter a number of years no greater than 32767!"},
      {PlanBox::txtPlanPopSize, "0", kNoGrowthFromZeroMessage},
      {PlanBox::txtPlanGrowthRate, "-0.1", kPositiveMessage},
      {PlanBox::txtRatioMale, "101", kPercentMessage},
      {PlanBox::txtRatioFemale, "-1", kPercentMessage},
      {PlanBox::txtProbPairBreeds, "0", kProbabilityMessage},
      {PlanBox::txtProbPairBreeds, "1.5", kProbabilityMessage},
      {PlanBox::txtProbPairBreeds, "-0.5", kProbabilityMessage},
      // Numbers beyond single precision, and numbers whose figures would be.
      {PlanBox::txtPlanPopSize, "1e39", nullptr, true},   // the plan's sizes grow beyond
      {PlanBox::txtPlanNewPopSize, "1e39", nullptr, true},
      {PlanBox::txtPlanNewPopSize, "3e38", nullptr, true},   // the plan's sizes grow beyond
      {PlanBox::txtPlanGrowthRate, "1e39", nullptr, true},
      {PlanBox::txtPlanGrowthRate, "3e38", nullptr, true},   // the target, 60 times that
      {PlanBox::txtLitSize, "1e39", singleMax},
      {PlanBox::txtLitSize, "1e-39", kNumberMessage},          // the pairs, births over that
      {PlanBox::txtBirthdsNeeded, "1e39", singleMax},
  };
  for (const Case& c : cases) {
    for (PlanTrigger how : {PlanTrigger::Leave, PlanTrigger::Enter}) {
      SCOPED_TRACE(c.text);
      Panel d;
      const PlanPanel before = d.p();
      // The box's text, the panel and the male planned births are snapshotted before the input.
      const std::string shown = d.model.planText(c.box);
      const std::vector<float> births = d.model.state().male.plannedBirths;
      const Edit e = d.enter(c.box, c.text, how);
      // The box shows the text it last accepted, and the figures beside it
      // are the ones that text gave.
      EXPECT_EQ(d.model.planText(c.box), shown);
      EXPECT_EQ(d.p().txtPairsNeeded, before.txtPairsNeeded);
      EXPECT_EQ(d.p().txtLitSize, before.txtLitSize);
      EXPECT_EQ(d.p().txtProbPairBreeds, before.txtProbPairBreeds);
      EXPECT_TRUE(d.model.figuresFinite());
      // A case is refused if it has a message or names a limit; otherwise it is cancelled without
      // a word.
      EXPECT_EQ(e, c.message || c.namesLargest ? Edit::Refused : Edit::Cancelled) << c.text;
      if (c.namesLargest) {
        // The value named is taken; one a hundred-thousandth above it is not.
        ASSERT_EQ(d.messages.shown.size(), 1u) << c.text;
        const std::string largest = demogtest::largestNamed(d.messages.shown[0]);
        ASSERT_FALSE(largest.empty()) << d.messages.shown[0];
        Panel taken, above;
        EXPECT_EQ(taken.enter(c.box, largest, how), Edit::Accepted) << largest;
        EXPECT_TRUE(taken.messages.shown.empty());
        // A value 1.00001 times the limit, written to nine significant digits, must be refused.
        const std::string beyond = textio::format("%.9g", std::stod(largest) * 1.00001);
        EXPECT_EQ(above.enter(c.box, beyond, how), Edit::Refused) << beyond;
      } else if (c.message) {
        ASSERT_EQ(d.messages.shown.size(), 1u) << c.text;
        EXPECT_EQ(d.messages.shown[0], c.message);
      } else {
        EXPECT_TRUE(d.messages.shown.empty());
      }
      // The numeric plan inputs and the male planned births must survive every refusal.
      EXPECT_EQ(d.p().planPopSize, before.planPopSize) << c.text;
      EXPECT_EQ(d.p().planNewPopSize, before.planNewPopSize) << c.text;
      EXPECT_EQ(d.p().planLambda, before.planLambda) << c.text;
      EXPECT_EQ(d.p().planYears, before.planYears) << c.text;
      EXPECT_EQ(d.model.state().male.plannedBirths, births) << c.text;
    }
  }
  Panel d;
  // A probability of exactly 1 is accepted, while 0 and anything above 1 are refused.
  EXPECT_EQ(d.enter(PlanBox::txtProbPairBreeds, "1", PlanTrigger::Leave), Edit::Accepted);
}

// The goals screen hands over a target, a growth rate and the whole years
// within which that rate reaches the target: 70 to 170 at 1.019 in 47
// years. A box entered or left with the value it shows keeps that plan;
// working the growth out again from the years would show 1.0191.
TEST(Planning, ABoxUsedWithTheValueItShowsKeepsThePlan) {
  Panel d;
  // Sets the plan the goals screen would hand over, values and texts alike: 70 to 170 at 1.019
  // over 47 years.
  d.model.setPlanPopSize(70);
  d.model.setPlanNewPopSize(170);
  d.model.setPlanLambda(1.019f);
  d.model.setPlanYears(47);
  d.p().txtPlanPopSize = "70";
  d.p().txtPlanNewPopSize = "170";
  d.p().txtPlanGrowthRate = "1.019";
  d.p().txtPlanYears = "47";
  ASSERT_TRUE(d.model.setPlanGridandGraph());
  const PlanPanel before = d.p();
  const struct {
    PlanBox box;
    const char* text;
  } same[] = {{PlanBox::txtPlanNewPopSize, "170"}, {PlanBox::txtPlanNewPopSize, "170.0"},
              {PlanBox::txtPlanPopSize, "70"},     {PlanBox::txtPlanYears, "47"},
              {PlanBox::txtPlanYears, "47.4"},     {PlanBox::txtPlanGrowthRate, "1.0190"},
              {PlanBox::txtRatioMale, "50"},       {PlanBox::txtProbPairBreeds, "0.5"}};
  for (const auto& c : same)
    for (PlanTrigger how : {PlanTrigger::Enter, PlanTrigger::Leave}) {
      SCOPED_TRACE(c.text);
      const std::string shown = d.model.planText(c.box);
      // Text that equals the box's value is cancelled, so the growth is not worked out again from
      // the years and the births and pairs stay as they were.
      EXPECT_EQ(d.enter(c.box, c.text, how), Edit::Cancelled);
      EXPECT_EQ(d.model.planText(c.box), shown);
      EXPECT_EQ(d.p().planLambda, 1.019f);
      EXPECT_EQ(d.p().txtPlanGrowthRate, "1.019");
      EXPECT_EQ(d.p().births, before.births);
      EXPECT_EQ(d.p().pairs, before.pairs);
    }
  EXPECT_TRUE(d.messages.shown.empty());
  // Another target works the growth out from the years, as before.
  EXPECT_EQ(d.enter(PlanBox::txtPlanNewPopSize, "171"), Edit::Accepted);
  EXPECT_EQ(d.p().txtPlanGrowthRate, "1.0192");
}

TEST(Planning, FirstYearSurvivalOfZeroIsRefusedAndTheLastPlanStays) {
  Panel d;
  const std::vector<float> births = d.model.state().female.plannedBirths;
  // px(0) = -1 gives lx(1) = -1 and a first-year midpoint survivorship of 0.
  EXPECT_EQ(d.model.editModelTable(false, 1, 2, "-1"), Edit::Accepted);
  // The plan is refused with the survival message, and the female planned births from the last
  // good plan remain.
  EXPECT_FALSE(d.model.setPlanGridandGraph());
  ASSERT_FALSE(d.messages.shown.empty());
  EXPECT_EQ(d.messages.shown.back(), kPlanSurvivalMessage);
  EXPECT_EQ(d.model.state().female.plannedBirths, births);
}

TEST(Planning, ApplyingThePlanAsksBeforeEditedBirthsAreLost) {
  Panel d;
  // With no edited births to lose, applying the plan switches to planned births at once, and
  // unapplying returns to model births.
  d.model.applyPlan(true);
  EXPECT_EQ(d.model.state().birthsMode, kPlannedBirths);
  d.model.applyPlan(false);
  EXPECT_EQ(d.model.state().birthsMode, kModelBirths);
  ASSERT_EQ(d.model.editBirths(ProjectionTab::Female, 4, "5"), Edit::Accepted);
  // Once births have been edited, applying asks first. Answering No keeps the edited births and
  // leaves the check box clear; answering Yes applies the plan and ticks it.
  d.messages.answers = {kw::Messages::Answer::No};
  d.model.applyPlan(true);
  EXPECT_EQ(d.messages.asked.size(), 1u);
  EXPECT_FALSE(d.p().Check1);
  EXPECT_EQ(d.model.state().birthsMode, kEditedBirths);
  d.messages.answers = {kw::Messages::Answer::Yes};
  d.model.applyPlan(true);
  EXPECT_EQ(d.model.state().birthsMode, kPlannedBirths);
  EXPECT_TRUE(d.p().Check1);
}

TEST(Planning, ReportTextHasFiveLines) {
  Panel d;
  const std::string t = d.model.planReportText();
  // The report has five lines, including the default 50/50 sex ratio at birth.
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 5);
  EXPECT_NE(t.find("Sex Ratio At Birth: 50% Males and 50% Females\n"), std::string::npos);
}

}  // namespace
