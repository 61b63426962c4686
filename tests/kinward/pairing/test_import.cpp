// Culling and pairing files read back into the session: the lines as the
// parser splits them, then the imports over the real engine and library on
// the loris studbook. Files come from anywhere, so bad lines (blank, huge,
// not a pair, a bad count, a culled animal the table does not hold, a pair
// the library refuses) are skipped
// with one message while the good lines around them are applied, and a file
// that is not text applies nothing. Each test runs in its own process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QCoreApplication>

#include "pairing/DecisionImport.h"
#include "pairing_rig.h"
#include "testsupport.h"
#include "textio.h"

using namespace pairing;
using namespace pairingtest;

namespace {

// ------------------------------------------------------------------ parsing

TEST(ImportParsing, PairLines) {
  struct Case {
    std::string line;
    std::string sire, dam;
    int count;
    std::string why;   // the reason's start when the line is refused
  } cases[] = {
      {"1043 x 987 2", "1043", "987", 2, ""},
      {"B5x12 x 987 2", "B5x12", "987", 2, ""},   // an x inside the sire is no separator
      {"  1043 x 987 0  ", "1043", "987", 0, ""},
      {"1043 x 987 2.5", "1043", "987", 2, ""},   // halves to the even neighbour
      {"1043 x 987 3.5", "1043", "987", 4, ""},
      {"1043 x 987 0.5", "1043", "987", 0, ""},
      {"1043 x 987 +3", "1043", "987", 3, ""},
      {"1043 x 987 2 litters", "1043", "987", 2, ""},   // the number at the start counts
      {"1043 x 987 32767", "1043", "987", 32767, ""},
      {"", "", "", 0, "blank line"},
      {"   \t ", "", "", 0, "blank line"},
      {"1043x987 2", "", "", 0, "no \" x \""},
      {"1043 X 987 2", "", "", 0, "no \" x \""},
      {" x 987 2", "", "", 0, "no sire"},
      {"1043 x  987 2", "", "", 0, "no dam"},       // the dam ends at the first blank after " x "
      {"1043 x 987", "", "", 0, "no offspring count"},
      {"1043 x 987 ", "", "", 0, "no offspring count"},
      {"1043 x 987 two", "", "", 0, "the offspring count is not a number"},
      {"1043 x 987 .", "", "", 0, "the offspring count is not a number"},
      {"1043 x 987 nan", "", "", 0, "the offspring count is not a number"},
      {"1043 x 987 -1", "", "", 0, "negative offspring count"},
      {"1043 x 987 32768", "", "", 0, "offspring count above 32767"},
      {"1043 x 987 " + std::string(400, '9'), "", "", 0, "offspring count above 32767"},
      {std::string(20, 'A') + " x 987 1", "", "", 0, "the sire's identifier is longer than 19"},
      {"1043 x " + std::string(20, 'B') + " 1", "", "", 0, "the dam's identifier is longer than 19"},
      {std::string(19, 'A') + " x " + std::string(19, 'B') + " 1", std::string(19, 'A'), std::string(19, 'B'), 1, ""},
  };
  for (const Case& c : cases) {
    std::string why;
    const std::optional<PairLine> p = parsePairLine(c.line, &why);
    if (c.why.empty()) {
      ASSERT_TRUE(p.has_value()) << c.line << ": " << why;
      EXPECT_EQ(p->sire, c.sire) << c.line;
      EXPECT_EQ(p->dam, c.dam) << c.line;
      EXPECT_EQ(p->count, c.count) << c.line;
    } else {
      EXPECT_FALSE(p.has_value()) << c.line;
      EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.line << ": " << why;
    }
  }
}

TEST(ImportParsing, CullLines) {
  std::string why;
  EXPECT_EQ(parseCullLine("  1043", &why), "1043");   // the writer's right-aligned form
  EXPECT_EQ(parseCullLine("B5x12\t", &why), "B5x12");
  EXPECT_EQ(parseCullLine(std::string(19, 'A'), &why), std::string(19, 'A'));
  for (const std::string line : {"", "      ", "\t"}) {
    EXPECT_FALSE(parseCullLine(line, &why)) << line;
    EXPECT_EQ(why, "blank line");
  }
  EXPECT_FALSE(parseCullLine(std::string(20, 'A'), &why));
  EXPECT_EQ(why, "identifier longer than 19 characters");
}

TEST(ImportParsing, TheMessageNamesTheFirstSkipsAndCountsTheRest) {
  ImportOutcome o;
  o.path = "/somewhere/pop.prs";
  EXPECT_EQ(importMessage(o), "");
  o.skipped = 1;
  o.named = {"line 3: blank line"};
  EXPECT_EQ(importMessage(o), "1 line of pop.prs was not imported:\nline 3: blank line");
  o.skipped = 13;
  o.named.assign(kMaxNamedSkips, "line 3: blank line");
  const std::string m = importMessage(o);
  EXPECT_EQ(m.rfind("13 lines of pop.prs were not imported:\n", 0), 0u) << m;
  EXPECT_NE(m.find("\nand 3 more."), std::string::npos) << m;
  o.status = ImportOutcome::Status::NotText;
  EXPECT_EQ(importMessage(o), "The file /somewhere/pop.prs is not a text file. Nothing was imported.");
  o.status = ImportOutcome::Status::NoSession;
  EXPECT_EQ(importMessage(o), "");
}

// ------------------------------------------------------------------ over the session

struct Counts {
  int pairs;
  size_t rows, pairIDs, culled, cullIDs, individuals;
};

Counts counts(Rig& r) {
  const GenesModel& g = r.ws->model();
  return {r.ws->window().numPairs,
          r.model->listOffspring.size(),
          g.lists.pairIDs.empty() || g.lists.pairIDs[0].empty() ? 0 : g.lists.pairIDs.size(),
          r.model->listCulled.size(),
          g.lists.cullIDs.empty() || g.lists.cullIDs[0].empty() ? 0 : g.lists.cullIDs.size(),
          g.individuals.size()};
}

std::string lines(std::initializer_list<std::string> l) {
  std::string s;
  for (const std::string& x : l) s += x + "\r\n";
  return s;
}

// The session's own culling file applies nothing new; an identifier listed
// twice is removed once, and the removals show in the lists and the file.
TEST(ImportCulls, OwnFileAppliesNothingAndRepeatsRemoveOnce) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  PairingModel& m = *r.model;
  ASSERT_GT(m.VSCullCurrent.rowCount(), 5);
  m.cmdCull_Click({0, 1});
  ASSERT_EQ(m.listCulled.size(), 2u);
  const std::string own = kwtest::readBytes(r.dir.file("pop.cul"));
  const Counts before = counts(r);
  const auto labels = m.labels;

  importCulls(m, r.dir.file("pop.cul"));
  EXPECT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  EXPECT_EQ(counts(r).culled, before.culled);
  EXPECT_EQ(counts(r).individuals, before.individuals);
  EXPECT_EQ(m.labels, labels);
  EXPECT_EQ(kwtest::readBytes(r.dir.file("pop.cul")), own);

  const std::string id = m.VSCullCurrent.rows[2][0];
  importCulls(m, r.dir.write("twice.cul", lines({textio::format("%6s", id.c_str()), id})));
  EXPECT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  EXPECT_EQ(counts(r).culled, before.culled + 1);
  EXPECT_EQ(counts(r).cullIDs, before.cullIDs + 1);
  EXPECT_EQ(counts(r).individuals, before.individuals - 1);
  EXPECT_EQ(m.listCulled.back().id, id);
  EXPECT_EQ(kwtest::readBytes(r.dir.file("pop.cul")), own + cullLines({id}));
  // Both lists were refilled: the animal is on offer nowhere.
  for (const ListGrid* g : {&m.VSCullCurrent, &m.VSMate1, &m.VSMate2})
    for (const auto& row : g->rows) EXPECT_NE(row[0], id);
  EXPECT_NE(m.labels, labels);
}

// The same pairing file twice books every pair twice; a count of 0 is a
// pairing only, a count of 3 a mating with offspring.
TEST(ImportPairs, SameFileTwiceBooksEveryPairTwice) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  PairingModel& m = *r.model;
  const GenesModel& g = r.ws->model();
  const std::string s0 = m.VSMate1.rows[0][0], d0 = m.VSMate2.rows[0][0];
  const std::string s1 = m.VSMate1.rows[1][0], d1 = m.VSMate2.rows[1][0];
  const std::string file = r.dir.write("in.prs", lines({s0 + " x " + d0 + " 3", s1 + " x " + d1 + " 0"}));

  importPairs(m, file);
  importPairs(m, file);
  EXPECT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  EXPECT_EQ(r.ws->window().numPairs, 4);
  ASSERT_EQ(m.listOffspring.size(), 4u);
  EXPECT_EQ(g.lists.pairIDs, (TextList{s0, d0, s1, d1, s0, d0, s1, d1}));
  for (int k : {0, 2}) {
    // The mating: exactly the file's count of offspring, made by the
    // library and recorded with the pair.
    EXPECT_EQ(m.offspringIds[size_t(k)].size(), 3u);
    EXPECT_EQ(g.lists.pairOffspring[size_t(2 * k)], int16_t(m.offspringIds[size_t(k)].size()));
    // The pairing: no offspring, and " x " nowhere in its row, which has
    // one blank after the semicolon as every pair booked by identifier.
    EXPECT_TRUE(m.offspringIds[size_t(k + 1)].empty());
    EXPECT_EQ(m.listOffspring[size_t(k + 1)].rfind(s1 + " & " + d1 + "; F = ", 0), 0u) << m.listOffspring[size_t(k + 1)];
    EXPECT_EQ(g.lists.pairOffspring[size_t(2 * k + 2)], 0);
    EXPECT_EQ(g.lists.pairOffspring[size_t(2 * k + 3)], 0);
    EXPECT_EQ(m.listOffspring[size_t(k + 1)].find(" x "), std::string::npos) << m.listOffspring[size_t(k + 1)];
  }
  EXPECT_EQ(r.ws->window().numOffspring, int16_t(m.offspringIds[0].size() + m.offspringIds[2].size()));
  // The mate lists were refilled: the parents show in red.
  for (size_t i = 0; i < m.VSMate1.rows.size(); ++i)
    if (m.VSMate1.rows[i][0] == s0 || m.VSMate1.rows[i][0] == s1) {
      EXPECT_TRUE(m.VSMate1.red[i]) << m.VSMate1.rows[i][0];
    }
}

// Each mating is booked with exactly its count of offspring, whatever the
// session's litter: a count that is a whole number of its litters takes as
// many matings of the library, any other is skipped and named.
TEST(ImportPairs, MatingsBookExactlyTheirCountOrAreSkipped) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("loris"), "L=3"));
  PairingModel& m = *r.model;
  const GenesModel& g = r.ws->model();
  const std::string s = m.VSMate1.rows[0][0], d = m.VSMate2.rows[0][0];
  importPairs(m, r.dir.write("in.prs", lines({s + " x " + d + " 1", s + " x " + d + " 6", s + " x " + d + " 0"})));
  ASSERT_EQ(r.host.messages.size(), 1u);
  EXPECT_EQ(r.host.messages[0],
            "1 line of in.prs was not imported:\n"
            "line 1: 1 offspring, which is not a whole number of litters of 3");
  EXPECT_EQ(g.lists.pairIDs, (TextList{s, d, s, d}));
  ASSERT_EQ(m.offspringIds.size(), 2u);
  EXPECT_EQ(m.offspringIds[0].size(), 6u);
  EXPECT_EQ(g.lists.pairOffspring[0], 6);
  EXPECT_EQ(r.ws->window().numOffspring, 6);
  std::vector<std::string> decisions = r.library.pairs;
  std::erase_if(decisions, [](const std::string& c) { return c.rfind("tryn ", 0) == 0; });
  EXPECT_EQ(decisions, (std::vector<std::string>{"vbaddn " + s + "," + d, "vbaddn " + s + "," + d,
                                                 "vbadd0 " + s + "," + d}))
      << "the skipped line never reached the library";
}

// Bad lines are skipped and named in one message; the good lines around them
// are applied and the counts and lists agree with what was applied.
TEST(ImportPairs, BadLinesAreSkippedWithOneMessage) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  PairingModel& m = *r.model;
  const std::string s = m.VSMate1.rows[0][0], d = m.VSMate2.rows[0][0];
  const std::string cul = kwtest::readBytes(r.dir.file("pop.cul"));
  struct Bad {
    std::string line, reason;
  } bad[] = {
      {"", "blank line"},
      {std::string(10000, '7'), "longer than 256 characters"},
      {s + " & " + d + " 1", "no \" x \" between sire and dam"},
      {s + " x " + d + " many", "the offspring count is not a number"},
      {s + " x " + d, "no offspring count after the dam"},
      {s + " x " + d + " -2", "negative offspring count"},
      {s + " x " + d + " 70000", "offspring count above 32767"},
      {s + " x " + d + " 501", "more than 500 offspring"},
      {"nobody x " + d + " 1", "sire nobody or dam " + d + " is not an animal of this analysis"},
      {s + " x H-999 0", "sire " + s + " or dam H-999 is not an animal of this analysis"},
  };
  std::string text = s + " x " + d + " 1\r\n";
  for (const Bad& b : bad) text += b.line + "\r\n";
  text += s + " x " + d + " 0";   // the last line without its end
  importPairs(m, r.dir.write("bad.prs", text));

  ASSERT_EQ(r.host.messages.size(), 1u);
  const std::string msg = r.host.messages[0] + "\n";
  EXPECT_EQ(msg.rfind("10 lines of bad.prs were not imported:\n", 0), 0u) << msg;
  for (size_t i = 0; i < std::size(bad); ++i)
    EXPECT_NE(msg.find("line " + std::to_string(i + 2) + ": " + bad[i].reason + "\n"), std::string::npos)
        << bad[i].reason << "\n" << msg.substr(0, 400);
  EXPECT_LT(msg.size(), 1000u) << "the long line is not repeated";
  const Counts c = counts(r);
  EXPECT_EQ(c.pairs, 2);
  EXPECT_EQ(c.rows, 2u);
  EXPECT_EQ(c.pairIDs, 4u);
  EXPECT_EQ(r.model->labels["lblNumPairs"], "# Pairs = 2");
  EXPECT_EQ(kwtest::readBytes(r.dir.file("pop.cul")), cul);
}

// Whether a pair can be booked is the library's answer, as for a typed pair:
// an offspring booked earlier in the session is paired from a file though
// the table does not hold it, and a pair the library refuses is named with
// its line in the import's one message (no box of its own besides) while
// the lines after it are booked.
TEST(ImportPairs, OffspringOfTheSessionArePairedAndARefusedLineIsNamed) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  PairingModel& m = *r.model;
  const GenesModel& g = r.ws->model();
  const std::string s0 = m.VSMate1.rows[0][0], d0 = m.VSMate2.rows[0][0];
  const std::string s1 = m.VSMate1.rows[1][0], d1 = m.VSMate2.rows[1][0];
  ASSERT_TRUE(m.acceptTypedMating(s0, d0));
  ASSERT_EQ(m.offspringIds.size(), 1u);
  ASSERT_FALSE(m.offspringIds[0].empty());
  const std::string h = m.offspringIds[0][0];
  ASSERT_LT(m.indexOfID(h), 0) << "the table does not hold the offspring";
  const int litter = r.ws->window().sessionLitter;
  const int16_t offspringBefore = r.ws->window().numOffspring;
  const int s1Pairs = g.individuals[size_t(m.indexOfID(s1))].pairCount;

  importPairs(m, r.dir.write("in.prs", lines({s1 + " x " + h + " 0", "nobody x " + d1 + " 0",
                                              h + " x " + d1 + " " + std::to_string(litter)})));
  ASSERT_EQ(r.host.messages.size(), 1u) << r.host.messages[0];
  EXPECT_EQ(r.host.messages[0], "1 line of in.prs was not imported:\n"
                                "line 2: sire nobody or dam " + d1 + " is not an animal of this analysis");
  EXPECT_EQ(g.lists.pairIDs, (TextList{s0, d0, s1, h, h, d1}));
  EXPECT_EQ(r.ws->window().numPairs, 3);
  ASSERT_EQ(m.offspringIds.size(), 3u);
  EXPECT_TRUE(m.offspringIds[1].empty());
  EXPECT_EQ(m.offspringIds[2].size(), size_t(litter));
  EXPECT_EQ(r.ws->window().numOffspring, offspringBefore + litter);
  EXPECT_EQ(g.individuals[size_t(m.indexOfID(s1))].pairCount, s1Pairs + 1);
  std::vector<std::string> asked = r.library.pairs;
  std::erase_if(asked, [](const std::string& c) { return c.rfind("tryn ", 0) == 0; });
  EXPECT_EQ(asked, (std::vector<std::string>{"vbaddn " + s0 + "," + d0, "vbadd0 " + s1 + "," + h,
                                             "vbadd0 nobody," + d1, "vbaddn " + h + "," + d1}))
      << "every pair was the library's to answer";
}

TEST(ImportCulls, BadLinesAreSkippedWithOneMessage) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  PairingModel& m = *r.model;
  const std::string a = m.VSCullCurrent.rows[0][0], b = m.VSCullCurrent.rows[1][0];
  const std::string text = lines({"", textio::format("%6s", a.c_str()), std::string(10000, 'Z'), "H-3",
                                  std::string(20, '1'), "   ", b});
  importCulls(m, r.dir.write("bad.cul", text));
  ASSERT_EQ(r.host.messages.size(), 1u);
  EXPECT_EQ(r.host.messages[0],
            "5 lines of bad.cul were not imported:\n"
            "line 1: blank line\n"
            "line 3: longer than 256 characters\n"
            "line 4: H-3 is not in the current population\n"
            "line 5: identifier longer than 19 characters\n"
            "line 6: blank line");
  ASSERT_EQ(m.listCulled.size(), 2u);
  EXPECT_EQ(m.listCulled[0].id, a);
  EXPECT_EQ(m.listCulled[1].id, b);
  EXPECT_EQ(r.ws->model().lists.cullIDs, (TextList{a, b}));
  EXPECT_EQ(kwtest::readBytes(r.dir.file("pop.cul")), cullLines({a, b}));
}

// A file without any line end, a file that is not text and a file that is
// not there: one clear message each, nothing applied; without a session the
// imports do nothing at all.
TEST(ImportFiles, UnreadableFilesApplyNothing) {
  Rig r;
  const std::string good = r.dir.write("good.cul", "1002\r\n");
  importCulls(*r.model, good);
  EXPECT_TRUE(r.host.messages.empty()) << "no session: nothing happens";

  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  PairingModel& m = *r.model;
  const std::string s = m.VSMate1.rows[0][0], d = m.VSMate2.rows[0][0];
  const Counts before = counts(r);

  importPairs(m, r.dir.write("flat.prs", std::string(1 << 20, 'x')));
  ASSERT_EQ(r.host.messages.size(), 1u);
  EXPECT_EQ(r.host.messages[0], "1 line of flat.prs was not imported:\nline 1: longer than 256 characters");

  r.host.messages.clear();
  importPairs(m, r.dir.write("binary.prs", s + " x " + d + " 1\r\n" + std::string("\0\x01\x02", 3)));
  ASSERT_EQ(r.host.messages.size(), 1u);
  EXPECT_EQ(r.host.messages[0], "The file " + r.dir.file("binary.prs") + " is not a text file. Nothing was imported.");

  r.host.messages.clear();
  importCulls(m, r.dir.file("missing.cul"));
  ASSERT_EQ(r.host.messages.size(), 1u);
  EXPECT_EQ(r.host.messages[0], "The file " + r.dir.file("missing.cul") + " cannot be read. Nothing was imported.");

  r.host.messages.clear();
  importCulls(m, r.dir.path());
  ASSERT_EQ(r.host.messages.size(), 1u) << "a folder is no file";

  // A FIFO, or a link to one, is no file either: refused at once, never
  // waited on for a writer. Should the import wait after all, a writer
  // comes after ten seconds so that the test ends and fails.
  const std::string fifo = r.dir.file("pipe.prs");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = r.dir.file("link.cul");
  ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
  for (const auto& [path, import] : {std::pair{fifo, &importPairs}, std::pair{link, &importCulls}}) {
    r.host.messages.clear();
    r.library.pairs.clear();
    std::mutex lock;
    std::condition_variable done;
    bool finished = false, unblocked = false;
    std::thread watchdog([&, path = path] {
      std::unique_lock<std::mutex> l(lock);
      auto wait = std::chrono::seconds(10);
      while (!done.wait_for(l, wait, [&] { return finished; })) {
        unblocked = true;
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        wait = std::chrono::seconds(1);
      }
    });
    import(m, path);
    {
      std::lock_guard<std::mutex> l(lock);
      finished = true;
    }
    done.notify_one();
    watchdog.join();
    EXPECT_FALSE(unblocked) << path << ": the import waited for a writer";
    ASSERT_EQ(r.host.messages.size(), 1u) << path;
    EXPECT_EQ(r.host.messages[0], "The file " + path + " cannot be read. Nothing was imported.");
  }

  const Counts after = counts(r);
  EXPECT_EQ(after.pairs, before.pairs);
  EXPECT_EQ(after.culled, before.culled);
  EXPECT_EQ(after.individuals, before.individuals);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
