// Subpopulations: gene diversity within and between sets of the animals that
// were living when the session opened.
//
// Every kinship sum over the pairs of a set of animals is a quadratic form
// x'Kx in the weighted kinship matrix. Redefining subpopulation p takes K x
// once, in one pass over the triangle of the counted animals' kinships; the
// sums of p with every other subpopulation q then follow from K x and from
// q's own x'Kx. A pass of its own is needed only for the animals that p and q
// share, or that q holds beyond p, when the two overlap in part; disjoint and
// nested subpopulations, the usual cases, need none.
#include <algorithm>
#include <cmath>
#include <new>

#include "session.h"
#include "textio.h"

namespace kinlib {

namespace {

bool byMatrixRow(const Session::Member& a, const Session::Member& b) { return a.mrow < b.mrow; }

// Below this a gene diversity is taken as none: Fst divides by it.
constexpr double kNoDiversity = 1e-9;

}  // namespace

std::vector<Session::Member> Session::subpopEntrants() const {
  std::vector<Member> out;
  out.reserve(livingList_.size());
  for (size_t h = 0; h < livingList_.size(); ++h) {
    const Animal& a = table_[static_cast<size_t>(livingList_[h])];
    if (!counted(a)) continue;
    // Weighted sums leave out animals of (almost) no known ancestry.
    if (opt_.weighted && a.known < 0.0001) continue;
    out.push_back({a.mrow, opt_.weighted ? a.known : 1.0, static_cast<int>(h)});
  }
  return out;
}

double Session::quadForm(const std::vector<Member>& s) const {
  double total = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const size_t ri = static_cast<size_t>(s[i].mrow);
    const int32_t* row = &matrix_[ri * (ri + 1) / 2];
    double acc = 0.0;
    for (size_t j = 0; j < i; ++j) acc += row[s[j].mrow] * s[j].w;
    total += s[i].w * (2.0 * acc + row[ri] * s[i].w);
  }
  return total * 5e-7;
}

template <int NV>
void Session::kinshipProducts(const std::vector<Member>& s, const std::vector<double>* x,
                              std::vector<double>* out) const {
  const size_t n = s.size();
  for (int v = 0; v < NV; ++v) out[v].assign(n, 0.0);
  for (size_t i = 0; i < n; ++i) {
    const size_t ri = static_cast<size_t>(s[i].mrow);
    const int32_t* row = &matrix_[ri * (ri + 1) / 2];
    double acc[NV] = {};
    double xi[NV];
    bool any = false;
    for (int v = 0; v < NV; ++v) {
      xi[v] = x[v][i];
      any = any || xi[v] != 0.0;
    }
    if (any) {
      for (size_t j = 0; j < i; ++j) {
        const double k = row[s[j].mrow];
        for (int v = 0; v < NV; ++v) {
          acc[v] += k * x[v][j];
          out[v][j] += k * xi[v];
        }
      }
    } else {
      for (size_t j = 0; j < i; ++j) {
        const double k = row[s[j].mrow];
        for (int v = 0; v < NV; ++v) acc[v] += k * x[v][j];
      }
    }
    const double self = row[ri];
    for (int v = 0; v < NV; ++v) out[v][i] += acc[v] + self * xi[v];
  }
}

template void Session::kinshipProducts<1>(const std::vector<Member>&, const std::vector<double>*,
                                          std::vector<double>*) const;
template void Session::kinshipProducts<2>(const std::vector<Member>&, const std::vector<double>*,
                                          std::vector<double>*) const;
template void Session::kinshipProducts<4>(const std::vector<Member>&, const std::vector<double>*,
                                          std::vector<double>*) const;

std::string Session::addSubpop(const int16_t* flags, size_t count) {
  if (subpops_.size() >= static_cast<size_t>(kMaxSubpops)) return "Error: Too many subpops.";
  // Refused before anything is made, so that a refused call leaves no
  // subpopulation behind that the caller was never told about.
  if (count > livingList_.size()) return "Error: Too many subpop member indices.";
  if (S_.empty()) {
    try {
      S_.assign(static_cast<size_t>(kMaxSubpops) * kMaxSubpops, 0.0);
      C_.assign(static_cast<size_t>(kMaxSubpops) * kMaxSubpops, 0.0);
      subpops_.reserve(kMaxSubpops);
    } catch (const std::bad_alloc&) {
      S_.clear();
      C_.clear();
      return memoryError(51);
    }
  }
  try {
    Subpop sp;
    sp.member.assign(livingList_.size() + 1, 0);
    subpops_.push_back(std::move(sp));
  } catch (const std::bad_alloc&) {
    return memoryError(50);
  }
  return modifySubpop(static_cast<int>(subpops_.size()) - 1, flags, count);
}

std::string Session::subpopAnswer(int p) const {
  const double c = C(p, p);
  const double gd = c > 0.0001 ? 1.0 - S(p, p) / c : 0.0;
  return textio::format("Results: popIndex=%hd;GD=%.4lf;N=%.4lf", static_cast<short>(p), gd,
                        subpops_[static_cast<size_t>(p)].N);
}

std::string Session::modifySubpop(int p, const int16_t* flags, size_t count) {
  const int n = static_cast<int>(subpops_.size());
  if (p < 0 || p >= n)
    return textio::format("Error: %hd is not a valid subpop index. Last subpop is %hd",
                          static_cast<short>(p), static_cast<short>(n - 1));
  if (count > livingList_.size()) return "Error: Too many subpop member indices.";

  // Everything that can run out of memory comes before the subpopulation
  // changes, so that a failure leaves it as it was.
  std::vector<Member> set = subpopEntrants();
  std::stable_sort(set.begin(), set.end(), byMatrixRow);
  std::vector<uint8_t> member(subpops_[static_cast<size_t>(p)].member.size(), 0);
  for (size_t k = 0; k < count; ++k) member[k] = flags[k] != 0 ? 1 : 0;
  const size_t m = set.size();
  std::vector<double> x(m), v;
  for (size_t i = 0; i < m; ++i) x[i] = member[static_cast<size_t>(set[i].key)] ? set[i].w : 0.0;
  kinshipProducts<1>(set, &x, &v);
  double xKx = 0.0, wx = 0.0;
  size_t nx = 0;
  for (size_t i = 0; i < m; ++i) {
    v[i] *= 5e-7 * set[i].w;  // now sum over members j of kinship x w_i x w_j
    if (x[i] != 0.0) {
      xKx += v[i];
      wx += set[i].w;
      ++nx;
    }
  }

  Subpop& sp = subpops_[static_cast<size_t>(p)];
  sp.member = std::move(member);
  sp.N = wx;
  sp.selfSum = xKx;
  sp.selfSumAt = removals_;
  for (int q = 0; q < n; ++q) {
    S(p, q) = S(q, p) = 0.0;
    C(p, q) = C(q, p) = 0.0;
  }
  S(p, p) = xKx;
  C(p, p) = wx * wx;

  std::vector<Member> ySet, zSet, dSet;
  for (int q = 0; q < n; ++q) {
    if (q == p) continue;
    Subpop& sq = subpops_[static_cast<size_t>(q)];
    ySet.clear();
    zSet.clear();
    dSet.clear();
    double wy = 0.0, wz = 0.0, wd = 0.0, xKy = 0.0, xKd = 0.0;
    for (size_t i = 0; i < m; ++i) {
      if (!sq.member[static_cast<size_t>(set[i].key)]) continue;
      ySet.push_back(set[i]);
      wy += set[i].w;
      xKy += v[i];
      if (x[i] != 0.0) {
        zSet.push_back(set[i]);
        wz += set[i].w;
      } else {
        dSet.push_back(set[i]);
        wd += set[i].w;
        xKd += v[i];
      }
    }
    // q's own sum is kept from its last definition until a removal changes
    // which of its members count.
    if (sq.selfSumAt != removals_) {
      sq.selfSum = quadForm(ySet);
      sq.selfSumAt = removals_;
    }
    const double yKy = sq.selfSum;
    double zKz;
    if (zSet.empty()) zKz = 0.0;
    else if (zSet.size() == nx) zKz = xKx;
    else if (zSet.size() == ySet.size()) zKz = yKy;
    else zKz = quadForm(zSet);
    double dKd;
    if (dSet.empty()) dKd = 0.0;
    else if (dSet.size() == ySet.size()) dKd = yKy;
    else dKd = quadForm(dSet);

    const int lo = std::min(p, q), hi = std::max(p, q);
    // Pairs with one animal in each: both orders, less the pairs counted
    // twice because both animals are in both. Rounding must not make a sum
    // of kinships negative.
    S(hi, lo) = std::max(0.0, 2.0 * xKy - zKz);
    C(hi, lo) = std::max(0.0, 2.0 * wx * wy - wz * wz);
    // Pairs within the union: p's own, p with q's other members, and those.
    S(lo, hi) = xKx + 2.0 * xKd + dKd;
    C(lo, hi) = (wx + wd) * (wx + wd);
  }
  return subpopAnswer(p);
}

std::string Session::subpopStats(const int16_t* flags, size_t count) {
  if (count > static_cast<size_t>(kMaxSubpops)) return "Error: Too many subpop flags.";
  const int n = static_cast<int>(subpops_.size());
  // A subpopulation the caller gave no flag for is not selected.
  std::vector<int> sel;
  for (int p = 0; p < n; ++p)
    if (static_cast<size_t>(p) < count && flags[p] != 0) sel.push_back(p);

  // Gene diversity of the union of the selected subpopulations.
  std::vector<Member> u;
  for (const Member& e : subpopEntrants())
    for (int p : sel)
      if (subpops_[static_cast<size_t>(p)].member[static_cast<size_t>(e.key)]) {
        u.push_back(e);
        break;
      }
  std::stable_sort(u.begin(), u.end(), byMatrixRow);
  double d = 0.0;
  for (const Member& e : u) d += e.w;
  const double gdt = d > 0.0001 ? 1.0 - quadForm(u) / (d * d) : 0.0;

  double sumN = 0.0, sumNmk = 0.0, sumS = 0.0, sumC = 0.0;
  for (int p : sel) {
    if (C(p, p) == 0.0) continue;
    const double np = subpops_[static_cast<size_t>(p)].N;
    sumN += np;
    sumNmk += np * S(p, p) / C(p, p);
    sumS += S(p, p);
    sumC += C(p, p);
  }
  const double gdw = sumN > 0.001 ? 1.0 - sumNmk / sumN : 0.0;
  const double fst = std::fabs(gdt) > kNoDiversity ? (gdt - gdw) / gdt : 0.0;
  const double mkw = sumC > 0.001 ? sumS / sumC : 1.0;
  double bS = 0.0, bC = 0.0;
  for (int p : sel)
    for (int q : sel) {
      if (p == q) continue;
      bS += S(std::max(p, q), std::min(p, q));
      bC += C(std::max(p, q), std::min(p, q));
    }
  const double mkb = bC > 0.001 ? bS / bC : 0.0;

  std::string text = textio::format("Results: GDt=%.4lf", gdt);
  text += textio::format(";weightedGDw=%.4lf;Fst=%.4lf", gdw, fst);
  text += textio::format(";MKw=%.4lf", mkw);
  text += textio::format(";MKb=%.4lf {", mkb);
  text.reserve(text.size() + sel.size() * sel.size() * 8);
  auto meanKinship = [&](int p) { return C(p, p) > 0.001 ? S(p, p) / C(p, p) : 0.0; };
  for (int p : sel) {
    for (int q : sel) {
      double value;
      if (q < p) {
        const double np = subpops_[static_cast<size_t>(p)].N, nq = subpops_[static_cast<size_t>(q)].N;
        const double uc = C(q, p);
        const double um = uc > 0.001 ? S(q, p) / uc : 0.0;
        const double w = np + nq > 0.001 ? (meanKinship(p) * np + meanKinship(q) * nq) / (np + nq) : 0.0;
        // A union of mean kinship 1 has no diversity to compare with.
        value = np + nq > 0.001 && std::fabs(1.0 - um) > kNoDiversity ? (w - um) / (1.0 - um) : 0.0;
      } else if (q == p) {
        value = C(p, p) > 0.001 ? 1.0 - S(p, p) / C(p, p) : 0.0;
      } else {
        value = C(q, p) > 0.001 ? S(q, p) / C(q, p) : 0.0;
      }
      text += textio::format("%.4lf;", value);
    }
    text.back() = ' ';
  }
  text.back() = '}';
  return text;
}

}  // namespace kinlib
