// The interactive program loads the library by name from its program folder
// and finds each export by name; so does this test.
#include <dlfcn.h>

#include <string>

#include "kinlib_test.h"

namespace kltest {
namespace {

// Opens the library from the program folder for each test, and on teardown closes any session
// through its own closewg2 before dlclose.
class Loaded : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here; RTLD_LOCAL
    // keeps the library's symbols out of global lookup, so only dlsym on this handle finds them.
    lib_ = dlopen((kwtest::programDir() + "/libkinlib.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (lib_) {
      auto close = reinterpret_cast<int16_t (*)()>(dlsym(lib_, "closewg2"));
      if (close) close();
      dlclose(lib_);
    }
    SessionTest::TearDown();
  }
  // Looks up a name and casts it to the given function type; a missing name records a non-fatal
  // failure and returns null, so callers check before calling.
  template <class F>
  F fn(const char* name) {
    void* p = dlsym(lib_, name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<F>(p);
  }
  void* lib_ = nullptr;
};

TEST_F(Loaded, EveryExportIsFoundByItsName) {
  for (const char* name : {"openwg2", "closewg2", "tryn", "vbtake1", "vbcull1", "vbgetprloss", "vblookupid",
                           "vbaddn", "vbgetmeankin", "vbgetkinvalue", "redrop", "vbgetuniq", "vbgetuniq1",
                           "Varnel", "addpop", "modifypop", "getpopstats", "vbadd0",
                           "kinlib_set_message_handler", "kinlib_set_random_seed"})
    EXPECT_NE(dlsym(lib_, name), nullptr) << name;
  // Nothing of the library's inside is visible.
  for (const char* name : {"_ZN6textio6formatEPKcz", "_ZN6kinlib7idKeyESt17basic_string_viewIcSt11char_traitsIcEE",
                           "_ZN6kinlib16offspringCounterE"})
    EXPECT_EQ(dlsym(lib_, name), nullptr) << name;
}

TEST_F(Loaded, ASessionThroughTheLoadedLibrary) {
  write(family());
  auto open = fn<KinlibText (*)(const char*, const char*)>("openwg2");
  auto pair = fn<KinlibText (*)(const char*, const char*)>("tryn");
  auto lookup = fn<int16_t (*)(const char*)>("vblookupid");
  auto meankin = fn<double (*)(const char*)>("vbgetmeankin");
  auto close = fn<int16_t (*)()>("closewg2");
  ASSERT_TRUE(open && pair && lookup && meankin && close);
  KinlibText t = open("pop", "");
  EXPECT_EQ(std::string(t.text), "Results: 9 animals processed.");
  // 29 is the byte count of "Results: 9 animals processed.", so length excludes any terminator.
  EXPECT_EQ(t.length, 29);
  t = pair("12", "13");
  // Compares only the first 16 bytes: the prefix and the offspring's inbreeding for 12 x 13.
  EXPECT_EQ(std::string(t.text, 16), "Results: 0.2500;");
  EXPECT_EQ(static_cast<size_t>(t.length), std::string(t.text).size());
  // The leading space is ignored, so " 12" finds table row 5.
  EXPECT_EQ(lookup(" 12"), 5);
  EXPECT_GT(meankin("12"), 0.0);
  EXPECT_EQ(close(), 0);
}

}  // namespace
}  // namespace kltest
