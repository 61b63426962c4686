// The glossary: the field's terms with their definitions and the search words
// that lead to them, in an SQLite database gendict.db in the program folder.
//
// Tables (names and fields are fixed; other programs may read the log):
//   gendict       Wordid (key), Word (the term), Definition
//   Searchwords   Wordid (the term a search word leads to), Word (case-blind)
//   studentsearch order (grows with each row), srchstring1 (a searched
//                 text), Defined ("N" when the search found nothing)
//
// Every statement takes the searched text as a bound parameter, so quotes,
// percent signs and semicolons in a selection are looked up as they stand.
// The search log keeps only its newest kKeptSearches rows; it is skipped
// where the database cannot be written.
//
// The database is built from the readable source kinward/resources/glossary/
// glossary.txt (parseGlossarySource, writeGlossaryDatabase); the program only
// opens it, and never creates one where it is missing.
#pragma once

#include <string>
#include <vector>

struct sqlite3;

namespace kw {

struct GlossaryTerm {
  std::string word;
  std::string definition;
  std::vector<std::string> searchWords;  // besides the term itself
};

// The source's terms. Its form: blocks separated by blank lines, each
//   Term: <the term>
//   Search: <search word>; <search word>; ...     (optional)
//   <definition, one or more lines, joined with single blanks>
// Lines starting with # are comments. Empty with *error set when a block
// lacks its term or definition, or a term appears twice.
std::vector<GlossaryTerm> parseGlossarySource(const std::string& text, std::string* error);

// Writes a fresh database with the terms at path, replacing any file there
// whole (the term is always one of its own search words). False with *error.
bool writeGlossaryDatabase(const std::string& path, const std::vector<GlossaryTerm>& terms,
                           std::string* error);

// A selection made ready for looking up: blanks trimmed, then anything but a
// letter or digit trimmed from both ends, and line breaks removed (a phrase
// selected across a line break joins its two lines). Empty when nothing is
// left.
std::string cleanLookupText(const std::string& text);

struct GlossaryEntry {
  long long wordid = 0;
  std::string word;
  std::string definition;
};

class Glossary {
 public:
  static constexpr int kKeptSearches = 5000;

  enum class Outcome {
    Empty,     // nothing to look up; nothing logged
    Found,     // entries hold the terms; the first is the glossary word
    NotFound,  // logged and marked "N"
    Failed,    // the database is missing, damaged or unusable: see error()
  };
  struct Result {
    Outcome outcome = Outcome::Empty;
    std::string cleaned;
    std::vector<GlossaryEntry> entries;
  };

  explicit Glossary(std::string path);
  ~Glossary();
  Glossary(const Glossary&) = delete;
  Glossary& operator=(const Glossary&) = delete;

  // Opens the database at the path given, replacing the connection. A file
  // that is missing, is no database or lacks a table or field fails.
  bool open();
  void close();
  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

  // Every term, in the order of the alphabet. Opens the database when it is
  // not open; empty with error() set when it cannot.
  std::vector<std::string> terms();

  // Logs the cleaned text, finds the terms it leads to and marks a search
  // that found nothing. Opens the database when it is not open. A database
  // that cannot be written is still looked up, without the log.
  Result lookup(const std::string& text);

  // The term found last.
  const std::string& glossaryWord() const { return glossaryWord_; }

 private:
  bool ensureOpen();
  bool fail(const std::string& what);
  // Adds the search to the log; false when the database cannot be written.
  bool logSearch(const std::string& cleaned);

  std::string path_;
  sqlite3* db_ = nullptr;
  std::string error_;
  std::string glossaryWord_;
};

}  // namespace kw
