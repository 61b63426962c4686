// Subpopulations: their gene diversity and size, the statistics of a
// selection of them, and the refusals that must leave them as they were.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "kinlib_test.h"
#include "textio.h"

namespace kltest {
namespace {

using Flags = std::vector<int16_t>;

std::string add(const Flags& f) { return str(addpop(f.data(), static_cast<int32_t>(f.size()))); }
std::string modify(int16_t p, const Flags& f) {
  return str(modifypop(p, f.data(), static_cast<int32_t>(f.size())));
}
std::string stats(const Flags& f) { return str(getpopstats(f.data(), static_cast<int32_t>(f.size()))); }

// The living list of family(): 1, 2, 4, 12, 13, 21, ab1 (positions 0 to 6).
// 12 and 13 are full sibs of founders 1 and 2; ab1 is a daughter of 12.

using Subpops = SessionTest;

TEST_F(Subpops, GeneDiversityBySmallHandWorkedSets) {
  struct Case {
    const char* options;
    Flags members;
    const char* answer;
  } cases[] = {
      // One animal of F = 0: kinship 0.5 with itself.
      {"UF", {1}, "Results: popIndex=0;GD=0.5000;N=1.0000"},
      // Two unrelated founders: (0.5 + 0.5) / 4.
      {"UF", {1, 1}, "Results: popIndex=0;GD=0.7500;N=2.0000"},
      // Two full sibs: (0.5 + 0.5 + 2 x 0.25) / 4 = 0.375.
      {"U", {0, 0, 0, 1, 1}, "Results: popIndex=0;GD=0.6250;N=2.0000"},
      // Weighted by known ancestry, which is whole for them.
      {"", {0, 0, 0, 1, 1}, "Results: popIndex=0;GD=0.6250;N=2.0000"},
      // Without option F founders do not count: an empty subpopulation.
      {"", {1, 1}, "Results: popIndex=0;GD=0.0000;N=0.0000"},
      // Flags past the given ones are not members.
      {"UF", {1, 0, 0, 0, 0, 0, 0}, "Results: popIndex=0;GD=0.5000;N=1.0000"},
  };
  write(family());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    ASSERT_EQ(open(c.options).rfind("Results: ", 0), 0u);
    EXPECT_EQ(add(c.members), c.answer);
  }
}

TEST_F(Subpops, StatisticsOfTwoRelatedSubpopulationsByHand) {
  write(family());
  ASSERT_EQ(open("U").rfind("Results: ", 0), 0u);
  EXPECT_EQ(add({0, 0, 0, 1, 1}), "Results: popIndex=0;GD=0.6250;N=2.0000");
  EXPECT_EQ(add({0, 0, 0, 0, 0, 0, 1}), "Results: popIndex=1;GD=0.5000;N=1.0000");
  // Between: 12-ab1 0.25 and 13-ab1 0.125, both orders, over 2 x 1 x 2 pairs:
  // 0.1875. Union {12, 13, ab1}: (1.5 + 0.5 + 0.75) / 9 = 0.3056, GDt 0.6944.
  // GDw = 1 - (2 x 0.375 + 1 x 0.5) / 3 = 0.5833; Fst = 0.1111 / 0.6944.
  // Pairwise Fst: W = 0.4167, U = 0.3056, (W - U) / (1 - U) = 0.16.
  EXPECT_EQ(stats({1, 1}),
            "Results: GDt=0.6944;weightedGDw=0.5833;Fst=0.1600;MKw=0.4000;MKb=0.1875 "
            "{0.6250;0.1875 0.1600;0.5000}");
  // One of them alone.
  EXPECT_EQ(stats({0, 1}), "Results: GDt=0.5000;weightedGDw=0.5000;Fst=0.0000;MKw=0.5000;MKb=0.0000 {0.5000}");
}

TEST_F(Subpops, RefusalsChangeNothing) {
  write(family());
  ASSERT_EQ(open("UF").rfind("Results: ", 0), 0u);
  EXPECT_EQ(modify(0, {1}), "Error: 0 is not a valid subpop index. Last subpop is -1");
  ASSERT_EQ(add({1, 1}), "Results: popIndex=0;GD=0.7500;N=2.0000");
  ASSERT_EQ(add({0, 0, 0, 1, 1}), "Results: popIndex=1;GD=0.6250;N=2.0000");
  const std::string before = stats({1, 1});

  EXPECT_EQ(modify(2, {1}), "Error: 2 is not a valid subpop index. Last subpop is 1");
  EXPECT_EQ(modify(-1, {1}), "Error: -1 is not a valid subpop index. Last subpop is 1");
  const Flags eight(8, 1);  // one more than the living animals
  EXPECT_EQ(modify(0, eight), "Error: Too many subpop member indices.");
  // A refused addition uses up no index and leaves nothing half made.
  EXPECT_EQ(add(eight), "Error: Too many subpop member indices.");
  EXPECT_EQ(modify(2, {1}), "Error: 2 is not a valid subpop index. Last subpop is 1");
  EXPECT_EQ(stats({1, 1}), before);
  EXPECT_EQ(stats(Flags(101, 1)), "Error: Too many subpop flags.");
  EXPECT_EQ(add({1}), "Results: popIndex=2;GD=0.5000;N=1.0000");
}

TEST_F(Subpops, AHundredAndNoMore) {
  write(family());
  ASSERT_EQ(open("UF").rfind("Results: ", 0), 0u);
  for (int p = 0; p < 100; ++p) {
    Flags f(7, 0);
    f[static_cast<size_t>(p % 7)] = 1;
    f[static_cast<size_t>((p / 7) % 7)] = 1;
    ASSERT_EQ(add(f).rfind(textio::format("Results: popIndex=%d;", p), 0), 0u) << p;
  }
  EXPECT_EQ(add({1}), "Error: Too many subpops.");
  EXPECT_EQ(modify(100, {1}), "Error: 100 is not a valid subpop index. Last subpop is 99");
  EXPECT_EQ(modify(99, {0, 0, 0, 1, 1}), "Results: popIndex=99;GD=0.6250;N=2.0000");

  // All of them selected: 10,000 values, far more than any fixed buffer of
  // the call layer would hold.
  KinlibText t = getpopstats(Flags(100, 1).data(), 100);
  const std::string s = str(t);
  ASSERT_EQ(static_cast<size_t>(t.length), std::strlen(t.text));
  ASSERT_EQ(s.rfind("Results: GDt=", 0), 0u);
  ASSERT_EQ(s.back(), '}');
  const std::string body = s.substr(s.find('{') + 1);
  EXPECT_EQ(std::count(body.begin(), body.end(), ';') + std::count(body.begin(), body.end(), ' ') + 1, 10000);
  EXPECT_EQ(std::count(body.begin(), body.end(), ' '), 99);
  EXPECT_EQ(s.find("nan"), std::string::npos);
}

TEST_F(Subpops, NothingSelectedAndMissingFlags) {
  write(family());
  ASSERT_EQ(open().rfind("Results: ", 0), 0u);
  const std::string none = "Results: GDt=0.0000;weightedGDw=0.0000;Fst=0.0000;MKw=1.0000;MKb=0.0000 }";
  EXPECT_EQ(stats({}), none) << "no subpopulation yet";
  ASSERT_EQ(add({0, 0, 0, 1, 1}).rfind("Results: ", 0), 0u);
  ASSERT_EQ(add({1, 1, 1}), "Results: popIndex=1;GD=0.0000;N=0.0000");  // founders only: nobody counts
  ASSERT_EQ(add({0, 0, 0, 0, 0, 1, 1}).rfind("Results: ", 0), 0u);
  EXPECT_EQ(stats({0, 0, 0}), none);
  // A subpopulation without a flag is not selected, as with a flag of 0.
  EXPECT_EQ(stats({1}), stats({1, 0, 0}));
  EXPECT_EQ(stats({0, 1}), stats({0, 1, 0}));
  // The empty subpopulation alone: a total gene diversity of 0 gives Fst 0.
  EXPECT_EQ(stats({0, 1}), "Results: GDt=0.0000;weightedGDw=0.0000;Fst=0.0000;MKw=1.0000;MKb=0.0000 {0.0000}");
  // With it, no pair value divides by nothing.
  const std::string all = stats({1, 1, 1});
  EXPECT_EQ(all.find("nan"), std::string::npos) << all;
  EXPECT_EQ(all.find("inf"), std::string::npos) << all;
}

TEST_F(Subpops, NoFlagsAtAll) {
  write(family());
  ASSERT_EQ(open("F").rfind("Results: ", 0), 0u);
  EXPECT_EQ(str(addpop(nullptr, 5)), "Results: popIndex=0;GD=0.0000;N=0.0000");
  const int16_t one[] = {1};
  EXPECT_EQ(str(addpop(one, -3)), "Results: popIndex=1;GD=0.0000;N=0.0000");
  EXPECT_EQ(str(modifypop(1, one, 1)), "Results: popIndex=1;GD=0.5000;N=1.0000");
}

TEST_F(Subpops, WithoutASession) {
  const int16_t one[] = {1};
  EXPECT_EQ(str(addpop(one, 1)), "Error: No analysis session is open.");
  EXPECT_EQ(str(modifypop(0, one, 1)), "Error: No analysis session is open.");
  EXPECT_EQ(str(getpopstats(one, 1)), "Error: No analysis session is open.");
}

// ---------------------------------------------------------------- against the definition

// The sums of every pair of subpopulations by their definition: every pair of
// counted living animals, each pair taken once and doubled for two animals,
// added to the cells of every subpopulation pair it belongs to. Redefining p
// recomputes the pairs of p only.
class Reference {
 public:
  Reference(const Analysis& a, const Options& opt) : a_(a), opt_(opt) {
    for (size_t i = 0; i < a.records.size(); ++i)
      if (a.records[i].living) living_.push_back(static_cast<int>(i) + 1);
    for (size_t r = 0; r < a.matrixAnimals.size(); ++r) mrow_[a.matrixAnimals[r]] = static_cast<int>(r) + 1;
    state_.resize(a.records.size() + 1);
    for (size_t i = 0; i < a.records.size(); ++i) state_[i + 1] = a.records[i].state;
  }
  void remove(const std::string& id) {
    for (size_t i = 0; i < a_.records.size(); ++i)
      if (a_.records[i].id == id) state_[i + 1] = static_cast<char>(std::tolower(state_[i + 1]));
  }
  void define(int p, const Flags& flags) {
    if (p == static_cast<int>(member_.size())) {
      member_.emplace_back();
      N_.push_back(0);
    }
    member_[static_cast<size_t>(p)].assign(living_.size(), 0);
    for (size_t k = 0; k < flags.size(); ++k) member_[static_cast<size_t>(p)][k] = flags[k] != 0;
    const int n = static_cast<int>(member_.size());
    for (int q = 0; q < n; ++q) S_[p][q] = S_[q][p] = C_[p][q] = C_[q][p] = 0;
    N_[static_cast<size_t>(p)] = 0;
    auto in = [&](int q, size_t h) { return member_[static_cast<size_t>(q)][h] != 0; };
    for (size_t h = 0; h < living_.size(); ++h) {
      if (!counted(living_[h])) continue;
      if (in(p, h)) N_[static_cast<size_t>(p)] += weight(living_[h]);
      for (size_t h2 = 0; h2 <= h; ++h2) {
        if (!counted(living_[h2])) continue;
        double w = weight(living_[h]) * weight(living_[h2]);
        double g = kinship(living_[h], living_[h2]) * w, c = w;
        if (h2 != h) {
          g *= 2;
          c *= 2;
        }
        for (int q = 0; q < n; ++q) {
          if (q == p) {
            if (in(p, h) && in(p, h2)) {
              S_[p][p] += g;
              C_[p][p] += c;
            }
            continue;
          }
          const int lo = std::min(p, q), hi = std::max(p, q);
          if ((in(p, h) && in(q, h2)) || (in(q, h) && in(p, h2))) {
            S_[hi][lo] += g;
            C_[hi][lo] += c;
          }
          if ((in(p, h) || in(q, h)) && (in(p, h2) || in(q, h2))) {
            S_[lo][hi] += g;
            C_[lo][hi] += c;
          }
        }
      }
    }
  }
  double gd(int p) const { return C_[p][p] > 0.0001 ? 1 - S_[p][p] / C_[p][p] : 0.0; }
  double N(int p) const { return N_[static_cast<size_t>(p)]; }
  // GDt, GDw, Fst, MKw, MKb, then the matrix row by row.
  std::vector<double> stats(const std::vector<int>& sel) const {
    double d = 0, e = 0;
    std::vector<int> u;
    for (size_t h = 0; h < living_.size(); ++h) {
      if (!counted(living_[h])) continue;
      for (int p : sel)
        if (member_[static_cast<size_t>(p)][h]) {
          u.push_back(living_[h]);
          break;
        }
    }
    for (size_t i = 0; i < u.size(); ++i) {
      d += weight(u[i]);
      for (size_t j = 0; j <= i; ++j) e += kinship(u[i], u[j]) * weight(u[i]) * weight(u[j]) * (i == j ? 1 : 2);
    }
    const double gdt = d > 0.0001 ? 1 - e / (d * d) : 0;
    double sn = 0, snm = 0, ss = 0, sc = 0, bs = 0, bc = 0;
    for (int p : sel) {
      if (C_[p][p] == 0) continue;
      sn += N(p);
      snm += N(p) * S_[p][p] / C_[p][p];
      ss += S_[p][p];
      sc += C_[p][p];
    }
    for (int p : sel)
      for (int q : sel)
        if (p != q) {
          bs += S_[std::max(p, q)][std::min(p, q)];
          bc += C_[std::max(p, q)][std::min(p, q)];
        }
    const double gdw = sn > 0.001 ? 1 - snm / sn : 0;
    std::vector<double> out = {gdt, gdw, gdt != 0 ? (gdt - gdw) / gdt : 0, sc > 0.001 ? ss / sc : 1.0,
                               bc > 0.001 ? bs / bc : 0};
    auto mk = [&](int p) { return C_[p][p] > 0.001 ? S_[p][p] / C_[p][p] : 0.0; };
    for (int p : sel)
      for (int q : sel) {
        if (q < p) {
          double U = C_[q][p] > 0.001 ? S_[q][p] / C_[q][p] : 0;
          double W = (mk(p) * N(p) + mk(q) * N(q)) / (N(p) + N(q));
          out.push_back(N(p) + N(q) > 0.001 ? (W - U) / (1 - U) : 0);
        } else if (q == p) {
          out.push_back(C_[p][p] > 0.001 ? 1 - S_[p][p] / C_[p][p] : 0);
        } else {
          out.push_back(C_[q][p] > 0.001 ? S_[q][p] / C_[q][p] : 0);
        }
      }
    return out;
  }

 private:
  bool counted(int i) const {
    const char s = state_[static_cast<size_t>(i)];
    if (!(s >= 'A' && s <= 'Z') || !(s == 'A' || opt_.countAll)) return false;
    return !opt_.weighted || a_.records[static_cast<size_t>(i - 1)].known >= 0.0001;
  }
  double weight(int i) const { return opt_.weighted ? a_.records[static_cast<size_t>(i - 1)].known : 1.0; }
  double kinship(int i, int j) const {
    auto a = mrow_.find(i), b = mrow_.find(j);
    if (a == mrow_.end() || b == mrow_.end()) return 0;
    int r = std::max(a->second, b->second), c = std::min(a->second, b->second);
    return a_.cells[static_cast<size_t>(r)][static_cast<size_t>(c)] * 5e-7;
  }
  const Analysis& a_;
  Options opt_;
  std::vector<int> living_;
  std::map<int, int> mrow_;
  std::vector<char> state_;
  std::vector<std::vector<char>> member_;
  std::vector<double> N_;
  double S_[8][8] = {}, C_[8][8] = {};
};

// "Results: GDt=a;weightedGDw=b;Fst=c;MKw=d;MKb=e {x;y z;w}" -> a, b, c, d, e, x, y, z, w.
std::vector<double> statValues(const std::string& s) {
  std::vector<double> out;
  size_t p = 0;
  for (const char* name : {"GDt=", "weightedGDw=", "Fst=", "MKw=", "MKb="}) {
    p = s.find(name, p);
    if (p == std::string::npos) return {};
    p += std::strlen(name);
    out.push_back(textio::leadingDouble(std::string_view(s).substr(p)));
  }
  size_t open = s.find('{'), close = s.rfind('}');
  if (open == std::string::npos || close != s.size() - 1) return {};
  std::string body = s.substr(open + 1, close - open - 1);
  for (char& c : body)
    if (c == ';') c = ' ';
  size_t q = 0;
  while (q < body.size()) {
    size_t used = 0;
    double v = textio::leadingDouble(std::string_view(body).substr(q), &used);
    if (used == 0) break;
    out.push_back(v);
    q += used;
  }
  return out;
}

// Inbreeding and unknown ancestry; subpopulations that overlap in part, nest
// and stand apart, redefined before and after removals (which leave the sums
// of the pairs not redefined since as they were).
std::vector<PedAnimal> mixed() {
  return {
      {"1", kWild, kWild, 'M', false, 0, "A"},  {"2", kWild, kWild, 'F', false, 0, "A"},
      {"3", kUnk, kUnk, 'M', true, 9, "B"},     {"4", kWild, kWild, 'F', true, 9, "B"},
      {"10", 1, 2, 'M', true, 6, "A"},          {"11", 1, 2, 'F', true, 6, "A"},
      {"12", 3, 4, 'F', true, 5, "B"},          {"20", 5, 6, 'M', true, 2, "A"},
      {"21", 5, 7, 'F', true, 2, "B"},          {"22", 3, 11, 'M', true, 1, "B"},
      {"30", 8, 9, 'F', true, 0, "A"},          {"31", 10, 6, 'M', true, 0, "A"},
  };
}

TEST_F(Subpops, AgreeWithTheDefinition) {
  struct Case {
    const char* options;
    Options opt;
  } cases[] = {{"", {true, false}}, {"U", {false, false}}, {"F", {true, true}}, {"UF", {false, true}}};
  struct Step {
    char kind;  // 'a' addpop, 'm' modifypop, 'r' removals
    int p;
    Flags flags;
  };
  // Living list: 3, 4, 10, 11, 12, 20, 21, 22, 30, 31 (positions 0 to 9).
  const std::vector<Step> steps = {
      {'a', 0, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
      {'a', 1, {0, 0, 0, 1, 1, 1, 1, 0, 0, 0}},  // overlaps 0 in part
      {'a', 2, {0, 0, 1, 1, 0, 0, 0, 0, 0, 0}},  // inside 0
      {'a', 3, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1}},  // apart from all
      {'a', 4, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},  // everyone
      {'m', 0, {0, 1, 1, 0, 0, 0, 1, 1, 1}},
      {'r', 0, {}},                              // 21 and 11 leave
      {'m', 2, {0, 0, 1, 1, 1, 1, 0, 0, 0, 1}},
      {'m', 1, {0, 0, 0, 1, 1, 1, 1}},
      {'m', 4, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("options ") + c.options);
    Analysis a = write(mixed(), c.opt);
    ASSERT_EQ(open(c.options).rfind("Results: ", 0), 0u);
    kinlib_set_message_handler([](const char*, const char*, void*) {}, nullptr);
    Reference ref(a, c.opt);
    int count = 0;
    for (size_t k = 0; k < steps.size(); ++k) {
      const Step& st = steps[k];
      SCOPED_TRACE(textio::format("step %zu", k + 1));
      if (st.kind == 'r') {
        for (const char* id : {"21", "11"}) {
          ASSERT_EQ(str(vbtake1(id)).rfind("Results: ", 0), 0u);
          ref.remove(id);
        }
      } else {
        const std::string got = st.kind == 'a' ? add(st.flags) : modify(static_cast<int16_t>(st.p), st.flags);
        if (st.kind == 'a') ++count;
        ref.define(st.p, st.flags);
        EXPECT_EQ(got, textio::format("Results: popIndex=%d;GD=%.4f;N=%.4f", st.p, ref.gd(st.p), ref.N(st.p)));
      }
      // Every selection of the subpopulations there are.
      for (int mask = 1; mask < (1 << count); ++mask) {
        Flags f(static_cast<size_t>(count), 0);
        std::vector<int> sel;
        for (int q = 0; q < count; ++q)
          if (mask & (1 << q)) {
            f[static_cast<size_t>(q)] = 1;
            sel.push_back(q);
          }
        SCOPED_TRACE(textio::format("selection %d", mask));
        const std::vector<double> got = statValues(stats(f)), want = ref.stats(sel);
        ASSERT_EQ(got.size(), want.size());
        for (size_t v = 0; v < got.size(); ++v) EXPECT_NEAR(got[v], want[v], 0.5e-4 + 1e-9) << "value " << v;
      }
    }
  }
}

}  // namespace
}  // namespace kltest
