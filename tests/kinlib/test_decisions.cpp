// Pairings and removals: their refusals, the culling file and the messages.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "kinlib_test.h"

namespace kltest {
namespace {

struct Message {
  std::string text, caption;
};

void collect(const char* text, const char* caption, void* context) {
  static_cast<std::vector<Message>*>(context)->push_back({text, caption});
}

class Decisions : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    kinlib_set_message_handler(collect, &messages_);
  }
  std::string offspringId(int row) {
    for (int n = 0; n < 20000; ++n) {
      std::string id = "H-" + std::to_string(n);
      if (vblookupid(id.c_str()) == row) return id;
    }
    return "";
  }
  std::vector<Message> messages_;
};

// ---------------------------------------------------------------- pairings

TEST_F(Decisions, PairingRefusalsNameTheirCause) {
  write(family(), {}, {}, {}, true);  // 20, a dead dam, has no matrix row
  ASSERT_EQ(open(), "Results: 8 animals processed.");
  const std::string summary = str(vbadd0("1", "2")).substr(16);
  struct Case {
    KinlibText (*call)(const char*, const char*);
    const char *first, *second, *answer;
  } cases[] = {
      {tryn, "12", "99", "Error: Cannot find parent."},
      {tryn, "99", "12", "Error: Cannot find parent."},
      {tryn, "12", "20", "Error: A parent is missing from kinship matrix."},
      {vbaddn, "99", "13", "Error: Cannot find parent,"},
      {vbaddn, "12", "20", "Error: Parent is missing."},
      {vbadd0, "12", "99", "Error: Cannot find parent,"},
      {vbadd0, "20", "12", "Error: Parent is missing."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " x " + c.second);
    EXPECT_EQ(str(c.call(c.first, c.second)), c.answer);
  }
  // Nothing was added by the refused additions.
  EXPECT_EQ(str(vbadd0("1", "2")).substr(16), summary);
  EXPECT_EQ(offspringId(10), "");
}

TEST_F(Decisions, PairFIsTheInbreedingOfTheOffspring) {
  write(family());
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  const std::string rest = str(tryn("WILD", "WILD")).substr(16);  // the session's summary
  struct Case {
    const char *first, *second, *f;
  } cases[] = {{"12", "13", "0.2500"}, {"1", "4", "0.0000"}, {"12", "ab1", "0.2500"},
               {"1", "ab1", "0.1250"}, {"12", "WILD", "0.0000"}, {"UNK", "13", "0.0000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " x " + c.second);
    EXPECT_EQ(str(vbadd0(c.first, c.second)), std::string("Results: ") + c.f + ";" + rest);
  }
}

// Two WILD parents without option F: the offspring is a founder, not counted,
// so the population's values stay, its mean known too.
TEST_F(Decisions, AnOffspringOfTwoWildParentsIsAFounder) {
  write(family());
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  auto before = values(str(vbadd0("1", "2")));
  auto t = values(str(tryn("WILD", "WILD")));
  auto v = values(str(vbaddn("WILD", "WILD")));
  ASSERT_EQ(v.size(), 7u);
  // The preview answers the session's values as they are; the addition
  // recomputes them, and FGE came from the summary with two decimals.
  for (size_t f = 0; f < 7; ++f) EXPECT_EQ(t[f], f == 0 ? 0.0 : before[f]) << "field " << f + 1;
  for (size_t f = 1; f < 7; ++f) EXPECT_NEAR(v[f], before[f], f == 3 ? 0.005 : 1e-4) << "field " << f + 1;
  std::string id = offspringId(10);
  ASSERT_NE(id, "");
  // Removing it changes nothing either: it was never counted.
  auto c = values(str(vbcull1(id.c_str())));
  for (size_t f = 0; f < 5; ++f) EXPECT_NEAR(c[f], v[f + 1], 1e-4) << "field " << f + 1;
}

TEST_F(Decisions, AFullTableRefusesMorePairsAndStaysAsItWas) {
  write(family());
  ASSERT_EQ(open("X"), "Results: 9 animals processed.");
  for (int k = 0; k < 250; ++k) ASSERT_EQ(str(vbaddn("21", "13")).substr(0, 9), "Results: ") << k;
  const std::string preview = str(tryn("12", "13"));
  EXPECT_EQ(str(vbaddn("12", "13")), "Error: Cannot select any more pairs.");
  EXPECT_EQ(str(tryn("12", "13")), preview);
}

TEST_F(Decisions, TheOffspringCounterGoesOnAcrossSessions) {
  write(family());
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  vbaddn("12", "4");
  std::string first = offspringId(10);
  ASSERT_EQ(first.rfind("H-", 0), 0u);
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  vbaddn("12", "4");
  EXPECT_EQ(offspringId(10), "H-" + std::to_string(std::stoi(first.substr(2)) + 1));
}

// With three offspring per pairing the first refusal stops the repetition.
TEST_F(Decisions, ARefusedAdditionStopsTheLitter) {
  write(family());
  ASSERT_EQ(open("L=3"), "Results: 9 animals processed.");
  EXPECT_EQ(str(vbaddn("99", "13")), "Error: Cannot find parent,");
  EXPECT_EQ(offspringId(10), "");
  auto v = values(str(vbaddn("12", "4")));
  ASSERT_EQ(v.size(), 7u);
  EXPECT_NE(offspringId(12), "");
  EXPECT_EQ(offspringId(13), "");
}

// ---------------------------------------------------------------- removals

TEST_F(Decisions, TheCullingFileHoldsOneRightAlignedLinePerRemoval) {
  write(family());
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  for (const char* id : {" 12", "ab1", "  1 3", "12"}) vbtake1(id);
  // Each line is on disk as soon as it is written.
  EXPECT_EQ(kwtest::readBytes(dir_.file("pop.cul")), "    12\r\n   ab1\r\n    13\r\n");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "Error: Animal is already dead.");
  EXPECT_EQ(messages_[0].caption, "KINLIB ERROR");
  EXPECT_EQ(closewg2(), 0);
  EXPECT_EQ(kwtest::readBytes(dir_.file("pop.cul")), "    12\r\n   ab1\r\n    13\r\n");
}

TEST_F(Decisions, RemovalErrorsGoToTheHostAndAnswerTheUnchangedSummary) {
  Analysis a = write(family());
  // Cut the matrix file after its first eight rows: ab1 has no row.
  std::string bin = binBytes(a.matrixAnimals, a.cells);
  size_t eight = 2;
  for (size_t i = 1; i <= 8; ++i) eight += 2 + 4 * i;
  dir_.write("pop.bin", bin.substr(0, eight));
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  const std::string summary = "Results: " + str(vbadd0("1", "2")).substr(16);
  struct Case {
    const char *id, *message;
  } cases[] = {{"99", "Error: Animal cannot be found."},
               {"3", "Error: Animal is already dead."},
               {"WILD", "Error: Animal is already dead."},
               {"ab1", "Error: Animal isn't in kinship matrix."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    messages_.clear();
    EXPECT_EQ(str(vbtake1(c.id)), summary);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, c.message);
    EXPECT_EQ(messages_[0].caption, "KINLIB ERROR");
  }
  EXPECT_EQ(kwtest::readBytes(dir_.file("pop.cul")), "");
  EXPECT_EQ(str(vbcull1("99")), "Error: Cannot find animal.");
  EXPECT_EQ(str(vbcull1("3")), "Error: Animal is already dead.");
}

TEST_F(Decisions, RemovingAFounderWritesItsLineAndChangesNoValue) {
  write(family());
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  auto before = values(str(vbadd0("1", "2")));
  const double mk = vbgetmeankin("21");
  auto v = values(str(vbtake1("4")));
  ASSERT_EQ(v.size(), 6u);
  for (size_t f = 0; f < 6; ++f) EXPECT_EQ(v[f], before[f + 1]) << "field " << f + 1;
  EXPECT_EQ(vbgetmeankin("21"), mk);
  EXPECT_EQ(kwtest::readBytes(dir_.file("pop.cul")), "     4\r\n");
}

// Unweighted, an animal unrelated to every living animal takes only itself
// out of each mean: every other mean kinship grows by N / (N - 1).
TEST_F(Decisions, RemovingAnUnrelatedAnimalScalesEveryMeanKinship) {
  std::vector<PedAnimal> ped = {
      {"1", kWild, kWild, 'M', false}, {"2", kWild, kWild, 'F', false}, {"3", kWild, kWild, 'M', false},
      {"4", kWild, kWild, 'F', false}, {"5", kWild, kWild, 'F', true},  {"10", 1, 2, 'M', true},
      {"11", 3, 4, 'F', true},         {"12", 3, 4, 'M', true},
  };
  write(ped, {false, false});
  ASSERT_EQ(open("U"), "Results: 8 animals processed.");
  double mk[3] = {vbgetmeankin("5"), vbgetmeankin("11"), vbgetmeankin("12")};
  auto v = values(str(vbtake1("10")));
  ASSERT_EQ(v.size(), 6u);
  EXPECT_DOUBLE_EQ(v[4], 2.0);
  EXPECT_NEAR(vbgetmeankin("5"), mk[0] * 3 / 2, 1e-12);
  EXPECT_NEAR(vbgetmeankin("11"), mk[1] * 3 / 2, 1e-12);
  EXPECT_NEAR(vbgetmeankin("12"), mk[2] * 3 / 2, 1e-12);
}

TEST_F(Decisions, NoAnimalsToCull) {
  Analysis a = analyse(family(), {});
  a.gen.knownCount = 0;
  writeSession(dir_.path(), "pop", a);
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  EXPECT_EQ(str(vbtake1("12")), "Error: No animals to cull.");
  EXPECT_TRUE(messages_.empty());
}

// A culling file that cannot take the line: the removal does not happen.
TEST_F(Decisions, ARemovalTheCullingFileCannotHoldIsRefused) {
  write(family());
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  const std::string preview = str(vbcull1("12"));
  // The culling file can't grow: the disk is as good as full for it.
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit none = old;
  none.rlim_cur = 0;
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  const std::string taken = str(vbtake1("12"));
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(taken, "Error: Cannot write to culling file.");
  EXPECT_EQ(str(vbcull1("12")), preview);
}

// The default handler writes to stderr instead of a message box.
TEST_F(Decisions, WithoutAHandlerMessagesGoToStandardError) {
  kinlib_set_message_handler(nullptr, nullptr);
  write(family());
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  testing::internal::CaptureStderr();
  vbtake1("99");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "KINLIB ERROR: Error: Animal cannot be found.\n");
}

}  // namespace
}  // namespace kltest

namespace kltest {
namespace {

// Removing the last counted animal leaves no population to average over: the
// answer says 0 for the mean inbreeding and the mean known, never "nan".
TEST_F(Decisions, RemovingTheLastCountedAnimal) {
  std::vector<PedAnimal> ped = {{"1", kWild, kWild, 'M', false}, {"2", kWild, kWild, 'F', false},
                                {"10", 1, 2, 'M', true}};
  write(ped);
  ASSERT_EQ(open(), "Results: 3 animals processed.");
  EXPECT_EQ(str(vbcull1("10")), "Results: 0.0000;0.0000;0.5000;0.0000;1.0000;0.0000");
  EXPECT_EQ(str(vbtake1("10")), "Results: 0.0000;0.0000;0.5000;0.0000;0.0000;0.0000");
  EXPECT_EQ(str(vbtake1("1")), "Error: No animals to cull.");
}

// Offspring IDs never repeat: the 10,000th offspring of the process is
// "H-10000", not a second "H-1000", and vboffspring names exactly the ones
// the last vbaddn made. The counter belongs to the process, so this runs in
// a child process of its own and leaves this one's counter as it was.
TEST_F(Decisions, OffspringIdsNeverRepeat) {
  write(family());
  std::fflush(nullptr);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto reopen = [] { return str(openwg2("pop", "X")) == "Results: 9 animals processed."; };
    if (!reopen()) _exit(2);
    vbaddn("12", "4");
    const std::string first = offspringId(10);
    if (first.rfind("H-", 0) != 0) _exit(3);
    if (str(vboffspring()) != "Results: " + first) _exit(9);
    long counter = std::stol(first.substr(2)) + 1;
    if (counter >= 10000) _exit(4);
    int row = 10;
    int rowOf1000 = -1;
    while (counter <= 10000) {
      if (row == 9 + 250) {
        if (!reopen()) _exit(2);
        row = 9;
        rowOf1000 = -1;
      }
      if (str(vbaddn("12", "4")).rfind("Results: ", 0) != 0) _exit(5);
      ++row;
      if (counter == 1000) rowOf1000 = row;
      ++counter;
    }
    // The last addition was number 10000, under its own whole number.
    if (vblookupid("H-10000") != row) _exit(6);
    if (str(vboffspring()) != "Results: H-10000") _exit(10);
    if (row > 10 && vblookupid("H-9999") != row - 1) _exit(7);
    if (vblookupid("H-1000") == row || vblookupid("H-1000") != rowOf1000) _exit(8);
    closewg2();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed check number " << WEXITSTATUS(status);
}

}  // namespace
}  // namespace kltest
