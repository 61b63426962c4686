// Decisions read from files: a culling file (one identifier a line, as the
// library appends them) and a pairing file (one pair a line, "sire x dam n",
// as the project's save writes it). Each good line goes through the same
// operation as the interactive decision (cullById, addTypedMating) and the
// lists are refilled once at the end.
//
// The files may come from anywhere, so every line is checked before anything
// of it reaches the library: a blank line, a line too long to hold
// identifiers, a line that is not a pair, a count that is not a whole number
// from 0 to 32767, a mating's count the session cannot book exactly (see
// PairingModel::litterProblem), and a culled identifier that is not an
// animal of the table are skipped. A pair is the library's to accept, as a
// typed one is (an offspring booked in this session is one of its animals);
// a pair it refuses is skipped too. The user gets one message naming every
// skipped line and why, in place of a message box per refusal. A file
// that cannot be read, is not a regular file (a FIFO, a device, a folder),
// or is not text, applies nothing. Lines are read with a bounded
// reader: a line of any length costs at most kMaxImportLine characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pairing {

class PairingModel;

// The library's room for an identifier; a longer one is never passed to it.
inline constexpr std::size_t kMaxLibraryId = 19;
// The longest line read whole: two identifiers, the separator and a count,
// with room to spare for blanks.
inline constexpr std::size_t kMaxImportLine = 256;
// How many skipped lines the message names one by one.
inline constexpr int kMaxNamedSkips = 10;

// A line of a pairing file.
struct PairLine {
  std::string sire, dam;
  std::int16_t count = 0;   // 0: a pairing only
};

// A culling file's line: its identifier, trimmed; nullopt with *why when
// the line holds none.
std::optional<std::string> parseCullLine(std::string_view line, std::string* why);
// A pairing file's line: the sire before the first " x ", the dam up to the
// first blank after it, and the count at the start of the rest, rounded to
// the nearest whole number (halves to the even one); nullopt with *why when
// the line is not such a pair.
std::optional<PairLine> parsePairLine(std::string_view line, std::string* why);

struct ImportOutcome {
  enum class Status {
    Done,          // the file was read to its end
    NoSession,     // no library session: nothing was read
    CannotOpen,    // nothing applied
    NotText,       // nothing applied
  };
  Status status = Status::Done;
  std::string path;
  int applied = 0;          // lines booked (culls: handed to the removal)
  int skipped = 0;          // bad lines and refused pairs
  std::vector<std::string> named;   // "line 3: blank line", the first kMaxNamedSkips of them
};

// Reads the file and applies its good lines; shows nothing.
ImportOutcome importCullingFile(PairingModel& model, const std::string& path);
ImportOutcome importPairingFile(PairingModel& model, const std::string& path);

// The one message an import leaves for the user; empty when all went well.
std::string importMessage(const ImportOutcome& outcome);

// The two label clicks' work once a file was chosen: import, then the
// message through the model's host.
void importCulls(PairingModel& model, const std::string& path);
void importPairs(PairingModel& model, const std::string& path);

}  // namespace pairing
