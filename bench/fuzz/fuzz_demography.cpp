// The demography's readers of outside bytes: the two demographic reports,
// the 30-day summary, and the demography's two blocks of a project file
// (read, then written back through the model). The first byte picks the
// reader; the reports are the female and the male file joined by a line
// "@@". With KWFUZZ_SEEDS=<folder> set, the program first writes seeds there.
#include <cstdlib>
#include <fstream>

#include "demography/DemogBlocks.h"
#include "demography/DemogModel.h"
#include "demography/ReportReader.h"

using namespace demography;

namespace {

struct Silent : kw::Messages {
  void show(const std::string&, Icon) override {}
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::No; }
};

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeSeeds(const std::string& dir) {
  const std::string res = std::string(KW_SOURCE_DIR) + "/kinward/resources/";
  const std::string loris = std::string(KW_SOURCE_DIR) + "/tests/fixtures/shared/loris/";
  auto save = [&](const char* name, char kind, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary) << kind << bytes;
  };
  save("sample", '\0', fileText(res + "Fdefault.prn") + "\r\n@@\r\n" + fileText(res + "Mdefault.prn"));
  save("loris", '\0', fileText(loris + "floris.prn") + "\r\n@@\r\n" + fileText(loris + "mloris.prn"));
  save("summary", '\1', "30 day mortality: 12.5%\r\nx births: y (12)\r\nx deaths: y (3)\r\n");
  kw::Project project;
  Silent messages;
  DemogModel model(project, messages);
  model.demogInit(res + "Fdefault.prn", res + "Mdefault.prn");
  model.demogInit1a();
  model.demoginit2();
  model.editBirths(ProjectionTab::Female, 4, "5");
  kw::ProjectFileWriter w;
  writeStartBlock(w, model.state());
  writeDemogBlock(w, model.state(), model.savedSeries());
  save("blocks", '\2', w.text());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("KWFUZZ_SEEDS")) writeSeeds(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      const std::size_t cut = bytes.find("\r\n@@\r\n");
      std::string error;
      parseDemogReports(bytes.substr(0, cut), cut == std::string::npos ? std::string() : bytes.substr(cut + 6),
                        &error);
      break;
    }
    case 1:
      parseSummary30(bytes);
      break;
    case 2: {
      kw::Project project;
      Silent messages;
      DemogModel model(project, messages);
      kw::ProjectFileReader r(bytes);
      try {
        DemogState s;
        readStartBlock(r, s);
        readDemogBlock(r, s);
        model.replaceState(std::move(s));
        model.rebuildAfterRead();
        kw::ProjectFileWriter w;
        writeStartBlock(w, model.state());
        writeDemogBlock(w, model.state(), model.savedSeries());
        model.restoreView();
      } catch (const kw::ProjectFileError&) {
      }
      break;
    }
  }
  return 0;
}
