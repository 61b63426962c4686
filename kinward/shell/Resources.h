// Documents carried inside the program and written to disk when needed:
//   101  the female sample report (Fdefault.prn), written when a project is
//        created without demographic data
//   102  the male sample report (Mdefault.prn), likewise
//   125  the help document, written to <program folder>/help/kwhelp.rtf at
//        every start, so the file on disk always matches the program
#pragma once

#include <optional>
#include <string>

#include "shell/Messages.h"

namespace kw {

inline constexpr int kFemaleSampleReport = 101;
inline constexpr int kMaleSampleReport = 102;
inline constexpr int kHelpDocument = 125;

// The resource's bytes, or nullopt for an unknown number.
std::optional<std::string> resourceBytes(int number);

// Writes the resource to path, replacing an existing file whole. 0 when the
// file was written, otherwise an error number (the system's error, or 326
// for an unknown resource). Shows nothing.
int SaveResFile(int number, const std::string& path);

// Writes the female sample to femalePath and then the male sample to
// malePath. On a failure shows "ERROR: SaveTkResFiles() has encountered an
// unexpected error saving a file to disk" and writes nothing more (a failed
// female sample leaves the male one unwritten). True when both were written.
bool SaveTkResFiles(const std::string& femalePath, const std::string& malePath, Messages& messages);

// Writes the help document to <programFolder>/help/kwhelp.rtf, creating the
// help folder when it is missing. On a failure shows "ERROR:
// SaveTkResFilesHelp() has encountered an unexpected error saving a file to
// disk" (critical) and the program goes on. True when the file was written.
bool SaveTkResFilesHelp(const std::string& programFolder, Messages& messages);

// <programFolder>/help/kwhelp.rtf
std::string helpDocumentPath(const std::string& programFolder);

}  // namespace kw
