// The inbreeding list, the matrix reports, the annual tally file and the
// two binary files.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "results.h"
#include "results_io.h"
#include "textio.h"

namespace kincalc {

std::string resultPath(const Analysis& a, const char* extension) {
  return a.settings.baseName + extension;
}

namespace {

char upperOf(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

using File = std::unique_ptr<OutputFile>;

File create(const Analysis& a, const char* extension, const char* failure) {
  File f = std::make_unique<OutputFile>(resultPath(a, extension));
  if (!f->get()) errexit(failure);
  return f;
}

// The identifier as the sort compares it: blanks removed, at most 6
// characters, case folded to lower as a case-blind compare does.
std::string sortKey(const char* id) {
  std::string k;
  for (const char* p = id; *p && k.size() < 6; ++p)
    if (*p != ' ') k.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
  return k;
}

// The living animals sorted by identifier; equal identifiers keep table
// order (what placing each before the first greater one gives).
std::vector<int> sortIds(const Analysis& a) {
  std::vector<int> ids;
  std::vector<std::string> keys(static_cast<size_t>(a.count) + 1);
  for (int i = 1; i <= a.count; ++i) {
    if (!a.animal(i).living) continue;
    ids.push_back(i);
    keys[static_cast<size_t>(i)] = sortKey(a.animal(i).id);
  }
  std::stable_sort(ids.begin(), ids.end(), [&](int x, int y) {
    return keys[static_cast<size_t>(x)] < keys[static_cast<size_t>(y)];
  });
  return ids;
}

// sortIds, its lists failing with the matrix printer's memory code.
std::vector<int> printerIds(const Analysis& a) {
  std::vector<int> ids;
  allocOrFail(27, [&] { ids = sortIds(a); });
  return ids;
}

// Kinships between the column animals and the row animals, 7 columns a block.
//
// The blocks run down the sorted rows, which read the triangle across many
// matrix rows per line. The cells of a strip of blocks are first gathered
// walking the rows in matrix order: each column's own row is then read
// front to back and every other read stays within the current row.
void printMat(TextOut& out, const Analysis& a, const std::vector<int>& cols,
              const std::vector<int>& rows) {
  auto marker = [&](int i) { return a.animal(i).known < 1.0 ? "U" : " "; };
  const KinshipMatrix& m = *a.matrix;
  const size_t nRows = rows.size();
  // The printer's lists fail with their own memory code, as every
  // allocation of the run does.
  std::vector<size_t> byMatrixRow;
  std::vector<std::string> rowHeads;
  allocOrFail(27, [&] {
    byMatrixRow.resize(nRows);
    rowHeads.resize(nRows);
  });
  for (size_t r = 0; r < nRows; ++r) byMatrixRow[r] = r;
  std::stable_sort(byMatrixRow.begin(), byMatrixRow.end(), [&](size_t x, size_t y) {
    return a.animal(rows[x]).row < a.animal(rows[y]).row;
  });

  // Each row's line start, made once for all blocks.
  for (size_t k = 0; k < nRows; ++k)
    rowHeads[k] = textio::format("\n%8s", a.animal(rows[k]).id) + marker(rows[k]);

  const size_t kStripBlocks = 64;
  std::vector<int32_t> strip;
  size_t s = 0;
  do {
    const size_t stripEnd = std::min(cols.size(), s + 7 * kStripBlocks);
    const size_t width = stripEnd - s;
    std::vector<int> colRows;
    allocOrFail(27, [&] {
      strip.assign(width * nRows, 0);
      colRows.resize(width);
    });
    for (size_t c = 0; c < width; ++c) colRows[c] = a.animal(cols[s + c]).row;
    for (size_t k : byMatrixRow) {
      const int rr = a.animal(rows[k]).row;
      if (rr < 1) continue;
      const int32_t* rowCells = m.row(rr);
      int32_t* into = strip.data() + k * width;
      for (size_t c = 0; c < width; ++c) {
        const int cr = colRows[c];
        if (cr < 1) continue;
        into[c] = cr <= rr ? rowCells[cr] : m.row(cr)[rr];
      }
    }
    for (size_t b = s; b < stripEnd || b == s; b += 7) {
      const size_t end = std::min(cols.size(), b + 7);
      out.put("\n\n         ");
      for (size_t c = b; c < end; ++c) {
        out.putf("%8s", a.animal(cols[c]).id);
        out.putPlain(marker(cols[c]));
      }
      out.put("\n");
      for (size_t k = 0; k < nRows; ++k) {
        out.put(rowHeads[k]);
        for (size_t c = b; c < end; ++c) out.putKinship9(strip[k * width + (c - s)]);
      }
      if (end >= stripEnd) break;
    }
    s = stripEnd;
  } while (s < cols.size());
  out.put("\n");
}

const char* modeLine(const Analysis& a) {
  return a.unknownMode == 2 ? "\n  Kinships omit genes from UNKnown ancestors."
                            : "\n  Kinships treat UNKnown ancestors as WILD.";
}

// Founders listed in the founder statistics: not an unknown-ancestry founder
// in the mode that omits unknowns, and not a dead founder without any
// contribution.
bool listedFounder(const Analysis& a, size_t b) {
  const AnimalRecord& f = a.animal(a.founders[b]);
  if (a.unknownMode == 2 && upperOf(f.status) == 'U') return false;
  if (!f.living && a.founderRecords[b].contribution == 0.0) return false;
  return true;
}

}  // namespace

// ------------------------------------------------------------ inbreeding list

KinshipHooks reportHooks() {
  struct InbreedingList {
    File file;
    std::unique_ptr<TextOut> out;
  };
  auto inb = std::make_shared<InbreedingList>();
  KinshipHooks h;
  h.beforeBuild = [inb](Analysis& a) {
    inb->file = create(a, ".inb", "Error: Cannot create output file studbook.inb.");
    inb->out = std::make_unique<TextOut>(inb->file->get());
  };
  h.animalDone = [inb](Analysis& a, int i) {
    const AnimalRecord& r = a.animal(i);
    if (r.age < 0 || !inb->out) return;
    const char* fmt = r.living ? "%8s;%c;%3hd;%9s; %6.4lf; %6.4lf\n"
                               : "[%6s];%c;%3hd;%9s; %6.4lf; %6.4lf\n";
    inb->out->putf(fmt, r.id, r.sex, static_cast<short>(r.age), r.location,
                   printable(r.known), printable(r.F));
  };
  h.reports = [inb](Analysis& a) {
    const bool written = inb->out->flush();
    inb->out.reset();
    finishOutput(*inb->file, written, "Error: Cannot create output file studbook.inb.");
    writeKin(a);
    writeBin(a);
    writeXin(a);
    writeRep(a);
  };
  return h;
}

// ------------------------------------------------------------ .kin .xin .rep

void writeKin(const Analysis& a) {
  File f = create(a, ".kin", "Error: Cannot create output file studbook.kin.");
  TextOut out(f->get());
  out.put("\n       KINSHIP COEFFICIENTS.");
  out.put("\n  Studbook numbers followed by U indicate partially unknown ancestry.");
  out.put(modeLine(a));
  const std::vector<int> ids = printerIds(a);
  printMat(out, a, ids, ids);
  const bool written = out.flush();
  finishOutput(*f, written, "Error: Cannot create output file studbook.kin.");
}

void writeXin(const Analysis& a) {
  File f = create(a, ".xin", "Error: Cannot create output file studbook.xin");
  TextOut out(f->get());
  const std::vector<int> ids = printerIds(a);
  std::vector<int> males, others;
  allocOrFail(27, [&] {
    for (int i : ids) (upperOf(a.animal(i).sex) == 'M' ? males : others).push_back(i);
  });
  out.put("\n       INBREEDING COEFFICIENTS of Potental Progeny.");
  out.put("\n  Studbook numbers followed by U indicate partially unknown ancestry.");
  out.put(modeLine(a));
  printMat(out, a, males, others);

  std::vector<std::string> locations;
  allocOrFail(21, [&] {
    for (int i : ids) {
      const std::string loc(a.animal(i).location, strnlen(a.animal(i).location, 9));
      if (std::find(locations.begin(), locations.end(), loc) == locations.end())
        locations.push_back(loc);
    }
  });
  for (const std::string& loc : locations) {
    out.put("\n\nInbreeding coefficients for possible matings at: ");
    out.put(loc);
    std::vector<int> cols, rows;
    allocOrFail(22, [&] {
      for (int i : ids) {
        const AnimalRecord& r = a.animal(i);
        if (std::string(r.location, strnlen(r.location, 9)) != loc) continue;
        if (r.sex == 'M') cols.push_back(i);
        if (r.sex == 'F') rows.push_back(i);
      }
    });
    printMat(out, a, cols, rows);
  }
  const bool written = out.flush();
  finishOutput(*f, written, "Error: Cannot create output file studbook.xin");
}

void writeRep(const Analysis& a) {
  File f = create(a, ".rep", "Error: Cannot create file studbook.rep");
  TextOut out(f->get());
  out.put("\n  Founder representation in each living animal:\n");
  out.put("  Founders listed across top, descendants down side.\n\n");
  std::vector<int> listed;
  for (size_t b = 0; b < a.founders.size(); ++b)
    if (listedFounder(a, b)) listed.push_back(a.founders[b]);
  for (size_t k = 0; k < listed.size(); ++k) {
    if (k % 8 == 0) out.put("\nFounders");
    out.putf("%8s", a.animal(listed[k]).id);
  }
  const bool mode2 = a.unknownMode == 2;
  for (int e : printerIds(a)) {
    const AnimalRecord& re = a.animal(e);
    out.putf("\n\n%8s", re.id);
    for (size_t k = 0; k < listed.size(); ++k) {
      if (k > 0 && k % 8 == 0) out.put("\n        ");
      const int fr = a.animal(listed[k]).row;
      if (re.row < fr || re.row < 1 || fr < 1) {
        out.put("   0.000");
      } else if (mode2) {
        out.putf("%8.3f", printable(a.matrix->cell(re.row, fr) * 0.0001 * re.known));
      } else {
        out.putPercent8(a.matrix->cell(re.row, fr));
      }
    }
  }
  const bool written = out.flush();
  finishOutput(*f, written, "Error: Cannot create file studbook.rep");
}

// ------------------------------------------------------------ .bin .his

void writeBin(const Analysis& a) {
  {
    File f = create(a, ".bin", "Error: Cannot create .bin file.");
    BinOut out(f->get());
    std::vector<int> kept;
    for (int i = 1; i <= a.count; ++i)
      if (a.animal(i).row >= 1) kept.push_back(i);
    out.i16(static_cast<int>(kept.size()));
    // Rows are handed out 1, 2, ... in table order, so the cells of a kept
    // animal with the kept animals up to it are its row's cells 1 .. row.
    bool dense = true;
    for (size_t c = 0; c < kept.size(); ++c)
      dense = dense && a.animal(kept[c]).row == static_cast<int>(c) + 1;
    for (size_t c = 0; c < kept.size(); ++c) {
      out.i16(kept[c]);
      const int rc = a.animal(kept[c]).row;
      if (dense) {
        out.i32s(a.matrix->row(rc) + 1, static_cast<size_t>(rc));
      } else {
        for (size_t d = 0; d <= c; ++d) out.i32(a.matrix->cell(rc, a.animal(kept[d]).row));
      }
    }
    const bool written = out.flush();
    finishOutput(*f, written, "Error: Cannot create .bin file.");
  }
  writeHis(a);
}

void writeHis(const Analysis& a) {
  // No text of its own exists for this file; a tally file that silently
  // went missing would still be read as this run's, so it fails the run.
  File f = create(a, ".his", "Error: Cannot create file studbook.his");
  TextOut out(f->get());
  out.put("ANNUAL TALLY OF FOUNDERS, FGEs, and GD -- as of 31 Dec");
  out.put("\n\nYear    Founders  Living       FGE        GD    Mean F");
  out.put("\n                    Desc.");
  const int first = std::max(a.tally.firstYear, kTallyFirstYear);
  const int last = std::min(a.tally.lastYear, kTallyFirstYear + kTallyYears - 1);
  for (int y = first; y <= last; ++y) {
    const YearTally& t = a.tally.at(y);
    out.putf("\n%4d%10d%10.2f%10.4f%10.4f%10.4f", y, static_cast<int>(t.founders),
             printable(t.weight), printable(t.fge), printable(t.gd), printable(t.meanF));
  }
  const bool written = out.flush();
  finishOutput(*f, written, "Error: Cannot create file studbook.his");
}

// ------------------------------------------------------------ .din

bool writeDin(const Analysis& a) {
  OutputFile file(resultPath(a, ".din"));
  if (!file.get()) return false;
  bool ok;
  {
    BinOut out(file.get());
    out.i16(a.count);
    for (int i = 1; i <= a.count; ++i) {
      const AnimalRecord& r = a.animal(i);
      out.text(r.id, 8);            //   0
      out.text(r.sireId, 8);        //   8
      out.text(r.damId, 8);         //  16
      out.text(r.location, 10);     //  24
      out.text(r.localId, 7);       //  34
      out.zeros(1);                 //  41
      out.text(r.otherId, 80);      //  42
      out.bytes(&r.sex, 1);         // 122
      out.bytes(&r.status, 1);      // 123
      out.bytes(&r.living, 1);      // 124
      out.zeros(1);                 // 125
      out.i16(r.age);               // 126
      out.i16(r.dam);               // 128
      out.i16(r.sire);              // 130
      out.i16(r.row);               // 132
      out.i16(r.birthYear);         // 134
      out.i16(r.exitYear);          // 136
      out.zeros(6);                 // 138
      out.f64(r.known);             // 144
      out.f64(r.generation);        // 152
      out.i16(r.progeny);           // 160
      out.zeros(6);                 // 162
      out.f64(r.F);                 // 168
      out.f64(r.mk2);               // 176
      out.f64(r.kv2);               // 184
      out.f64(r.guDesc);            // 192
      out.f64(r.guAll);             // 200
      out.f64(r.prLoss);            // 208
    }
    ok = out.flush();
  }
  if (ok && file.commit()) return true;
  file.abandon();
  std::remove(file.path().c_str());
  return false;
}

}  // namespace kincalc
