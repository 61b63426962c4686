// capsolverMulti over a 5 x 5 table with a 200-year horizon, as the goals
// screen's multiple comparisons call it. Prints the median and the fastest of
// repeated runs; the machine is shared, so the median is the figure to quote.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sizelib.h"

namespace {

void setModel(double years) {
  setG(5);
  setlambda(1.1);
  setN_now(100);
  setNe_N(0.3);
  setHet_now(0.95);
  setK_max(5000);
  setK(5000);
  setm(2);
  setm_b(1);
  setm_s(100);
  setm_i(5);
  setfge_m(0.4);
  sett(years);
  setHet_g(0.9);
}

struct Figures {
  double medianMs, fastestMs;
  int cellsSolved;
};

Figures run(char code, char axis1, const double* v1, char axis2, const double* v2, int repeats) {
  std::vector<double> ms;
  int solved = 0;
  for (int r = 0; r < repeats; ++r) {
    setModel(200);
    setcombo1(axis1, v1);
    setcombo2(axis2, v2);
    const auto start = std::chrono::steady_clock::now();
    const char* text = capsolverMulti(code);
    const auto end = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    if (r == 0) {
      solved = 25;
      for (const char* p = text; (p = std::strstr(p, "-1.0000")) != nullptr; ++p) --solved;
    }
  }
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.front(), solved};
}

}  // namespace

int main() {
  const double generations[5] = {3, 4, 5, 6, 7};
  const double lambdas[5] = {1.02, 1.05, 1.1, 1.2, 1.3};
  const Figures k = run('K', 'G', generations, 'L', lambdas, 200);
  std::printf("capsolverMulti K over G x L, 5 x 5, t = 200: median %.3f ms, fastest %.3f ms"
              " (%d of 25 cells solved)\n",
              k.medianMs, k.fastestMs, k.cellsSolved);
  // Solving for founders with a goal met without any: every cell halves down
  // to 0 (about 1,080 projections each), the slowest search there is.
  const double half[5] = {0.5, 0.5, 0.5, 0.5, 0.5};
  setHet_g(0.5);
  std::vector<double> ms;
  for (int r = 0; r < 5; ++r) {
    setModel(200);
    setHet_g(0.5);
    setcombo1('G', generations);
    setcombo2('O', half);
    const auto start = std::chrono::steady_clock::now();
    capsolverMulti('M');
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("capsolverMulti M, goal met without founders (worst case), 5 x 5, t = 200:"
              " median %.1f ms\n",
              ms[ms.size() / 2]);
  return 0;
}
