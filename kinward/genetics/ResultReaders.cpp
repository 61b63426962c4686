/*
 * Reads the analysis engine's text result files into records, then turns records into display
 * grids and captions. Each reader opens the file through ResultFile, which enforces the size and
 * line caps, and skips that file's title lines. It splits each line into fields and converts
 * numbers through FieldReader, which puts the first bad field's message, with its line number,
 * into the returned kw::Result. The caller's output is replaced only when every line was read. The
 * record lists keep an empty record at index 0, and the grid fillers skip records that have no
 * identifier.
 */
#include "genetics/ResultReaders.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "genetics/BatchInput.h"
#include "textio.h"

namespace genetics {

namespace {

// The engine analyses at most 32000 animals; a file claiming more lines than
// that is not one of its files, and is refused before it sizes anything.
constexpr size_t kMaxResultLines = 40000;
// 64 MiB, checked from the file size before any line is read.
constexpr std::uintmax_t kMaxResultBytes = 64u << 20;

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

std::string_view trimBoth(std::string_view s) {
  s = trimLeft(s);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Reads a whole result file as lines, or says why not.
class ResultFile {
 public:
  explicit ResultFile(const std::string& path) : path_(path), name_(textio::baseName(path)) {}

  bool open(kw::Result& r) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path_, ec);
    // A size error and a missing file are both reported as missing.
    if (ec || !textio::fileExists(path_)) return fail(r, 0, "the file is missing");
    if (size > kMaxResultBytes) return fail(r, 0, "the file is far too large");
    auto lines = textio::readLines(path_);
    if (!lines) return fail(r, 0, "the file cannot be read");
    lines_ = std::move(*lines);
    // The line cap is checked on the lines once they are read.
    if (lines_.size() > kMaxResultLines) return fail(r, 0, "the file holds far too many lines");
    return true;
  }

  size_t size() const { return lines_.size(); }
  const std::string& line(size_t i) const { return lines_[i]; }

  // Always returns false, so readers can write "return f.fail(...), r;". A lineNo of 0 leaves out
  // the line part; other numbers are 1-based.
  bool fail(kw::Result& r, size_t lineNo, const std::string& why) const {
    r.ok = false;
    r.message = "The result file " + name_ + " cannot be read" +
                (lineNo > 0 ? " (line " + std::to_string(lineNo) + ")" : std::string()) + ": " + why + ".";
    return false;
  }

 private:
  std::string path_;
  std::string name_;
  std::vector<std::string> lines_;
};

std::optional<float> toSingle(std::string_view text) {
  auto v = textio::parseDouble(text);
  // Rejecting magnitudes above float's maximum keeps the narrowing cast from producing infinity.
  if (!v || !std::isfinite(*v) || std::fabs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*v);
}

std::optional<int16_t> toInt16(std::string_view text) {
  auto v = textio::parseDouble(text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  // Rounds to the nearest integer before the range check, so "3.7" reads as 4; halves follow the
  // current rounding mode (ties to even by default).
  double r = std::nearbyint(*v);
  if (r < INT16_MIN || r > INT16_MAX) return std::nullopt;
  return static_cast<int16_t>(r);
}

// The text after the n-th separator of a line.
std::string_view afterSeparators(std::string_view line, char sep, int n) {
  // Example: "a;b;c" with n = 2 gives "c". When the line has fewer than n separators the result is
  // empty.
  size_t pos = 0;
  for (int k = 0; k < n; ++k) {
    pos = line.find(sep, pos);
    if (pos == std::string_view::npos) return {};
    ++pos;
  }
  return line.substr(pos);
}

// First word of a line split at blanks.
std::string firstWord(std::string_view line) {
  auto parts = splitTrim(line, ' ');
  return parts.empty() ? std::string() : parts[0];
}

// Converters that record the first failure on the line they read.
struct FieldReader {
  const ResultFile& file;
  kw::Result& result;
  size_t lineNo;
  // Turns false at the first bad field. bad() only writes a message while good is true, so the
  // first failure's message is the one kept.
  bool good = true;

  float single(std::string_view text, const char* what) {
    auto v = toSingle(text);
    // 0 is a placeholder; the caller checks good once the whole line is converted.
    if (!v) return bad(what), 0.0f;
    return *v;
  }
  int16_t int16(std::string_view text, const char* what) {
    auto v = toInt16(text);
    if (!v) return bad(what), int16_t(0);
    return *v;
  }
  void bad(const char* what) {
    if (good) file.fail(result, lineNo, std::string("the ") + what + " is not a number in range");
    good = false;
  }
};

}  // namespace

kw::Result readHisFile(const std::string& path, HistoryRec& history) {
  kw::Result r;
  ResultFile f(path);
  if (!f.open(r)) return r;
  // The first four lines are titles, so year data starts at the fifth line.
  if (f.size() < 4) return f.fail(r, 0, "the title lines are missing"), r;
  HistoryRec h;
  for (size_t i = 4; i < f.size(); ++i) {
    // Blank lines are skipped wherever they appear, not only at the end.
    if (trimBoth(f.line(i)).empty()) continue;   // a stray line end after the last year
    auto parts = splitTrim(f.line(i), ' ');
    if (parts.size() < 6) return f.fail(r, i + 1, "a year line needs six values"), r;
    FieldReader fr{f, r, i + 1};
    h.year.push_back(fr.int16(parts[0], "year"));
    h.founders.push_back(fr.int16(parts[1], "number of founders"));
    h.livingDesc.push_back(fr.single(parts[2], "number of living descendants"));
    h.FGE.push_back(fr.single(parts[3], "founder genome equivalents"));
    h.GD.push_back(fr.single(parts[4], "gene diversity"));
    h.meanF.push_back(fr.single(parts[5], "mean inbreeding"));
    // All six fields are converted before this check, but the message names the first bad one.
    if (!fr.good) return r;
  }
  history = std::move(h);
  return r;
}

kw::Result readGenFile(const std::string& path, GenSummaryRec& summary) {
  kw::Result r;
  ResultFile f(path);
  if (!f.open(r)) return r;
  // At least 20 lines are needed because fields are read from lines up to 20.
  if (f.size() < 20) return f.fail(r, 0, "the summary has fewer than 20 lines"), r;
  // Lines are numbered from 1 as the file's layout counts them.
  auto word = [&](int lineNo) { return firstWord(f.line(static_cast<size_t>(lineNo - 1))); };
  GenSummaryRec s;
  // Tables of member pointers: a line number, the field it fills and the label used in an error.
  struct Single { int line; float GenSummaryRec::*field; const char* what; };
  struct Int { int line; int16_t GenSummaryRec::*field; const char* what; };
  const Int ints[] = {{2, &GenSummaryRec::nAnimals, "number of animals"},
                      {6, &GenSummaryRec::nFounders, "number of founders"},
                      {7, &GenSummaryRec::nPotFounders, "number of potential founders"}};
  const Single singles[] = {{3, &GenSummaryRec::propKnown, "proportion known"},
                            {8, &GenSummaryRec::livingDesc, "number of living descendants"},
                            {10, &GenSummaryRec::GD, "gene diversity"},
                            {11, &GenSummaryRec::FGE, "founder genome equivalents"},
                            {12, &GenSummaryRec::FGS, "founder genomes surviving"},
                            {13, &GenSummaryRec::GV, "gene value"},
                            {14, &GenSummaryRec::meanF, "mean inbreeding"},
                            {18, &GenSummaryRec::potGD, "potential gene diversity"},
                            {19, &GenSummaryRec::potFGE, "potential founder genome equivalents"},
                            {20, &GenSummaryRec::potFGS, "potential founder genomes surviving"}};
  for (const Int& i : ints) {
    FieldReader fr{f, r, static_cast<size_t>(i.line)};
    s.*(i.field) = fr.int16(word(i.line), i.what);
    if (!fr.good) return r;
  }
  for (const Single& i : singles) {
    FieldReader fr{f, r, static_cast<size_t>(i.line)};
    s.*(i.field) = fr.single(word(i.line), i.what);
    if (!fr.good) return r;
  }
  s.NeMeanLine = std::string(trimLeft(f.line(14)));
  s.NeCurrentLine = std::string(trimLeft(f.line(15)));
  s.NeRatioLine = std::string(trimLeft(f.line(16)));
  summary = std::move(s);
  return r;
}

kw::Result readDatFile(const std::string& path, double fokeN, std::vector<IndividualRec>& individuals) {
  kw::Result r;
  ResultFile f(path);
  if (!f.open(r)) return r;
  if (f.size() < 3) return f.fail(r, 0, "the title lines are missing"), r;
  // Slot 0 is an empty record, so animals start at index 1; a second empty record is appended
  // after the last animal.
  std::vector<IndividualRec> recs(1);
  for (size_t i = 3; i < f.size(); ++i) {
    if (trimBoth(f.line(i)).empty()) continue;
    auto p = splitTrim(f.line(i), ';');
    // The engine's line for "no living animal": fewer fields, identifier UNK.
    if (p.size() < 17 && !p.empty() && trimBoth(p[0]) == "UNK" && recs.size() == 1) {
      r.message = "There are no living animals in the analysis.";
      break;
    }
    if (p.size() < 17) return f.fail(r, i + 1, "an animal line needs 17 fields"), r;
    IndividualRec a;
    FieldReader fr{f, r, i + 1};
    a.ID = p[0];
    a.Sex = p[1];
    a.Sire = p[2];
    a.Dam = p[3];
    a.Age = fr.int16(p[4], "age");
    a.Vx = fr.single(p[5], "reproductive value");
    a.Location = p[6];
    a.Gen = fr.single(p[7], "generation");
    a.Known = fr.single(p[8], "proportion known");
    a.Kids = fr.int16(p[9], "number of offspring");
    a.F = fr.single(p[10], "inbreeding");
    a.MK = fr.single(p[11], "mean kinship");
    a.KV = fr.single(p[12], "kinship value");
    a.GUAll = fr.single(p[13], "genome uniqueness");
    a.GUDesc = fr.single(p[14], "genome uniqueness");
    a.PrLoss = fr.single(p[15], "probability of loss");
    a.LocalID = p[16];
    // Further identifiers are the rest of the line, so a ";" inside them loses nothing.
    if (p.size() > 17) a.OtherID = std::string(trimBoth(afterSeparators(f.line(i), ';', 17)));
    if (!fr.good) return r;
    if (a.ID.empty()) return f.fail(r, i + 1, "an animal has no identifier"), r;
    // For example, MK 0.05 with fokeN 10 gives 0.05 × 4 × 10 = 2.0, computed in double and then
    // narrowed to float.
    a.FOKE = static_cast<float>(a.MK * 4.0 * fokeN);
    a.pairCount = 0;
    recs.push_back(std::move(a));
  }
  recs.emplace_back();
  individuals = std::move(recs);
  return r;
}

kw::Result readFdrFile(const std::string& path, std::vector<FounderRec>& founders) {
  kw::Result r;
  ResultFile f(path);
  if (!f.open(r)) return r;
  if (f.size() < 3) return f.fail(r, 0, "the title lines are missing"), r;
  // Slot 0 is an empty record; fillFounderGrid starts at index 1.
  std::vector<FounderRec> recs(1);
  for (size_t i = 3; i < f.size(); ++i) {
    if (trimBoth(f.line(i)).empty()) continue;
    auto p = splitTrim(f.line(i), ';');
    if (p.size() < 8) return f.fail(r, i + 1, "a founder line needs 8 fields"), r;
    FounderRec a;
    FieldReader fr{f, r, i + 1};
    a.ID = p[0];
    a.LD = p[1];
    a.Sex = p[2];
    a.Contrib = fr.single(p[3], "contribution");
    a.Repres = fr.single(p[4], "representation");
    a.Retent = fr.single(p[5], "retention");
    a.PotRet = fr.single(p[6], "potential retention");
    a.Desc = fr.int16(p[7], "number of descendants");
    if (!fr.good) return r;
    // The engine's placeholder line for "no founder" is read as it stands:
    // one founder "UNK".
    recs.push_back(std::move(a));
  }
  founders = std::move(recs);
  return r;
}

kw::Result readInbFile(const std::string& path, std::vector<IndividualRec>& rows) {
  kw::Result r;
  ResultFile f(path);
  if (!f.open(r)) return r;
  std::vector<IndividualRec> recs(1);
  // This file has no title lines, so reading starts at the first line.
  for (size_t i = 0; i < f.size(); ++i) {
    if (trimBoth(f.line(i)).empty()) continue;
    auto p = splitTrim(f.line(i), ';');
    if (p.size() < 6) return f.fail(r, i + 1, "a line needs 6 fields"), r;
    IndividualRec a;
    FieldReader fr{f, r, i + 1};
    a.ID = p[0];
    a.Sex = p[1];
    a.Age = fr.int16(p[2], "age");
    a.Location = p[3];
    a.Known = fr.single(p[4], "proportion known");
    a.F = fr.single(p[5], "inbreeding");
    if (!fr.good) return r;
    recs.push_back(std::move(a));
  }
  rows = std::move(recs);
  return r;
}

std::vector<std::string> readFilterConditions(const std::string& geneticFolder,
                                              const std::string& projectName) {
  std::vector<std::string> shown;
  // FileExists: present and not empty.
  auto usable = [](const std::string& p) {
    std::error_code ec;
    // On error, file_size returns its error value, which is not 0, so the ec test is what rejects
    // it.
    return textio::fileExists(p) && std::filesystem::file_size(p, ec) > 0 && !ec;
  };
  // When the genetic data folder is the project folder, <project>.txt is the
  // engine's pedigree drawing file, not the filter conditions: its first
  // line says so, and the export's own file is shown instead.
  auto drawingFile = [](const std::string& p) {
    auto lines = textio::readLines(p);
    return lines && !lines->empty() && (*lines)[0].rfind("# ", 0) == 0 &&
           (*lines)[0].find("pedigree drawing program") != std::string::npos;
  };
  std::string path = textio::joinPath(geneticFolder, projectName + ".txt");
  // Falls back to exchange.txt when the project name is empty, the project file is empty or
  // missing, or it is the drawing file.
  if (projectName.empty() || !usable(path) || drawingFile(path))
    path = textio::joinPath(geneticFolder, "exchange.txt");
  if (geneticFolder.empty() || !usable(path)) return shown;
  std::error_code ec;
  // Uses the same size cap as the result files.
  if (std::filesystem::file_size(path, ec) > kMaxResultBytes || ec) return shown;
  auto lines = textio::readLines(path);
  if (!lines) return shown;
  // The first line is skipped, and at most kFilterConditionLabels lines are kept.
  for (size_t i = 1; i < lines->size() && shown.size() < kFilterConditionLabels; ++i)
    shown.push_back((*lines)[i]);
  return shown;
}

std::string formatFixed(double value, int decimals) {
  std::string s = textio::format("%.*f", decimals, value);
  // No "-0.0000": a value that rounds to zero is shown without a sign.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

namespace {
std::string intText(long long v) { return std::to_string(v); }
}  // namespace

ResultGrid fillFounderGrid(const std::vector<FounderRec>& founders) {
  ResultGrid g;
  g.headings = {"Studbook #", "Sex", "Age", "Representation", "Contribution", "Allele Retent.",
                "Potential Ret.", "Descendants"};
  // Widths in twips, one for each heading.
  g.widthsTwips = {990, 600, 600, 1200, 1200, 1200, 1200, 1200};
  // Starts at 1 to skip the empty record in slot 0.
  for (size_t i = 1; i < founders.size(); ++i) {
    const FounderRec& f = founders[i];
    g.rows.push_back({f.ID, f.Sex, f.LD, formatFixed(f.Repres, 4), formatFixed(f.Contrib, 4),
                      formatFixed(f.Retent, 4), formatFixed(f.PotRet, 4), formatFixed(f.Desc, 2)});
  }
  return g;
}

ResultGrid fillIndividualGrid(const std::vector<IndividualRec>& individuals) {
  ResultGrid g;
  g.headings = {"Studbook #", "Sex", "Sire", "Dam", "Age", "Location", "Vx", "% Known", "F", "mk",
                "kv", "GU - All", "GU - Descend", "Prob Lost", "FOKE", "# Offspring", "Local ID",
                "Additional Identifiers"};
  g.widthsTwips = {1005, 510, 690, 690, 390, 1110, 600, 810, 810, 810,
                   810,  810, 1200, 810, 600, 960,  960, 2625};
  for (const IndividualRec& a : individuals) {
    // Skips the empty records at the front and at the end of readDatFile's list.
    if (a.ID.empty()) continue;
    std::vector<std::string> row = {a.ID, a.Sex, a.Sire, a.Dam, intText(a.Age), a.Location,
                                    formatFixed(a.Vx, 2), formatFixed(a.Known * 100.0, 1),
                                    formatFixed(a.F, 4), formatFixed(a.MK, 4), formatFixed(a.KV, 4),
                                    formatFixed(a.GUAll, 4), formatFixed(a.GUDesc, 4),
                                    formatFixed(a.PrLoss, 4), formatFixed(a.FOKE, 2), intText(a.Kids),
                                    a.LocalID, a.OtherID};
    if (a.MK >= 0.5f)
      for (int c = 6; c <= 14; ++c) row[static_cast<size_t>(c)] = "---";
    g.rows.push_back(std::move(row));
  }
  return g;
}

ResultGrid fillInbreedingGrid(const std::vector<IndividualRec>& rows) {
  ResultGrid g;
  g.headings = {"Studbook #", "Sex", "Age", "Location", "% Known", "F"};
  g.widthsTwips = {1005, 600, 600, 1155, 915, 915};
  for (const IndividualRec& a : rows) {
    if (a.ID.empty()) continue;
    g.rows.push_back({a.ID, a.Sex, intText(a.Age), a.Location, formatFixed(a.Known * 100.0, 1),
                      formatFixed(a.F, 4)});
  }
  return g;
}

// The first word of the current Ne line, with the empty string when that line has no words.
std::string currentNe(const GenSummaryRec& s) { return firstWord(s.NeCurrentLine); }

Captions fillSummaryLabels(const GenSummaryRec& s, const SummaryCounts& c) {
  Captions k;
  k["lblFoundersCurrentOmit"] = intText(s.nFounders);
  k["lblFoundersPotentialOmit"] = intText(s.nPotFounders) + " additional";
  k["lblLivingDescendCurrentOmit"] = formatFixed(s.livingDesc, 2);
  k["lblPercentKnownCurrentOmit"] = formatFixed(s.propKnown * 100.0, 1);
  k["lblGDCurrentOmit"] = formatFixed(s.GD, 4);
  k["lblGVCurrentOmit"] = formatFixed(s.GV, 4);
  k["lblGDPotentialOmit"] = formatFixed(s.potGD, 4);
  k["lblFounderGenSurvivingCurrentOmit"] = formatFixed(s.FGS, 2);
  k["lblFounderGenSurvivingPotentialOmit"] = formatFixed(s.potFGS, 2);
  k["lblfgeCurrentOmit"] = formatFixed(s.FGE, 2);
  k["lblfgePotentialOmit"] = formatFixed(s.potFGE, 2);
  k["lblMeanFCurrentOmit"] = formatFixed(s.meanF, 4);
  k["lbMeanNe"] = s.NeMeanLine;
  k["lblCurrentNe"] = s.NeCurrentLine;
  k["lblNeNRatio"] = s.NeRatioLine;
  // For example, 40 offspring + 2 adjusted − 3 culled gives "Current N = 39".
  k["lblGenesN"] = "Current N = " + intText(c.numOffspring + c.nAdjust - c.culled);
  k["lblNumPairs"] = "# Pairs = " + intText(c.numPairs);
  k["lblGD"] = "GD = " + formatFixed(s.GD, 4);
  // The frmPVW keys use three decimals, where the matching main captions use four.
  k["frmPVW.lblInbreeding"] = formatFixed(s.meanF, 3);
  k["frmPVW.lblGD"] = formatFixed(s.GD, 3);
  // Mean kinship is shown as 1 − GD: a GD of 0.9512 gives "MK = 0.0488".
  k["lblMK"] = "MK = " + formatFixed(1.0 - s.GD, 4);
  k["frmPVW.lblMK"] = formatFixed(1.0 - s.GD, 3);
  k["lblPercentKnown"] = "% Known = " + formatFixed(s.propKnown * 100.0, 1);
  k["lblMeanF"] = "GV = " + formatFixed(s.GV, 4);
  k["lblfge"] = "fge = " + formatFixed(s.FGE, 2);
  k["frmPVW.lblNe"] = currentNe(s);
  return k;
}

}  // namespace genetics
