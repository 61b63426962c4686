// Common ground of the kinlib tests: a scratch project folder that is the
// current directory while the test runs, and the session closed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kinlib.h"
#include "session_files.h"
#include "testsupport.h"

namespace kltest {

inline std::string str(KinlibText t) { return std::string(t.text, static_cast<size_t>(t.length)); }

// A small studbook: founders 1 to 4 (3 dead), two litters, a dead dam with a
// living daughter, and an animal in lower case with blanks.
inline std::vector<PedAnimal> family() {
  return {
      {"1", kWild, kWild, 'M', true, 10, "ZOO"},
      {"2", kWild, kWild, 'F', true, 9, "ZOO"},
      {"3", kWild, kWild, 'M', false, 0, "PARK"},
      {"4", kWild, kWild, 'F', true, 8, "PARK"},
      {"12", 1, 2, 'M', true, 4, "ZOO"},
      {"13", 1, 2, 'F', true, 4, "ZOO"},
      {"20", 3, 4, 'F', false, 0, "PARK"},
      {"21", 3, 4, 'M', true, 2, "PARK"},
      {"ab1", 5, 7, 'F', true, 1, "ZOO"},
  };
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) oldDir_ = buf;
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override {
    closewg2();
    kinlib_set_message_handler(nullptr, nullptr);
    if (!oldDir_.empty()) (void)!chdir(oldDir_.c_str());
  }
  // Writes the session files of the pedigree under the base name "pop".
  Analysis write(const std::vector<PedAnimal>& ped, const Options& opt = {},
                 const std::vector<double>& vf = {}, const std::vector<double>& vm = {},
                 bool deadOutOfMatrix = false) {
    Analysis a = analyse(ped, opt, vf, vm, deadOutOfMatrix);
    writeSession(dir_.path(), "pop", a);
    return a;
  }
  std::string open(const std::string& options = "") { return str(openwg2("pop", options.c_str())); }

  kwtest::TempDir dir_;
  std::string oldDir_;
};

}  // namespace kltest
