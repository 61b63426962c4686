// The completion marker: how a console program of the system (kincalc,
// pedprep) tells the program that started it how its run ended. The program
// writes a small text file of its marker name in its working folder: an
// empty line, then one status line. The starter waits for the file and reads
// the status; a program that ends without writing its marker has failed.
// Shared by the programs that write markers and the main program that reads
// them, so that the names and the failure rule exist once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace completion {

inline constexpr const char* kKincalc = "kincalc.fin";
inline constexpr const char* kPedprep = "pedprep.fin";

// The status lines of a finished run.
inline constexpr const char* kKincalcDone = "KINCALC is done.";
inline constexpr const char* kPedprepDone = "PEDPREP is done.";

// A status line that starts with "Error" or contains "Cannot" reports a
// failure; any other status a finished run.
inline bool statusFailed(std::string_view status) {
  return status.substr(0, 5) == "Error" || status.find("Cannot") != std::string_view::npos;
}

// The status of a marker read as lines: its first line that is not empty,
// or empty while the status is not written yet.
inline std::string statusOf(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (!line.empty()) return line;
  return {};
}

}  // namespace completion
