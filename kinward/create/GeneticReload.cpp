#include "create/GeneticReload.h"

#include <QDir>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "completion_marker.h"
#include "create/ProjectCreation.h"
#include "shell/Helpers.h"
#include "textio.h"

namespace creation {

namespace fs = std::filesystem;

bool isStudbookTable(const std::string& path) {
  if (path.size() < 3) return false;
  std::string end = path.substr(path.size() - 3);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == "dbf";
}

GeneticReload::GeneticReload(kw::Project& project, kw::Messages& messages, GeneticReloadHost& host,
                             kw::ProgramStarter& starter, kw::PollTimer& timer, std::string programFolder)
    : project_(project), messages_(messages), host_(host), starter_(starter), timer_(timer),
      programFolder_(std::move(programFolder)) {}

GeneticReload::~GeneticReload() {
  if (timer_.active()) {
    timer_.stop();
    starter_.stop();
  }
  removeWorkFolder();
}

GeneticReload::Result GeneticReload::menuGenesNew() {
  // One conversion at a time: the running one finishes or is cancelled first.
  if (waiting()) return Result::Ended;
  kw::ProjectState& s = project_.state;
  kw::ProjectFlags& f = project_.flags;
  if (!f.genesDone) {
    host_.switchView("genes");
    if (f.noGenes) {
      host_.showCreateIndividual();
      return Result::Ended;
    }
    host_.hideGenesWindow();
    if (host_.selectionListsEmpty()) host_.readSelectionData(s.projectName);
    host_.showSelection();
    return Result::Ended;
  }

  host_.switchView("genes");
  host_.showGenesWindow();
  if (kw::NonEmptyFileExists(project_.projectPath(".tmp")) && f.genesReload) {
    host_.genesRerun();
    f.genesReload = false;
  }
  const std::string initial = kw::FolderExists(s.geneticFolder) ? s.geneticFolder : s.projectFolder;
  std::optional<std::string> chosen = host_.chooseGeneticFile(initial);
  if (!chosen || chosen->empty() || chosen->find('/') == std::string::npos) return Result::Ended;
  if (isStudbookTable(*chosen)) return convertTable(*chosen, kw::FolderOf(*chosen));
  return takePedigree(*chosen);
}

GeneticReload::Result GeneticReload::failWith(const std::string& message) {
  if (!message.empty()) messages_.show(message);
  return Result::Failed;
}

GeneticReload::Result GeneticReload::takePedigree(const std::string& file) {
  kw::ProjectState& s = project_.state;
  const kw::ProjectState before = s;
  const bool noGenesBefore = project_.flags.noGenes;
  s.geneticFile = file;
  s.geneticFolder = kw::FolderOf(file);
  project_.flags.noGenes = false;
  if (!host_.genesInit(s.geneticFile)) {
    s.geneticFile = before.geneticFile;
    s.geneticFolder = before.geneticFolder;
    project_.flags.noGenes = noGenesBefore;
    return Result::Failed;
  }
  host_.unloadGenesWindow();
  host_.showSelection();
  return Result::Loaded;
}

GeneticReload::Result GeneticReload::convertTable(const std::string& table,
                                                  const std::string& pedigreeFolder) {
  if (waiting()) return Result::Ended;
  const std::string& name = project_.state.projectName;
  pedigree_ = pedigreeFolder + "/" + name + ".ped";
  // pedprep writes its marker and the pedigree in a fresh folder of our own:
  // the marker found there is this run's, and the project's pedigree file is
  // replaced only by a complete one.
  removeWorkFolder();
  std::string pattern = QDir::tempPath().toStdString() + "/kinward-reload-XXXXXX";
  if (char* made = ::mkdtemp(pattern.data())) workFolder_ = made;
  const std::string program = programFolder_ + "/pedprep";
  if (workFolder_.empty()) return failWith(text::cannotStart(pedigree_, program));
  workPedigree_ = workFolder_ + "/" + name + ".ped";
  if (!starter_.start(program, {table, workPedigree_}, workFolder_)) {
    removeWorkFolder();
    return failWith(text::cannotStart(pedigree_, program));
  }
  tickCount_ = 0;
  graceTicks_ = 0;
  timer_.start(kPollMs, [this] { tick(); });
  host_.showConversionWait([this] { cancel(); });
  return Result::Converting;
}

bool GeneticReload::exchangeContinue(const std::string& table, bool setFolder) {
  const std::string end = table.size() >= 4 ? table.substr(table.size() - 4) : std::string();
  if (end != ".dbf" && end != ".DBF") {
    messages_.show(text::kDbfOnly);
    return false;
  }
  if (!kw::NonEmptyFileExists(table)) {
    messages_.show(text::kFilesMissing);
    return false;
  }
  host_.switchView("genes");
  // The table chosen here is the one converted: taking the folder of one
  // table while rebuilding from the old pedigree would mix two studbooks.
  const std::string folder =
      setFolder && table.find('/') != std::string::npos ? kw::FolderOf(table) : project_.state.geneticFolder;
  return convertTable(table, folder) != Result::Failed;
}

void GeneticReload::tick() {
  host_.setBusy(true);
  ++tickCount_;
  // Whether pedprep had ended is asked before its marker is read: a marker
  // written just before the end is then never missed.
  const bool ended = !starter_.running();
  const std::string status =
      completion::statusOf(textio::readLines(workFolder_ + "/" + completion::kPedprep).value_or(std::vector<std::string>{}));
  if (!status.empty()) {
    const bool failed = completion::statusFailed(status);
    endWait();
    if (failed)
      messages_.show(text::convertFailed(pedigree_, status));
    else
      finishConversion();
    removeWorkFolder();
    return;
  }
  // A pedprep that ended without its marker has failed; the wait need not
  // run to its limit.
  if (ended && ++graceTicks_ > kMarkerGraceTicks) {
    endWait();
    removeWorkFolder();
    messages_.show(text::convertFailed(pedigree_, text::kConversionEnded));
    return;
  }
  if (tickCount_ >= kPollLimit) {
    stopPedprep();
    messages_.show(text::convertTimeout(pedigree_));
  }
}

void GeneticReload::cancel() {
  if (!waiting()) return;
  stopPedprep();
}

void GeneticReload::stopPedprep() {
  endWait();
  // Nothing is left running to write into a folder that is gone.
  starter_.stop();
  removeWorkFolder();
}

void GeneticReload::finishConversion() {
  std::optional<std::string> bytes = textio::readFile(workPedigree_);
  if (!bytes || bytes->empty()) {
    messages_.show(text::convertFailed(pedigree_, "The converted file is missing."));
    return;
  }
  // The earlier pedigree is kept until the workspace has taken the new one.
  std::optional<std::string> old;
  if (textio::fileExists(pedigree_)) {
    old = textio::readFile(pedigree_);
    if (!old) {
      messages_.show(text::convertFailed(pedigree_, "The earlier file cannot be read."));
      return;
    }
  }
  std::string error;
  if (!textio::atomicReplace(pedigree_, *bytes, &error)) {
    messages_.show(text::convertFailed(pedigree_, error));
    return;
  }
  if (takePedigree(pedigree_) == Result::Loaded) return;
  std::error_code ec;
  if (old)
    textio::atomicReplace(pedigree_, *old);
  else
    fs::remove(pedigree_, ec);
}

void GeneticReload::endWait() {
  timer_.stop();
  host_.setBusy(false);
  host_.endConversionWait();
}

void GeneticReload::removeWorkFolder() {
  if (workFolder_.empty()) return;
  std::error_code ec;
  fs::remove_all(workFolder_, ec);
  workFolder_.clear();
}

}  // namespace creation
