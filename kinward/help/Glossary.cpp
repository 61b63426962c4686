/*
 * Turns a plain-text glossary source into an SQLite database and looks terms up in it.
 * parseGlossarySource reads blocks of term, search words and definition; writeGlossaryDatabase
 * stores them in the gendict and Searchwords tables with an empty studentsearch log. Glossary
 * opens the database on first use through ensureOpen and checks that the three tables can be read.
 * It then lists terms and matches cleaned text against Searchwords, logging each search when the
 * file can be written. Any failure after opening closes the connection, so the next call opens it
 * afresh.
 */
#include "help/Glossary.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>

namespace kw {

namespace {

// Text that is all blanks gives an empty string instead of a substring taken from npos.
std::string trimBlanks(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Used for the duplicate checks, so "Allele" and "allele" count as the same term.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A prepared statement that finalizes itself.
struct Statement {
  sqlite3_stmt* s = nullptr;
  // Finalizing a null statement is a no-op in SQLite, so a statement that was never prepared is
  // still destroyed without harm.
  ~Statement() { sqlite3_finalize(s); }
  bool prepare(sqlite3* db, const char* sql) {
    return sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK;
  }
  bool bind(int i, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before the
    // step runs.
    return sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
  }
  std::string column(int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    // A NULL column comes back as an empty string.
    return t ? reinterpret_cast<const char*>(t) : std::string();
  }
};

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The NOCASE collation on Searchwords.Word makes the look-up's "=" ignore ASCII case. The index on
// that column serves that comparison.
const char* const kSchema =
    "CREATE TABLE gendict (Wordid INTEGER PRIMARY KEY, Word TEXT NOT NULL,"
    " Definition TEXT NOT NULL);"
    "CREATE TABLE Searchwords (Wordid INTEGER NOT NULL REFERENCES gendict(Wordid),"
    " Word TEXT NOT NULL COLLATE NOCASE);"
    "CREATE INDEX SearchwordsWord ON Searchwords(Word);"
    // AUTOINCREMENT: trimming the log never hands an old order number out again.
    "CREATE TABLE studentsearch (\"order\" INTEGER PRIMARY KEY AUTOINCREMENT,"
    " srchstring1 TEXT NOT NULL COLLATE NOCASE, Defined TEXT);";

}  // namespace

// ------------------------------------------------------------ the source

std::vector<GlossaryTerm> parseGlossarySource(const std::string& text, std::string* error) {
  // Blocks are separated by blank lines. A block opens with "Term:", may list "Search:" words
  // before any definition text, and joins its other lines with single spaces into the definition.
  std::vector<GlossaryTerm> terms;
  std::set<std::string> seen;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0, blockStart = 0;
  GlossaryTerm cur;
  bool inBlock = false;
  // Every error clears the terms gathered so far, and the callers return an empty list, so a bad
  // source gives nothing but the message.
  auto failAt = [&](int at, const std::string& why) {
    if (error) *error = "line " + std::to_string(at) + ": " + why;
    terms.clear();
    return false;
  };
  // Runs at each blank line and at the end. A block needs a word and a definition, and a word seen
  // before in any letter case is rejected.
  auto finish = [&]() -> bool {
    if (!inBlock) return true;
    inBlock = false;
    if (cur.word.empty()) return failAt(blockStart, "a block without its \"Term:\" line");
    if (cur.definition.empty()) return failAt(blockStart, "\"" + cur.word + "\" has no definition");
    if (!seen.insert(lower(cur.word)).second)
      return failAt(blockStart, "\"" + cur.word + "\" appears twice");
    terms.push_back(std::move(cur));
    cur = GlossaryTerm{};
    return true;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    // Lines with CRLF endings read the same as lines with LF endings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only a "#" in the first column makes a note line, because this test runs before trimming.
    if (!line.empty() && line[0] == '#') continue;
    std::string t = trimBlanks(line);
    if (t.empty()) {
      if (!finish()) return {};
      continue;
    }
    if (!inBlock) {
      inBlock = true;
      blockStart = lineNo;
    }
    // "Term:" names the term only while the block is still empty. A later "Term:" line falls
    // through and is added to the definition.
    if (t.rfind("Term:", 0) == 0 && cur.word.empty() && cur.definition.empty()) {
      cur.word = trimBlanks(t.substr(5));
    } else if (t.rfind("Search:", 0) == 0 && cur.definition.empty()) {
      std::string rest = t.substr(7);
      std::size_t from = 0;
      while (from <= rest.size()) {
        std::size_t semi = rest.find(';', from);
        std::string w = trimBlanks(rest.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
        if (!w.empty()) cur.searchWords.push_back(w);
        if (semi == std::string::npos) break;
        from = semi + 1;
      }
    } else {
      // Definition text before any "Term:" fails at this line.
      if (cur.word.empty()) {
        failAt(lineNo, "a block must begin with \"Term:\"");
        return {};
      }
      if (!cur.definition.empty()) cur.definition += ' ';
      cur.definition += t;
    }
  }
  if (!finish()) return {};
  // An empty result is the failure signal in both cases; here the error is only set, because no
  // block was wrong.
  if (terms.empty() && error) *error = "the source holds no terms";
  return terms;
}

bool writeGlossaryDatabase(const std::string& path, const std::vector<GlossaryTerm>& terms,
                           std::string* error) {
  // The database is built beside the target as ".new" and replaces it only by the final rename, so
  // a failure part way leaves the old file as it was.
  const std::string temp = path + ".new";
  std::remove(temp.c_str());
  sqlite3* db = nullptr;
  auto failed = [&](const std::string& what) {
    if (error) *error = what + (db ? std::string(": ") + sqlite3_errmsg(db) : std::string());
    sqlite3_close(db);
    std::remove(temp.c_str());
    return false;
  };
  if (sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return failed("cannot create " + temp);
  // One transaction holds the schema and all the inserts, so they are committed together.
  if (!exec(db, "BEGIN") || !exec(db, kSchema)) return failed("cannot lay out the tables");
  {
    Statement term, search;
    if (!term.prepare(db, "INSERT INTO gendict (Wordid, Word, Definition) VALUES (?1, ?2, ?3)") ||
        !search.prepare(db, "INSERT INTO Searchwords (Wordid, Word) VALUES (?1, ?2)"))
      return failed("cannot prepare the inserts");
    // Wordid numbers the terms 1, 2, 3 and so on in source order, which the look-up's ORDER BY
    // later relies on.
    long long id = 0;
    for (const GlossaryTerm& t : terms) {
      ++id;
      sqlite3_bind_int64(term.s, 1, id);
      term.bind(2, t.word);
      term.bind(3, t.definition);
      if (sqlite3_step(term.s) != SQLITE_DONE) return failed("cannot insert \"" + t.word + "\"");
      sqlite3_reset(term.s);
      // The term is always a search word for itself, and repeats are skipped regardless of case.
      // For example, Term "Allele" with Search "allele; alleles" stores "Allele" and "alleles".
      std::set<std::string> words;
      std::vector<std::string> all{t.word};
      all.insert(all.end(), t.searchWords.begin(), t.searchWords.end());
      for (const std::string& w : all) {
        if (!words.insert(lower(w)).second) continue;
        sqlite3_bind_int64(search.s, 1, id);
        search.bind(2, w);
        if (sqlite3_step(search.s) != SQLITE_DONE) return failed("cannot insert \"" + w + "\"");
        sqlite3_reset(search.s);
      }
    }
  }
  if (!exec(db, "COMMIT")) return failed("cannot write " + temp);
  if (sqlite3_close(db) != SQLITE_OK) return failed("cannot close " + temp);
  db = nullptr;
  if (std::rename(temp.c_str(), path.c_str()) != 0) return failed("cannot replace " + path);
  return true;
}

// ------------------------------------------------------------ look-up

std::string cleanLookupText(const std::string& text) {
  // For example, "  (allele),\n" becomes "allele". Line breaks inside the text are removed without
  // a space, so "gene\nflow" becomes "geneflow".
  std::string s = trimBlanks(text);
  auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  // Bytes of a multi-byte character count as part of a word, so an accented
  // letter at either end stays.
  auto keep = [&](char c) { return wordChar(c) || (static_cast<unsigned char>(c) & 0x80); };
  // Bytes that are not kept are stripped only from the two ends; punctuation inside, as in
  // "F-statistics", stays.
  std::size_t b = 0, e = s.size();
  while (b < e && !keep(s[b])) ++b;
  while (e > b && !keep(s[e - 1])) --e;
  std::string out;
  out.reserve(e - b);
  for (std::size_t i = b; i < e; ++i)
    if (s[i] != '\r' && s[i] != '\n') out += s[i];
  return out;
}

Glossary::Glossary(std::string path) : path_(std::move(path)) {}

Glossary::~Glossary() { close(); }

// Can be called any number of times; db_ is set to null after each close.
void Glossary::close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// SQLite's own message is added while the connection is still open, and only then is the
// connection closed.
bool Glossary::fail(const std::string& what) {
  error_ = what;
  if (db_) {
    error_ += std::string(": ") + sqlite3_errmsg(db_);
    // A failure may come from a file that went bad under us: open afresh
    // next time.
    close();
  }
  return false;
}

bool Glossary::open() {
  close();
  error_.clear();
  // Never create a database where there is none: a missing glossary is
  // reported, not replaced by an empty one.
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    fail("cannot open " + path_);
    return false;
  }
  // A locked file is retried for up to 2000 milliseconds before a call reports the database as
  // busy.
  sqlite3_busy_timeout(db_, 2000);
  // Each table must exist with these columns. A missing table or column fails the prepare, and an
  // empty table still passes.
  static const char* const probes[] = {
      "SELECT Wordid, Word, Definition FROM gendict LIMIT 1",
      "SELECT Wordid, Word FROM Searchwords LIMIT 1",
      "SELECT \"order\", srchstring1, Defined FROM studentsearch LIMIT 1",
  };
  for (const char* sql : probes) {
    Statement st;
    if (!st.prepare(db_, sql) || sqlite3_step(st.s) == SQLITE_ERROR) {
      const std::string reason = sqlite3_errmsg(db_);
      close();
      error_ = path_ + " is not a usable glossary: " + reason;
      return false;
    }
  }
  return true;
}

// A failed open leaves db_ null, so each later call tries to open again.
bool Glossary::ensureOpen() { return db_ || open(); }

std::vector<std::string> Glossary::terms() {
  std::vector<std::string> out;
  if (!ensureOpen()) return out;
  Statement st;
  // The terms are sorted without regard to case.
  if (!st.prepare(db_, "SELECT Word FROM gendict ORDER BY Word COLLATE NOCASE")) {
    fail("cannot read the terms");
    return out;
  }
  int rc;
  while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) out.push_back(st.column(0));
  // A read that stops part way returns no terms at all instead of a partial list.
  if (rc != SQLITE_DONE) {
    fail("cannot read the terms");
    out.clear();
  }
  return out;
}

Glossary::Result Glossary::lookup(const std::string& text) {
  Result r;
  r.cleaned = cleanLookupText(text);
  // Text that cleans to nothing returns before the database is opened or the search is logged.
  if (r.cleaned.empty()) return r;
  auto failed = [&](const std::string& what) {
    fail(what);
    r.outcome = Outcome::Failed;
    r.entries.clear();
    return r;
  };
  if (!ensureOpen()) {
    r.outcome = Outcome::Failed;
    return r;
  }
  // The log is a record kept beside the look-up, not part of it: a
  // database that cannot be written (a read-only file or folder, a full
  // disk, another program's lock) still gives its definitions, unlogged.
  const bool logged = logSearch(r.cleaned);
  {
    Statement find;
    // ORDER BY Wordid puts the earliest term in source order first, and that first entry is the
    // one FormDef shows when several terms share a search word.
    if (!find.prepare(db_,
                      "SELECT DISTINCT gendict.Wordid, gendict.Word, gendict.Definition"
                      " FROM gendict INNER JOIN Searchwords ON gendict.Wordid = Searchwords.Wordid"
                      " WHERE Searchwords.Word = ?1 ORDER BY gendict.Wordid") ||
        !find.bind(1, r.cleaned))
      return failed("cannot look the word up");
    int rc;
    while ((rc = sqlite3_step(find.s)) == SQLITE_ROW)
      r.entries.push_back({sqlite3_column_int64(find.s, 0), find.column(1), find.column(2)});
    if (rc != SQLITE_DONE) return failed("cannot look the word up");
  }
  if (!r.entries.empty()) {
    r.outcome = Outcome::Found;
    // The word stored is the term's own spelling, which may differ from the text the user searched
    // for.
    glossaryWord_ = r.entries.front().word;
    return r;
  }
  if (logged) {
    Statement mark;
    // This marks every logged row with this text, older ones included and regardless of case,
    // because srchstring1 uses NOCASE. The result of the update is not checked.
    if (mark.prepare(db_, "UPDATE studentsearch SET Defined = 'N' WHERE srchstring1 = ?1") &&
        mark.bind(1, r.cleaned))
      (void)sqlite3_step(mark.s);
  }
  r.outcome = Outcome::NotFound;
  return r;
}

bool Glossary::logSearch(const std::string& cleaned) {
  // A read-only connection skips the log entirely, so the look-up still runs but nothing is
  // logged.
  if (sqlite3_db_readonly(db_, "main") == 1) return false;
  Statement log, trim;
  if (!log.prepare(db_, "INSERT INTO studentsearch (srchstring1) VALUES (?1)") || !log.bind(1, cleaned) ||
      sqlite3_step(log.s) != SQLITE_DONE)
    return false;
  // Keep the newest rows only, so the log cannot grow without bound.
  const std::string keep = "DELETE FROM studentsearch WHERE \"order\" <= "
                           "(SELECT MAX(\"order\") FROM studentsearch) - " +
                           std::to_string(kKeptSearches);
  // Rows numbered up to MAX("order") minus kKeptSearches are deleted. For example, with MAX at
  // 1050 this deletes rows up to 1050 - kKeptSearches. A failed trim does not undo the insert, so
  // the search still counts as logged.
  if (trim.prepare(db_, keep.c_str())) (void)sqlite3_step(trim.s);
  return true;
}

}  // namespace kw
