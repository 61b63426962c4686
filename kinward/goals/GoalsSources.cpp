/*
 * Gathers the goals' inputs from the project's flags, the demography's smoothed model figures and
 * the genetic summary, and writes a finished plan back into the demography's reproductive
 * planning.
 */
#include "goals/GoalsSources.h"

#include "demography/DemogModel.h"
#include "genetics/GenesWorkspace.h"
#include "shell/Project.h"

namespace goals {

GoalsInputs goalsInputs(const kw::Project& project, const demography::DemogModel& demog,
                        genetics::GenesWorkspace& genes) {
  GoalsInputs in;
  in.demogDone = project.flags.demogDone;
  in.genesDone = project.flags.genesDone;
  in.TSmoothmale = demog.TSmoothmale();
  in.TSmoothFemale = demog.TSmoothFemale();
  in.lambdaSmoothMale = demog.lambdaSmoothMale();
  in.lambdaSmoothFemale = demog.lambdaSmoothFemale();
  in.NActualMale = demog.NActualMale();
  in.NActualFemale = demog.NActualFemale();
  in.neRatioLine = genes.neRatioLine();
  in.GD = genes.model().genSummary.GD;
  return in;
}

void handPlan(demography::DemogModel& demog, const PlanHandOff& plan) {
  demog.setPlanNewPopSize(plan.newPopSize);
  demog.setPlanLambda(plan.lambda);
  demog.setPlanYears(plan.years);
  // The numbers go into the planning values and the texts into the panel's boxes first, so that
  // setPlanGridandGraph works out the plan from the handed-off figures.
  demography::PlanPanel& panel = demog.state().plan;
  panel.txtPlanNewPopSize = plan.newPopSizeText;
  panel.txtPlanGrowthRate = plan.growthRateText;
  panel.txtPlanYears = plan.yearsText;
  demog.setPlanGridandGraph();
}

}  // namespace goals
