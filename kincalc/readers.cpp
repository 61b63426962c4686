// Reproductive value files and the baseline kinship file.
#include <cctype>
#include <cmath>
#include <optional>

#include "engine.h"
#include "genedrop.h"
#include "textio.h"

namespace kincalc {

namespace {

// A small scanner with the rules of the formatted scan: white space is
// skipped before each item, an item that can't be read ends the scan.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : s_(text) {}
  void skipSpace() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  std::optional<long long> integer() {
    skipSpace();
    size_t used = 0;
    long long v = textio::leadingInt(s_.substr(pos_), &used);
    if (used == 0) return std::nullopt;
    pos_ += used;
    return v;
  }
  std::optional<double> real() {
    skipSpace();
    size_t used = 0;
    double v = textio::leadingDouble(s_.substr(pos_), &used);
    if (used == 0) return std::nullopt;
    pos_ += used;
    return v;
  }
  // Up to n characters that are not white space.
  std::optional<std::string> word(size_t n) {
    skipSpace();
    if (pos_ >= s_.size()) return std::nullopt;
    std::string out;
    while (pos_ < s_.size() && out.size() < n && !std::isspace(static_cast<unsigned char>(s_[pos_])))
      out.push_back(s_[pos_++]);
    return out;
  }

 private:
  std::string_view s_;
  size_t pos_ = 0;
};

void readVxTable(std::array<double, kVxAges>& table, const std::string& text) {
  Scanner sc(text);
  size_t k = 0;
  while (k < kVxAges) {
    if (!sc.integer()) break;
    auto v = sc.real();
    if (!v) break;
    table[k++] = *v;
  }
  for (size_t j = k; j < kVxAges - 1; ++j) table[j] = 0.0;
  table[kVxAges - 1] = 0.0;
}

std::string upperNoBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return out;
}

}  // namespace

bool readVxTexts(Analysis& a, const std::string* femaleText, const std::string* maleText) {
  a.vxFemale.fill(1.0);
  a.vxMale.fill(1.0);
  a.vxFlag = false;
  if (!femaleText) return false;
  readVxTable(a.vxFemale, *femaleText);
  if (!maleText) return false;
  readVxTable(a.vxMale, *maleText);
  a.vxFlag = true;
  return true;
}

bool readVx(Analysis& a, const std::string& folder) {
  auto path = [&](const char* ext) {
    std::string name = a.settings.baseName + ext;
    return folder.empty() ? name : textio::joinPath(folder, name);
  };
  std::optional<std::string> female = textio::readFile(path(".fvx"));
  std::optional<std::string> male;
  if (female) male = textio::readFile(path(".mvx"));
  return readVxTexts(a, female ? &*female : nullptr, male ? &*male : nullptr);
}

double vxOf(const Analysis& a, const AnimalRecord& r) {
  if (!a.vxFlag) return 1.0;
  if (r.age < 0) return a.vxFemale[0];
  if (r.age >= kVxAges) return 0.0;
  char sex = static_cast<char>(std::toupper(static_cast<unsigned char>(r.sex)));
  if (sex == 'M') return a.vxMale[static_cast<size_t>(r.age)];
  if (sex == 'F' || sex == 'U') return a.vxFemale[static_cast<size_t>(r.age)];
  return 0.0;
}

void readBaselineText(Analysis& a, std::string_view text, int mode, const std::string& fileName) {
  (void)fileName;
  Scanner sc(text);
  Baseline& b = a.baseline;
  b.mode = mode;
  auto m = sc.integer();
  long long mv = m ? *m : 0;
  // The matrices hold the table's animals and one more: a larger count can't
  // be right and must not size them.
  // Each of the count x count values takes at least a character, so a count
  // whose square outgrows the file can't be right either: it would size the
  // matrices (gigabytes at a full studbook) before a value was read.
  if (mv < 2 || mv > a.count + 1 || static_cast<unsigned long long>(mv) * static_cast<unsigned long long>(mv) > text.size())
    errexit(textio::format("Error: Wrong number (%hd out of %hd) of founders in baseline file.",
                           static_cast<short>(mv), static_cast<short>(a.founderCount)));
  b.m = static_cast<int>(mv);
  const size_t cells = static_cast<size_t>(b.m) * static_cast<size_t>(b.m);
  allocOrFail(1, [&] { b.R.assign(cells, 0.0); });
  allocOrFail(3, [&] { b.K.assign(cells, 0.0); });
  allocOrFail(5, [&] { b.index.assign(a.table.size(), -1); });

  for (int j = 0; j < b.m; ++j) {
    auto id = sc.word(6);
    if (!id) errexit("Error: Problem in baseline file.");
    std::string want = upperNoBlanks(*id);
    for (int i = 1; i <= a.count; ++i) {
      const AnimalRecord& r = a.animal(i);
      if (upperNoBlanks(r.id) != want) continue;
      char st = static_cast<char>(std::toupper(static_cast<unsigned char>(r.status)));
      if (st != 'F' && st != 'U') errexit("Error: Baseline animal is not a founder.");
      b.index[static_cast<size_t>(i)] = static_cast<int16_t>(j);
      break;
    }
  }
  for (int j = 0; j < b.m; ++j)
    for (int k = 0; k < b.m; ++k) {
      auto v = sc.real();
      // A value beyond what the file holds is in other units (percent, say):
      // its cells would be nonsense, and past about 1000 would not even fit
      // the matrix. A founder below its least self-kinship would get a
      // negative inbreeding coefficient and move the whole analysis.
      if (!v || !baselineValueFits(mode, j == k, *v)) errexit("Error: Problem in baseline file.");
      b.r(j, k) = *v;
      b.k(j, k) = *v;
    }
  if (mode == 1) {
    for (int j = 0; j < b.m; ++j) {
      for (int k = 0; k < j; ++k) b.r(j, k) = b.r(k, j) = b.k(j, k) / std::sqrt(b.k(j, j) * b.k(k, k));
      b.r(j, j) = 1.0;
    }
  } else {
    for (int j = 0; j < b.m; ++j) {
      for (int k = 0; k < j; ++k) b.k(j, k) = b.k(k, j) = b.r(j, k) * 0.5;
      b.k(j, j) = 0.5;
    }
  }
}

void readBaseline(Analysis& a, const std::string& folder) {
  if (a.settings.baselineMode != 1 && a.settings.baselineMode != 2) return;
  const std::string name = a.settings.baselineMode == 1 ? "kinships.txt" : "relateds.txt";
  std::optional<std::string> text = textio::readFile(folder.empty() ? name : textio::joinPath(folder, name));
  if (!text) errexit(textio::format("Error: Cannot find file %s for baseline kinships.", name.c_str()));
  readBaselineText(a, *text, a.settings.baselineMode, name);
}

}  // namespace kincalc
