// The studbook table converter: turns a dBASE studbook table into the
// pedigree file that the genetics workspace reads, and reports the outcome in
// the completion marker pedprep.fin and the exit code.
#pragma once

#include <string>
#include <string_view>

#include "completion_marker.h"
#include "dbf.h"

namespace pedprep {

inline constexpr const char* kMarkerName = completion::kPedprep;

// Status texts of the marker. Every failure contains "Cannot", which is how
// the main program tells a failed run from a finished one
// (completion::statusFailed).
inline constexpr const char* kDone = completion::kPedprepDone;
inline constexpr const char* kCannotOpen = "Error: Cannot open studbook.dbf file.";
inline constexpr const char* kCannotCreate = "Error: Cannot create studbook.ped file.";
inline constexpr const char* kCannotRead = "Error: Cannot read studbook.dbf file.";
inline constexpr const char* kTooManyRecords =
    "Error: Cannot convert studbook.dbf file of more than 32767 records.";
// "Error: Cannot find field <name> in studbook.dbf file."
std::string cannotFindField(std::string_view name);
// A record whose value would break the pedigree file's columns (a ";" in any
// field but the comment, a "," in the location):
// "Error: Cannot convert studbook.dbf file: record <n> holds "<c>" in <field>."

// The count line holds a signed 16-bit number.
inline constexpr unsigned kMaxRecords = 32767;

struct Outcome {
  int exitCode = 1;    // 0 after a conversion, 1 after any failure
  std::string status;  // the marker's status text
};

// Converts the table at tablePath into the pedigree file at pedigreePath,
// with `date` (CCYYMMDD) as the analysis date. On any failure the pedigree
// file is left exactly as it was; on success it is replaced as a whole.
Outcome convert(const std::string& tablePath, const std::string& pedigreePath,
                const std::string& date);

// The same for a table that is already open (positioned anywhere).
Outcome convertTable(dbf::Table& table, const std::string& pedigreePath, const std::string& date);

// Writes the marker at path: a line end, then the status with no line end.
// The file is replaced as a whole and ends up writable by its owner.
bool writeMarker(const std::string& path, std::string_view status);

// The program: pedprep <table> <pedigree file>. Converts with today's date,
// writes pedprep.fin in the working directory and returns the exit code.
// A missing argument counts as a path that can't be opened (or created).
int run(int argc, const char* const* argv);

}  // namespace pedprep
