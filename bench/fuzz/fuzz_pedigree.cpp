// The batch input writer's pedigree reader on the fuzzer's bytes as the
// project's pedigree file.
#include "fuzzsupport.h"
#include "genetics/BatchInput.h"

using namespace genetics;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string ped = kwfuzz::writeFile("studbook.ped", data, size);
  GenesProject p{kwfuzz::scratch(), "studbook", ped, CalcDate{2025, 12, 31}};
  GenesModel model;
  NoDemography demog;
  readExchangeWriteStudbook2(p, "studbook", model, demog);
  return 0;
}
