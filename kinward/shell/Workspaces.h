// How the shell drives the workspaces through a project's life: set-up,
// saving, opening and closing. Each workspace implements its interface and
// registers itself in the session's Workspaces; a workspace that is not
// registered has no results, so its flag stays False and it writes no block.
//
// Saving: the frame calls a block writer at the block's place when the flag
// before it is True. Writers append to the one ProjectFileWriter.
//
// Opening reads into staging copies: the shell calls beginRead() on every
// registered workspace, then the block readers at their places (each reads
// from the one ProjectFileReader and must stop at the line after its block,
// and throws ProjectFileError for bad data). Only when the whole file was
// read does the shell commit its own staged Project and then call
// commitRead() on every workspace; otherwise it calls discardRead() and the
// current project stays as it was. Block readers must therefore keep what
// they read apart from their current results until commitRead().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/Project.h"
#include "shell/ProjectFileStream.h"
#include "shell/Result.h"

namespace kw {

class Workspace {
 public:
  virtual ~Workspace() = default;
  // Opening starts: begin a fresh staging copy (the lists that an opened
  // project starts from, e.g. the accepted pairs, are reset here).
  virtual void beginRead() {}
  // The whole file was read; `project` is the newly committed project.
  virtual void commitRead(const Project& project) { (void)project; }
  // The file could not be read: forget the staging copy.
  virtual void discardRead() {}
  // The project is closed: unload the workspace's windows, discard results.
  virtual void close() {}
  // The open project now lives at another place: a Save Project As copy,
  // put in place whole with its working files. Whatever the workspace
  // writes from now on is the copy's, never the project left behind.
  virtual void moved(const Project& project) { (void)project; }

  // The files the workspace keeps in the project's folder, by the ending
  // that follows the project's name (".tmp" for <project>.tmp) or by a name
  // of their own. They go with the project when it is saved into another
  // folder or under another name (ProjectSession::carryWorkingFiles); files
  // that the project file's save writes itself are not among them, but in
  // `written`, by ending, where that save writes (or clears) them now.
  struct WorkingFiles {
    std::vector<std::string> endings;
    std::vector<std::string> names;
    std::vector<std::string> written = {};
  };
  virtual WorkingFiles workingFiles() const { return {}; }
};

class DemographyWorkspace : public Workspace {
 public:
  // The start-up block, present when demogInitDone.
  virtual void DemogSaveInit(ProjectFileWriter& w, const Project& project) = 0;
  virtual void DemogReadFromSaveInit(ProjectFileReader& r, Project& staged) = 0;
  // The DEMOG block, present when demogDone.
  virtual void DemogSave(ProjectFileWriter& w, const Project& project) = 0;
  virtual void DemogReadFromSave(ProjectFileReader& r, Project& staged) = 0;
  // A new project starts with its edit flags (projections, age distribution,
  // imposed plan) cleared.
  virtual void clearEditFlags() = 0;
};

class GeneticsWorkspace : public Workspace {
 public:
  // The genetics block, present when genesDone; its reader sets
  // staged.flags.genesReload from the block's first value.
  virtual void genesSave(ProjectFileWriter& w, const Project& project) = 0;
  virtual void genesReadFromSave(ProjectFileReader& r, Project& staged) = 0;
  // Ends the genetics library session (called when a project with genetic
  // results is closed).
  virtual void closeSession() = 0;
  // Reloads the previous results of the project without running the batch
  // analysis (set-up of an opened project whose batch input file exists).
  virtual void reloadResults(const Project& project) = 0;
};

// The pairing and culling side keeps its box values in
// Project::windows; it needs only the common life-cycle.
class PairingWorkspace : public Workspace {};

class GoalsWorkspace : public Workspace {
 public:
  // The goals block, present when goalsDone.
  virtual void capSave(ProjectFileWriter& w, const Project& project) = 0;
  virtual void capRead(ProjectFileReader& r, Project& staged) = 0;
  // The goals block's number of lines. It is the same whatever the values
  // (one line per value, texts kept to one line), so a block that cannot be
  // read is passed over by its length.
  virtual int blockLineCount() {
    ProjectFileWriter probe;
    capSave(probe, Project{});
    int lines = 0;
    for (std::size_t at = probe.text().find('\n'); at != std::string::npos; at = probe.text().find('\n', at + 1))
      ++lines;
    return lines;
  }
};

class MetapopulationWorkspace : public Workspace {
 public:
  // Number of subpopulations the workspace holds now.
  virtual std::int32_t subPopCount() const = 0;
  // Whether the file ends with the metapopulation block: when the workspace
  // holds a subpopulation and metaDone is set. A workspace that has not yet
  // rebuilt the block read at opening (Project::savedMeta) overrides this
  // so that the block is written back rather than lost.
  virtual bool writesBlock(const Project& project) const {
    return subPopCount() >= 1 && project.flags.metaDone;
  }
  // The metapopulation block (the file's last item). The shell reads it back
  // into Project::savedMeta; writeMetaBlock (ProjectFile.h) writes that layout.
  virtual void metaSave(ProjectFileWriter& w, const Project& project) = 0;
};

// The report document: saved beside the project file and reloaded when a
// project is opened.
class ReportWorkspace : public Workspace {
 public:
  // Saves the whole document to path (replacing it atomically); a failure
  // says why.
  virtual Result save(const std::string& path) = 0;
  // Loads the document at path; a failure says why.
  virtual Result load(const std::string& path) = 0;
};

struct Workspaces {
  DemographyWorkspace* demography = nullptr;
  GeneticsWorkspace* genetics = nullptr;
  PairingWorkspace* pairing = nullptr;
  GoalsWorkspace* goals = nullptr;
  MetapopulationWorkspace* metapopulation = nullptr;
  ReportWorkspace* report = nullptr;

  // Every registered workspace, in the order above.
  std::vector<Workspace*> all() const {
    std::vector<Workspace*> v;
    for (Workspace* w : {static_cast<Workspace*>(demography), static_cast<Workspace*>(genetics),
                         static_cast<Workspace*>(pairing), static_cast<Workspace*>(goals),
                         static_cast<Workspace*>(metapopulation), static_cast<Workspace*>(report)})
      if (w) v.push_back(w);
    return v;
  }
};

}  // namespace kw
