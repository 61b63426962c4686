// Loads libsizelib.so by name from the program folder, as kinward does, and
// runs the worked search through the resolved names alone.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "testsupport.h"

namespace {

class SizelibLoaded : public testing::Test {
 protected:
  void SetUp() override {
    const std::string path = kwtest::programDir() + "/libsizelib.so";
    // RTLD_NOW resolves every undefined symbol at load, so a missing dependency fails here rather
    // than at a first call; RTLD_LOCAL keeps the library's names from serving symbol lookups of
    // objects loaded later.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A fatal failure in SetUp skips the test body, so no test runs with a null handle.
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    // handle_ stays null when loading failed, and then there is nothing to close.
    if (handle_) dlclose(handle_);
  }
  // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
  // returning void.
  template <class F>
  F fn(const char* name) {
    void* p = dlsym(handle_, name);
    EXPECT_NE(p, nullptr) << "missing export " << name;
    return reinterpret_cast<F>(p);
  }
  void* handle_ = nullptr;
};

using Setter = void (*)(double);
using Getter = double (*)();

// Each name has both a get and a set export, which the first two tests call in turn.
const char* const kValues[] = {"N_now", "lambda", "K", "K_max", "Het_now", "Het_g", "t",
                               "Ne_N",  "G",      "m", "m_b",   "m_s",     "m_i",   "fge_m"};

}  // namespace

TEST_F(SizelibLoaded, FreshLibraryHasZeroModelAndNoSeries) {
  for (const char* name : kValues)
    EXPECT_EQ(fn<Getter>(("get" + std::string(name)).c_str())(), 0) << name;
  EXPECT_STREQ(fn<const char* (*)()>("getcapacity_n")(), "Results: ");
  EXPECT_STREQ(fn<const char* (*)()>("getcapacity_GD")(), "Results: ");
}

TEST_F(SizelibLoaded, EverySetterFeedsItsOwnGetter) {
  double v = 1.5;
  // Gives each setter a different value (1.5, 2.5, 3.5, ...), so a setter that writes another
  // name's field shows up as a mismatch in the next loop.
  for (const char* name : kValues) fn<Setter>(("set" + std::string(name)).c_str())(v++);
  v = 1.5;
  for (const char* name : kValues)
    EXPECT_EQ(fn<Getter>(("get" + std::string(name)).c_str())(), v++) << name;
}

TEST_F(SizelibLoaded, WorkedSearchThroughResolvedNames) {
  const struct {
    const char* name;
    double value;
  } model[] = {{"setG", 5},        {"setlambda", 1.1}, {"setN_now", 100}, {"setNe_N", 0.3},
               {"setHet_now", 0.95}, {"setK_max", 2000}, {"setK", 2000},    {"setm", 0},
               {"setm_b", 1},      {"setm_s", 1},      {"setm_i", 1},     {"setfge_m", 0.4},
               {"sett", 100},      {"setHet_g", 0.9}};
  for (const auto& s : model) fn<Setter>(s.name)(s.value);
  EXPECT_EQ(fn<double (*)(char)>("capsolver")('K'), 1231);
  const std::string n = fn<const char* (*)()>("getcapacity_n")();
  EXPECT_EQ(n.rfind("Results: 100.0000; 110.0000; 121.0000; ", 0), 0u) << n.substr(0, 60);
  const std::string gd = fn<const char* (*)()>("getcapacity_GD")();
  EXPECT_EQ(gd.substr(gd.size() - 8), "; 0.9000");

  const double g[5] = {3, 4, 5, 6, 7};
  const double l[5] = {1.02, 1.05, 1.1, 1.2, 1.3};
  fn<void (*)(char, const double*)>("setcombo1")('G', g);
  fn<void (*)(char, const double*)>("setcombo2")('L', l);
  // The search above left K at 1231, so the model goes back to the worked values first; the
  // table's middle cell (G 5, lambda 1.1) then repeats that search.
  fn<Setter>("setK")(2000);
  fn<Setter>("setG")(5);
  fn<Setter>("setlambda")(1.1);
  const std::string multi = fn<const char* (*)(char)>("capsolverMulti")('K');
  // That middle cell has neighbours on both sides, so it sits between two "; " separators.
  EXPECT_NE(multi.find("; 1231.0000; "), std::string::npos) << multi;
}

// Both names are mangled C++ symbols; dlsym must find neither.
TEST_F(SizelibLoaded, OnlyTheApiIsExported) {
  // The core and the text helpers linked in stay private to the library.
  for (const char* hidden : {"_ZN7sizelib7projectERKNS_5ModelEPNS_6SeriesE",
                             "_ZN6textio6formatB5cxx11EPKcz"})
    EXPECT_EQ(dlsym(handle_, hidden), nullptr) << hidden;
}
