// Removals: an animal leaves the managed population for the rest of the
// session. It keeps its rows in the table and the matrix, so that its living
// relatives stay related through it, but no longer counts.
#include "session.h"
#include "textio.h"

namespace kinlib {

namespace {

// The mean proportion known after one animal of known k leaves it. With no
// animal left there is no mean; 0 says so without dividing by zero.
double meanKnownWithout(double mean, uint16_t count, double k) {
  if (count <= 1) return 0.0;
  return (mean * count - k) / (count - 1);
}

}  // namespace

std::string Session::removalSummary() const {
  return textio::format("Results: %.4lf;%.4lf;%.4lf;%.4lf;%.4lf;%.4lf", GD_, GV_, FGE_, meanF_, N_,
                        meanKnown_);
}

std::string Session::take(std::string_view id, void (*showMessage)(const char* text)) {
  if (knownCount_ == 0) return "Error: No animals to cull.";
  const int i = lookup(id);
  if (i < 0) {
    showMessage("Error: Animal cannot be found.");
    return removalSummary();
  }
  Animal& a = table_[static_cast<size_t>(i)];
  if (!living(a)) {
    showMessage("Error: Animal is already dead.");
    return removalSummary();
  }
  if (a.mrow == 0) {
    showMessage("Error: Animal isn't in kinship matrix.");
    return removalSummary();
  }

  // The line reaches the disk before anything changes: a removal that the
  // culling file does not hold never happens. It names the animal as the
  // caller gave it, blanks removed, right-aligned in six characters.
  std::string given;
  for (char ch : id)
    if (ch != ' ') given.push_back(ch);
  std::string line = textio::format("%6s\r\n", given.c_str());
  if (std::fwrite(line.data(), 1, line.size(), cul_) != line.size() || std::fflush(cul_) != 0) {
    std::clearerr(cul_);
    return "Error: Cannot write to culling file.";
  }
  const double fSum = meanF_ * N_;

  if (a.state == 'A' || opt_.countAll || (opt_.weighted && a.state == 'U')) {
    meanKnown_ = meanKnownWithout(meanKnown_, knownCount_, knownShare(a.known));
    --knownCount_;
  }
  a.state = toLower(a.state);
  ++removals_;
  if (!opt_.countAll && (a.state == 'f' || a.state == 'u')) return removalSummary();

  const double oldN = N_, oldW = W_;
  const double ki = a.known, vxi = vxOf(i);
  if (vxFlag_) {
    if (!opt_.weighted)
      W_ -= vxi;
    else if (ki > 0.0001)
      W_ -= vxi * ki;
  }
  if (!opt_.weighted)
    N_ -= 1.0;
  else if (ki > 0.0001)
    N_ -= ki;

  double gdSum = 0.0, gvSum = 0.0;
  for (int j = 1; j <= tableCount_; ++j) {
    Animal& x = table_[static_cast<size_t>(j)];
    if (!living(x)) continue;
    double r = rel(j, i);
    double t = x.rel * oldN;
    double u = vxFlag_ ? x.val * oldW : 0.0;
    if (opt_.weighted) {
      if (ki > 0.0001 && x.known > 0.0001) {
        t -= r * ki * 0.000001;
        u -= r * ki * vxi * 0.000001;
      }
      t = (N_ > 0.0001 && x.known > 0.0001) ? t / N_ : 1.0;
      u = (W_ > 0.000001 && x.known > 0.0001) ? u / W_ : 1.0;
    } else {
      t -= r * 0.000001;
      if (N_ > 0.0001) t /= N_;
      u -= r * vxi * 0.000001;
      if (W_ > 0.000001) u /= W_;
    }
    x.rel = t;
    if (vxFlag_) x.val = u;
    if (counted(x) && (!opt_.weighted || x.known > 0.0001)) {
      gdSum += x.rel * weight(x);
      if (vxFlag_) gvSum += vxOf(j) * x.val * weight(x);
    }
  }
  const double mk = N_ > 0.0001 ? gdSum / N_ : 2.0;
  GD_ = 1.0 - mk / 2.0;
  if (vxFlag_) {
    double mkv = W_ > 0.000001 ? gvSum / W_ : 2.0;
    GV_ = 1.0 - mkv / 2.0;
  } else {
    GV_ = GD_;
  }
  FGE_ = mk > 0.000001 ? 1.0 / mk : 9999.0;
  // The animal's own inbreeding coefficient, not its diagonal cell: where
  // ancestry is partly unknown the weighted diagonal is no longer 1 + F.
  const double fi = a.F;
  // An empty population has no mean inbreeding; the analysis writes 0 then.
  meanF_ = N_ > 0.0001 ? (fSum - fi * weight(a)) / N_ : 0.0;
  return removalSummary();
}

std::string Session::cullWhatIf(std::string_view id) {
  const int i = lookup(id);
  if (i < 0) return "Error: Cannot find animal.";
  const Animal& a = table_[static_cast<size_t>(i)];
  if (!living(a)) return "Error: Animal is already dead.";

  double trialKnown = meanKnown_;
  if (a.state == 'A' || opt_.countAll || (opt_.weighted && a.state == 'U'))
    trialKnown = meanKnownWithout(meanKnown_, knownCount_, knownShare(a.known));
  auto unchanged = [&] {
    return textio::format("Results: %.4lf;%.4lf;%.4lf;%.4lf;%.4lf;%.4lf", GD_, GV_, FGE_, meanF_, N_,
                          trialKnown);
  };
  if (a.mrow == 0 || (!opt_.countAll && (a.state == 'F' || a.state == 'U')) ||
      (opt_.weighted && a.known < 0.0001))
    return unchanged();

  const double wi = weight(a), ki = a.known, vxi = vxOf(i);
  const double Nt = N_ - wi;
  const double Wt = vxFlag_ ? W_ - vxi * wi : 0.0;
  double sumT = 0.0, sumU = 0.0;
  for (int j = 1; j <= tableCount_; ++j) {
    if (j == i) continue;
    const Animal& x = table_[static_cast<size_t>(j)];
    if (!living(x)) continue;
    double t = N_ * x.rel;
    double u = vxFlag_ ? W_ * x.val : 0.0;
    double g = rel(j, i) * 0.000001;
    if (opt_.weighted) {
      if (x.known > 0.0001 && ki > 0.0001) {
        t -= g * ki;
        u -= g * ki * vxi;
      }
      t = (Nt > 0.000001 && x.known > 0.0001) ? t / Nt : 1.0;
      u = (Wt > 0.000001 && x.known > 0.0001) ? u / Wt : 1.0;
    } else {
      t -= g;
      u -= g * vxi;
      if (Nt > 0.000001) t /= Nt;
      if (Wt > 0.000001) u /= Wt;
    }
    scratchT_[static_cast<size_t>(j)] = t;
    if (vxFlag_) scratchU_[static_cast<size_t>(j)] = u;
    if (counted(x) && (!opt_.weighted || x.known > 0.0001)) {
      sumT += t * weight(x);
      if (vxFlag_) sumU += vxOf(j) * u * weight(x);
    }
  }
  const double mk = Nt > 0.000001 ? sumT / Nt : 2.0;
  const double gd = 1.0 - mk / 2.0;
  const double fge = mk > 0.000001 ? 1.0 / mk : 9999.0;
  double gv = gd;
  if (vxFlag_) gv = 1.0 - (Wt > 0.000001 ? sumU / Wt : 2.0) / 2.0;
  const double fi = a.F;  // as for the removal itself
  const double meanF = Nt > 0.000001 ? (meanF_ * N_ - fi * wi) / Nt : 0.0;
  return textio::format("Results: %.4lf;%.4lf;%.4lf;%.4lf;%.4lf;%.4lf", gd, gv, fge, meanF, N_,
                        trialKnown);
}

}  // namespace kinlib
