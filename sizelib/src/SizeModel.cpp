#include "SizeModel.h"

#include <cmath>

#include "textio.h"

namespace sizelib {

namespace {

constexpr double kMatch = 0.000001;  // how close to the goal counts as met

bool additionYear(const Model& md, double y) {
  if (y < md.m_b || y > md.m_s) return false;
  // fmod by 0 is NaN; an interval of 0 means every year of the span.
  return md.m_i == 0 || std::fmod(y - md.m_b, md.m_i) == 0;
}

// The middle of p and q, where q is the x just projected.
double middle(double p, double q, bool whole) {
  if (!whole) return (p + q) * 0.5;
  // Cut and halve toward zero in doubles: no integer overflow for large
  // bounds, and "+ 0.0" keeps -0 out of the texts.
  const double m = std::trunc(std::trunc(p + q) / 2) + 0.0;
  // Against a bound that is not whole the cut can fall back onto q itself
  // (q 45, p 46.5), and the search would project 45 for ever. The whole
  // number next to q toward p lies strictly between them: try that.
  if (m == q && std::fabs(p - q) > 1) return q + (p > q ? 1 : -1);
  return m;
}

// Bounds read from the model (years, sizes, a year plus one) narrow in a
// bounded number of steps only when they are finite and within the limits.
bool usableBounds(double a, double b) {
  return std::isfinite(a) && std::isfinite(b) && std::fabs(a) <= kMaxSize && std::fabs(b) <= kMaxSize;
}

constexpr Bound constant(double v) { return Bound{v, nullptr, 0}; }
constexpr Bound value(double Model::*member, double offset = 0) { return Bound{0, member, offset}; }

constexpr SolveEntry kSolveTable[] = {
    {'B', &Model::m_b, constant(0), value(&Model::t), true},
    {'E', &Model::Ne_N, constant(0.01), constant(2.0), false},
    {'F', &Model::fge_m, constant(0), constant(1.0), false},
    {'G', &Model::G, constant(0.01), value(&Model::t), false},
    {'H', &Model::Het_now, constant(0.1), constant(0.999), false},
    {'I', &Model::m_i, constant(1.0), value(&Model::t), true},
    {'K', &Model::K, constant(1.0), value(&Model::K_max), true},
    {'L', &Model::lambda, constant(1.0), constant(5.0), false},
    {'M', &Model::m, constant(0), constant(100.0), false},
    {'N', &Model::N_now, constant(1.0), value(&Model::K_max), false},
    {'O', &Model::Het_g, constant(1.0), constant(0.1), false},
    {'S', &Model::m_s, value(&Model::m_b, 1), value(&Model::t), true},
    {'T', &Model::t, constant(1000.0), constant(2.0), true},
};

}  // namespace

double project(const Model& md, Series* series) {
  if (series) {
    series->n.clear();
    series->gd.clear();
  }
  double H = md.Het_now;
  double N = md.N_now;
  if (md.t < 0) return H;
  const double exponent = 1 / md.G;
  // Once the population sits at its ceiling the yearly loss repeats; reuse
  // it rather than paying for pow every year (same inputs, same result).
  double lastNe = std::nan(""), lastLoss = 0;
  for (double y = 0; y <= md.t; y += 1) {
    const double mig = additionYear(md, y) ? md.m : 0;
    N = N + mig;
    // Computed every year, migrants or not: skipping it would change the
    // rounding, and a search near a tie could then end one step elsewhere.
    H = 1 - 1 / (1 / (1 - H) + md.fge_m * mig);
    double Ne = md.Ne_N * N;
    if (Ne < 1) Ne = 1;
    if (Ne != lastNe) {
      lastNe = Ne;
      lastLoss = std::pow(1 - 1 / (2 * Ne), exponent);
    }
    H = H * lastLoss;
    if (series) {
      series->n.push_back(N);
      series->gd.push_back(H);
    }
    const double grown = md.lambda * N;
    N = grown < md.K ? grown : md.K;
  }
  return H;
}

const SolveEntry* findSolveEntry(char code) {
  for (const SolveEntry& e : kSolveTable)
    if (e.code == code) return &e;
  return nullptr;
}

double Model::*axisVariable(char code) {
  // The population size needed is what the table solves for, never an axis.
  if (code == 'K') return nullptr;
  const SolveEntry* e = findSolveEntry(code);
  return e ? e->variable : nullptr;
}

SearchResult bisect(Model& md, const SolveEntry& entry, double a, double b,
                    std::vector<double>* projected) {
  double& x = md.*entry.variable;
  x = b;
  double lo = a, hi = b;
  bool anyProjection = false;
  for (;;) {
    // A stop before any projection has learnt nothing about the goal (bounds
    // 1 apart or less): that is no solution, not a value that meets it.
    if (std::fabs((hi - lo) / lo) < 0.001) return {anyProjection, x};
    if (entry.whole && std::fabs(hi - lo) <= 1) return {anyProjection, x};
    const double h = project(md);
    anyProjection = true;
    if (projected) projected->push_back(x);
    // The goal is read afresh: solving for O moves it with x.
    if (h < md.Het_g - kMatch) {
      if (x == b) return {false, x};
      lo = x;
      x = middle(hi, x, entry.whole);
    } else if (h > md.Het_g + kMatch) {
      if (x == a) return {false, x};
      hi = x;
      x = middle(lo, x, entry.whole);
    } else {
      return {true, x};
    }
  }
}

bool solvable(const Model& md, double Model::*solved) {
  const double Model::*const values[] = {&Model::N_now, &Model::lambda, &Model::K,   &Model::K_max, &Model::Het_now,
                                         &Model::Het_g, &Model::t,      &Model::Ne_N, &Model::G,    &Model::m,
                                         &Model::m_b,   &Model::m_s,    &Model::m_i, &Model::fge_m};
  for (const double Model::*v : values)
    if (v != solved && !std::isfinite(md.*v)) return false;
  if (solved != &Model::t && md.t > kMaxYears) return false;
  for (const double Model::*v : {&Model::N_now, &Model::K, &Model::K_max})
    if (v != solved && std::fabs(md.*v) > kMaxSize) return false;
  // Gene diversity is a fraction and lambda a multiplier: outside their
  // domains a projection is no population's (a negative lambda makes the
  // size change sign every year).
  for (const double Model::*v : {&Model::Het_now, &Model::Het_g})
    if (v != solved && (md.*v < 0 || md.*v > 1)) return false;
  if (solved != &Model::lambda && md.lambda < 0) return false;
  return true;
}

std::string resultsText(const double* values, size_t count, bool exact) {
  std::string s = "Results: ";
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) s += "; ";
    s += exact ? textio::format("%.17g", values[i]) : textio::format("%.4lf", values[i]);
  }
  return s;
}

double Solver::capsolver(char code) {
  const SolveEntry* entry = findSolveEntry(code);
  if (!entry) return kUnknownCode;
  const double a = entry->a.read(model);
  const double b = entry->b.read(model);
  if (!solvable(model, entry->variable) || !usableBounds(a, b)) {
    // Nothing is searched and the model stays as it was; no year was
    // projected, so the series are empty.
    series_ = Series{};
    return kNoSolution;
  }
  const SearchResult r = bisect(model, *entry, a, b);
  project(model, &series_);
  // A solution stands for the goal itself; a missing one keeps the
  // projection's own last value so the caller can see the shortfall.
  if (r.found && !series_.gd.empty()) series_.gd.back() = model.Het_g;
  const double v = model.*entry->variable;
  return (code == 'H' || code == 'O') ? v * 100 : v;
}

const std::string& Solver::capsolverMulti(char code) {
  const SolveEntry* entry = findSolveEntry(code);
  double Model::*first = axisVariable(axis1_.code);
  double Model::*second = axisVariable(axis2_.code);
  if (!entry || !first || !second) {
    cells_.fill(kUnknownCode);
  } else {
    const double a = entry->a.read(model);
    const double b = entry->b.read(model);
    for (size_t i = 0; i < 5; ++i) {
      model.*first = axis1_.values[i];
      for (size_t k = 0; k < 5; ++k) {
        model.*second = axis2_.values[k];
        if (!solvable(model, entry->variable) || !usableBounds(a, b)) {
          cells_[i * 5 + k] = kNoSolution;
          continue;
        }
        const SearchResult r = bisect(model, *entry, a, b);
        cells_[i * 5 + k] = r.found ? r.x : kNoSolution;
      }
    }
  }
  multiText_ = resultsText(cells_.data(), cells_.size());
  return multiText_;
}

void Solver::setCombo1(char code, const double* values) {
  axis1_.code = code;
  for (size_t i = 0; i < 5; ++i) axis1_.values[i] = values[i];
}

void Solver::setCombo2(char code, const double* values) {
  axis2_.code = code;
  for (size_t i = 0; i < 5; ++i) axis2_.values[i] = values[i];
}

const std::string& Solver::capacityN(bool exact) {
  std::string& text = exact ? nExactText_ : nText_;
  text = resultsText(series_.n.data(), series_.n.size(), exact);
  return text;
}

const std::string& Solver::capacityGD(bool exact) {
  std::string& text = exact ? gdExactText_ : gdText_;
  text = resultsText(series_.gd.data(), series_.gd.size(), exact);
  return text;
}

}  // namespace sizelib
