// The Create button of the new-project window: validates the entries, makes
// the project folder, settles the data folders and files, gathers the
// studbook information and filter conditions for the report header, and
// either sets the project up at once or first has pedprep convert the
// studbook table and waits for its completion marker.
#pragma once

#include <QLocale>
#include <string>

#include "create/CreationServices.h"
#include "create/ReportHeader.h"
#include "shell/Messages.h"
#include "shell/Project.h"

namespace creation {

// The window's entries as the user left them.
struct NewProjectEntries {
  std::string name;
  std::string folder;      // txtDirectory; creation drops a closing '/'
  std::string date;
  std::string comments;
  std::string female;
  std::string male;
  std::string geneticFile; // txtFName
  bool noDemog = false;
  bool noGenes = false;
};

struct CreationEnv {
  std::string programFolder;
  QLocale locale;
};

// Texts the user sees, word for word.
namespace text {
inline const std::string kEnterName = "Please enter a project name!";
inline const std::string kInvalidName =
    "Please enter a valid project name: at most 75 characters, without \"/\" or control "
    "characters, and not \".\" or \"..\".";
inline const std::string kNewName = "Please enter a new project name.";
inline const std::string kDemogFiles = "Please enter valid file names for demographic data!";
inline const std::string kGeneticFile = "Please enter a valid file name for genetic data!";
inline const std::string kDateFormat = "Please enter the date in the format of mm/dd/yyyy!";
inline const std::string kWait =
    "Please be patient while initial calculations are carried out and your project is set up.";
inline const std::string kInvalidFolder =
    "Please select a valid folder name and be sure that your input files are all valid!";
// The guided form's own refusal of the folder.
inline const std::string kInvalidFolderGuided = "Please select a valid folder name!";
inline const std::string kGeneticType = "Genetic info file must be of the type dbf or ped!";
inline const std::string kHelpLine = "Move the mouse around and help or instructions will appear here!";
// The date refused: kDateFormat, then the form the date box shows in this
// locale (the one it proposes), with today's date in it as the example.
std::string dateRefused(const QLocale& locale, const QDate& today);
std::string projectExists(const std::string& folder);
std::string folderMissing(const std::string& folder);
std::string samplesCreated(const std::string& male, const std::string& female);
std::string exchangeNewer();
// The guided form names the table it found.
std::string exchangeNewerGuided(const std::string& geneticFolder);
std::string convertTimeout(const std::string& pedigreeFile);
std::string convertFailed(const std::string& pedigreeFile, const std::string& status);
std::string cannotStart(const std::string& pedigreeFile, const std::string& program);
}  // namespace text

class ProjectCreation {
 public:
  static constexpr int kPollMs = 100;
  static constexpr int kPollLimit = 50;

  ProjectCreation(kw::Project& project, kw::Messages& messages, CreationWindow& window,
                  CreationHost& host,
                  kw::ProgramStarter& starter, kw::PollTimer& timer, kw::Clock& clock, CreationEnv env);
  ~ProjectCreation();

  enum class Result {
    StayOpen,    // an entry was refused; the window is still shown
    Reshown,     // failed after the window was hidden; it is shown again
    Finished,    // the project is set up and the window unloaded
    Converting,  // pedprep runs; the wait finishes the project later
  };

  // The Create button. entries.folder loses its closing '/'.
  Result create(NewProjectEntries& entries);

  // One poll of the wait for pedprep (the timer calls it).
  void tick();
  bool waiting() const { return timer_.active(); }

  // Set by the New Project command: the open project is closed first.
  bool closeProjectFirst = false;
  // The guided form's creation: the window stays shown until the creation
  // goes on to a conversion or to the finish, no report converter is
  // started, no project is closed and the report gets the guided header.
  bool guided = false;

  const std::string& studbookInfo() const { return studbookInfo_; }
  const std::string& geneticFilter() const { return geneticFilter_; }
  int tickCount() const { return tickCount_; }
  // pedprep's working folder during a wait (its marker appears there).
  const std::string& workFolder() const { return workFolder_; }
  // The new project's state as gathered so far; it becomes the project's
  // only when the set-up finishes.
  const kw::ProjectState& staged() const { return staged_; }

 private:
  struct Failure {
    std::string message;   // empty: end without a message
  };

  Result validate(NewProjectEntries& e);
  void settleFolders(const NewProjectEntries& e);
  void startConverters();
  void readStudbookInfo();
  void readGeneticFilter(const NewProjectEntries& e);
  Result chooseGeneticInput(const NewProjectEntries& e);
  Result convert(const std::string& table);
  // False when the project could not be set up (the window is shown again).
  bool finish(bool delayed);
  // The guided form hides itself and shows the wait only now.
  void hideForTheRest();
  Result fail(const std::string& message);
  void endWait();
  void removeWorkFolder();

  kw::Project& project_;
  kw::Messages& messages_;
  CreationWindow& window_;
  CreationHost& host_;
  kw::ProgramStarter& starter_;
  kw::PollTimer& timer_;
  kw::Clock& clock_;
  CreationEnv env_;

  NewProjectEntries entries_;   // as validated, for the delayed finish
  kw::ProjectState staged_;
  bool stagedNoDemog_ = false;
  bool stagedNoGenes_ = false;
  std::string filterFile_;
  std::string studbookInfo_;
  std::string geneticFilter_;
  int tickCount_ = 0;
  std::string workFolder_;
  bool windowHidden_ = false;
};

}  // namespace creation
