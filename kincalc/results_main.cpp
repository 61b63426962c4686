// The four main result files: the genetic summary (.gen), the founder
// statistics (.fdr), the animal statistics (.dat) and the pedigree drawing
// file (.txt). Each line after a file's first is introduced by its line
// break, so none of them ends with a line end.
#include <cctype>
#include <cstdio>
#include <memory>

#include "results.h"
#include "results_io.h"
#include "textio.h"

namespace kincalc {
namespace {

// Passes the char through unsigned char first, because std::toupper on a negative char value is
// undefined; isUpper below does the same.
char upperOf(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool isUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
// Narrows to short so the argument matches the %hd conversions it is printed with.
short h(int v) { return static_cast<short>(v); }

// Writes one semicolon-separated record per living animal, each begun by its own line break. The
// KV column prints -1 when no gene value was calculated, and GUDesc prints -1 for an animal whose
// dam is 0. MK and KV print half of the stored mk2 and kv2.
void writeDat(TextOut& out, const Analysis& a) {
  out.put("\n    ID Sex   Sire   Dam  Age  Vx   Location   Gen  Known Kids Inbr   MK"
          "     KV     GUAll  GUDesc PrLoss LocalID OtherID\n");
  bool any = false;
  for (int i = 1; i <= a.count; ++i) {
    const AnimalRecord& r = a.animal(i);
    if (!r.living) continue;
    any = true;
    out.putf("\n%6s;%c;%6s;%6s;%3hd; %5.2lf;%9s; %5.2lf; %7.5lf; %3hd; %7.5lf; %7.5lf", r.id,
             r.sex, r.sireId, r.damId, r.age, printable(vxOf(a, r)), r.location,
             printable(r.generation), printable(r.known), r.progeny, printable(r.F),
             printable(r.mk2 * 0.5));
    out.putf(";%7.5lf", a.vxFlag ? printable(r.kv2 * 0.5) : -1.0);
    out.putf("; %6.4lf; %6.4lf; %6.4lf", printable(r.guAll),
             r.dam == 0 ? -1.0 : printable(r.guDesc), printable(r.prLoss));
    out.putf(";%6s;%s", r.localId, r.otherId);
  }
  // With no living animal, one UNK placeholder record follows the header so the table is never
  // empty.
  if (!any)
    out.putf("\n   UNK;U;   UNK;   UNK;  0;  %4.2lf;  UNKNOWN; %6.4lf;   0; %6.4lf; %6.4lf;   UNK;  ",
             0.0, 0.0, 0.0, 0.0);
}

// Lists founders with their statistics: founders of unknown status are skipped when unknownMode is
// 2, and so are dead founders whose contribution is exactly 0. A living founder shows its age, a
// dead one shows D. An UNK placeholder row stands in when none is listed.
void writeFdr(TextOut& out, const Analysis& a) {
  out.put("\n    ID L/D Sex Contrib  Repres Retent. Pot.Ret. Desc.\n");
  bool any = false;
  // founders and founderRecords are read at the same index, so the loop stops at the shorter of
  // the two rather than read past either.
  for (size_t b = 0; b < a.founders.size() && b < a.founderRecords.size(); ++b) {
    const AnimalRecord& f = a.animal(a.founders[b]);
    const FounderRecord& fr = a.founderRecords[b];
    const bool unknown = upperOf(f.status) == 'U';
    if (a.unknownMode == 2 && unknown) continue;
    if (!f.living && fr.contribution == 0.0) continue;
    any = true;
    out.putf("\n%6s", f.id);
    out.put(unknown ? "U;" : " ;");
    if (f.living) out.putf("%2hd; ", f.age);
    else out.put(" D; ");
    out.putf("  %c; %7.3lf; %7.5lf; %7.5lf; %7.5lf;%hd", f.sex, printable(fr.contribution),
             printable(fr.representation), printable(fr.retention),
             printable(fr.potentialRetention), fr.descendants);
  }
  if (!any) out.putf("\n   UNK; D;   U;   %5.3lf; %7.5lf; %7.5lf; %7.5lf; 0", 0.0, 0.0, 0.0, 0.0);
}

// Writes the genetic summary. Each value in parentheses beside an analysis value comes from the
// gene drop result. A count printed with %hd goes through h first.
void writeGen(TextOut& out, const Analysis& a, const DropResult& d) {
  // With no living animal of known or unknown ancestry the proportion has
  // no value; it prints as 0 rather than as a division by zero.
  const double known = d.livingIncludingUnknowns > 0
                           ? a.summary.founderTotal / d.livingIncludingUnknowns
                           : 0.0;
  out.put("");
  out.putf("\n%hd animals in studbook analysis", h(a.count));
  out.putf("\n%8.6lf proportion of pedigree ancestry known", printable(known));
  out.put("\n");
  out.put(a.unknownMode == 1 ? "\nUnknowns counted as founders." : "\nUnknowns omitted.");
  out.putf("\n    %hd Founders", h(d.foundersSurviving));
  out.putf("\n    %hd Potential additional founders", h(d.potentialAdditional));
  // This test uses settings.unknowns, not unknownMode. When it is 2, the founder total is printed
  // as a fraction; otherwise the count of the living list is printed.
  if (a.settings.unknowns == 2)
    out.putf("\n    %.4lf Living descendants", printable(a.summary.founderTotal));
  else
    out.putf("\n    %hd Living descendants", h(d.livingListSize));
  out.put("\n");
  out.putf("\n    %6.4lf (%6.4lf) Gene Diversity", printable(a.summary.geneDiversity),
           printable(d.geneDiversity));
  out.putf("\n    %6.2lf (%6.2lf) Founder Genome Equivalents", printable(a.tally.fge),
           printable(d.genomeEquivalents));
  out.putf("\n    %6.2lf Founder Genomes Surviving", printable(d.genomesSurviving));
  if (a.vxFlag)
    out.putf("\n    %6.4lf Gene Value", printable(a.summary.geneValue));
  else
    out.putf("\n    %6.4lf GD because no Gene Value calculated",
             printable(a.summary.geneDiversity));
  out.putf("\n    %6.4lf mean Inbreeding", printable(a.summary.meanF));
  out.putf("\n    %6.2lf mean Ne over past %5.2lf generations", printable(a.ne.meanNe),
           printable(a.ne.meanGeneration));
  out.putf("\n    %6.3lf current Ne estimated from %.1lf male and %.1lf female breeders",
           printable(a.ne.currentNe), printable(a.ne.maleBreeders),
           printable(a.ne.femaleBreeders));
  out.putf("\n    %6.4lf Ne/N ratio", printable(a.ne.neRatio));
  out.putf("\n    %6.4lf Potential Gene Diversity", printable(d.potentialGeneDiversity));
  out.putf("\n    %6.2lf Potential Founder Genome Equivalents",
           printable(d.potentialGenomeEquivalents));
  out.putf("\n    %6.2lf Potential Founder Genomes Surviving",
           printable(d.potentialGenomesSurviving));
  out.put("\n");
  out.putf("\n    %hd Living descendants including UNKs", h(d.livingIncludingUnknowns));
}

// Writes comma-separated rows for every animal in the table, living or not. The title line has no
// leading line break, so the file's first line is text. Each flag column prints 0 or 1.
void writeTxt(TextOut& out, const Analysis& a) {
  out.putf("# %s input file for Stirpel pedigree drawing program.", a.settings.baseName.c_str());
  out.put("\n# Note that females are coded as 1, males and unknown sex as 0.");
  out.put("\nID,Dam,Sire,Sex,Selected,Living,Age,Vx,Location,Generation,Known,#Progeny,"
          "Inbreeding,MK,KV,GU_all,GU_desc,PrLoss");
  for (int i = 1; i <= a.count; ++i) {
    const AnimalRecord& r = a.animal(i);
    out.putf("\n%6s,%6s,%6s,%1hd,%1hd,%1hd,%3hd,%5.2lf,%9s,%5.2lf,%8.6lf,%3hd,%8.6lf,%8.6lf",
             r.id, r.damId, r.sireId, h(upperOf(r.sex) == 'F' ? 1 : 0), h(r.living),
             h(isUpper(r.status) ? 1 : 0), r.age, printable(vxOf(a, r)), r.location,
             printable(r.generation), printable(r.known), r.progeny, printable(r.F),
             printable(r.mk2 * 0.5));
    // Without gene values, the KV column is the literal -1.000 rather than a formatted number.
    if (a.vxFlag) out.putf(",%8.6lf", printable(r.kv2 * 0.5));
    else out.put(",-1.000");
    // An animal with dam 0 gets -1.000 in the GU_desc column, and its guDesc is not printed.
    if (r.dam != 0)
      out.putf(",%6.4lf,%6.4lf,%6.4lf", printable(r.guAll), printable(r.guDesc),
               printable(r.prLoss));
    else
      out.putf(",%6.4lf,-1.000,%6.4lf", printable(r.guAll), printable(r.prLoss));
  }
}

}  // namespace

// Creates all four files first, so a file that cannot be created ends the run before any result is
// written. The files are then filled in the order .dat, .fdr, .gen, .txt.
void writeResults(const Analysis& a, const DropResult& drop) {
  // All four are created before any is written.
  struct Output {
    const char* ext;
    const char* failure;
  };
  // Each text serves both for a failed creation and, through finishOutput, for a failed write of
  // the same file.
  const Output outputs[] = {{".gen", "Error: Cannot create file studbook.gen"},
                        {".fdr", "Error: Cannot create file studbook.fdr"},
                        {".dat", "Error: Cannot create file studbook.dat"},
                        {".txt", "Error: Cannot create file studbook.txt"}};
  std::unique_ptr<OutputFile> files[4];
  for (int k = 0; k < 4; ++k) {
    files[k] = std::make_unique<OutputFile>(resultPath(a, outputs[k].ext));
    if (!files[k]->get()) errexit(outputs[k].failure);
  }
  say("\nWriting genetic results to files ...");
  // flush answers false if any write since the writer was made failed, because ok_ never turns
  // back to true. finishOutput then drops the file and ends the run. After flush the buffer is
  // empty, so the destructor's own flush writes nothing more.
  auto finish = [&](int k, TextOut& out) {
    const bool written = out.flush();
    finishOutput(*files[k], written, outputs[k].failure);
  };
  {
    // Each writer lives in its own block, so its buffer is handed back to the thread's spare
    // blocks before the next writer takes one.
    TextOut out(files[2]->get());
    writeDat(out, a);
    finish(2, out);
  }
  {
    TextOut out(files[1]->get());
    writeFdr(out, a);
    finish(1, out);
  }
  {
    TextOut out(files[0]->get());
    writeGen(out, a, drop);
    finish(0, out);
  }
  {
    TextOut out(files[3]->get());
    writeTxt(out, a);
    finish(3, out);
  }
}

}  // namespace kincalc
