// The project file's frame and the metapopulation block, as pure functions
// over the stream (ProjectFileStream.h). ProjectSession wraps them with the
// file system, the staging copy and the user's messages.
//
// The frame, line by line: the project's name, the version, the folder, the
// calculation date (item), the report file, "COMMON NAME: ", "SPECIES: ",
// "COMMENTS: ", the genetic file, the two demographic files, the genetic and
// demographic folders, "VARIABLEWINDOWSTUFF", 13 overview labels as caption
// and colour lines, then items: noDemog, demogInitDone [start-up block],
// "DEMOG:", demogDone [DEMOG block], "GENES:", genesDone [genetics block],
// "GOALS:", goalsDone [goals block], two plain numbers (the demography's
// totals), the two box values, noGenes, wizardMode, wizardStep and the
// metapopulation flag [metapopulation block]. Nothing follows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/Project.h"
#include "shell/ProjectFileStream.h"
#include "shell/Workspaces.h"

namespace kw {

// Bounds of the metapopulation block: the genetics library holds at most 100
// subpopulations, and an analysis at most 32000 animals.
inline constexpr std::int32_t kMaxSavedPopulations = 100;
inline constexpr std::int32_t kMaxSavedIndividuals = 32000;

// Writes the whole project file. An empty species is written, and becomes,
// "none". Throws std::runtime_error when a flag asks for the block of a
// workspace that is not registered, or when the project's name is not one
// the reader accepts (the file would not read back). A metapopulation block
// that opening could not read is written back as it stood unless the
// metapopulation workspace now writes a block of its own.
// fileFolder is the folder the file goes to: when it is the project's
// folder, the paths inside that folder are recorded relative to it
// (ProjectPaths.h); empty, every path is recorded whole.
// besideFolder, when given, is where the blocks write the files they keep
// beside the project file (ProjectFileWriter::besidePath).
std::string writeProjectFile(Project& project, const Workspaces& workspaces, const std::string& fileFolder = {},
                             const std::string& besideFolder = {});

enum class FrameRead { Read, VersionRefused };

// The blocks that hold a workspace's settings: the demography block (the
// analysis, its projections and the reproductive plan, worked out again
// from the demographic data) and the goals block. A project stands without
// them, so one that cannot be read is passed over and its workspace starts
// from its defaults. The demography's start-up block (the studbook's
// demographic data) and the genetics block (the pedigree's options and the
// breeding decisions) cannot be passed over: a project without them is not
// the one that was saved.
enum SettingsBlock : unsigned { kDemogSettingsBlock = 1, kGoalsSettingsBlock = 2 };

// A settings block's reader failed. The file is read again with that block
// in passOver; what() names the block as the other block failures do.
class SettingsBlockError : public ProjectFileError {
 public:
  SettingsBlockError(SettingsBlock block, const std::string& name, const ProjectFileError& cause)
      : ProjectFileError(cause.line(), "the " + name + " cannot be read: " + cause.what()),
        block_(block), name_(name), cause_(cause.what()) {}
  SettingsBlock block() const { return block_; }
  const std::string& blockName() const { return name_; }   // "goals block"
  const std::string& cause() const { return cause_; }

 private:
  SettingsBlock block_;
  std::string name_, cause_;
};

// Reads a whole project file into `staged`, calling the registered
// workspaces' block readers at their places. Returns VersionRefused (having
// read only the first two lines) when the version line does not start with
// "1.20". Throws ProjectFileError for a damaged or truncated file, naming
// the block where a block failed; except in the file's tolerant end (after
// the demography's totals): a file that ends there is read quietly, and the
// values it does not hold keep what `staged` held. A value there that cannot
// be read keeps its value, and a metapopulation block that cannot be read is
// kept in staged.unreadMetaBlock; each such fault adds a text to `notices`
// ("the metapopulation block (line 68): a count is out of range; ...").
// The folder line is resolved against fileFolder, the folder the file was
// read from, and every other recorded path against the project's folder so
// found (ProjectPaths.h).
// A settings block whose reader fails throws SettingsBlockError; one in
// passOver (SettingsBlock bits) is not read but passed over, up to the
// frame's "GENES:" line for the demography block and by its length for the
// goals block, and its flag is cleared.
FrameRead readProjectFile(ProjectFileReader& r, Project& staged, const Workspaces& workspaces,
                          const std::string& fileFolder = {}, std::vector<std::string>* notices = nullptr,
                          unsigned passOver = 0);

// The metapopulation block: "METAPOPULATIONS", the record count, the highest
// member index, then per record an item line ("popindex name parent-index",
// index, name, parent index) and one Boolean line per member index.
void writeMetaBlock(ProjectFileWriter& w, const SavedMetapopulation& meta);
// Reads that block. Counts are checked against the bounds above and against
// the bytes left in the file before anything is allocated.
SavedMetapopulation ReadMetaBlock(ProjectFileReader& r);

}  // namespace kw
