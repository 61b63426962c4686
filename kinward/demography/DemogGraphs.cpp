#include "demography/DemogGraphs.h"

#include <limits>

#include "demography/DemogModel.h"
#include "graphs/GraphDrawing.h"
#include "graphs/Graphs.h"

namespace demography {

namespace {

// Classes 0 to n: the graph shows 0 to n - 1, the last entry being the spare.
std::vector<float> classes(const Table& t, int n) {
  std::vector<float> v(size_t(n) + 1, 0.0f);
  for (int i = 0; i <= n && i < int(t.size()); ++i) v[size_t(i)] = t[size_t(i)];
  return v;
}

// A projected total at the years 0 to T, one point each, and the spare
// element after them. A year the series does not reach (the other sex's tab
// still projects fewer years) is a gap, not an empty population; entries past
// T (a tab narrowed since, or the trailing entry of a series read from the
// project file) are not the projection's. A series never projected stays
// empty.
std::vector<float> projectedYears(const std::vector<float>& series, int T) {
  if (series.empty() || T < 0) return {};
  std::vector<float> v(size_t(T) + 2, std::numeric_limits<float>::quiet_NaN());
  for (size_t t = 0; t <= size_t(T) && t < series.size(); ++t) v[t] = series[t];
  v.back() = 0.0f;
  return v;
}

void ageClassGraph(graphs::Graphs& g, const DemogModel& m, const QString& title, const QString& left,
                   graphs::GraphSet a, graphs::GraphSet b) {
  const int n = m.numAgeClasses();
  std::vector<QString> labels;
  for (int i = 0; i <= n; ++i) labels.push_back(QString::number(i));
  g.store().graphLabels = std::move(labels);
  g.store().useXValues = false;
  g.plotGraph(graphs::kLine, title, left, "Age Class (x)", true, {std::move(a), std::move(b)});
}

}  // namespace

void registerDemogGraphs(graphs::Graphs& graphs, DemogModel& model) {
  struct Rates {
    const char* routine;
    const char* left;
    const Table SexState::*actual;
    const Table SexState::*smooth;
  };
  static const Rates rates[] = {{"plotMx", "Mx", &SexState::MxActual, &SexState::MxSmooth},
                                {"plotPx", "Px", &SexState::PxActual, &SexState::PxSmooth},
                                {"plotLx", "Lx", &SexState::LxActual, &SexState::LxSmooth}};
  for (const Rates& r : rates)
    graphs.setProducer(r.routine, [&graphs, &model, r](int sex) {
      if (sex != 0 && sex != 1) return;
      const SexState& x = model.state().sex(sex == 0);
      const int n = model.numAgeClasses();
      ageClassGraph(graphs, model,
                    QString("%1 - Actual vs Model - %2").arg(r.left, sex == 0 ? "Males" : "Females"), r.left,
                    {classes(x.*r.actual, n), "Actual"}, {classes(x.*r.smooth, n), "Model"});
    });
  graphs.setProducer("plotVx", [&graphs, &model](int) {
    const int n = model.numAgeClasses();
    ageClassGraph(graphs, model, "Vx - Males vs Females", "Vx", {classes(model.state().male.Vx, n), "Males"},
                  {classes(model.state().female.Vx, n), "Females"});
  });
  graphs.setProducer("plotProjection", [&graphs, &model](int which) {
    const DemogState& s = model.state();
    const int T = model.numYears();
    const std::vector<float> male = projectedYears(s.male.Proj, T), female = projectedYears(s.female.Proj, T);
    std::vector<graphs::GraphSet> sets;
    QString title;
    switch (which) {
      case 0:
        title = "Projections";
        sets = {{male, "males"}, {female, "females"}};
        break;
      case 1:
        title = "Male Projections";
        sets = {{male, QString()}};
        break;
      case 2:
        title = "Female Projections";
        sets = {{female, QString()}};
        break;
      default:
        return;
    }
    // Each point stands at its own year, as on the demography window's
    // projection tabs: the present at 0, the last projected year at T.
    std::vector<QString> labels;
    for (int t = 0; t <= T + 1; ++t) labels.push_back(t <= T ? QString::number(t) : QString());
    graphs.store().graphLabels = std::move(labels);
    graphs.store().useXValues = false;
    graphs.plotGraph(graphs::kLine, title, "Population Size", "Years", true, std::move(sets));
  });
}

std::vector<std::vector<float>> customGraphTables(const DemogModel& model) {
  const int n = model.numAgeClasses();
  if (n <= 0) return {};
  const DemogState& s = model.state();
  std::vector<std::vector<float>> t;
  t.push_back(projectedYears(s.male.Proj, model.numYears()));
  t.push_back(projectedYears(s.female.Proj, model.numYears()));
  for (const Table* table : {&s.ages.AxMale, &s.ages.AxFemale, &s.male.StableAge, &s.female.StableAge,
                             &s.male.LxActual, &s.female.LxActual, &s.male.LxSmooth, &s.female.LxSmooth,
                             &s.male.Vx, &s.female.Vx, &s.male.Ex, &s.female.Ex, &s.male.MxActual,
                             &s.female.MxActual, &s.male.MxSmooth, &s.female.MxSmooth})
    t.push_back(classes(*table, n));
  return t;
}

}  // namespace demography
