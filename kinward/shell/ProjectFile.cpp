#include "shell/ProjectFile.h"

#include <stdexcept>

#include "shell/ProjectPaths.h"
#include "textio.h"

namespace kw {

namespace {

// Lines 6 to 8 of the frame: a key, then the value.
constexpr std::string_view kCommonNameKey = "COMMON NAME: ";
constexpr std::string_view kSpeciesKey = "SPECIES: ";
constexpr std::string_view kCommentsKey = "COMMENTS: ";

std::string afterKey(const std::string& line, std::string_view key) {
  // The key's length is cut whatever the line holds; a line of exactly
  // "COMMENTS:" (its trailing blank lost) gives an empty value.
  return line.size() > key.size() ? line.substr(key.size()) : std::string();
}

void requireBlock(bool flag, const void* workspace, const char* what) {
  if (flag && !workspace)
    throw std::runtime_error(std::string("the ") + what + " results cannot be saved yet");
}

// A name as a message can show it: a control character is written as its
// code, so that a NUL does not end the text and a line break does not split it.
std::string visibleName(const std::string& name) {
  std::string out;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) out += textio::format("\\x%02X", u);
    else out.push_back(c);
  }
  return out;
}

}  // namespace

std::string writeProjectFile(Project& p, const Workspaces& ws, const std::string& fileFolder,
                             const std::string& besideFolder) {
  const ProjectFlags& f = p.flags;
  // The reader refuses such a name; a file it refuses must not be written.
  if (!textio::isValidProjectName(p.state.projectName))
    throw std::runtime_error("the project name \"" + visibleName(p.state.projectName) +
                             "\" is not a valid file name (one name of at most 75 characters, without / or "
                             "control characters)");
  requireBlock(f.demogInitDone || f.demogDone, ws.demography, "demographic");
  requireBlock(f.genesDone, ws.genetics, "genetic");
  requireBlock(f.goalsDone, ws.goals, "goals");

  if (p.state.species.empty()) p.state.species = "none";

  ProjectFileWriter w;
  const ProjectState& s = p.state;
  if (!fileFolder.empty() && !s.projectFolder.empty() && sameFolder(fileFolder, s.projectFolder))
    w.pathBase = s.projectFolder;
  w.besideFolder = besideFolder;
  auto path = [&w](const std::string& whole) { w.line(recordedPath(whole, w.pathBase)); };
  w.line(s.projectName);
  w.line(kProgramVersion);
  path(s.projectFolder);
  w.item(s.calcDate);
  path(s.reportFile);
  w.line(std::string(kCommonNameKey) + s.commonName);
  w.line(std::string(kSpeciesKey) + s.species);
  w.line(std::string(kCommentsKey) + s.comments);
  path(s.geneticFile);
  path(s.maleDemogFile);
  path(s.femaleDemogFile);
  path(s.geneticFolder);
  path(s.demogFolder);
  w.line("VARIABLEWINDOWSTUFF");
  for (int i = 0; i < kOverviewLabelCount; ++i) {
    w.line(p.labels.at(i).caption);
    w.number(static_cast<long long>(p.labels.at(i).colour));
  }
  w.item(f.noDemog);
  w.item(f.demogInitDone);
  if (f.demogInitDone) ws.demography->DemogSaveInit(w, p);
  w.line("DEMOG:");
  w.item(f.demogDone);
  if (f.demogDone) ws.demography->DemogSave(w, p);
  w.line("GENES:");
  w.item(f.genesDone);
  if (f.genesDone) ws.genetics->genesSave(w, p);
  w.line("GOALS:");
  w.item(f.goalsDone);
  if (f.goalsDone) ws.goals->capSave(w, p);
  w.number(p.windows.totalMales);
  w.number(p.windows.totalFemales);
  w.number(static_cast<long long>(p.windows.chkOffspring));
  w.number(static_cast<long long>(p.windows.chkCull));
  w.item(f.noGenes);
  w.item(p.wizardMode);
  w.number(static_cast<long long>(p.wizardStep));
  if (ws.metapopulation && ws.metapopulation->writesBlock(p)) {
    w.item(true);
    ws.metapopulation->metaSave(w, p);
  } else if (!p.unreadMetaBlock.empty()) {
    // Opening could not read the block and nothing has replaced it since:
    // it goes back as it stood, its flag line included.
    w.raw(p.unreadMetaBlock);
  } else if (ws.metapopulation) {
    w.item(false);
  } else {
    // Without the metapopulation workspace nothing can have changed the
    // block read when the project was opened: keep it rather than lose it.
    bool meta = p.metaInFile && p.savedMeta.savedPopCount >= 1;
    w.item(meta);
    if (meta) writeMetaBlock(w, p.savedMeta);
  }
  return w.text();
}

namespace {

// Runs a block reader; a failure names the block.
template <class F>
void readBlock(const char* name, F&& read) {
  try {
    read();
  } catch (const ProjectFileError& e) {
    throw ProjectFileError(e.line(), std::string("the ") + name + " cannot be read: " + e.what());
  }
}

// Runs a settings block's reader; a failure names the block and says which.
// Whatever stops its reader (a count too large to hold, say) only loses the
// block.
template <class F>
void readSettingsBlock(ProjectFileReader& r, SettingsBlock block, const char* name, F&& read) {
  const int start = r.lineNumber();
  try {
    read();
  } catch (const SettingsBlockError&) {
    throw;
  } catch (const ProjectFileError& e) {
    throw SettingsBlockError(block, name, e);
  } catch (const std::exception& e) {
    throw SettingsBlockError(block, name, ProjectFileError(start, e.what()));
  }
}

// Passes over lines up to the frame's line `frameLine`, which is read next.
// The demography block holds numbers and fixed tags only, so the first such
// line is the frame's.
void passOverUpTo(ProjectFileReader& r, std::string_view frameLine) {
  for (;;) {
    const ProjectFileReader::Place at = r.place();
    std::string line = r.readLine();
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line == frameLine) {
      r.returnTo(at);
      return;
    }
  }
}

}  // namespace

FrameRead readProjectFile(ProjectFileReader& r, Project& p, const Workspaces& ws, const std::string& fileFolder,
                          std::vector<std::string>* notices, unsigned passOver) {
  ProjectState& s = p.state;
  ProjectFlags& f = p.flags;
  int nameLine = r.lineNumber();
  s.projectName = r.readLine();
  std::string version = r.readLine();
  if (version.substr(0, 4) != kProgramVersion.substr(0, 4)) return FrameRead::VersionRefused;
  // The name becomes the base name of every working file of the project.
  if (!textio::isValidProjectName(s.projectName))
    throw ProjectFileError(nameLine, "the project name \"" + visibleName(s.projectName) + "\" is not valid");

  s.projectFolder = resolvedPath(r.readLine(), fileFolder);
  auto path = [&] { return resolvedPath(r.readLine(), s.projectFolder); };
  s.calcDate = r.readDateField();
  s.reportFile = path();
  s.commonName = afterKey(r.readLine(), kCommonNameKey);
  s.species = afterKey(r.readLine(), kSpeciesKey);
  s.comments = afterKey(r.readLine(), kCommentsKey);
  s.geneticFile = path();
  s.maleDemogFile = path();
  s.femaleDemogFile = path();
  s.geneticFolder = path();
  s.demogFolder = path();
  r.readLine();  // "VARIABLEWINDOWSTUFF"
  for (int i = 0; i < kOverviewLabelCount; ++i) {
    p.labels.at(i).caption = r.readLine();
    p.labels.at(i).colour = r.readInt32Line();
  }

  auto missing = [&](const char* what) {
    r.fail(std::string("the file holds ") + what + " results that cannot be read yet");
  };
  f.noDemog = r.readBoolField();
  f.demogInitDone = r.readBoolField();
  if (f.demogInitDone) {
    if (!ws.demography) missing("demographic");
    readBlock("demography input block", [&] { ws.demography->DemogReadFromSaveInit(r, p); });
  }
  r.readTextField();  // "DEMOG:"
  f.demogDone = r.readBoolField();
  if (f.demogDone) {
    if (!ws.demography) missing("demographic");
    if (passOver & kDemogSettingsBlock) {
      passOverUpTo(r, "GENES:");
      f.demogDone = false;
    } else {
      readSettingsBlock(r, kDemogSettingsBlock, "demography block", [&] { ws.demography->DemogReadFromSave(r, p); });
    }
  }
  r.readTextField();  // "GENES:"
  f.genesDone = r.readBoolField();
  if (f.genesDone) {
    if (!ws.genetics) missing("genetic");
    readBlock("genetics block", [&] { ws.genetics->genesReadFromSave(r, p); });
  }
  r.readTextField();  // "GOALS:"
  f.goalsDone = r.readBoolField();
  if (f.goalsDone) {
    if (!ws.goals) missing("goals");
    if (passOver & kGoalsSettingsBlock) {
      for (int n = ws.goals->blockLineCount(); n > 0; --n) r.readLine();
      f.goalsDone = false;
    } else {
      readSettingsBlock(r, kGoalsSettingsBlock, "goals block", [&] { ws.goals->capRead(r, p); });
    }
  }
  p.windows.totalMales = r.ReadSingle();
  p.windows.totalFemales = r.ReadSingle();

  // The tolerant end: files of earlier releases stop somewhere here, so what
  // a file does not hold keeps its value. The metapopulation block is the
  // exception: a project whose file does not say it holds one must not take
  // over the subpopulations of the project opened before.
  p.metaInFile = false;
  p.savedMeta.clear();
  p.unreadMetaBlock.clear();
  auto note = [&](const std::string& what) {
    if (notices) notices->push_back(what);
  };
  // A value that is there but cannot be read keeps its value too; it is
  // reported, and reading goes on at the next line so that the block after
  // it is not lost with it.
  auto value = [&](const char* what, auto&& read) {
    if (r.atEnd() || r.onlyBlanksLeft()) return false;
    const int at = r.lineNumber();
    try {
      read();
    } catch (const ProjectFileError& e) {
      note(std::string(what) + " (line " + std::to_string(at) + "): " + e.what());
      r.skipToLineStart();
    }
    return true;
  };
  if (!value("the value of \"Include offspring\"",
             [&] { p.windows.chkOffspring = static_cast<std::int16_t>(r.readCountField(0, 2)); }) ||
      !value("the value of \"Apply cullings\"",
             [&] { p.windows.chkCull = static_cast<std::int16_t>(r.readCountField(0, 2)); }) ||
      !value("the no-genetics flag", [&] { f.noGenes = r.readBoolField(); }) ||
      !value("the guided-mode flag", [&] { p.wizardMode = r.readBoolField(); }) ||
      !value("the guided-mode step", [&] { p.wizardStep = static_cast<std::int16_t>(r.readCountField(0, 21)); }))
    return FrameRead::Read;
  r.skipToLineStart();
  if (r.atEnd() || r.onlyBlanksLeft()) return FrameRead::Read;

  // The metapopulation block, flag line first. One that cannot be read is
  // kept as it stands, so that saving the project writes it back instead of
  // dropping the keeper's subpopulations.
  const std::size_t flagAt = r.offset();
  const int flagLine = r.lineNumber();
  try {
    if (r.readBoolField()) {
      p.savedMeta = ReadMetaBlock(r);
      p.metaInFile = true;
    }
  } catch (const ProjectFileError& e) {
    p.savedMeta.clear();
    p.unreadMetaBlock = r.rawBytes(flagAt);
    note("the metapopulation block (line " + std::to_string(e.line() > 0 ? e.line() : flagLine) +
         "): " + e.what() + "; it is kept as it stands and saved back unchanged");
  }
  return FrameRead::Read;
}

void writeMetaBlock(ProjectFileWriter& w, const SavedMetapopulation& m) {
  w.line("METAPOPULATIONS");
  w.number(static_cast<long long>(m.savedPopCount));
  w.number(static_cast<long long>(m.savedIndCount));
  for (std::int32_t i = 0; i < m.savedPopCount; ++i) {
    auto k = static_cast<std::size_t>(i);
    w.items({"popindex name parent-index", m.savedPopIndex.at(k), m.savedPopName.at(k), m.savedPopParent.at(k)});
    for (std::int32_t j = 0; j <= m.savedIndCount; ++j) w.item(bool(m.savedPopMember.at(k).at(static_cast<std::size_t>(j))));
  }
}

SavedMetapopulation ReadMetaBlock(ProjectFileReader& r) {
  SavedMetapopulation m;
  r.readTextField();  // "METAPOPULATIONS"
  m.savedPopCount = r.readCountField(0, kMaxSavedPopulations);
  m.savedIndCount = r.readCountField(0, kMaxSavedIndividuals);
  // Every membership value takes a line of at least "#TRUE#" and a line end.
  constexpr std::size_t kMinBytesPerMember = 7;
  std::size_t members = static_cast<std::size_t>(m.savedPopCount) * (static_cast<std::size_t>(m.savedIndCount) + 1);
  if (members * kMinBytesPerMember > r.remainingBytes())
    r.fail("the metapopulation block is shorter than its counts say");

  auto rows = static_cast<std::size_t>(m.savedPopCount) + 1;
  m.savedPopIndex.assign(rows, 0);
  m.savedPopName.assign(rows, std::string());
  m.savedPopParent.assign(rows, 0);
  m.savedPopMember.assign(rows, std::vector<bool>(static_cast<std::size_t>(m.savedIndCount) + 1, false));
  for (std::size_t k = 0; k + 1 < rows; ++k) {
    r.readTextField();  // "popindex name parent-index"
    m.savedPopIndex[k] = r.readInt32Field();
    m.savedPopName[k] = r.readTextField();
    m.savedPopParent[k] = r.readInt32Field();
    for (auto&& member : m.savedPopMember[k]) member = r.readBoolField();
  }
  return m;
}

}  // namespace kw
