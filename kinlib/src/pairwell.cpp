// The Pairwell file <base>.kwp: the living animals by sex with their mean
// kinship, and for every pair of a living male and a living female what the
// pairing would do to gene diversity, for the outside mating-recommendation
// tool. Its layout is read by that tool and must not change.
//
// The pair section gives, for every pair, the answer of the pairing what-if
// (Session::tryn). That what-if is one pass over the table per pair; here the
// parts of it that depend on a parent are summed once per animal, in one pass
// over the kinship triangle, so that each pair costs a few operations: the
// offspring's kinship with any animal is a weighted mean of its parents'.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "session.h"
#include "textio.h"

namespace kinlib {

namespace {

// The new file until it is renamed over the old one: removed on every
// early return.
struct TempGuard {
  textio::detail::TempFile& t;
  ~TempGuard() {
    if (t.f) textio::detail::abandonTemp(t);
  }
};

// Right-aligns the ID in six characters; longer IDs stay as they are.
void rightAlign(char (&id)[8]) {
  const size_t len = strnlen(id, sizeof id - 1);
  if (len >= 6) return;
  std::memmove(id + (6 - len), id, len);
  std::memset(id, ' ', 6 - len);
  id[6] = '\0';
}

// Lines go out with CR LF between them and none after the last.
class KwpWriter {
 public:
  explicit KwpWriter(std::FILE* f) : f_(f) {}
  void line(const std::string& text) {
    if (!first_) buf_ += "\r\n";
    first_ = false;
    buf_ += text;
    if (buf_.size() >= (1u << 20)) flush();
  }
  bool flush() {
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size()) ok_ = false;
    buf_.clear();
    return ok_;
  }

 private:
  std::FILE* f_;
  std::string buf_;
  bool first_ = true;
  bool ok_ = true;
};

}  // namespace

std::string Session::writePairwell() {
  const std::string path = base_ + ".kwp";
  // Written as a new file renamed over the old one: a link at the name is
  // replaced, never written through, and a failed write leaves the earlier
  // file as it was.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "Error: Cannot create Pairwell file.";
  textio::detail::TempFile file;
  if (!textio::detail::openTemp(path, file, nullptr)) return "Error: Cannot create Pairwell file.";
  TempGuard guard{file};
  // An earlier file left read-only must not pass that on to the new one.
  if (::fstat(fileno(file.f), &st) == 0) ::fchmod(fileno(file.f), (st.st_mode & 07777) | S_IRUSR | S_IWUSR);

  const int n = tableCount_;
  std::vector<int> males, females, others;
  try {
    males.reserve(static_cast<size_t>(n) + 1);
    females.reserve(static_cast<size_t>(n) + 1);
    others.reserve(static_cast<size_t>(n) + 1);
  } catch (const std::bad_alloc&) {
    return memoryError(1);
  }
  for (int i = 1; i <= n; ++i) {
    Animal& a = table_[static_cast<size_t>(i)];
    if (!living(a)) continue;
    rightAlign(a.id);
    const char sex = toUpper(a.sex);
    (sex == 'M' ? males : sex == 'F' ? females : others).push_back(i);
  }
  // The tool expects this order exactly, ties included: ascending by the
  // right-aligned ID, byte by byte, by exchanges into each position in turn.
  for (std::vector<int>* list : {&males, &females, &others}) {
    std::vector<int>& v = *list;
    for (size_t i = 0; i < v.size(); ++i)
      for (size_t j = i + 1; j < v.size(); ++j)
        if (std::strcmp(table_[static_cast<size_t>(v[j])].id, table_[static_cast<size_t>(v[i])].id) < 0)
          std::swap(v[i], v[j]);
  }

  KwpWriter out(file.f);
  out.line(textio::format("Males %hd Females %hd Unknown Sex %hd GD %6.4lf", static_cast<short>(males.size()),
                          static_cast<short>(females.size()), static_cast<short>(others.size()), GD_) +
           (vxFlag_ ? textio::format(" GV %6.4lf", GV_) : std::string(" GV -1.000")));
  auto section = [&](const char* title, const std::vector<int>& list) {
    out.line(title);
    for (int i : list) {
      const Animal& a = table_[static_cast<size_t>(i)];
      std::string line = textio::format("%s %s %d %f %f %f", a.id, a.location, static_cast<int>(a.age),
                                        a.rel * 0.5, a.F, a.known);
      if (vxFlag_) line += textio::format(" %f", a.val * 0.5);
      out.line(line);
    }
  };
  section("Male MKs", males);
  section("Female MKs", females);
  section("Unknown sex MKs", others);
  out.line("DeltaGD    f");

  // Per living animal p, the sums over the animals i of the what-if's sums
  // of the relationship R(i, p), weighted as the what-if weighs i: "s" over
  // the animals whose relationship to the offspring enters its own sum, "t"
  // over those whose mean kinship enters gene diversity, "v" the same times
  // the animal's reproductive value.
  std::vector<Member> set;
  for (int i = 1; i <= n; ++i)
    if (living(table_[static_cast<size_t>(i)]))
      set.push_back({table_[static_cast<size_t>(i)].mrow, 0.0, i});
  std::stable_sort(set.begin(), set.end(), [](const Member& a, const Member& b) { return a.mrow < b.mrow; });
  const size_t m = set.size();
  const int nv = vxFlag_ ? 4 : 2;
  std::vector<double> x[4], sum[4];
  for (int v = 0; v < nv; ++v) x[v].assign(m, 0.0);
  double baseT = 0.0, baseU = 0.0;
  std::vector<int> at(static_cast<size_t>(n) + 1, -1);  // table row -> position in set
  for (size_t k = 0; k < m; ++k) {
    const int i = set[k].key;
    at[static_cast<size_t>(i)] = static_cast<int>(k);
    const Animal& a = table_[static_cast<size_t>(i)];
    if (!counted(a)) continue;
    const double w = weight(a), vx = vxOf(i);
    if (!opt_.weighted || a.known >= 0.0001) {
      x[0][k] = w;
      if (vxFlag_) x[2][k] = w * vx;
    }
    if (!opt_.weighted || a.known > 0.0001) {
      x[1][k] = w;
      if (vxFlag_) x[3][k] = w * vx;
      baseT += a.rel * N_ * w;
      if (vxFlag_) baseU += vx * w * a.val * W_;
    }
  }
  if (vxFlag_) kinshipProducts<4>(set, x, sum);
  else kinshipProducts<2>(set, x, sum);
  for (int v = 0; v < nv; ++v) x[v] = {};

  const int L = opt_.offspring;
  const double v0 = this->v0();
  for (int p2 : males) {
    for (int p1 : females) {
      // The what-if of tryn with the female as the first parent.
      const Animal& a1 = table_[static_cast<size_t>(p1)];
      const Animal& a2 = table_[static_cast<size_t>(p2)];
      const double k1 = a1.known, k2 = a2.known, K = k1 + k2;
      double gd = GD_, gv = GV_, f = 0.0;
      if (!(opt_.weighted && K < 0.0001)) {
        if (a1.mrow == 0 || a2.mrow == 0) {
          // The file ends at the pair that could not be answered.
          if (out.flush()) textio::detail::commitTemp(path, file, nullptr);
          return "Error: A parent is missing from kinship matrix.";
        }
        const double wo = opt_.weighted ? K / 2.0 : 1.0;
        const double Nt = N_ + wo * L;
        const double Wt = vxFlag_ ? W_ + v0 * wo * L : 0.0;
        const double r12 = rel(p1, p2) * 0.000001;
        double S;
        if (opt_.weighted) {
          const double xw = k1 * k2 / K;
          S = wo * (2.0 + xw * r12 - 2.0 * xw);
        } else {
          S = 1.0 + r12 / 2.0;
        }
        double Vs = vxFlag_ ? v0 * S : 0.0;
        const double c1 = opt_.weighted ? k1 / K * 0.000001 : 5e-7;
        const double c2 = opt_.weighted ? k2 / K * 0.000001 : 5e-7;
        const size_t i1 = static_cast<size_t>(at[static_cast<size_t>(p1)]);
        const size_t i2 = static_cast<size_t>(at[static_cast<size_t>(p2)]);
        S += c1 * sum[0][i1] + c2 * sum[0][i2];
        const double sumT = (baseT + wo * L * (c1 * sum[1][i1] + c2 * sum[1][i2])) / (Nt > 0.000001 ? Nt : 1.0);
        double sumU = 0.0;
        if (vxFlag_) {
          Vs += c1 * sum[2][i1] + c2 * sum[2][i2];
          sumU = (baseU + v0 * wo * L * (c1 * sum[3][i1] + c2 * sum[3][i2])) / (Wt > 0.000001 ? Wt : 1.0);
        }
        if (L > 1) {
          // The offspring's relationship with each parent, as the what-if
          // takes it for full siblings.
          const double g1 = opt_.weighted && k1 < 0.0001 ? 0.0 : c1 * rel(p1, p1) + c2 * rel(p1, p2);
          const double g2 = opt_.weighted && k2 < 0.0001 ? 0.0 : c1 * rel(p2, p1) + c2 * rel(p2, p2);
          const double s1 = opt_.weighted ? k1 / K : 0.5, s2 = opt_.weighted ? k2 / K : 0.5;
          const double sib = g1 * s1 + g2 * s2;
          S += (L - 1) * wo * sib;
          Vs += (L - 1) * v0 * wo * sib;
        }
        const double mk = Nt > 0.000001 ? ((S / Nt) * wo * L + sumT) / Nt : 2.0;
        gd = 1.0 - mk / 2.0;
        gv = gd;
        if (vxFlag_) {
          const double mkv = Wt > 0.000001 ? ((Vs / Wt) * v0 * wo * L + sumU) / Wt : 2.0;
          gv = 1.0 - mkv / 2.0;
        }
        f = r12 / 2.0;
      }
      lastPairF_ = f;
      std::string line = textio::format("%f %f", gd - GD_, f);
      if (vxFlag_) line += textio::format(" %f", gv - GV_);
      out.line(line);
    }
  }
  if (!out.flush() || !textio::detail::commitTemp(path, file, nullptr)) return "Error: Cannot write to Pairwell file.";
  return "Pairwell files are ready";
}

}  // namespace kinlib
