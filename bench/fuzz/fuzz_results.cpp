// The genetics workspace's result readers on the fuzzer's bytes: the first
// byte picks the reader; the grids are filled from whatever was read.
#include "fuzzsupport.h"
#include "genetics/ResultReaders.h"

using namespace genetics;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int which = data[0] % 6;
  static const char* const names[] = {"a.his", "a.gen", "a.dat", "a.fdr", "a.inb", "a.txt"};
  const std::string path = kwfuzz::writeFile(names[which], data + 1, size - 1);
  switch (which) {
    case 0: {
      HistoryRec h;
      readHisFile(path, h);
      break;
    }
    case 1: {
      GenSummaryRec s;
      if (readGenFile(path, s)) {
        fillSummaryLabels(s, SummaryCounts{});
        currentNe(s);
      }
      break;
    }
    case 2: {
      std::vector<IndividualRec> v;
      if (readDatFile(path, 1.5, v)) fillIndividualGrid(v);
      break;
    }
    case 3: {
      std::vector<FounderRec> v;
      if (readFdrFile(path, v)) fillFounderGrid(v);
      break;
    }
    case 4: {
      std::vector<IndividualRec> v;
      if (readInbFile(path, v)) fillInbreedingGrid(v);
      break;
    }
    case 5:
      readFilterConditions(kwfuzz::scratch(), "a");
      break;
  }
  return 0;
}
