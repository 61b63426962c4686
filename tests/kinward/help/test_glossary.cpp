// The glossary: its source, the database the build makes of it, and look-ups
// on a small database of our own, the search log included.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "help/Glossary.h"
#include "glossary_rows.h"
#include "testsupport.h"
#include "textio.h"

namespace {

using Outcome = kw::Glossary::Outcome;
using helptest::rows;

// Three terms in the format the parser reads. The first term's definition runs over two lines,
// which are joined with a space. The third term holds quotes in its name, and a percent sign and
// semicolons among its search words. There "a;b" splits into the words "a" and "b", so no term can
// be found by "a;b" itself.
const char* const kSource = R"(# a small glossary
Term: Mean kinship
Search: MK; mean kinships
An animal's average kinship with the living population,
itself included.

Term: Kinship coefficient
Search: kinship
The probability that two alleles are identical by descent.

Term: O'Brien's "quoted" index
Search: 50% rule; a;b
A term whose words hold quotes, a percent sign and a semicolon.
)";

// Runs one or more SQL statements on an existing database file, opened read-write without creating
// it. If the file cannot be opened, ASSERT_EQ returns from this function at once. The SQLite error
// text, if any, is added to the failure message before it is freed.
void execute(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// A fresh database of the small glossary in a scratch folder.
struct SmallGlossary {
  // The members are built before this body, in the order they are declared, so `path` already
  // names a file in `dir`. Keep `dir` declared before `path`. A failed parse or write is reported,
  // and the test goes on with whatever file results.
  SmallGlossary() {
    std::string error;
    auto terms = kw::parseGlossarySource(kSource, &error);
    EXPECT_EQ(terms.size(), 3u) << error;
    EXPECT_TRUE(kw::writeGlossaryDatabase(path, terms, &error)) << error;
  }
  // `order` is quoted because ORDER is an SQL keyword. Each row reads "text|Defined": a found
  // search leaves Defined NULL, and a search that was not found has 'N'.
  std::vector<std::string> log() const {
    return rows(path, "SELECT srchstring1, Defined FROM studentsearch ORDER BY \"order\"");
  }
  kwtest::TempDir dir;
  std::string path = dir.file("gendict.db");
};

// While alive, files are opened with the rights of an ordinary user: root may
// write any file, so a test run as root takes an unprivileged file-system
// identity for its thread and gives it back at the end.
struct AsOrdinaryUser {
  AsOrdinaryUser() {
    // Only a root run needs the switch; other users already lack write rights to read-only files.
    if (::geteuid() == 0) {
      ::setfsuid(65534);
      // setfsuid always returns the previous file-system id and never an error. Calling it a
      // second time with the same id therefore tells whether the first call took: getting 65534
      // back means the switch held.
      changed = ::setfsuid(65534) == 65534;
      EXPECT_TRUE(changed);
    }
  }
  // Root is restored only if the switch was made, so a non-root run touches nothing here.
  ~AsOrdinaryUser() {
    if (changed) ::setfsuid(0);
  }
  bool changed = false;
};

}  // namespace

// ------------------------------------------------------------ the source

TEST(GlossarySource, ReadsTermsSearchWordsAndDefinitionsJoinedOverLines) {
  std::string error;
  auto terms = kw::parseGlossarySource(kSource, &error);
  ASSERT_EQ(terms.size(), 3u) << error;
  // The search words below show that blanks around each semicolon-separated word are trimmed.
  EXPECT_EQ(terms[0].word, "Mean kinship");
  EXPECT_EQ(terms[0].searchWords, (std::vector<std::string>{"MK", "mean kinships"}));
  EXPECT_EQ(terms[0].definition, "An animal's average kinship with the living population, itself included.");
  EXPECT_EQ(terms[2].word, "O'Brien's \"quoted\" index");
  EXPECT_EQ(terms[2].searchWords, (std::vector<std::string>{"50% rule", "a", "b"}));
}

// Each bad source yields no terms at all, never a partial list, and an error naming the line where
// the block fails. The duplicate case shows that "a" clashes with "A", so term names are compared
// without case.
TEST(GlossarySource, RefusesBlocksThatCannotBecomeATerm) {
  const struct {
    const char* source;
    const char* error;
  } cases[] = {
      {"Term: A\n", "line 1: \"A\" has no definition"},
      {"Search: a\nA definition.\n", "line 2: a block must begin with \"Term:\""},
      {"Term: A\nOne.\n\nTerm: a\nTwo.\n", "line 4: \"a\" appears twice"},
      {"# only a comment\n\n", "the source holds no terms"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_TRUE(kw::parseGlossarySource(c.source, &error).empty()) << c.source;
    EXPECT_EQ(error, c.error) << c.source;
  }
}

// ------------------------------------------------------------ cleaning

TEST(GlossaryLookup, CleansTheSelectionBeforeLookingItUp) {
  // Cleaning trims blanks and surrounding punctuation but keeps inner blanks, quotes and percent
  // signs. Line breaks are removed with no space put in their place, so "kin\nship" becomes
  // "kinship". Text that is all punctuation cleans to "".
  const struct {
    const char* selected;
    const char* cleaned;
  } cases[] = {
      {"  mean kinship, ", "mean kinship"},
      {"(MK).", "MK"},
      {"mean\r\nkinship", "meankinship"},       // a phrase across a line break joins its lines
      {"kin\nship", "kinship"},
      {"\"50% rule\";", "50% rule"},
      {"...", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(kw::cleanLookupText(c.selected), c.cleaned) << c.selected;
}

// ------------------------------------------------------------ look-ups

TEST(GlossaryLookup, FindsTermsBySearchWordsAndLogsEverySearch) {
  // Matching ignores case against each term's name and its search words. glossaryWord() follows
  // the term of the last successful look-up.
  SmallGlossary g;
  kw::Glossary glossary(g.path);
  const struct {
    const char* selected;
    Outcome outcome;
    const char* term;
  } cases[] = {
      {"  Mean Kinship, ", Outcome::Found, "Mean kinship"},   // any case, blanks and comma gone
      {"mk", Outcome::Found, "Mean kinship"},                 // an abbreviation
      {"mean kinships", Outcome::Found, "Mean kinship"},      // a plural
      {"kinship", Outcome::Found, "Kinship coefficient"},
      {"kin\r\nship", Outcome::Found, "Kinship coefficient"},
      {"O'Brien's \"quoted\" index", Outcome::Found, "O'Brien's \"quoted\" index"},
      {"50% rule", Outcome::Found, "O'Brien's \"quoted\" index"},
      {"a;b", Outcome::NotFound, ""},
      {"kin%p", Outcome::NotFound, ""},                       // a percent sign is no wildcard
      {"heterozygosity", Outcome::NotFound, ""},
  };
  for (const auto& c : cases) {
    kw::Glossary::Result r = glossary.lookup(c.selected);
    EXPECT_EQ(r.outcome, c.outcome) << c.selected;
    if (c.outcome == Outcome::Found) {
      ASSERT_EQ(r.entries.size(), 1u) << c.selected;
      EXPECT_EQ(r.entries[0].word, c.term);
      EXPECT_FALSE(r.entries[0].definition.empty());
      EXPECT_EQ(glossary.glossaryWord(), c.term);
    }
  }
  const std::vector<std::string> log = g.log();
  // Every look-up, found or not, adds exactly one log row. Row 0 shows that the log keeps the
  // selection's case with its blanks and comma cleaned away.
  ASSERT_EQ(log.size(), std::size(cases));
  EXPECT_EQ(log[0], "Mean Kinship|NULL");
  EXPECT_EQ(log[5], "O'Brien's \"quoted\" index|NULL");
  EXPECT_EQ(log[7], "a;b|N");
  EXPECT_EQ(log[8], "kin%p|N");
  EXPECT_EQ(log[9], "heterozygosity|N");
}

// The rows inserted beforehand stand for earlier searches. A miss marks every logged row with the
// same text 'N', whatever its case, and leaves the unrelated MK row unmarked.
TEST(GlossaryLookup, NotFoundMarksEveryLoggedSearchOfThatText) {
  SmallGlossary g;
  execute(g.path, "INSERT INTO studentsearch (srchstring1) VALUES ('Heterozygosity'), ('MK')");
  kw::Glossary glossary(g.path);
  EXPECT_EQ(glossary.lookup("heterozygosity").outcome, Outcome::NotFound);
  EXPECT_EQ(g.log(), (std::vector<std::string>{"Heterozygosity|N", "MK|NULL", "heterozygosity|N"}));
}

// Each string holds quote, comment or wildcard text. The gendict count of 3 shows that no
// statement ran, and the four 'N' rows show that each string was logged as plain text.
TEST(GlossaryLookup, StatementTextInTheSelectionIsOnlyEverSearchedFor) {
  SmallGlossary g;
  kw::Glossary glossary(g.path);
  const char* const attacks[] = {
      "x\"); DROP TABLE gendict; --",
      "x' OR '1'='1",
      "\" OR 1=1 OR \"",
      "kin%ship",
  };
  for (const char* a : attacks) EXPECT_EQ(glossary.lookup(a).outcome, Outcome::NotFound) << a;
  EXPECT_EQ(rows(g.path, "SELECT COUNT(*) FROM gendict"), std::vector<std::string>{"3"});
  EXPECT_EQ(rows(g.path, "SELECT COUNT(*) FROM studentsearch WHERE Defined = 'N'"),
            std::vector<std::string>{"4"});
}

// Each of these cleans to "", so the outcome is Empty and the log stays untouched.
TEST(GlossaryLookup, NothingLeftToLookUpLogsNothing) {
  SmallGlossary g;
  kw::Glossary glossary(g.path);
  for (const char* s : {"", "   ", "?!", "\r\n"}) EXPECT_EQ(glossary.lookup(s).outcome, Outcome::Empty) << s;
  EXPECT_TRUE(g.log().empty());
}

// The recursive query inserts "old 1" up to "old N", where N is kKeptSearches. Two more look-ups
// keep the count at N by dropping the two oldest rows, so the first row becomes "old 3". The
// newest rows are the miss and then the hit.
TEST(GlossaryLookup, TheSearchLogKeepsOnlyItsNewestRows) {
  SmallGlossary g;
  // A log already at its limit, written in one go.
  execute(g.path,
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
              std::to_string(kw::Glossary::kKeptSearches) +
              ") INSERT INTO studentsearch (srchstring1) SELECT 'old ' || i FROM n");
  kw::Glossary glossary(g.path);
  EXPECT_EQ(glossary.lookup("MK").outcome, Outcome::Found);
  EXPECT_EQ(glossary.lookup("nonsense").outcome, Outcome::NotFound);
  EXPECT_EQ(rows(g.path, "SELECT COUNT(*) FROM studentsearch"),
            std::vector<std::string>{std::to_string(kw::Glossary::kKeptSearches)});
  EXPECT_EQ(rows(g.path, "SELECT srchstring1 FROM studentsearch ORDER BY \"order\" LIMIT 1"),
            std::vector<std::string>{"old 3"});
  EXPECT_EQ(rows(g.path, "SELECT srchstring1, Defined FROM studentsearch ORDER BY \"order\" DESC LIMIT 2"),
            (std::vector<std::string>{"nonsense|N", "MK|NULL"}));
}

// Four kinds of path fail to open: a missing file, 4096 bytes of 'x', an empty file, and a
// database lacking the studentsearch table. Each leaves a non-empty error(), a Failed look-up and
// no terms. The final check shows that opening never creates the missing file.
TEST(GlossaryLookup, AMissingOrDamagedDatabaseFailsWithAReasonAndIsNotCreated) {
  kwtest::TempDir dir;
  const std::string missing = dir.file("gendict.db");
  const std::string garbage = dir.write("garbage.db", std::string(4096, 'x'));
  const std::string empty = dir.write("empty.db", "");
  const std::string partial = dir.file("partial.db");
  {  // a database without the search log
    sqlite3* db = nullptr;
    sqlite3_open(partial.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE gendict (Wordid INTEGER, Word TEXT, Definition TEXT);"
                     "CREATE TABLE Searchwords (Wordid INTEGER, Word TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  for (const std::string& path : {missing, garbage, empty, partial}) {
    kw::Glossary glossary(path);
    EXPECT_FALSE(glossary.open()) << path;
    EXPECT_FALSE(glossary.error().empty()) << path;
    kw::Glossary::Result r = glossary.lookup("MK");
    EXPECT_EQ(r.outcome, Outcome::Failed) << path;
    EXPECT_TRUE(glossary.terms().empty()) << path;
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(GlossaryLookup, ADatabaseThatCannotBeWrittenIsLookedUpWithoutItsLog) {
  namespace fs = std::filesystem;
  // The first case makes the file read-only inside a writable folder. The second keeps the file
  // writable but takes write rights from the folder.
  const fs::perms readOnlyFile = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms readOnlyFolder = readOnlyFile | fs::perms::owner_exec | fs::perms::group_exec |
                                   fs::perms::others_exec;
  const fs::perms openFolder = readOnlyFolder | fs::perms::owner_write;
  const struct {
    const char* name;
    fs::perms file;
    fs::perms folder;   // a folder without write rights keeps the journal from being made
  } cases[] = {
      {"read-only file", readOnlyFile, openFolder},
      {"read-only folder", fs::perms::all, readOnlyFolder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmallGlossary g;
    // The earlier row is written while the file is still writable. The log read at the end must
    // hold only this row, proving no look-up below was logged.
    execute(g.path, "INSERT INTO studentsearch (srchstring1) VALUES ('earlier')");
    fs::permissions(g.path, c.file);
    fs::permissions(g.dir.path(), c.folder);
    {
      // Inside this scope, dropping root makes the permissions bind. Leaving the scope destroys
      // the glossary before the folder is given its rights back.
      AsOrdinaryUser user;
      kw::Glossary glossary(g.path);
      EXPECT_TRUE(glossary.open()) << glossary.error();
      EXPECT_EQ(glossary.terms().size(), 3u);
      const kw::Glossary::Result found = glossary.lookup("  mk, ");
      EXPECT_EQ(found.outcome, Outcome::Found) << glossary.error();
      ASSERT_EQ(found.entries.size(), 1u);
      EXPECT_EQ(found.entries[0].word, "Mean kinship");
      EXPECT_EQ(glossary.glossaryWord(), "Mean kinship");
      EXPECT_EQ(glossary.lookup("heterozygosity").outcome, Outcome::NotFound) << glossary.error();
      EXPECT_EQ(glossary.lookup("kinship").outcome, Outcome::Found) << glossary.error();
    }
    // Write rights are restored to the folder as root, after the ordinary-user identity has been
    // given back.
    fs::permissions(g.dir.path(), fs::perms::owner_all);
    EXPECT_EQ(g.log(), std::vector<std::string>{"earlier|NULL"});
  }
}

// terms() answers without opening the database and lists names in alphabetical order. A second
// open() on an open glossary still succeeds. After close(), a look-up opens the database again by
// itself.
TEST(GlossaryLookup, SetUpReplacesTheConnectionAndALookUpOpensOnDemand) {
  SmallGlossary g;
  kw::Glossary glossary(g.path);
  EXPECT_FALSE(glossary.isOpen());
  EXPECT_EQ(glossary.terms(), (std::vector<std::string>{"Kinship coefficient", "Mean kinship",
                                                        "O'Brien's \"quoted\" index"}));
  EXPECT_TRUE(glossary.open());
  EXPECT_TRUE(glossary.open());
  glossary.close();
  EXPECT_EQ(glossary.lookup("MK").outcome, Outcome::Found);
}

// ------------------------------------------------------------ the shipped glossary

// The build's database, copied so the tests never write into the program folder.
TEST(ShippedGlossary, TheKeepersAbbreviationsAndWordsLeadToTheirTerms) {
  // The copy is written into a scratch folder, so the logging look-ups below leave the built file
  // as it was.
  kwtest::TempDir dir;
  const std::string db = dir.file("gendict.db");
  std::filesystem::copy_file(textio::joinPath(kwtest::programDir(), "gendict.db"), db);
  kw::Glossary glossary(db);
  const std::map<std::string, std::string> expected = {
      {"MK", "Mean kinship"},
      {"GD", "Gene diversity"},
      {"FGE", "Founder genome equivalents"},
      {"f.g.e.", "Founder genome equivalents"},
      {"Ne", "Effective population size"},
      {"Fst", "Fst"},
      {"KV", "Kinship value"},
      {"GU", "Genome uniqueness"},
      {"P(Lost)", "Probability of allele loss"},
      {"Qx", "Mortality"},
      {"Px", "Survival"},
      {"Lx", "Survivorship"},
      {"Mx", "Fecundity"},
      {"Vx", "Reproductive value"},
      {"lambda", "Lambda"},
      {"r", "r"},
      {"founders", "Founder"},
      {"inbreeding", "Inbreeding coefficient"},
      {"kinship", "Kinship coefficient"},
      {"allele retention", "Allele retention"},
      {"stable age distribution", "Stable age distribution"},
      {"generation time", "Generation time"},
      {"gene drop", "Gene drop"},
      {"life expectancy", "Life expectancy"},
      {"subpopulations", "Subpopulation"},
      {"GV", "Gene value"},
      {"FOKE", "FOKE"},
      {"GU - All", "GU - All"},
      {"GU - Descend", "GU - Descend"},
      {"Rel mk", "Relative mean kinship"},
      {"mean Ne", "Mean Ne"},
      {"current Ne", "Current Ne"},
      {"L(x)", "Midpoint survivorship"},
      {"lx", "Survivorship"},
  };
  // A result may hold more than one entry; only the first entry's term is checked.
  for (const auto& [word, term] : expected) {
    kw::Glossary::Result r = glossary.lookup(word);
    ASSERT_EQ(r.outcome, Outcome::Found) << word;
    EXPECT_EQ(r.entries.front().word, term) << word;
  }
}

// Every definition must be longer than 40 characters. Every name and search word, taken without
// case, must lead to exactly one term.
TEST(ShippedGlossary, EverySearchWordLeadsToOneTermAndEveryTermIsDefined) {
  auto text = textio::readFile(std::string(KW_SOURCE_DIR) + "/kinward/resources/glossary/glossary.txt");
  ASSERT_TRUE(text);
  std::string error;
  auto terms = kw::parseGlossarySource(*text, &error);
  ASSERT_GT(terms.size(), 40u) << error;
  std::map<std::string, std::string> leadsTo;
  for (const kw::GlossaryTerm& t : terms) {
    EXPECT_GT(t.definition.size(), 40u) << t.word;
    std::vector<std::string> words{t.word};
    words.insert(words.end(), t.searchWords.begin(), t.searchWords.end());
    std::set<std::string> own;
    // Words are lower-cased, so a term whose search word repeats its own name is counted once
    // through `own`. A word shared by two different terms fails the `fresh` check.
    for (std::string w : words) {
      for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (!own.insert(w).second) continue;
      auto [it, fresh] = leadsTo.emplace(w, t.word);
      EXPECT_TRUE(fresh) << "\"" << w << "\" leads to " << it->second << " and " << t.word;
      // A search word that cleaning would change could never be found.
      EXPECT_EQ(kw::cleanLookupText(w), w) << t.word;
    }
  }
}
