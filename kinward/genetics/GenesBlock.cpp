/*
 * Writes and reads the genetics block of the project file item by item, in one fixed order that
 * both sides keep, and writes the pairing file. List elements and census cells go through the %XX
 * escape, so separators, control characters and empty texts come back through splitTrim unchanged.
 * Reading checks each key and each value's range as it goes and throws kw::ProjectFileError with
 * the line where the item began. A malformed block is therefore refused rather than read in part.
 * savedOffspringNumbers renumbers the pairs' offspring entries as they are saved.
 */
#include "genetics/GenesBlock.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "genetics/BatchInput.h"
#include "genetics/GenesOptions.h"
#include "textio.h"

namespace genetics {

namespace {

// A census of more years than this is not one.
constexpr std::int32_t kMaxCensusRows = 10000;

// Two uppercase hex digits after %: ',' becomes %2C. unescape takes either case.
std::string hex(unsigned char c) { return textio::format("%%%02X", c); }

std::string escapeWith(std::string_view text, bool allBlanks) {
  // An empty text becomes a lone %, so it is not lost as an empty part. A text that is just % is
  // written %25, so the two never clash.
  if (text.empty()) return "%";
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Blanks at either end would be trimmed when read; inside a census cell
    // they would split it.
    const bool edgeBlank = c == ' ' && (allBlanks || i == 0 || i + 1 == text.size());
    // % itself is escaped so that unescape can tell an escape from plain text: "a,b" becomes
    // a%2Cb.
    if (c == '%' || c == ',' || c == '"' || c < 0x20 || c == 0x7F || edgeBlank) out += hex(c);
    else out += static_cast<char>(c);
  }
  return out;
}

std::string listLine(const TextList& list) {
  std::string s;
  // Elements are joined by commas. An empty list gives an empty line, which readList refuses.
  for (size_t i = 0; i < list.size(); ++i) s += (i ? "," : "") + escapeElement(list[i]);
  return s;
}

std::string listLine(const IntList& list) {
  std::string s;
  // Counts are written as plain decimals with no escape; readIntList takes them back only within
  // int16 range.
  for (size_t i = 0; i < list.size(); ++i) s += (i ? "," : "") + std::to_string(list[i]);
  return s;
}

TextList readList(kw::ProjectFileReader& r) {
  // The line is taken before reading, so the error names the line the list was on.
  const int at = r.lineNumber();
  TextList out;
  // splitTrim drops the blanks at each part's edges, which is why edge blanks were escaped when
  // written.
  for (const std::string& part : splitTrim(r.readTextField(), ',')) {
    std::string v;
    if (!unescape(part, v)) throw kw::ProjectFileError(at, "a list element is not written as expected");
    out.push_back(std::move(v));
  }
  // A written list always has at least one element, an empty one as %, so a line with no parts is
  // not one this writer made.
  if (out.empty()) throw kw::ProjectFileError(at, "a list is empty");
  return out;
}

IntList readIntList(kw::ProjectFileReader& r) {
  const int at = r.lineNumber();
  IntList out;
  for (const std::string& part : splitTrim(r.readTextField(), ',')) {
    auto v = textio::parseInt(part);
    if (!v || *v < INT16_MIN || *v > INT16_MAX) throw kw::ProjectFileError(at, "an offspring count is not a whole number in range");
    out.push_back(static_cast<int16_t>(*v));
  }
  if (out.empty()) throw kw::ProjectFileError(at, "a list is empty");
  return out;
}

// The key of an item line; it is read and checked, so that a block that has
// slipped by a line is refused rather than read into the wrong values.
void key(kw::ProjectFileReader& r, const char* expected) {
  const int at = r.lineNumber();
  // A key that does not match means the reader is off by a line, so it stops here rather than
  // reading later values into the wrong fields.
  if (r.readTextField() != expected)
    throw kw::ProjectFileError(at, std::string("\"") + expected + "\" was expected");
}

}  // namespace

std::string escapeElement(std::string_view text) { return escapeWith(text, false); }
std::string escapeCell(std::string_view text) { return escapeWith(text, true); }

bool unescape(std::string_view text, std::string& out) {
  out.clear();
  // A lone % is the empty text; any other % must start a full two-digit escape.
  if (text == "%") return true;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Two characters must follow the %: for "a%4", i is 1 and the size is 3, so 3 >= 3 and the
    // text is refused.
    if (i + 2 >= text.size()) return false;
    const int hi = digit(text[i + 1]), lo = digit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    // "%2C" gives 2*16 + 12 = 44, a comma.
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

void writeGenesBlock(kw::ProjectFileWriter& w, const GenesBlockState& s) {
  // Every item is written in the order readGenesBlock reads it. The reload flag is always written
  // true.
  w.item(true);
  w.number(static_cast<long long>(s.nAdjust));
  w.line(s.lblCurrentNe);
  w.line(s.lblNeNRatio);
  w.line(s.lblGD);
  w.line(s.studbookName);
  w.items({"Flags", s.kincalcFlags, s.kinlibFlags});
  w.items({"Genedrop", s.txtGenedrop});
  w.items({"litsize", s.txtLitter});
  // A list holding only one empty element is the default, empty state. Its flag is written false
  // and no list lines follow, so the reader keeps the default.
  const bool pairs = !s.pairIDs.empty() && !s.pairIDs[0].empty();
  w.items({"Pairs", pairs});
  if (pairs) {
    w.item(listLine(s.pairIDs));
    w.item(listLine(s.pairOffspring));
  }
  const bool culls = !s.cullIDs.empty() && !s.cullIDs[0].empty();
  w.items({"Culls", culls});
  if (culls) w.item(listLine(s.cullIDs));
  const bool deselected = !s.deselected1.empty() && !s.deselected1[0].empty();
  w.items({"Deselected", deselected});
  if (deselected) {
    w.item(listLine(s.deselected1));
    w.item(listLine(s.deselected2));
    w.item(listLine(s.deselected3));
    w.item(listLine(s.deselected4));
  }
  w.number(s.fokeN);
  w.items({"CENSUS DATA", s.censusLoaded});
  if (s.censusLoaded) {
    w.item(s.censusUnkSex);
    w.item(s.censusUnkBirth);
    // The count includes the heading row, which is not written: n rows give n+1, and the reader
    // reads rows 1 up to that count.
    w.number(static_cast<long long>(s.census.size()) + 1);
    for (const CensusRow& row : s.census) {
      std::string line;
      // Blanks inside a cell are escaped, so blanks only separate cells. The trailing blank and
      // the empty last part it leaves are dropped by splitTrim, so exactly eight parts come back.
      for (const std::string& cell : row) line += escapeCell(cell) + " ";
      w.line(line);
    }
  }
}

GenesBlockState readGenesBlock(kw::ProjectFileReader& r) {
  GenesBlockState s;
  s.genesReload = r.readBoolField();
  {
    const int at = r.lineNumber();
    std::int32_t n = r.readInt32Line();
    // The line may hold any 32-bit number, but nAdjust is 16-bit; a wider value is refused rather
    // than cut down.
    if (n < INT16_MIN || n > INT16_MAX) throw kw::ProjectFileError(at, "the number of animals is out of range");
    s.nAdjust = static_cast<int16_t>(n);
  }
  s.lblCurrentNe = r.readLine();
  s.lblNeNRatio = r.readLine();
  s.lblGD = r.readLine();
  {
    // The studbook name names the batch input file in the project folder.
    const int at = r.lineNumber();
    s.studbookName = r.readLine();
    if (!textio::isValidProjectName(s.studbookName))
      throw kw::ProjectFileError(at, "the studbook name is not a valid file name");
  }
  {
    const int at = r.lineNumber();
    key(r, "Flags");
    s.kincalcFlags = r.readTextField();
    s.kinlibFlags = r.readTextField();
    // Saved letters reach the engine's command line and the library.
    if (!validKincalcFlags(s.kincalcFlags) || !validKinlibFlags(s.kinlibFlags))
      throw kw::ProjectFileError(at, "the option letters are not valid");
  }
  key(r, "Genedrop");
  s.txtGenedrop = r.readTextField();
  // Earlier builds kept any text the box held (a cleared box's, or one the
  // window had refused); such a text is read as the window's load reads the
  // letters, which are what the analysis used.
  if (!keepsGenedropText(s.txtGenedrop))
    s.txtGenedrop = controlsFromFlags(s.kincalcFlags, s.kinlibFlags, OptionControls{}).txtGenedrop;
  {
    const int at = r.lineNumber();
    key(r, "litsize");
    s.txtLitter = r.readTextField();
    auto litter = parseLitterSize(s.txtLitter);
    if (!litter)
      throw kw::ProjectFileError(
          at, "the litter size is not a whole number from 1 to " + std::to_string(kMaxLitterSize));
    s.litterSize = *litter;
  }
  key(r, "Pairs");
  if (r.readBoolField()) {
    const int at = r.lineNumber();
    s.pairIDs = readList(r);
    s.pairOffspring = readIntList(r);
    // Pairs come as sire and dam in turn, so the identifier list is even. The offspring list has
    // one entry per identifier: at the sire's place the count, at the dam's place the first
    // offspring's number.
    if (s.pairIDs.size() % 2 != 0 || s.pairOffspring.size() != s.pairIDs.size())
      throw kw::ProjectFileError(at, "the pairs and their offspring counts do not match");
    for (const std::string& id : s.pairIDs)
      if (id.empty()) throw kw::ProjectFileError(at, "a pair has an empty identifier");
    // The saved flags tell that these lists came from the file; without them the struct's
    // one-empty-element defaults stand.
    s.pairsSaved = true;
  }
  key(r, "Culls");
  if (r.readBoolField()) {
    s.cullIDs = readList(r);
    s.cullsSaved = true;
  }
  key(r, "Deselected");
  if (r.readBoolField()) {
    const int at = r.lineNumber();
    s.deselected1 = readList(r);
    s.deselected2 = readList(r);
    s.deselected3 = readList(r);
    s.deselected4 = readList(r);
    const size_t n = s.deselected1.size();
    // The four deselected lists run in parallel, one entry per animal, so their lengths must
    // agree.
    if (s.deselected2.size() != n || s.deselected3.size() != n || s.deselected4.size() != n)
      throw kw::ProjectFileError(at, "the lists of deselected animals do not match");
  }
  s.fokeN = r.readDoubleLine();
  key(r, "CENSUS DATA");
  s.censusLoaded = r.readBoolField();
  if (s.censusLoaded) {
    s.censusUnkSex = r.readBoolField();
    s.censusUnkBirth = r.readBoolField();
    const int at = r.lineNumber();
    const std::int32_t rows = r.readInt32Line();
    // Each row takes at least a line end: a count beyond the file is refused before it sizes anything.
    if (rows < 1 || rows > kMaxCensusRows || static_cast<std::size_t>(rows - 1) > r.remainingBytes())
      throw kw::ProjectFileError(at, "the census row count is out of range");
    for (std::int32_t i = 1; i < rows; ++i) {
      const int lineAt = r.lineNumber();
      auto parts = splitTrim(r.readLine(), ' ');
      if (parts.size() != kCensusColumns)
        throw kw::ProjectFileError(lineAt, "a census row does not hold eight cells");
      CensusRow row;
      for (size_t c = 0; c < kCensusColumns; ++c)
        if (!unescape(parts[c], row[c])) throw kw::ProjectFileError(lineAt, "a census cell is not written as expected");
      s.census.push_back(std::move(row));
    }
  }
  return s;
}

bool writePairs(const std::string& path, const TextList& pairIDs, const IntList& pairOffspring,
                std::string* error) {
  // With no pairs, any old file is removed. The result of the remove is not checked, so a missing
  // file still counts as success.
  if (pairIDs.empty() || pairIDs[0].empty()) {
    std::remove(path.c_str());
    return true;
  }
  std::string text;
  // An odd last identifier has no partner and is skipped, and a pair beyond the offspring list
  // counts 0. Each line takes the count at the sire's place, as in "A1 x B2 3".
  for (size_t i = 0; i + 1 < pairIDs.size(); i += 2)
    text += pairIDs[i] + " x " + pairIDs[i + 1] + " " +
            std::to_string(i < pairOffspring.size() ? pairOffspring[i] : 0) + "\r\n";
  return textio::atomicReplace(path, text, error);
}

IntList savedOffspringNumbers(const IntList& pairOffspring) {
  IntList saved = pairOffspring;
  // next is the number the next mating's first offspring gets, counting from 0. Counts 3, 0 and 2
  // give the entries 3,0, 0,0, 2,3: the second pair has no offspring, so it is numbered 0 and adds
  // nothing.
  int next = 0;
  for (size_t i = 0; i + 1 < saved.size(); i += 2) {
    if (saved[i] <= 0) {
      saved[i + 1] = 0;
      continue;
    }
    // next is an int that can grow past the 16-bit range, so the stored number is held at
    // INT16_MAX.
    saved[i + 1] = static_cast<int16_t>(std::min(next, int(INT16_MAX)));
    next += saved[i];
  }
  return saved;
}

}  // namespace genetics
