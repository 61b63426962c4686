#include "genetics/AnalysisRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "genetics/GenesOptions.h"
#include "textio.h"

namespace genetics {

namespace {

// A marker is two short lines; anything larger is not one.
constexpr std::uintmax_t kMaxMarkerBytes = 64 * 1024;

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

void addAge(AgeStructure& a, int age, char sex, float n) {
  if (!AgeStructure::validAgeClass(age)) return;
  const size_t i = static_cast<size_t>(age);
  if (sex == 'M' || sex == 'm') {
    a.AxMale[i] += n;
    a.AxMaleChange[i] += n;
  } else if (sex == 'F' || sex == 'f') {
    a.AxFemale[i] += n;
    a.AxFemaleChange[i] += n;
  } else {
    a.AxMale[i] += n * 0.5f;
    a.AxMaleChange[i] += n * 0.5f;
    a.AxFemale[i] += n * 0.5f;
    a.AxFemaleChange[i] += n * 0.5f;
  }
}

}  // namespace

std::optional<std::string> markerStatus(const std::string& bytes, bool writerEnded) {
  std::vector<std::string> lines = textio::splitLines(bytes);
  size_t ends = 0;
  for (char c : bytes) ends += c == '\n';
  if (ends >= 2 || (writerEnded && lines.size() >= 2)) return lines.size() >= 2 ? lines[1] : std::string();
  return std::nullopt;
}

bool statusFailed(const std::string& status) { return completion::statusFailed(status); }

bool writeCullingFile(const std::string& path, const TextList& ids, std::string* why) {
  std::string ignored;
  std::string* error = why ? why : &ignored;
  std::string text;
  for (const std::string& id : ids) {
    std::string given;
    for (char c : id)
      if (c != ' ') given.push_back(c);
    if (!given.empty()) text += textio::format("%6s\r\n", given.c_str());
  }
  struct stat st;
  if (text.empty() && lstat(path.c_str(), &st) != 0 && errno == ENOENT) return true;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  // Truncated only once it is known to be a plain file of its own: a second
  // name of it elsewhere would lose its content too.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
  if (!ok) *error = "it is not a plain file of its own";
  if (ok && ::ftruncate(fd, 0) != 0) {
    ok = false;
    *error = std::strerror(errno);
  }
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      *error = std::strerror(errno);
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    *error = std::strerror(errno);
  }
  return ok;
}

bool AnalysisRun::genesInit2(const std::string& /*name*/, bool rerun) {
  // A second start would delete the first run's marker and start a second
  // engine on the same files.
  if (pending_) {
    host_.showMessage(kRunPendingMessage);
    return false;
  }
  // The pairs and removals booked so far stand across a new run, those
  // booked in the old session while the run is under way too: the load
  // books them into the new session as it books a saved project's, so that
  // the lists, the ledger, the age tables and the culling file agree with
  // the session (a run after a new selection or a reset has none to book).
  if (!window_.replayPending) {
    window_.replayPending = true;
    window_.pairsSaved = true;
    window_.cullsSaved = true;
  }
  const GenesProject& p = project_.project;
  project_.genesDone = true;
  host_.setBusy(true);

  const std::string marker = textio::joinPath(p.projectFolder, kMarkerName);
  std::error_code ec;
  std::filesystem::remove(marker, ec);
  if (std::filesystem::exists(std::filesystem::symlink_status(marker, ec))) {
    // An old marker left in place would load the last run's results as this one's.
    failRun("The old completion marker " + marker + " cannot be deleted; " +
                (rerun ? "the saved results were not loaded." : "the analysis was not started."),
            false);
    return false;
  }
  // The library opens its files through the current folder.
  std::filesystem::current_path(p.projectFolder, ec);
  if (ec) {
    failRun("The project folder " + p.projectFolder + " cannot be used: " + ec.message() + ".", false);
    return false;
  }

  engineStarted_ = false;
  if (rerun) {
    std::string error;
    if (!textio::atomicReplace(marker, std::string("\r\n") + kReloadStatus + "\r\n", &error)) {
      failRun("The earlier results cannot be reloaded: " + error + ".", false);
      return false;
    }
  } else {
    std::vector<std::string> args{p.projectName};
    if (!model_.kincalcFlags.empty()) args.push_back(model_.kincalcFlags);
    std::string error;
    const std::string program = textio::joinPath(project_.programFolder, "kincalc");
    if (!engine_.start(program, args, p.projectFolder, &error)) {
      failRun("The analysis program " + program + " could not be started: " + error + ".", true);
      return false;
    }
    engineStarted_ = true;
  }
  window_.rerunLoad = rerun;
  pending_ = true;
  graceTicks_ = 0;
  timer_.start(kPollIntervalMs, [this] { tick(); });
  return true;
}

void AnalysisRun::tick() {
  if (!pending_) {
    timer_.stop();
    return;
  }
  for (const std::string& line : engine_.takeOutput())
    if (!line.empty()) host_.showProgress(line);

  const bool ended = !engineStarted_ || !engine_.running();
  if (ended && engineStarted_)
    for (const std::string& line : engine_.takeOutput())
      if (!line.empty()) host_.showProgress(line);

  const std::string marker = textio::joinPath(project_.project.projectFolder, kMarkerName);
  std::optional<std::string> status;
  std::error_code ec;
  if (textio::fileExists(marker) && std::filesystem::file_size(marker, ec) <= kMaxMarkerBytes && !ec) {
    if (auto bytes = textio::readFile(marker)) status = markerStatus(*bytes, ended);
  }
  if (!status) {
    if (!ended) return;  // the engine is still at work
    if (++graceTicks_ <= kMarkerGraceTicks) return;
    // Stop before any message: a message box runs the event loop, and a
    // second tick must not load or fail the same run again.
    pending_ = false;
    timer_.stop();
    failRun(kCalcErrorMessage, true);
    return;
  }

  pending_ = false;
  timer_.stop();
  host_.endProgress();
  if (statusFailed(*status)) {
    failRun(kCalcErrorMessage, !window_.rerunLoad);
    return;
  }
  std::string why;
  if (!loadResults(&why)) {
    // A reload keeps the saved pairs and removals: they wait for the next load.
    if (window_.rerunLoad) {
      window_.rerunLoad = false;
      failRun(why, false);
    } else {
      failRun(why + "\n\n" + kCalcErrorMessage, true);
    }
    return;
  }
  finish();
}

SetupResult AnalysisRun::setUp() {
  // Writing the batch input and reading the lists back take a while on a
  // large studbook. A run under way shows the hourglass already, until its
  // own end.
  const bool pointer = !pending_;
  if (pointer) host_.setBusy(true);
  SetupResult setup = genesInit(project_.project.geneticFile, project_.project, model_, window_, demog_, &session_);
  if (pointer) host_.setBusy(false);
  return setup;
}

void AnalysisRun::failRun(const std::string& message, bool toSelection) {
  pending_ = false;
  sameAnimals_ = false;
  timer_.stop();
  host_.endProgress();
  host_.setBusy(false);
  host_.showMessage(message);
  if (!toSelection) return;
  // The window is unloaded and loaded again hidden: its grids and labels go.
  window_.currentTab = 1;
  window_.fokeN = -1.0;
  display_ = GenesDisplay{};
  host_.resetWindow();
  SetupResult setup = setUp();
  if (!setup.ok) {
    host_.showMessage(setup.message);
    return;
  }
  host_.backToSelection(setup);
}

bool AnalysisRun::loadResults(std::string* why) {
  const GenesProject& p = project_.project;
  // Everything is read before anything is replaced, so that a bad file
  // leaves the last results whole.
  HistoryRec history;
  GenSummaryRec summary;
  std::vector<IndividualRec> individuals;
  std::vector<IndividualRec> inbreeding;
  std::vector<FounderRec> founders;
  KinshipViewer kinship;
  kw::Result r = readHisFile(p.file(".his"), history);
  if (r) r = readGenFile(p.file(".gen"), summary);
  double fokeN = window_.fokeN;
  bool fokeNReset = window_.fokeNReset;
  if (r && (fokeN == -1.0 || fokeNReset)) {
    fokeNReset = false;
    fokeN = summary.livingDesc;
  }
  std::string note;
  if (r) {
    // The table shows the analysis's own figures, FOKE with them: its
    // population, not the one the decisions left, which the lists' FOKE
    // takes once they are booked (a project opened again keeps that figure
    // in fokeN, and would otherwise show other FOKE values than before it
    // was saved).
    r = readDatFile(p.file(".dat"), summary.livingDesc, individuals);
    note = r.message;
  }
  if (r) r = readInbFile(p.file(".inb"), inbreeding);
  if (r) r = readFdrFile(p.file(".fdr"), founders);
  if (r) r = kinship.setUp(p.file(".kin"));
  if (!r) {
    *why = r.message;
    return false;
  }

  model_.history = std::move(history);
  model_.genSummary = std::move(summary);
  window_.fokeN = fokeN;
  window_.fokeNReset = fokeNReset;
  model_.individuals = std::move(individuals);

  if (model_.selectionFlag) {
    AgeStructure& a = demog_.ageStructure();
    for (int i = 0; i <= AgeStructure::kMaxAgeClass; ++i) {
      a.AxMaleChange[size_t(i)] = -a.AxMale[size_t(i)];
      a.AxFemaleChange[size_t(i)] = -a.AxFemale[size_t(i)];
      a.AxMale[size_t(i)] = a.AxFemale[size_t(i)] = 0;
    }
    // An age outside the tables is left out of them rather than written past their end.
    for (const IndividualRec& rec : model_.individuals)
      if (!rec.ID.empty()) addAge(a, rec.Age, rec.Sex.empty() ? 'U' : rec.Sex[0], 1.0f);
    demog_.ageDistChanged();
  }

  inbreeding_ = std::move(inbreeding);
  model_.founders = std::move(founders);
  kinship_ = std::move(kinship);

  display_ = GenesDisplay{};
  display_.individuals = fillIndividualGrid(model_.individuals);
  display_.founders = fillFounderGrid(model_.founders);
  display_.inbreeding = fillInbreedingGrid(inbreeding_);
  display_.filterConditions = readFilterConditions(project_.geneticFolder, p.projectName);
  display_.note = note;

  // New results make the census stale; the saved results reloaded when a
  // project opens are the ones its census was kept with, and clearing the
  // flag then would drop the census at the next save. Undoing the removals
  // analyses the same animals again, so their census stands too.
  if (!window_.rerunLoad && !sameAnimals_) {
    census_.censusLoaded = false;
    census_.prepCensus();
  }
  sameAnimals_ = false;
  return true;
}

void AnalysisRun::openSession() {
  // One session at a time: the last one goes before the next opens.
  if (window_.libOpen) {
    session_.close();
    window_.libOpen = false;
  }
  const GenesProject& p = project_.project;
  // The library opens its files through the current folder, which other
  // parts of the program may have moved since the run started.
  std::error_code ec;
  std::filesystem::current_path(p.projectFolder, ec);
  // The replay removes the saved animals again, and the library appends each
  // removal to the culling file: start that file afresh so that it holds
  // every removal once.
  if (window_.replayPending && window_.cullsSaved && !model_.lists.cullIDs.empty() &&
      !model_.lists.cullIDs[0].empty())
    std::remove(p.file(".cul").c_str());

  const std::string options = model_.kinlibFlags.empty() ? "L=1" : model_.kinlibFlags;
  const std::string answer = session_.openwg2(p.projectName, options);
  if (options == "L=1") model_.litterSize = 1;
  if (!startsWith(answer, "Results: ")) {
    host_.showMessage("The genetic management library could not open the analysis: " + answer);
    return;
  }
  window_.libOpen = true;
  window_.sessionLitter = offspringPerMating(options).value_or(0);
}

void AnalysisRun::finish() {
  openSession();
  if (window_.libOpen && pairing_) {
    pairing_->fillMateLists();
    pairing_->fillCullList();
  }
  model_.lists.emptyPending();
  window_.currentTab = 1;
  window_.fillingMateLists = false;
  const bool showWindow = !window_.rerunLoad;
  const bool reload = window_.rerunLoad;
  window_.rerunLoad = false;

  SummaryCounts counts{window_.numOffspring, model_.nAdjust, pairing_ ? pairing_->culledCount() : 0,
                       window_.numPairs};
  display_.captions = fillSummaryLabels(model_.genSummary, counts);
  // The saved results of an opened project come back under the effective
  // size its file holds: saved after them, it may be the one worked out for
  // a population size changed since.
  if (reload) display_.captions.erase("frmPVW.lblNe");
  display_.barCaption = "Genetic Analyses for " + project_.species;
  host_.setBusy(false);
  host_.resultsShown(display_, showWindow);
  if (!display_.note.empty()) host_.showMessage(display_.note);

  // Without a session, or without the screens that book them, the saved
  // decisions stay in the lists, to be replayed by the next load that has
  // both (and saved meanwhile).
  if (window_.replayPending && window_.libOpen && pairing_) replay();
}

void AnalysisRun::replay() {
  window_.replayPending = false;
  const TextList pairs = model_.lists.pairIDs;
  const IntList offspring = model_.lists.pairOffspring;
  const TextList culls = model_.lists.cullIDs;
  model_.lists.emptyDecisions();

  const bool replayCulls = window_.cullsSaved && !culls.empty() && !culls[0].empty();
  const bool replayPairs = window_.pairsSaved && !pairs.empty() && !pairs[0].empty();
  if (replayCulls)
    for (const std::string& id : culls) pairing_->cullById(id);
  if (replayPairs) {
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
      const int16_t n = i < offspring.size() ? offspring[i] : 0;
      if (n > 0) pairing_->addTypedMating(pairs[i], pairs[i + 1], n);
      else pairing_->addTypedPairing(pairs[i], pairs[i + 1]);
    }
  }
  // The lists are refilled once, after every decision is booked again:
  // the refill of the pairing screens renews the removal list and both
  // mate lists together.
  if (replayCulls) pairing_->refillCulling();
  else if (replayPairs) pairing_->refillPairings();
  // The load's previews measured against the summary before the replay.
  pairing_->previewFirstRows();
  pairing_->replayDone();
}

bool AnalysisRun::writeCullingLedger(std::string* error) {
  return writeCullingFile(cullingFile(), model_.lists.cullIDs, error);
}

bool AnalysisRun::rerunWithoutRemovals() {
  if (pending_) {
    host_.showMessage(kRunPendingMessage);
    return false;
  }
  dropSession();
  model_.lists.cullIDs = {""};
  // The new session appends to the culling file: the undone removals must
  // not stay in it, or an import of the file would make them again.
  std::string error;
  if (!writeCullingLedger(&error))
    host_.showMessage("The culling file " + cullingFile() + " could not be emptied: " + error + ".");
  // The accepted pairs stand: the load books them into the new session as
  // it books a saved project's, so that the lists, the counts and the
  // session agree.
  const bool pairs = !model_.lists.pairIDs.empty() && !model_.lists.pairIDs[0].empty();
  window_.replayPending = pairs;
  window_.pairsSaved = pairs;
  sameAnimals_ = genesInit2(project_.project.projectName, false);
  return sameAnimals_;
}

void AnalysisRun::genesReset(bool chkOffspring, bool chkCull) {
  if (pending_) {
    host_.showMessage(kRunPendingMessage);
    return;
  }
  // Decisions booked by identifier (imports, the replay, typed pairs) need
  // not have entered the tables: the screens that track them know.
  if (!pairing_ || !pairing_->releaseAges()) {
    AgeStructure& a = demog_.ageStructure();
    if (chkOffspring) {
      const float half = static_cast<float>(window_.numOffspring) * 0.5f;
      a.AxMale[0] -= half;
      a.AxMaleChange[0] -= half;
      a.AxFemale[0] -= half;
      a.AxFemaleChange[0] -= half;
    }
    if (chkCull && pairing_) {
      for (int c : pairing_->cullSexAgeCodes()) {
        if (c < 0) continue;
        const int age = c / 1000;
        addAge(a, age, static_cast<char>(c - age * 1000), 1.0f);
      }
    }
  }
  model_.lists.emptyDecisions();
  demog_.ageDistChanged();
  dropSession();
  // The decisions are undone: files that list them would bring them back on import.
  std::remove(project_.project.file(".cul").c_str());
  std::remove(project_.project.file(".prs").c_str());
  window_.fokeNReset = true;
  genesInit2(project_.project.projectName, false);
  if (pairing_) pairing_->clearDecisionLists();
  else window_.numPairs = window_.numOffspring = 0;
}

void AnalysisRun::dropSession() {
  if (!window_.libOpen) return;
  session_.close();
  window_.libOpen = false;
  host_.resultsDropped();
}

void AnalysisRun::projectMoved() {
  if (!window_.libOpen) return;
  const GenesProject& p = project_.project;
  // The library writes through the current folder.
  std::error_code ec;
  std::filesystem::current_path(p.projectFolder, ec);
  const std::string answer = ec ? "Error: " + ec.message() + "." : session_.moveSession(p.projectName);
  if (startsWith(answer, "Results: ")) return;
  dropSession();
  host_.showMessage("The genetic management library could not go on with the analysis in " + p.projectFolder +
                    ": " + answer + " The analysis was closed, so that nothing more is written into the project "
                    "left behind; run it again to make pairings and removals in this one.");
}

void AnalysisRun::genesClose() {
  pending_ = false;
  timer_.stop();
  // A late marker of a run still going must never load into another project.
  engine_.stop();
  if (window_.libOpen) {
    session_.close();
    window_.libOpen = false;
  }
  host_.endProgress();
  host_.setBusy(false);
}

}  // namespace genetics

namespace genetics {

void AnalysisRun::clearResults() {
  census_ = CensusModel{};
  kinship_.clear();
  display_ = GenesDisplay{};
  inbreeding_.clear();
  if (pairing_) pairing_->closeScreens();
}

}  // namespace genetics
