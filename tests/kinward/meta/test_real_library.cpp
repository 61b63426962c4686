// The model over the library itself on small pedigrees: the gene diversity
// it shows, the comparison it reads, and a new session found and followed.
#include <gtest/gtest.h>

#include "kinlib_test.h"
#include "meta/MetaModel.h"
#include "seam_doubles.h"

namespace metatest {
namespace {

using kltest::str;

// Forwards each SubpopLibrary call to the library's C function with the vector's data and size,
// and counts the calls so a test can tell whether the model reached the library at all.
struct Kinlib : meta::SubpopLibrary {
  int calls = 0;
  std::string addpop(const std::vector<std::int16_t>& f) override {
    ++calls;
    return str(::addpop(f.data(), static_cast<int32_t>(f.size())));
  }
  std::string modifypop(std::int16_t h, const std::vector<std::int16_t>& f) override {
    ++calls;
    return str(::modifypop(h, f.data(), static_cast<int32_t>(f.size())));
  }
  std::string getpopstats(const std::vector<std::int16_t>& f) override {
    ++calls;
    return str(::getpopstats(f.data(), static_cast<int32_t>(f.size())));
  }
};

// The living of family(), as the model numbers them: 1, 2, 4, 12, 13, 21,
// ab1 are individuals 1 to 7; 12 and 13 are full sibs of founders 1 and 2.
class MetaOverKinlib : public kltest::SessionTest {
 protected:
  Kinlib lib;
  kwtest::RecordingMessages msg;
  // Declared after lib and msg so that both are constructed before the model that is given them.
  meta::MetaModel m{lib, msg};
};

TEST_F(MetaOverKinlib, GeneDiversityOfSmallPedigrees) {
  struct Case {
    const char* what;
    const char* options;
    std::vector<int> members;
    double gd, n;
  } cases[] = {
      {"one animal", "UF", {1}, 0.5, 1},
      {"two unrelated founders", "UF", {1, 2}, 0.75, 2},
      {"two full sibs", "U", {4, 5}, 0.625, 2},
  };
  write(kltest::family());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(open(c.options).rfind("Results: ", 0), 0u);
    // Each case reopens the session with its own options, then builds a fresh model, so no
    // subpopulation or handle from an earlier case carries over.
    meta::MetaModel fresh{lib, msg};
    fresh.init("family", 7, 0.9);
    auto i = fresh.createSubPop(c.what, 0, c.members);
    ASSERT_TRUE(i);
    EXPECT_DOUBLE_EQ(fresh.pop(*i).GD, c.gd);
    EXPECT_DOUBLE_EQ(fresh.pop(*i).libN, c.n);
    // The first subpopulation made in a freshly opened session gets library handle 0.
    EXPECT_EQ(fresh.pop(*i).handle, 0);
  }
  EXPECT_TRUE(msg.shown.empty());
}

TEST_F(MetaOverKinlib, ComparisonOfTwoRelatedSubpopulations) {
  write(kltest::family());
  ASSERT_EQ(open("U").rfind("Results: ", 0), 0u);
  m.init("family", 7, 0.9);
  auto ab1 = m.createSubPop("daughter", 0, {7});
  auto sibs = m.createSubPop("sibs", 0, {4, 5});
  ASSERT_TRUE(ab1 && sibs);
  // Handle order puts the daughter first, whatever order they are chosen in.
  std::vector<int> order;
  // The subpopulations are passed sibs first; order comes back with the daughter first.
  auto s = m.compare({*sibs, *ab1}, &order);
  ASSERT_TRUE(s);
  EXPECT_EQ(order, (std::vector<int>{*ab1, *sibs}));
  EXPECT_DOUBLE_EQ(s->GDt, 0.6944);
  EXPECT_DOUBLE_EQ(s->Fst, 0.16);
  EXPECT_DOUBLE_EQ(s->MKb, 0.1875);
  EXPECT_EQ(s->matrix, (std::vector<std::vector<double>>{{0.5, 0.1875}, {0.16, 0.625}}));
}

TEST_F(MetaOverKinlib, ANewSessionIsFollowed) {
  write(kltest::family());
  ASSERT_EQ(open("U").rfind("Results: ", 0), 0u);
  m.init("family", 7, 0.9);
  auto a = m.createSubPop("sibs", 0, {4, 5});
  ASSERT_TRUE(a);
  ASSERT_TRUE(m.createSubPop("other", 0, {7}));
  // Handles are not reused: sibs got 0, other got 1, and after other is deleted, "one" gets 2.
  m.deletePop(2);
  ASSERT_TRUE(m.createSubPop("one", *a, {4}));
  EXPECT_EQ(m.pop(2).handle, 2);
  closewg2();
  ASSERT_EQ(open("U").rfind("Results: ", 0), 0u);
  // After the session is closed and reopened, this copy makes the model rebuild in the new
  // session. Pop 1 gets handle 0 and pop 2 gets handle 1, two handles in all. Pop 2 now holds 4
  // and 5, so its GD equals the full sibs' 0.625.
  m.copyIndividuals(2, {5});
  EXPECT_TRUE(msg.shown.empty());
  EXPECT_EQ(m.pop(1).handle, 0);
  EXPECT_EQ(m.pop(2).handle, 1);
  EXPECT_DOUBLE_EQ(m.pop(2).GD, 0.625);
  EXPECT_EQ(m.handlesIssued(), 2);
}

TEST_F(MetaOverKinlib, TheLimitIsKeptBeforeTheLibraryRefuses) {
  write(kltest::family());
  ASSERT_EQ(open("U").rfind("Results: ", 0), 0u);
  m.init("family", 7, 0.9);
  for (int i = 0; i < meta::kLibrarySubpopLimit; ++i) ASSERT_TRUE(m.createSubPop("p", 0, {1}));
  const int calls = lib.calls;
  // At the limit the model refuses without calling the library and shows exactly one message.
  EXPECT_FALSE(m.createSubPop("p", 0, {1}));
  EXPECT_EQ(lib.calls, calls);
  EXPECT_EQ(msg.shown.size(), 1u);
}

}  // namespace
}  // namespace metatest
