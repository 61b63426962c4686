// kinlib's session over fuzzed result files. The input holds <base>.gen,
// <base>.din and <base>.bin, and optionally <base>.fvx and <base>.mvx,
// separated by "@@KWFUZZ@@"; the session is opened in the scratch folder,
// asked about the first animals of the record file and closed.
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzsupport.h"
#include "kinlib.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kinlib_set_message_handler([](const char*, const char*, void*) {}, nullptr);
  kinlib_set_random_seed(1);
  if (::chdir(kwfuzz::scratch().c_str()) != 0) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view s(reinterpret_cast<const char*>(data), size);
  const std::string_view sep = "@@KWFUZZ@@";
  static const char* const exts[] = {".gen", ".din", ".bin", ".fvx", ".mvx"};
  for (const char* e : exts) ::unlink((std::string("f") + e).c_str());
  ::unlink("f.cul");
  std::string_view din;
  for (const char* e : exts) {
    const size_t p = s.find(sep);
    const std::string_view part = s.substr(0, p);
    kwfuzz::writeFile(std::string("f") + e, reinterpret_cast<const uint8_t*>(part.data()),
                      part.size());
    if (std::string_view(e) == ".din") din = part;
    if (p == std::string_view::npos) break;
    s.remove_prefix(p + sep.size());
  }
  // Relative names: the session reads the current directory.
  // The option letters follow the input's length, so that the seeds' layout
  // stays as it is and every letter still gets its share.
  static const char* const options[] = {"I=3", "UI=3", "FI=3", "XI=3", "FUI=3L=2"};
  KinlibText t = openwg2("f", options[size % 5]);
  if (t.text && std::string_view(t.text, size_t(t.length)).starts_with("Results")) {
    // Identifiers of the first records (8 bytes at the start of each
    // 216-byte record after the 2-byte count).
    std::vector<std::string> ids;
    for (size_t at = 2; at + 216 <= din.size() && ids.size() < 4; at += 216) {
      const char* p = din.data() + at;
      ids.emplace_back(p, strnlen(p, 8));
    }
    while (ids.size() < 4) ids.emplace_back("1");
    tryn(ids[0].c_str(), ids[1].c_str());
    vbgetmeankin(ids[0].c_str());
    vbgetkinvalue(ids[1].c_str());
    vbgetprloss(ids[2].c_str());
    vbgetuniq(ids[3].c_str());
    vbgetuniq1(ids[0].c_str());
    vblookupid(ids[1].c_str());
    vbadd0(ids[0].c_str(), ids[1].c_str());
    vbaddn(ids[2].c_str(), ids[3].c_str());
    vbtake1(ids[1].c_str());
    vbcull1(ids[0].c_str());
    std::vector<int16_t> flags(64, 1);
    addpop(flags.data(), 2);
    getpopstats(flags.data(), 1);
    redrop();
    Varnel();
  }
  closewg2();
  return 0;
}
