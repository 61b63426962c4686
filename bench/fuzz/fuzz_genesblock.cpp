// The genetics block of the project file read from the fuzzer's bytes, and
// written back when it reads. With KWFUZZ_SEEDS=<folder> set, the program
// first writes a few blocks there to seed it.
#include <cstdlib>
#include <fstream>

#include "genetics/GenesBlock.h"

using namespace genetics;

namespace {

void writeSeeds(const std::string& dir) {
  GenesBlockState s;
  s.nAdjust = 46;
  s.lblCurrentNe = "2.667 current Ne estimated from 2.0 male and 1.0 female breeders";
  s.lblNeNRatio = "0.3810 Ne/N ratio";
  s.lblGD = " 0.8125 ";
  s.studbookName = "loris";
  s.kincalcFlags = "X";
  s.fokeN = 4.5;
  auto save = [&](const char* name) {
    kw::ProjectFileWriter w;
    writeGenesBlock(w, s);
    std::ofstream(dir + "/" + name, std::ios::binary) << w.text();
  };
  save("basic");
  s.pairIDs = {"A,1", "B\"2", "50%", " 7 "};
  s.pairOffspring = {3, 0, 0, 0};
  s.cullIDs = {"x,y"};
  s.deselected1 = {"101", "A,1"};
  s.deselected2 = {"M", ""};
  s.deselected3 = {"12", "3"};
  s.deselected4 = {"ZOO A", " ZOO,B"};
  s.censusLoaded = true;
  s.censusUnkSex = true;
  s.census = {{"1990", "12", "5", "7", "0", "3", "9", "0"},
              {"1991", "", "6 ", "a b", "%", "1", "2", "3"}};
  save("full");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("KWFUZZ_SEEDS")) writeSeeds(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kw::ProjectFileReader r(bytes);
  try {
    GenesBlockState s = readGenesBlock(r);
    kw::ProjectFileWriter w;
    writeGenesBlock(w, s);
  } catch (const kw::ProjectFileError&) {
  }
  return 0;
}
