/*
 * Works out, independently of the program under test, the results a kinlib session expects from a
 * small pedigree, and writes them as the files the session opens. analyse takes the animals in
 * table order, so parents come before offspring, with 1-based indices; index 0 stands for every
 * unknown parent, with known ancestry 1.0 and an all-zero matrix row. From those rows it builds an
 * integer relationship matrix, where a non-inbred founder's own cell is 1000000, and then the
 * per-animal and summary values. writeSession then turns one Analysis into the .gen, .din, .bin
 * and value-table files. values reads a "Results: " reply back into numbers.
 */
#include "session_files.h"

#include <cmath>
#include <cstring>

#include "textio.h"

namespace kltest {

namespace {

std::vector<double> vxTable(const std::vector<double>& v) {
  // As the session reads a file of these values: ages from the end of the file
  // to 98 are 0, and age 99 always is.
  std::vector<double> t(200, 0.0);
  for (size_t k = 0; k < v.size() && k < 99; ++k) t[k] = v[k];
  return t;
}

// Dead animals look up age 0 of the female table; living ones use the table of their sex, with 'U'
// read as female, and any other sex gets 0.
double vxOf(const PedAnimal& a, bool living, const std::vector<double>& f,
            const std::vector<double>& m) {
  int age = living ? a.age : -1;
  if (age < 0) return f[0];
  if (age > 199) return 0.0;
  if (a.sex == 'M') return m[static_cast<size_t>(age)];
  if (a.sex == 'F' || a.sex == 'U') return f[static_cast<size_t>(age)];
  return 0.0;
}

}  // namespace

Analysis analyse(const std::vector<PedAnimal>& ped, const Options& opt,
                 const std::vector<double>& vxFemale, const std::vector<double>& vxMale,
                 bool deadOutOfMatrix) {
  const int n = static_cast<int>(ped.size());
  // Value tables count only when both are given; otherwise vxv stays 1.0 and the all-ones tables
  // are never read.
  const bool vx = !vxFemale.empty() && !vxMale.empty();
  const std::vector<double> vf = vx ? vxTable(vxFemale) : std::vector<double>(200, 1.0);
  const std::vector<double> vm = vx ? vxTable(vxMale) : std::vector<double>(200, 1.0);

  std::vector<int> sire(n + 1, 0), dam(n + 1, 0);
  std::vector<char> state(n + 1, 'f');
  std::vector<double> known(n + 1, 1.0), F(n + 1, 0.0), w(n + 1, 0.0), vxv(n + 1, 1.0);
  std::vector<std::vector<double>> A(n + 1, std::vector<double>(n + 1, 0.0));
  for (int i = 1; i <= n; ++i) {
    const PedAnimal& p = ped[static_cast<size_t>(i - 1)];
    sire[i] = p.sire > 0 ? p.sire : 0;
    dam[i] = p.dam > 0 ? p.dam : 0;
    state[i] = p.dam > 0 ? 'A' : (p.dam == kUnk ? 'U' : 'F');
    int s = sire[i], d = dam[i];
    double sum = known[s] + known[d];
    double wd = 0, ws = 0;
    // A 'U' animal, or one whose parents' summed known ancestry is nil, gets none. Otherwise it
    // gets the parents' mean and per-parent shares. Example: dam known 0.5 and sire 1 give sum
    // 1.5, known 0.75, wd 1/3 and ws 2/3.
    if (state[i] == 'U' || sum < 0.0001) {
      known[i] = 0;
    } else {
      known[i] = sum * 0.5;
      wd = known[d] / sum;
      ws = known[s] / sum;
    }
    // No known dam, or a weighted run with nothing known, makes the animal a founder: its own cell
    // is 1000000, its other cells stay 0 and F stays 0.
    if (d == 0 || (opt.weighted && sum <= 0.0001)) {
      A[i][i] = 1000000;
      continue;
    }
    for (int k = 1; k < i; ++k) {
      double a = A[d][k], b = A[s][k];
      // The unweighted cell is half the parents' cells, rounded half up: 1000000 and 0 give
      // trunc(500000.5) = 500000. The weighted cell blends them by wd and ws instead.
      double c = opt.weighted ? std::trunc(a * wd + b * ws + 0.5) : std::trunc((a + b + 1) * 0.5);
      if (a + b < 1e-6) c = 0;
      A[i][k] = A[k][i] = c;
    }
    // The cell between dam and sire sets inbreeding. Example: parents at 500000 give an own cell
    // of 1250000 and F = 0.25. With weighting, fw = wd*known[s] splits the own cell between that
    // parent cell and 2000000.
    double c = A[d][s];
    double fw = wd * known[s];
    if (c < 1e-6) {
      A[i][i] = opt.weighted ? std::trunc((1 - fw) * 2000000 + 0.5) : 1000000;
    } else {
      A[i][i] = opt.weighted ? std::trunc(fw * c + (1 - fw) * 2000000 + 0.5)
                             : std::trunc(c * 0.5 + 1000000 + 0.5);
      F[i] = c * 5e-7;
    }
  }

  Analysis out;
  auto living = [&](int i) { return ped[static_cast<size_t>(i - 1)].living; };
  auto counted = [&](int i) { return living(i) && (state[i] == 'A' || opt.countAll); };
  for (int i = 1; i <= n; ++i) {
    w[i] = opt.weighted ? known[i] : 1.0;
    vxv[i] = vx ? vxOf(ped[static_cast<size_t>(i - 1)], living(i), vf, vm) : 1.0;
  }
  // A weighted run leaves animals with no known ancestry out of T and W.
  auto inSums = [&](int i) { return counted(i) && (!opt.weighted || known[i] > 0.0001); };

  double T = 0, W = 0;
  for (int i = 1; i <= n; ++i)
    if (inSums(i)) {
      T += w[i];
      W += vxv[i] * w[i];
    }
  out.twoMK.assign(n + 1, 0.0);
  out.twoKV.assign(n + 1, 0.0);
  double mkSum = 0, kvSum = 0, fSum = 0;
  for (int i = 1; i <= n; ++i) {
    if (!living(i)) continue;
    // Such animals get 1.0 for both values and are kept out of the mean sums.
    if (opt.weighted && known[i] <= 0.0001) {
      out.twoMK[i] = 1.0;
      out.twoKV[i] = 1.0;
      continue;
    }
    double m = 0, v = 0;
    for (int j = 1; j <= n; ++j)
      if (counted(j)) {
        m += A[i][j] * 1e-6 * w[j];
        v += A[i][j] * 1e-6 * vxv[j] * w[j];
      }
    // Cells times 1e-6 are twice the kinship, so a founder's own cell adds 1.0. Two unrelated
    // counted founders each get (1.0 + 0) / 2 = 0.5. When T is negligible the raw sum stands
    // unaveraged.
    out.twoMK[i] = T > 0.0001 ? m / T : m;
    out.twoKV[i] = W > 1e-6 ? v / W : v;
    if (counted(i)) {
      mkSum += out.twoMK[i] * w[i];
      kvSum += out.twoKV[i] * vxv[i] * w[i];
      fSum += F[i] * w[i];
    }
  }
  GenValues& g = out.gen;
  g.tableCount = n;
  g.vx = vx;
  g.N = T;
  if (T > 0.0001) {
    // Continuing that example: mk = 0.5, so GD = 0.75 and FGE = 2. A near-zero mk falls back to
    // 9999.
    double mk = mkSum / T;
    g.GD = 1 - mk * 0.5;
    g.FGE = mk > 1e-6 ? 1 / mk : 9999.0;
    g.meanF = fSum / T;
  } else {
    g.GD = 0;
    g.FGE = 0.5;
    g.meanF = 0;
  }
  // With value tables, a negligible W uses 2.0, which makes GV 0.
  g.GV = vx ? 1 - (W > 1e-6 ? kvSum / W : 2.0) * 0.5 : g.GD;
  int count = 0;
  for (int i = 1; i <= n; ++i)
    if (living(i) && (state[i] == 'A' || opt.countAll || (opt.weighted && state[i] == 'U'))) ++count;
  g.knownCount = count;
  g.meanKnown = count > 0 ? T / count : 0;

  for (int i = 1; i <= n; ++i) {
    const PedAnimal& p = ped[static_cast<size_t>(i - 1)];
    DinRecord r;
    r.id = p.id;
    r.sireId = p.sire > 0 ? ped[static_cast<size_t>(p.sire - 1)].id : (p.dam == kUnk ? "UNK" : "WILD");
    r.damId = p.dam > 0 ? ped[static_cast<size_t>(p.dam - 1)].id : (p.dam == kUnk ? "UNK" : "WILD");
    r.location = p.location;
    r.sex = p.sex;
    // Adding 32 marks dead animals with the lower-case state letter.
    r.state = p.living ? state[i] : static_cast<char>(state[i] + 32);
    r.living = p.living ? 1 : 0;
    r.age = static_cast<int16_t>(p.living ? p.age : -1);
    r.dam = static_cast<int16_t>(dam[i]);
    r.sire = static_cast<int16_t>(sire[i]);
    r.known = known[i];
    r.F = F[i];
    r.twoMK = out.twoMK[i];
    r.twoKV = vx ? out.twoKV[i] : 0.0;
    // Gene-drop values are not recomputed by the session; any distinct values do.
    r.guAll = p.living ? 0.01 * i : 0.0;
    r.guDesc = p.living ? 0.02 * i : 0.0;
    r.prLoss = p.living ? 0.03 * i : 0.0;
    out.records.push_back(r);
  }
  // With deadOutOfMatrix, only dead animals that have a known dam leave the matrix.
  for (int i = 1; i <= n; ++i)
    if (!deadOutOfMatrix || living(i) || dam[i] == 0) out.matrixAnimals.push_back(i);
  const size_t m = out.matrixAnimals.size();
  // Rows and columns are 1-based, so row a holds a + 1 cells and cell 0 is unused.
  out.cells.assign(m + 1, {});
  for (size_t a = 1; a <= m; ++a) {
    out.cells[a].assign(a + 1, 0);
    for (size_t b = 1; b <= a; ++b)
      out.cells[a][b] = static_cast<int32_t>(
          A[static_cast<size_t>(out.matrixAnimals[a - 1])][static_cast<size_t>(out.matrixAnimals[b - 1])]);
  }
  if (vx) {
    // The tables as given, not the 200-entry padded ones, are what vxText writes.
    out.vxFemale = vxFemale;
    out.vxMale = vxMale;
  }
  return out;
}

std::string genText(const GenValues& g) {
  std::vector<std::string> lines = {
      "",
      textio::format("%hd animals in studbook analysis", static_cast<short>(g.tableCount)),
      textio::format("%8.6lf proportion of pedigree ancestry known", g.meanKnown),
      "",
      "Unknowns omitted.",
      "    3 Founders",
      "    0 Potential additional founders",
      textio::format("    %.4lf Living descendants", g.N),
      "",
      textio::format("    %6.4lf (%6.4lf) Gene Diversity", g.GD, g.GD),
      textio::format("    %6.2lf (%6.2lf) Founder Genome Equivalents", g.FGE, g.FGE),
      "      2.90 Founder Genomes Surviving",
      g.vx ? textio::format("    %6.4lf Gene Value", g.GV)
           : textio::format("    %6.4lf GD because no Gene Value calculated", g.GD),
      textio::format("    %6.4lf mean Inbreeding", g.meanF),
      "      4.10 mean Ne over past  2.00 generations",
      "     4.800 current Ne estimated from 2.0 male and 3.0 female breeders",
      "    0.2500 Ne/N ratio",
      "    0.8000 Potential Gene Diversity",
      "      2.50 Potential Founder Genome Equivalents",
      "      2.50 Potential Founder Genomes Surviving",
      "",
      textio::format("    %hd Living descendants including UNKs", static_cast<short>(g.knownCount)),
  };
  // Lines are joined by CRLF with no break after the last. Lines without a format are fixed text,
  // whatever the pedigree.
  std::string s = lines[0];
  for (size_t k = 1; k < lines.size(); ++k) s += "\r\n" + lines[k];
  return s;
}

namespace {
template <class T>
void put(std::string& s, size_t pos, T v) {
  // Copies the value's bytes in the machine's own byte order.
  std::memcpy(&s[pos], &v, sizeof v);
}
void putText(std::string& s, size_t pos, size_t width, const std::string& t) {
  // At most width - 1 bytes are copied into the zeroed buffer, so every field ends in a NUL. A
  // 10-letter location in width 10 keeps 9 letters.
  std::memcpy(&s[pos], t.data(), std::min(t.size(), width - 1));
}
}  // namespace

// A 2-byte record count comes first, then one 216-byte record per animal. Every byte not written
// here stays zero.
std::string dinBytes(const std::vector<DinRecord>& records) {
  std::string s(2, '\0');
  put(s, 0, static_cast<int16_t>(records.size()));
  for (const DinRecord& r : records) {
    std::string b(216, '\0');
    putText(b, 0, 8, r.id);
    putText(b, 8, 8, r.sireId);
    putText(b, 16, 8, r.damId);
    putText(b, 24, 10, r.location);
    b[122] = r.sex;
    b[123] = r.state;
    b[124] = static_cast<char>(r.living);
    put(b, 126, r.age);
    put(b, 128, r.dam);
    put(b, 130, r.sire);
    put(b, 144, r.known);
    put(b, 168, r.F);
    put(b, 176, r.twoMK);
    put(b, 184, r.twoKV);
    put(b, 192, r.guDesc);
    put(b, 200, r.guAll);
    put(b, 208, r.prLoss);
    s += b;
  }
  return s;
}

// Each row is the animal's 2-byte table number followed by its i cells of 4 bytes. Four animals
// make 2 + 4*2 + 4*10 = 50 bytes.
std::string binBytes(const std::vector<int>& matrixAnimals,
                     const std::vector<std::vector<int32_t>>& cells) {
  std::string s(2, '\0');
  put(s, 0, static_cast<int16_t>(matrixAnimals.size()));
  for (size_t i = 1; i <= matrixAnimals.size(); ++i) {
    std::string row(2 + 4 * i, '\0');
    put(row, 0, static_cast<int16_t>(matrixAnimals[i - 1]));
    for (size_t j = 1; j <= i; ++j) put(row, 2 + 4 * (j - 1), cells[i][j]);
    s += row;
  }
  return s;
}

// Writes one "age value" line per entry, with six decimals and CRLF.
std::string vxText(const std::vector<double>& values) {
  std::string s;
  for (size_t k = 0; k < values.size(); ++k) s += textio::format("%zu %.6f\r\n", k, values[k]);
  return s;
}

void writeSession(const std::string& dir, const std::string& base, const Analysis& a) {
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    // A file that cannot be opened is skipped without any report.
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  write(base + ".gen", genText(a.gen));
  write(base + ".din", dinBytes(a.records));
  write(base + ".bin", binBytes(a.matrixAnimals, a.cells));
  // The value tables are written only when analyse kept them, that is, when both were given.
  if (!a.vxFemale.empty()) {
    write(base + ".fvx", vxText(a.vxFemale));
    write(base + ".mvx", vxText(a.vxMale));
  }
}

// Splits the text after "Results: " at each ';'. Example: "Results: 0.5;2" gives {0.5, 2}. A wrong
// head or any field that does not parse gives an empty vector.
std::vector<double> values(const std::string& text) {
  std::vector<double> out;
  const std::string head = "Results: ";
  if (text.rfind(head, 0) != 0) return out;
  size_t p = head.size();
  while (p <= text.size()) {
    size_t e = text.find(';', p);
    if (e == std::string::npos) e = text.size();
    auto v = textio::parseDouble(std::string_view(text).substr(p, e - p));
    if (!v) return {};
    out.push_back(*v);
    p = e + 1;
  }
  return out;
}

}  // namespace kltest
