// The batch input files this workspace writes, run through the real analysis
// engine, and the real loris studbook through the real table converter.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include "engine.h"
#include "genetics/BatchInput.h"
#include "genetics/ResultReaders.h"
#include "testsupport.h"
#include "textio.h"

using namespace genetics;

namespace {

// Runs a program of the program folder in folder; false when it did not end in time.
bool run(const std::string& program, const QStringList& args, const std::string& folder) {
  QProcess p;
  p.setWorkingDirectory(QString::fromStdString(folder));
  p.setProgram(QString::fromStdString(textio::joinPath(kwtest::programDir(), program)));
  p.setArguments(args);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start();
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    return false;
  }
  return true;
}

// The engine's status line: line 2 of its completion marker.
std::string kincalcStatus(const std::string& folder, const std::string& name) {
  if (!run("kincalc", {QString::fromStdString(name), "X"}, folder)) return "timed out";
  auto lines = textio::readLines(textio::joinPath(folder, "kincalc.fin"));
  return lines && lines->size() >= 2 ? (*lines)[1] : "no marker";
}

}  // namespace

class GoldenThroughKincalc : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenThroughKincalc, EngineAcceptsTheFile) {
  kwtest::TempDir dir;
  const std::string name = GetParam();
  dir.write(name + ".tmp", kwtest::readBytes(kwtest::fixture("genetics/batch/" + name + ".tmp")));
  EXPECT_EQ(kincalcStatus(dir.path(), name), "KINCALC is done.");
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenThroughKincalc,
                         ::testing::Values("parents", "ages", "short", "long"),
                         [](const auto& info) { return std::string(info.param); });

TEST(LorisThroughThePrograms, TableToPedigreeToBatchInputToAnalysis) {
  kwtest::TempDir dir;
  const std::string ped = dir.file("loris.ped");
  ASSERT_TRUE(run("pedprep", {QString::fromStdString(kwtest::sharedData("loris/exchange.dbf")),
                              QString::fromStdString(ped)},
                  dir.path()));
  auto got = textio::readLines(ped);
  auto fixture = textio::readLines(kwtest::fixture("genetics/loris/loris.ped"));
  ASSERT_TRUE(got && fixture);
  // The fixture is the converter's output but for the run date in line 1.
  ASSERT_EQ(got->size(), fixture->size());
  for (size_t i = 1; i < got->size(); ++i) EXPECT_EQ((*got)[i], (*fixture)[i]) << i;

  GenesProject p{dir.path(), "loris", ped, {2025, 12, 31}};
  GenesModel model;
  NoDemography demog;
  BatchInputResult r = readExchangeWriteStudbook2(p, "loris", model, demog);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(kincalcStatus(dir.path(), "loris"), "KINCALC is done.");
  // One statistics line per selected living animal, after three title lines.
  auto dat = textio::readLines(p.file(".dat"));
  ASSERT_TRUE(dat);
  ASSERT_EQ(dat->size(), 3u + model.nAdjust);
  EXPECT_EQ(model.nAdjust, 46);
}

// The readers on what the real engine writes: every file reads, and the
// files agree with each other.
TEST(ResultReadersOnEngineOutput, EveryFileReadsAndAgrees) {
  kwtest::TempDir dir;
  dir.write("parents.tmp", kwtest::readBytes(kwtest::fixture("genetics/batch/parents.tmp")));
  ASSERT_EQ(kincalcStatus(dir.path(), "parents"), "KINCALC is done.");
  GenesProject p{dir.path(), "parents", "", {2025, 12, 31}};

  GenSummaryRec s;
  ASSERT_TRUE(readGenFile(p.file(".gen"), s)) << readGenFile(p.file(".gen"), s).message;
  std::vector<IndividualRec> ind;
  kw::Result r = readDatFile(p.file(".dat"), s.livingDesc, ind);
  ASSERT_TRUE(r.ok) << r.message;
  std::vector<FounderRec> f;
  ASSERT_TRUE(readFdrFile(p.file(".fdr"), f));
  std::vector<IndividualRec> inb;
  ASSERT_TRUE(readInbFile(p.file(".inb"), inb));
  HistoryRec h;
  ASSERT_TRUE(readHisFile(p.file(".his"), h));

  const size_t living = ind.size() - 2;
  EXPECT_EQ(living, 11u);
  EXPECT_EQ(f.size() - 1, size_t(s.nFounders));
  EXPECT_GE(inb.size() - 1, living);
  ASSERT_FALSE(h.year.empty());
  EXPECT_EQ(h.year.back(), 2025);
  EXPECT_FLOAT_EQ(h.GD.back(), s.GD);
  EXPECT_GT(s.GD, 0.0f);
}

// The batch input's year fields as the engine reads them: the largest year
// the writer takes comes back as written, and the writer refuses the next
// one, which the engine could not hold.
TEST(BatchInputYears, TheLargestYearReachesTheEngineAndNoLarger) {
  StudbookLine a;
  a.id = "1";
  a.sire = "  WILD";
  a.dam = "  WILD";
  a.sex = 1;
  a.selected = "T";
  a.dead = "F";
  a.lineNo = 1;
  a.location = "ZOO";
  a.localId = "UNK";
  a.birthYear = kMaxYear;
  a.yearOut = kMaxYear;
  std::string text = "Analysis date: 31/12/2025\r\nNumber of animals:   1\r\n", error;
  ASSERT_TRUE(writeToStudbook(text, a, &error)) << error;
  kincalc::Analysis an;
  kincalc::setConsole(nullptr);
  kincalc::readBatchInput(an, text);
  ASSERT_EQ(an.count, 1);
  EXPECT_EQ(an.animal(1).birthYear, kMaxYear);
  EXPECT_EQ(an.animal(1).exitYear, kMaxYear);

  for (auto field : {&StudbookLine::birthYear, &StudbookLine::yearOut}) {
    StudbookLine b = a;
    b.*field = kMaxYear + 1;
    std::string out = "kept";
    EXPECT_FALSE(writeToStudbook(out, b, &error));
    EXPECT_EQ(error, "the year " + std::to_string(kMaxYear + 1) + " is outside 0 to " + std::to_string(kMaxYear) + ".");
    EXPECT_EQ(out, "kept");
  }
}
