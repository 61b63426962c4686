// The demography's whole load on the loris reports: both reports read from
// disk, the observed and model life tables with r, lambda and T, the set-up
// (estimates, vx, ex, stable distributions, the plan, three 20-year
// projections) and a 50-year projection of both sexes. Beside it the reading
// of the two reports alone, in the same run, so the share of the file work
// shows as a ratio. Prints medians and the fastest of repeated runs.
//
//   bench_demography [female.prn male.prn] [repeats]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demography/DemogModel.h"
#include "demography/ReportReader.h"

namespace {

class Quiet : public kw::Messages {
 public:
  void show(const std::string& text, Icon) override { std::fprintf(stderr, "message: %s\n", text.c_str()); }
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::No; }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = std::string(KW_SOURCE_DIR) + "/tests/fixtures/shared/loris/";
  const std::string female = argc > 2 ? argv[1] : data + "floris.prn";
  const std::string male = argc > 2 ? argv[2] : data + "mloris.prn";
  const int repeats = argc > 3 ? std::atoi(argv[3]) : argc == 2 ? std::atoi(argv[1]) : 200;
  using clock = std::chrono::steady_clock;
  auto ms = [](clock::time_point a, clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  std::vector<double> whole, reading;
  float check = 0;
  for (int i = 0; i < repeats; ++i) {
    auto t0 = clock::now();
    std::string error;
    auto report = demography::readDemogReports(female, male, &error);
    auto t1 = clock::now();
    if (!report) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    reading.push_back(ms(t0, t1));

    auto t2 = clock::now();
    kw::Project project;
    Quiet messages;
    demography::DemogModel model(project, messages);
    if (!model.demogInit(female, male)) return 1;
    model.demogInit1a();
    model.demoginit2();
    model.changeNumYears(demography::ProjectionTab::Total, "50", false);
    auto t3 = clock::now();
    whole.push_back(ms(t2, t3));
    check += model.state().male.Proj.back() + model.state().female.Proj.back();
  }
  const double w = median(whole), r = median(reading);
  std::printf("loris reports, %d runs\n", repeats);
  std::printf("  whole load (read, tables, r, T, set-up, 50-year projection): median %.3f ms, fastest %.3f ms\n", w,
              *std::min_element(whole.begin(), whole.end()));
  std::printf("  reading the two reports alone:                              median %.3f ms (%.0f%% of the whole)\n",
              r, 100.0 * r / w);
  std::printf("  (checksum %.3f)\n", check / repeats);
  return 0;
}
