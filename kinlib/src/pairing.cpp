// Pairings: the what-if of a pairing, the addition of a hypothetical
// offspring, and the inbreeding of a pair's offspring.
//
// Relationships R are matrix cells: 2 x kinship x 1e6. Between operations each
// living animal's rel and val hold 2MK and 2KV; an addition turns them into
// sums, adds the offspring's relationships and divides again, so that the
// matrix is never recomputed.
#include <cmath>
#include <cstring>

#include "session.h"
#include "textio.h"

namespace kinlib {

std::string Session::pairSummary(double f) const {
  return textio::format("Results: %.4lf;%.4lf;%.4lf;%.4lf;%.4lf;%.4lf;%.4lf", f, GD_, GV_, FGE_,
                        meanF_, N_, meanKnown_);
}

std::string Session::tryn(std::string_view first, std::string_view second) {
  int p1 = lookup(first), p2 = lookup(second);
  if (p1 < 0 || p2 < 0) return "Error: Cannot find parent.";
  // As for the addition: an unknown sire of a known dam is a wild one, and
  // an offspring of an outside dam is a founder, whatever its sire.
  if (p1 == unkRow() && isTableAnimal(p2)) p1 = 0;
  if (!isTableAnimal(p2)) p1 = p2;
  const int L = opt_.offspring;
  // Otherwise UNK stands for no parent at all: known 0 and no relationships.
  const bool t1 = isTableAnimal(p1), t2 = isTableAnimal(p2);
  const double k1 = p1 == unkRow() ? 0.0 : table_[static_cast<size_t>(p1)].known;
  const double k2 = p2 == unkRow() ? 0.0 : table_[static_cast<size_t>(p2)].known;
  const double K = k1 + k2;

  double trialKnown = meanKnown_;
  if (t1 || t2 || opt_.countAll || (opt_.weighted && K == 0.0))
    trialKnown = (meanKnown_ * knownCount_ + knownShare(K / 2.0) * L) / (knownCount_ + L);

  if ((!t1 && !t2 && !opt_.countAll) || (opt_.weighted && K < 0.0001)) {
    lastPairF_ = 0.0;
    return textio::format("Results: %.4lf;%.4lf;%.4lf;%.4lf;%.4lf;%.4lf;%.4lf", 0.0, GD_, GV_, FGE_,
                          meanF_, N_, trialKnown);
  }

  const double wo = opt_.weighted ? K / 2.0 : 1.0;
  const double Nt = N_ + wo * L;
  const double Wt = vxFlag_ ? W_ + v0() * wo * L : 0.0;

  double r12 = 0.0;
  if (t1 && t2) {
    if (table_[static_cast<size_t>(p1)].mrow == 0 || table_[static_cast<size_t>(p2)].mrow == 0)
      return "Error: A parent is missing from kinship matrix.";
    r12 = rel(p1, p2) * 0.000001;
  }

  double S, Vs = 0.0;
  if (opt_.weighted) {
    double x = k1 * k2 / K;
    S = wo * (2.0 + x * r12 - 2.0 * x);
  } else {
    S = 1.0 + r12 / 2.0;
  }
  if (vxFlag_) Vs = v0() * S;

  double g1 = 0.0, g2 = 0.0;  // the offspring's relationship with each parent
  double sumT = 0.0, sumU = 0.0;
  for (int i = 1; i <= tableCount_; ++i) {
    const Animal& a = table_[static_cast<size_t>(i)];
    if (!living(a)) continue;
    double t = a.rel * N_;
    double u = vxFlag_ ? a.val * W_ : 0.0;
    double g = 0.0;
    if (opt_.weighted) {
      if (a.known >= 0.0001 && K >= 0.0001) {
        if (a.mrow) g = ((t1 ? rel(i, p1) * k1 : 0.0) + (t2 ? rel(i, p2) * k2 : 0.0)) / K * 0.000001;
      } else {
        t = Nt;
        u = Wt;
      }
    } else if (a.mrow) {
      g = ((t1 ? rel(i, p1) : 0.0) + (t2 ? rel(i, p2) : 0.0)) * 5e-7;
    }
    if (i == p1) g1 = g;
    if (i == p2) g2 = g;
    t += g * wo * L;
    u += v0() * g * wo * L;
    const double vx = vxOf(i);
    if (counted(a)) {
      S += g * weight(a);
      Vs += g * weight(a) * vx;
    }
    if (Nt > 0.000001) t /= Nt;
    if (Wt > 0.000001) u /= Wt;
    scratchT_[static_cast<size_t>(i)] = t;
    if (vxFlag_) scratchU_[static_cast<size_t>(i)] = u;
    if (counted(a) && (!opt_.weighted || a.known > 0.0001)) {
      sumT += t * weight(a);
      if (vxFlag_) sumU += vx * u * weight(a);
    }
  }

  if (L > 1) {
    // The offspring's relationship with its full siblings, through each
    // parent in the matrix. A WILD or UNK parent has no row: as in the
    // analysis (and in the additions), each offspring's is a different
    // unrelated animal and adds nothing.
    double c1 = opt_.weighted ? k1 / K : 0.5, c2 = opt_.weighted ? k2 / K : 0.5;
    double sib = (t1 ? g1 * c1 : 0.0) + (t2 ? g2 * c2 : 0.0);
    S += (L - 1) * wo * sib;
    Vs += (L - 1) * v0() * wo * sib;
  }

  double mk = Nt > 0.000001 ? ((S / Nt) * wo * L + sumT) / Nt : 2.0;
  double gd = 1.0 - mk / 2.0;
  double fge = mk > 0.000001 ? 1.0 / mk : 9999.0;
  double gv = gd;
  if (vxFlag_) {
    double mkv = Wt > 0.000001 ? ((Vs / Wt) * v0() * wo * L + sumU) / Wt : 2.0;
    gv = 1.0 - mkv / 2.0;
  }
  double f = r12 / 2.0;
  // An empty population has no mean inbreeding; the analysis writes 0 then.
  double meanF = Nt > 0.000001 ? (N_ * meanF_ + f * wo * L) / Nt : 0.0;
  lastPairF_ = f;
  return textio::format("Results: %.4lf;%.4lf;%.4lf;%.4lf;%.4lf;%.4lf;%.4lf", f, gd, gv, fge, meanF,
                        N_, trialKnown);
}

std::string Session::addOffspring(std::string_view sireId, std::string_view damId) {
  if (tableCount_ >= capacity_ || matrixCount_ >= matrixCapacity_)
    return "Error: Cannot select any more pairs.";
  int s = lookup(sireId);
  const int d = lookup(damId);
  if (s < 0 || d < 0) return "Error: Cannot find parent,";
  // The analysis reads an unknown sire of a known dam as a wild one: an
  // unrelated founder of known ancestry. An animal of a WILD or UNK dam is
  // a founder there, related to no one whatever its sire (which it still
  // records). The offspring then has the same proportion known, state and
  // relationships as there.
  const int recordedSire = s;
  if (s == unkRow() && isTableAnimal(d)) s = 0;
  if (!isTableAnimal(d)) s = d;
  const bool ts = isTableAnimal(s), td = isTableAnimal(d);
  const double ks = s == unkRow() ? 0.0 : table_[static_cast<size_t>(s)].known;
  const double kd = d == unkRow() ? 0.0 : table_[static_cast<size_t>(d)].known;
  const double K = ks + kd;

  double a = 0.0;
  if (ts && td) {
    if (table_[static_cast<size_t>(s)].mrow == 0 || table_[static_cast<size_t>(d)].mrow == 0)
      return "Error: Parent is missing.";
    a = rel(s, d);
  }

  // Every offspring of the process keeps an ID of its own: the whole number,
  // never cut to a few digits, so that a later withdrawal finds exactly it.
  const std::string id = "H-" + std::to_string(offspringCounter);
  if (id.size() >= sizeof(Animal::id)) return "Error: Cannot select any more pairs.";
  // The ID goes into the index first: if that fails, nothing has changed.
  const int c = tableCount_ + 1;
  index_.try_emplace(idKey(id), static_cast<int16_t>(c));
  ++offspringCounter;
  tableCount_ = c;
  const int r = ++matrixCount_;
  Animal& o = table_[static_cast<size_t>(c)];
  o = Animal{};
  std::memcpy(o.id, id.c_str(), id.size() + 1);
  if (td) std::memcpy(o.location, table_[static_cast<size_t>(d)].location, sizeof o.location);
  o.sex = 'U';
  o.age = -1;
  o.living = 1;
  o.dam = static_cast<int16_t>(d);
  o.sire = static_cast<int16_t>(isTableAnimal(recordedSire) ? recordedSire : s);
  o.mrow = static_cast<int16_t>(r);
  o.F = a * 5e-7;
  o.known = K / 2.0;
  o.state = (ts || td) ? 'A' : (K > 0.0001 ? 'F' : 'U');
  o.prLoss = 1.0;

  const double oldN = N_, oldW = W_;
  for (int i = 1; i < c; ++i) {
    Animal& x = table_[static_cast<size_t>(i)];
    if (!living(x)) continue;
    x.rel *= oldN;
    if (vxFlag_) x.val *= oldW;
  }
  const double fSum = N_ * meanF_;

  double v;
  if (opt_.weighted) {
    if (K > 0.0001) {
      double xw = kd * ks / K;
      v = a * xw + (1.0 - xw) * 2000000.0;
    } else {
      v = 0.0;
    }
  } else {
    v = a / 2.0 + 1000000.0;
  }
  cellRef(r, r) = static_cast<int32_t>(v + 0.5);

  const bool cCounted = counted(o);
  const double wc = weight(o);
  if (cCounted) {
    N_ += wc;
    if (vxFlag_) W_ += v0() * wc;
  }
  if (o.state == 'A' || opt_.countAll || (opt_.weighted && o.state == 'U')) {
    ++knownCount_;
    meanKnown_ = (meanKnown_ * (knownCount_ - 1) + knownShare(o.known)) / knownCount_;
  }
  if (ts) {
    table_[static_cast<size_t>(s)].guDesc *= 0.5;
    table_[static_cast<size_t>(s)].guAll *= 0.5;
  }
  if (td) {
    table_[static_cast<size_t>(d)].guDesc *= 0.5;
    table_[static_cast<size_t>(d)].guAll *= 0.5;
  }

  double relC = cCounted ? v * wc * 0.000001 : 0.0;
  // Kinship values exist only with reproductive values; without them they
  // stay as the analysis left them instead of gathering sums never divided.
  double valC = vxFlag_ ? v0() * relC : 0.0;
  const double e = 2.0 * v0() + 1.0;
  const int ms = ts ? table_[static_cast<size_t>(s)].mrow : 0;
  const int md = td ? table_[static_cast<size_t>(d)].mrow : 0;
  for (int i = 1; i < c; ++i) {
    Animal& x = table_[static_cast<size_t>(i)];
    double g = 0.0;
    if (x.mrow) {
      double rs = ms ? cell(x.mrow, ms) : 0.0, rd = md ? cell(x.mrow, md) : 0.0;
      if (opt_.weighted) {
        if (K > 0.0001 && x.known > 0.0001) g = (rd * kd + rs * ks) / K * 0.000001;
      } else {
        g = (rs + rd) * 5e-7;
      }
    }
    if (counted(x)) {
      relC += g * weight(x);
      if (vxFlag_) valC += g * weight(x) * vxOf(i);
    }
    const bool xl = living(x);
    if (cCounted && xl) {
      x.rel += g * wc;
      if (vxFlag_) x.val += v0() * wc * g;
    }
    if (x.mrow) cellRef(r, x.mrow) = static_cast<int32_t>(g * 1000000.0);
    if (xl) {
      if (opt_.weighted && x.known <= 0.0001) {
        x.rel = 1.0;
        if (vxFlag_) x.val = 1.0;
      } else {
        if (N_ > 0.0001) x.rel /= N_;
        if (vxFlag_ && W_ > 0.00001) x.val /= W_;
        x.prLoss *= std::pow(g, e) + 1.0 - g;
      }
    }
  }
  o.rel = N_ > 0.0001 ? relC / N_ : 1.0;
  if (vxFlag_) o.val = W_ > 0.000001 ? valC / W_ : 1.0;
  // Weighted, an offspring with nothing known of its ancestry is what the
  // analysis makes of any such animal: a founder row of its own (kinship 0.5
  // with itself) and the mean kinship it gives every animal of unknown
  // ancestry, not a kinship of 0 with everyone.
  if (opt_.weighted && o.known <= 0.0001) {
    cellRef(r, r) = 1000000;
    o.rel = 1.0;
    if (vxFlag_) o.val = 1.0;
  }
  added_.push_back(id);

  double gdSum = 0.0, gvSum = 0.0;
  for (int j = 1; j <= c; ++j) {
    const Animal& x = table_[static_cast<size_t>(j)];
    if (!counted(x) || (opt_.weighted && x.known <= 0.0001)) continue;
    gdSum += x.rel * weight(x);
    if (vxFlag_) gvSum += vxOf(j) * x.val * weight(x);
  }
  const double mk = N_ > 0.0001 ? gdSum / N_ : 2.0;
  GD_ = 1.0 - mk / 2.0;
  FGE_ = mk > 0.000001 ? 1.0 / mk : 9999.0;
  if (vxFlag_) {
    double mkv = W_ > 0.000001 ? gvSum / W_ : 2.0;
    GV_ = 1.0 - mkv / 2.0;
  } else {
    GV_ = GD_;
  }
  // An empty population has no mean inbreeding; the analysis writes 0 then.
  meanF_ = N_ > 0.0001 ? (fSum + o.F * wc) / N_ : 0.0;
  lastPairF_ = o.F;
  return pairSummary(o.F);
}

std::string Session::pairF(std::string_view first, std::string_view second) {
  int p1 = lookup(first), p2 = lookup(second);
  if (p1 < 0 || p2 < 0) return "Error: Cannot find parent,";
  double f = 0.0;
  // A WILD or UNK parent brings no relationship, so the offspring is not inbred.
  if (isTableAnimal(p1) && isTableAnimal(p2)) {
    if (table_[static_cast<size_t>(p1)].mrow == 0 || table_[static_cast<size_t>(p2)].mrow == 0)
      return "Error: Parent is missing.";
    f = rel(p1, p2) * 5e-7;
  }
  lastPairF_ = f;
  return pairSummary(f);
}

}  // namespace kinlib
