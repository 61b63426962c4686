#include "create/ProjectCreation.h"

#include <QDir>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "completion_marker.h"
#include "create/NewProjectModel.h"
#include "shell/Helpers.h"
#include "shell/Resources.h"
#include "textio.h"

namespace creation {

namespace fs = std::filesystem;

namespace text {
std::string dateRefused(const QLocale& locale, const QDate& today) {
  // Written in the letters of the first line (d, m, y); a date form holds
  // no minutes, so a lower-case m can only be the month.
  const std::string form = shortDatePattern(locale).toLower().toStdString();
  return kDateFormat + "\nThe date may also be typed as this box shows it: " + form + ", such as " +
         dateText(today, locale) + ".";
}
std::string projectExists(const std::string& folder) {
  return "The project " + folder + " already exists.  Do you want to overwrite it?";
}
std::string folderMissing(const std::string& folder) {
  return "The folder " + folder + " does not exist.  Create it?";
}
std::string samplesCreated(const std::string& male, const std::string& female) {
  return "The files " + male + " and " + female +
         " have been created as default demographic information files for the purposes of this "
         "project.";
}
std::string exchangeNewer() {
  return "The exchange file is newer than the .ped file you are about to use.  Would you like to "
         "use the .ped file anyway?  Note: clicking \"No\" will use the .dbf file for calculations "
         "instead.";
}
std::string exchangeNewerGuided(const std::string& geneticFolder) {
  return geneticFolder + "/exchange.dbf is newer than the .ped file you are about to use.  Would "
         "you like to use the .ped file anyway?  Note: clicking \"No\" will use the .dbf file for "
         "calculations instead.";
}
std::string convertTimeout(const std::string& pedigreeFile) {
  return "There was an error attempting to create " + pedigreeFile +
         ".  Make sure that there are no spaces in the file path containing exchange.dbf!";
}
std::string convertFailed(const std::string& pedigreeFile, const std::string& status) {
  return "There was an error attempting to create " + pedigreeFile + ".  " + status;
}
std::string cannotStart(const std::string& pedigreeFile, const std::string& program) {
  return "There was an error attempting to create " + pedigreeFile + ".  The program " + program +
         " could not be started.";
}
}  // namespace text

namespace {

// The studbook program's own file names are matched without regard to case.
std::string inFolderNoCase(const std::string& folder, const std::string& name) {
  if (textio::folderExists(folder))
    if (std::optional<std::string> p = textio::findNoCase(folder, name)) return *p;
  return folder + "/" + name;
}

// Blanks only, as the window's text boxes are trimmed.
std::string trimBlanks(const std::string& s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string lastChars(const std::string& s, std::size_t n) {
  return s.size() <= n ? s : s.substr(s.size() - n);
}

bool endsWithNoCase(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && startsWithNoCase(lastChars(s, end.size()), end);
}

kw::Date toDate(const QDate& d) {
  return kw::Date{std::chrono::year(d.year()), std::chrono::month(static_cast<unsigned>(d.month())),
                  std::chrono::day(static_cast<unsigned>(d.day()))};
}

QDate toQDate(const kw::Date& d) {
  return QDate(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
               static_cast<int>(static_cast<unsigned>(d.day())));
}

// Last-modified time in whole seconds.
std::optional<long long> modifiedSeconds(const std::string& path) {
  std::error_code ec;
  auto t = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
}

struct CreationFailed : std::runtime_error {
  CreationFailed() : std::runtime_error("creation failed") {}
};

}  // namespace

ProjectCreation::ProjectCreation(kw::Project& project, kw::Messages& messages,
                                 CreationWindow& window, CreationHost& host,
                                 kw::ProgramStarter& starter, kw::PollTimer& timer, kw::Clock& clock,
                                 CreationEnv env)
    : project_(project), messages_(messages), window_(window), host_(host), starter_(starter), timer_(timer),
      clock_(clock), env_(std::move(env)) {}

ProjectCreation::~ProjectCreation() {
  if (timer_.active()) timer_.stop();
  removeWorkFolder();
}

ProjectCreation::Result ProjectCreation::validate(NewProjectEntries& e) {
  if (e.name.empty()) {
    messages_.show(text::kEnterName);
    return Result::StayOpen;
  }
  // The name becomes a folder and file names inside the project's folders;
  // it is refused before anything on disk is touched.
  if (!textio::isValidProjectName(e.name)) {
    messages_.show(text::kInvalidName);
    return Result::StayOpen;
  }
  if (!e.folder.empty() && e.folder.back() == '/') e.folder.pop_back();
  if (kw::FolderExists(e.folder) &&
      messages_.ask(text::projectExists(e.folder), kw::Messages::Buttons::YesNo) ==
          kw::Messages::Answer::No) {
    messages_.show(text::kNewName);
    return Result::StayOpen;
  }
  if (!e.noDemog && !(kw::NonEmptyFileExists(e.female) && kw::NonEmptyFileExists(e.male))) {
    messages_.show(text::kDemogFiles);
    return Result::StayOpen;
  }
  if (!e.noGenes) {
    if (!kw::NonEmptyFileExists(e.geneticFile)) {
      messages_.show(text::kGeneticFile);
      return Result::StayOpen;
    }
    // Known before any folder is made, so a wrong file leaves nothing behind.
    std::string g = trimBlanks(e.geneticFile);
    if (!endsWithNoCase(g, "ped") && !endsWithNoCase(g, "dbf")) {
      messages_.show(text::kGeneticType);
      return Result::StayOpen;
    }
  }
  if (!parseDateText(e.date, env_.locale)) {
    messages_.show(text::dateRefused(env_.locale, clock_.now().date()));
    return Result::StayOpen;
  }
  return Result::Finished;
}

ProjectCreation::Result ProjectCreation::fail(const std::string& message) {
  if (timer_.active()) timer_.stop();
  if (!message.empty()) messages_.show(message);
  host_.setBusy(false);
  host_.unloadWait();
  // The guided window is still on screen until the conversion or the finish.
  if (!windowHidden_) return Result::StayOpen;
  windowHidden_ = false;
  window_.showCreationWindowAgain();
  return Result::Reshown;
}

void ProjectCreation::hideForTheRest() {
  if (!guided || windowHidden_) return;
  window_.hideCreationWindow();
  windowHidden_ = true;
  host_.showWait(text::kWait);
}

ProjectCreation::Result ProjectCreation::create(NewProjectEntries& e) {
  if (timer_.active()) return Result::StayOpen;   // a conversion is still being waited for
  if (validate(e) != Result::Finished) return Result::StayOpen;
  entries_ = e;

  // Everything up to the finish is gathered into a state of the new project's
  // own. The open project (or the start screen) stays as it was until the
  // project is set up, so that a creation that fails or is given up leaves
  // nothing half made behind for a save to write, and a new project starts
  // without any of the previous project's texts.
  staged_ = kw::ProjectState{};
  stagedNoDemog_ = e.noDemog;
  stagedNoGenes_ = e.noGenes;
  windowHidden_ = false;
  // Guided mode has its strip to go on with, so its start screen goes as soon
  // as the entries pass; the plain window's start screen stays until the
  // project is set up.
  if (guided) host_.unloadStartScreen();
  if (!guided) {
    window_.hideCreationWindow();
    windowHidden_ = true;
    host_.showWait(text::kWait);
  }
  staged_.calcDate = toDate(*parseDateText(e.date, env_.locale));

  const std::string& invalidFolder = guided ? text::kInvalidFolderGuided : text::kInvalidFolder;
  if (!kw::FolderExists(e.folder)) {
    if (messages_.ask(text::folderMissing(e.folder), kw::Messages::Buttons::YesNo) !=
        kw::Messages::Answer::Yes)
      return fail("");
    std::error_code ec;
    if (e.folder.empty() || !fs::create_directory(e.folder, ec)) return fail(invalidFolder);
  }
  try {
    settleFolders(e);
    if (!guided) startConverters();
    readStudbookInfo();
  } catch (const std::exception&) {
    return fail(invalidFolder);
  }
  readGeneticFilter(e);
  return chooseGeneticInput(e);
}

void ProjectCreation::settleFolders(const NewProjectEntries& e) {
  kw::ProjectState& s = staged_;
  if (e.noGenes) {
    s.geneticFolder = e.folder;
    filterFile_.clear();
  } else {
    s.geneticFile = trimBlanks(e.geneticFile);
    s.geneticFolder = kw::FolderOf(s.geneticFile);
    // The table's own filter file (studbook.dbf beside studbook.txt), in
    // whatever case the studbook program wrote its name.
    std::string base = s.geneticFile.substr(0, s.geneticFile.size() - 3) + "txt";
    filterFile_ = inFolderNoCase(s.geneticFolder, textio::baseName(base));
  }
  if (filterFile_.empty() || !kw::NonEmptyFileExists(filterFile_))
    filterFile_ = inFolderNoCase(s.geneticFolder, "exchange.txt");

  if (e.noDemog) {
    s.demogFolder = s.geneticFolder;
    s.maleDemogFile = s.demogFolder + "/Mdefault.prn";
    s.femaleDemogFile = s.demogFolder + "/Fdefault.prn";
    kw::SaveTkResFiles(s.femaleDemogFile, s.maleDemogFile, messages_);
    tickCount_ = 0;
    messages_.show(text::samplesCreated(s.maleDemogFile, s.femaleDemogFile));
  } else {
    s.maleDemogFile = trimBlanks(e.male);
    s.femaleDemogFile = trimBlanks(e.female);
    s.demogFolder = kw::FolderOf(s.maleDemogFile);
  }
}

void ProjectCreation::startConverters() {
  // The outside report converters are started and never waited for; nothing
  // reads what they leave. Where one is not installed, creation goes on.
  const std::pair<const char*, const std::string*> converters[] = {
      {"mnumconv", &staged_.maleDemogFile}, {"fnumconv", &staged_.femaleDemogFile}};
  for (const auto& [name, report] : converters) {
    std::string marker = env_.programFolder + "/" + name + ".fin";
    std::error_code ec;
    if (textio::fileExists(marker)) fs::remove(marker, ec);
    std::string program = env_.programFolder + "/" + name;
    if (!textio::fileExists(program)) continue;
    if (!starter_.start(program, {*report}, env_.programFolder)) throw CreationFailed();
    tickCount_ = 0;
  }
}

void ProjectCreation::readStudbookInfo() {
  studbookInfo_.clear();
  std::optional<std::vector<std::string>> lines = readReportLines(staged_.maleDemogFile);
  if (!lines) throw CreationFailed();
  std::size_t i = 0;
  while (i < lines->size() && !startsWithNoCase((*lines)[i], "male")) ++i;
  if (i == lines->size()) throw CreationFailed();
  for (++i;; ++i) {
    if (i == lines->size()) throw CreationFailed();
    studbookInfo_ += (*lines)[i] + "\n";
    if (startsWithNoCase((*lines)[i], "Scope")) break;
  }
}

void ProjectCreation::readGeneticFilter(const NewProjectEntries& e) {
  geneticFilter_.clear();
  if (e.noGenes || !kw::NonEmptyFileExists(filterFile_)) return;
  std::optional<std::vector<std::string>> lines = readReportLines(filterFile_);
  if (!lines) return;
  for (std::size_t i = 1; i < lines->size(); ++i) geneticFilter_ += (*lines)[i] + "\n";
  if (!endsWithNoCase(filterFile_, "exchange.txt")) return;
  const kw::ProjectState& s = staged_;
  // Where the genetic data sit in the project folder itself, <name>.txt is
  // the batch analysis's pedigree drawing file, which must not be mistaken
  // for the filter conditions: the copy is not made there.
  if (fs::path(s.geneticFolder).lexically_normal() == fs::path(e.folder).lexically_normal()) return;
  std::string copy = s.geneticFolder + "/" + e.name + ".txt";
  textio::atomicReplace(copy, " \r\n" + geneticFilter_ + "\r\n");
}

ProjectCreation::Result ProjectCreation::chooseGeneticInput(const NewProjectEntries& e) {
  kw::ProjectState& s = staged_;
  auto finishNow = [this] {
    hideForTheRest();
    return finish(false) ? Result::Finished : Result::Reshown;
  };
  if (e.noGenes) return finishNow();
  if (endsWithNoCase(s.geneticFile, "ped")) {
    std::string table = inFolderNoCase(s.geneticFolder, "exchange.dbf");
    std::optional<long long> tableTime, pedTime;
    if (kw::NonEmptyFileExists(table)) {
      tableTime = modifiedSeconds(table);
      pedTime = modifiedSeconds(s.geneticFile);
    }
    const std::string question =
        guided ? text::exchangeNewerGuided(s.geneticFolder) : text::exchangeNewer();
    if (tableTime && pedTime && *pedTime - *tableTime < 0 &&
        messages_.ask(question, kw::Messages::Buttons::YesNo) == kw::Messages::Answer::No) {
      hideForTheRest();
      return convert(table);
    }
    return finishNow();
  }
  // Only a studbook table is left: the type was checked with the entries.
  if (guided) hideForTheRest();
  else host_.showWait(text::kWait);
  return convert(s.geneticFile);
}

ProjectCreation::Result ProjectCreation::convert(const std::string& table) {
  kw::ProjectState& s = staged_;
  std::string pedigree = s.geneticFolder + "/" + entries_.name + ".ped";
  // pedprep writes its marker in its working folder; a fresh folder of our
  // own holds no marker of an earlier run, so the marker we find is this
  // run's. An earlier pedigree file is left alone: pedprep replaces it whole
  // on success and keeps it on failure.
  removeWorkFolder();
  std::string pattern = QDir::tempPath().toStdString() + "/kinward-pedprep-XXXXXX";
  if (char* made = ::mkdtemp(pattern.data())) workFolder_ = made;
  std::string program = env_.programFolder + "/pedprep";
  if (workFolder_.empty() || !starter_.start(program, {table, pedigree}, workFolder_)) {
    removeWorkFolder();
    return fail(text::cannotStart(pedigree, program));
  }
  s.geneticFile = pedigree;
  tickCount_ = 0;
  timer_.start(kPollMs, [this] { tick(); });
  return Result::Converting;
}

void ProjectCreation::tick() {
  host_.setBusy(true);
  ++tickCount_;
  const std::string& pedigree = staged_.geneticFile;
  const std::string status =
      completion::statusOf(textio::readLines(workFolder_ + "/" + completion::kPedprep).value_or(std::vector<std::string>{}));
  if (!status.empty()) {
    bool failed = completion::statusFailed(status);
    endWait();
    if (failed) {
      fail(text::convertFailed(pedigree, status));
    } else if (!kw::NonEmptyFileExists(pedigree)) {
      fail(text::convertFailed(pedigree, "The converted file is missing."));
    } else {
      finish(true);
    }
    return;
  }
  if (tickCount_ >= kPollLimit) {
    endWait();
    fail(text::convertTimeout(pedigree));
  }
}

void ProjectCreation::endWait() {
  timer_.stop();
  host_.setBusy(false);
  removeWorkFolder();
}

void ProjectCreation::removeWorkFolder() {
  if (workFolder_.empty()) return;
  std::error_code ec;
  fs::remove_all(workFolder_, ec);
  workFolder_.clear();
}

bool ProjectCreation::finish(bool delayed) {
  const NewProjectEntries& e = entries_;
  const HeaderForm form =
      guided ? HeaderForm::Guided : delayed ? HeaderForm::Delayed : HeaderForm::Immediate;
  // The name was checked with the entries; a refusal here would leave the
  // open project as it is.
  if (!textio::isValidProjectName(e.name)) {
    fail(text::kInvalidName);
    return false;
  }
  // From here on the new project replaces the open one.
  if (!guided) host_.unloadStartScreen();
  if (closeProjectFirst && !guided) {
    host_.closeProject();
    closeProjectFirst = false;
  }
  project_.state = staged_;
  project_.flags.noDemog = stagedNoDemog_;
  project_.flags.noGenes = stagedNoGenes_;
  kw::ProjectState& s = project_.state;
  if (!host_.initProject(e.name, e.folder, e.comments)) {
    fail(text::kInvalidName);
    return false;
  }
  host_.setToolbarHeight();
  // The guided window's delayed finish leaves the keeper only what the
  // strip's pages lead to.
  if (delayed && guided) host_.showGuidedProjectCommands();
  else if (delayed) host_.showProjectCommands();
  host_.demogInit(s.femaleDemogFile, s.maleDemogFile);
  if (delayed || !e.noGenes) host_.genesInit(s.geneticFile);
  host_.demogInit1a();
  host_.writeVx();
  host_.setKincalcFlags("X");
  if (!delayed) {
    window_.unloadCreationWindow();
    host_.showProjectCommands();
  }
  host_.unloadWait();
  if (!delayed) host_.hideViewerAndOverview();
  host_.fitReportViewer();
  host_.showViewer();
  s.reportFile = s.projectFolder + "/" + s.projectName + ".rtf";

  HeaderValues v;
  QDateTime now = clock_.now();
  v.projectName = s.projectName;
  v.time = longTimeText(now.time(), env_.locale);
  v.date = dateText(now.date(), env_.locale);
  v.comments = e.comments;
  v.calcDate = dateText(toQDate(s.calcDate), env_.locale);
  v.maleDemogFile = s.maleDemogFile;
  v.femaleDemogFile = s.femaleDemogFile;
  v.geneticFile = s.geneticFile;
  v.studbookInfo = studbookInfo_;
  v.demogFilter = host_.demogFilter();
  v.geneticFilter = geneticFilter_;
  host_.appendToReport(reportHeaderInsertion(v, form));
  if (delayed) {
    window_.unloadCreationWindow();
    host_.setBusy(false);
  }
  return true;
}

}  // namespace creation
