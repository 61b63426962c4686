// The project file's stream: the one writer and the one reader that the frame
// and every workspace block share while a project is saved or opened.
//
// A project file (<project>.kwf) is text with CR LF line ends, written in two
// ways that must be read back the matching way:
//
//   plain lines      line(text)     the text as it stands
//                    number(v)      " 12 ", "-3 ", " 12.5 ": a blank before a
//                                   number that is not negative, one after it
//   item lines       items({...})   items separated by ",": texts in double
//                                   quotes, Booleans #TRUE#/#FALSE#, dates
//                                   #yyyy-mm-dd#, numbers without blanks
//
// and read back either as whole lines (readLine, ReadSingle, ReadSingles,
// readDoubleLine, readInt32Line) or field by field (readTextField,
// readBoolField, readInt16Field, ...): a field ends at a comma or at the line
// end, leading blanks are skipped, a quoted field loses its quotes, and a
// field that ends at the line end takes the line end with it. So a plain
// number line " 12 " reads back either way, and a whole-line read after a
// field that ended at a comma returns the rest of that line.
//
// Example, a block of three lines and its reader:
//   w.line("EXMALE:");  w.items({"Flags", "XD"});  w.number(0.5f);
//   r.readTextField();  r.readTextField(); flags = r.readTextField();
//   half = r.ReadSingle();
//
// Numbers are always written and read with '.' whatever the process locale.
//
// Every text reads back as it was written, whatever bytes it holds, except
// that a double quote in an item becomes "'". The three bytes a line cannot
// hold (LF, CR and Ctrl-Z, which ends the file for the reader) are written
// as Ctrl-Z followed by the letter of their control key ("J", "M", "Z"); the
// readers of texts (readLine, readTextField) turn such a pair back into its
// byte. A Ctrl-Z followed by anything else still ends the file.
//
// Both sides keep one shared position. A block writer appends after what the
// frame wrote; a block reader starts where the frame stopped and must leave
// the reader at the line after its block (lineNumber() tells where it is).
//
// Reading failures (the file ends early, a field that is not a number or not
// a Boolean, a count out of range) throw ProjectFileError, which carries the
// line number; the project reader turns it into a message and keeps the open
// project as it was. Block readers throw it too for their own checks.
#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kw {

using Date = std::chrono::year_month_day;

// A damaged or truncated project file. line() is the 1-based line where the
// failing read started (0 when not tied to a line).
class ProjectFileError : public std::runtime_error {
 public:
  ProjectFileError(int line, const std::string& what) : std::runtime_error(what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// One item of an item line.
class Item {
 public:
  using Value = std::variant<std::string, bool, long long, float, double, Date>;
  Item(const char* text) : v_(std::string(text)) {}
  Item(std::string_view text) : v_(std::string(text)) {}
  Item(const std::string& text) : v_(text) {}
  Item(bool b) : v_(b) {}
  // Any whole number (not a character) is written as a whole number.
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  Item(T n) : v_(static_cast<long long>(n)) {}
  Item(float x) : v_(x) {}
  Item(double x) : v_(x) {}
  Item(Date d) : v_(d) {}
  const Value& value() const { return v_; }

 private:
  Value v_;
};

class ProjectFileWriter {
 public:
  // ---- plain lines
  // A text line; LF, CR and Ctrl-Z inside it are escaped (see above).
  void line(std::string_view text);
  // Bytes as a reader's rawBytes gave them: a part of a file that could not
  // be read, written back unchanged.
  void raw(std::string_view bytes);
  // Numbers as plain lines: " 12 ", "-12 ". Singles keep 7 significant
  // digits, doubles 15. A value that is not finite is written as 0: the
  // reader refuses such texts, and one would make the file unreadable.
  void number(long long v);
  void number(int v) { number(static_cast<long long>(v)); }
  void number(float v);
  void number(double v);

  // ---- item lines
  // One line of items separated by ",". A double quote inside a text item
  // would end the item early when read back, so it is written as "'"; LF,
  // CR and Ctrl-Z are escaped.
  void items(std::initializer_list<Item> items);
  void item(const Item& one) { items({one}); }

  // The bytes written so far.
  const std::string& text() const { return out_; }

  // Number texts as the writers produce them (no blanks): singles with 7
  // significant digits, doubles with 15. Block writers use singleText for
  // their lines of values.
  static std::string singleText(float v);
  static std::string doubleText(double v);
  static std::string dateText(Date d);   // "#yyyy-mm-dd#"

  // The project's folder when the file is written into that folder, else
  // empty. Writers record each path with kw::recordedPath(path, pathBase)
  // (ProjectPaths.h); readers resolve it against the project's folder.
  std::string pathBase;

  // Where a block writes a file it keeps beside the project file, named
  // path (the pairing file): there, or, while a Save Project As writes the
  // copy's files whole before putting them in place, in the folder it
  // writes them in.
  std::string besidePath(const std::string& path) const;
  std::string besideFolder;

 private:
  void endLine() { out_ += "\r\n"; }
  std::string out_;
};

class ProjectFileReader {
 public:
  // Reads from the whole file's bytes. A byte 26 (Ctrl-Z) that does not
  // start an escape ends the file, as it does in the exported reports.
  explicit ProjectFileReader(std::string bytes);

  // True when nothing is left to read.
  bool atEnd() const { return pos_ >= end_; }
  // The 1-based number of the line the next read starts in.
  int lineNumber() const { return line_; }
  // True when the next read starts at the beginning of a line.
  bool atLineStart() const;
  // Where the next read starts, and the bytes from such a place to the
  // file's end as they stand (escapes kept), for keeping a part that could
  // not be read.
  std::size_t offset() const { return pos_; }
  std::string rawBytes(std::size_t from) const;
  // Moves to the start of the next line unless already at a line start.
  void skipToLineStart();
  // A place to come back to, so that a line can be looked at before the
  // reader it belongs to reads it.
  struct Place {
    std::size_t pos;
    int line;
  };
  Place place() const { return {pos_, line_}; }
  void returnTo(Place p) {
    pos_ = p.pos;
    line_ = p.line;
  }
  // True when what is left holds only blanks and line ends.
  bool onlyBlanksLeft() const;

  // ---- whole lines
  // The rest of the current line without its end (CR LF or LF).
  std::string readLine();
  // The whole line converted; blanks around the number allowed.
  float ReadSingle();     // single precision
  float ReadSingle2() { return ReadSingle(); }  // the same; a second name its callers use
  double readDoubleLine();    // double precision
  std::int32_t readInt32Line();  // rounded, halves to even; must fit 32 bits

  // The whole line split at blanks (runs of blanks count once); entries 0 to
  // n - 1 from the line, entry n = 0. Fails when the line holds fewer than n
  // numbers or a part is not a number. n must be 0 to maxCount.
  std::vector<float> ReadSingles(int n, int maxCount = 100000);

  // ---- fields
  std::string readTextField();
  bool readBoolField();
  double readNumberField();
  float readSingleField();
  std::int16_t readInt16Field();   // rounded, halves to even; must fit 16 bits
  std::int32_t readInt32Field();   // rounded, halves to even; must fit 32 bits
  Date readDateField();
  // A whole-number field that sizes something: must lie in [minValue, maxValue].
  std::int32_t readCountField(std::int32_t minValue, std::int32_t maxValue);

  // Bytes not yet read (used to bound counts before allocating).
  std::size_t remainingBytes() const { return atEnd() ? 0 : end_ - pos_; }

  [[noreturn]] void fail(const std::string& what) const;

 private:
  struct RawField {
    std::string text;
    bool quoted;
  };
  RawField readRawField();
  bool atLineEnd() const;
  void skipLineEnd();

  std::string bytes_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  int line_ = 1;
};

// Rounds to the nearest whole number, halves to the even neighbour, as every
// conversion of a number to an integer does in this program.
double roundHalfEven(double v);

}  // namespace kw
