// The exported names: thin wrappers over the one process-wide solver.
#include "sizelib.h"

#include "SizeModel.h"

namespace {

// Every exported name goes through this one function, so all of them share a single Solver. It is
// built on the first call and kept until the process ends, which keeps values set through the
// setters, and the texts handed out below, in place between calls.
sizelib::Solver& solver() {
  static sizelib::Solver s;
  return s;
}

}  // namespace

// Each use expands to a setter and a getter for one Model field. The setter stores the value
// exactly as given and checks nothing, so any range limits have to be applied later, inside the
// solver.
#define SIZELIB_VALUE(setter, getter, member)                                \
  extern "C" SIZELIB_API void setter(double value) { solver().model.member = value; } \
  extern "C" SIZELIB_API double getter(void) { return solver().model.member; }

SIZELIB_VALUE(setN_now, getN_now, N_now)
SIZELIB_VALUE(setlambda, getlambda, lambda)
SIZELIB_VALUE(setK, getK, K)
SIZELIB_VALUE(setK_max, getK_max, K_max)
SIZELIB_VALUE(setHet_now, getHet_now, Het_now)
SIZELIB_VALUE(setHet_g, getHet_g, Het_g)
SIZELIB_VALUE(sett, gett, t)
SIZELIB_VALUE(setNe_N, getNe_N, Ne_N)
SIZELIB_VALUE(setG, getG, G)
SIZELIB_VALUE(setm, getm, m)
SIZELIB_VALUE(setm_b, getm_b, m_b)
SIZELIB_VALUE(setm_s, getm_s, m_s)
SIZELIB_VALUE(setm_i, getm_i, m_i)
SIZELIB_VALUE(setfge_m, getfge_m, fge_m)

#undef SIZELIB_VALUE

// No C++ exception may reach the host, whose caller could not catch it: a
// failed allocation answers no solution, and a text that cannot be made
// answers a fixed one that needs no memory.
namespace {

// This is the capsolverMulti fallback: 25 cells, matching the solver's 5 by 5 table. Each cell is
// kNoSolution written with four decimals. It sits in static storage, so the returned pointer stays
// valid without any allocation.
const char kNoSolutionCells[] =
    "Results: -1.0000; -1.0000; -1.0000; -1.0000; -1.0000; -1.0000; -1.0000; -1.0000; -1.0000; "
    "-1.0000; -1.0000; -1.0000; -1.0000; -1.0000; -1.0000; -1.0000; -1.0000; -1.0000; -1.0000; "
    "-1.0000; -1.0000; -1.0000; -1.0000; -1.0000; -1.0000";
// This is the series fallback: the "Results: " prefix with no values after it.
const char kNoSeries[] = "Results: ";

// Returns op's result. Any exception at all is turned into the fallback instead, so nothing is
// thrown across the C boundary.
template <class R, class F>
R guarded(R fallback, F&& op) noexcept {
  try {
    return op();
  } catch (...) {
    return fallback;
  }
}

}  // namespace

extern "C" SIZELIB_API double capsolver(char code) {
  return guarded(sizelib::kNoSolution, [&] { return solver().capsolver(code); });
}

// The pointer refers to a string held by the static solver. It stays readable until a later call
// rewrites that same string.
extern "C" SIZELIB_API const char* capsolverMulti(char code) {
  return guarded<const char*>(kNoSolutionCells, [&] { return solver().capsolverMulti(code).c_str(); });
}

extern "C" SIZELIB_API void setcombo1(char code, const double* values) {
  solver().setCombo1(code, values);
}

extern "C" SIZELIB_API void setcombo2(char code, const double* values) {
  solver().setCombo2(code, values);
}

extern "C" SIZELIB_API const char* getcapacity_n(void) {
  return guarded<const char*>(kNoSeries, [] { return solver().capacityN().c_str(); });
}

extern "C" SIZELIB_API const char* getcapacity_GD(void) {
  return guarded<const char*>(kNoSeries, [] { return solver().capacityGD().c_str(); });
}

extern "C" SIZELIB_API const char* getcapacity_n_exact(void) {
  return guarded<const char*>(kNoSeries, [] { return solver().capacityN(true).c_str(); });
}

extern "C" SIZELIB_API const char* getcapacity_GD_exact(void) {
  return guarded<const char*>(kNoSeries, [] { return solver().capacityGD(true).c_str(); });
}
