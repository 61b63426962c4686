/*
 * Tests dbf::Table against fixture tables and the shared studbook table. Opening checks the header
 * against the file, field() looks names up, and first() and next() walk the records in stored
 * order while text() and firstChar() give a field's raw bytes for the current record. Helpers
 * patch little-endian header words in copies of fixture bytes, so each refusal comes from one
 * changed value. The column helper shows the call order a walk needs: first() before any read,
 * then next() until the step is no longer Ok. A last test compares dbf::today() with the local
 * date.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "dbf.h"
#include "testsupport.h"

using kwtest::TempDir;

namespace {

// Writes the low byte first, matching how get16 reads the two-byte header words; 417 becomes the
// bytes 0xA1, 0x01.
void put16(std::string& b, size_t at, uint32_t v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}
// Writes v's four bytes low byte first; the tests use it for the record count at offset 4.
void put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}
// Each byte is cast to uint8_t before widening so a byte above 0x7F is not sign-extended; 0xA1,
// 0x01 gives 0x01A1 = 417.
uint32_t get16(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}

// The table's header followed by n copies of its first record.
std::string withRecords(const std::string& table, uint32_t n) {
  // Offset 8 holds the header length and offset 10 the record length, so rec is exactly the first
  // record.
  const uint32_t hl = get16(table, 8), rl = get16(table, 10);
  std::string out = table.substr(0, hl);
  const std::string rec = table.substr(hl, rl);
  // size_t(n) keeps the reserved size from wrapping in 32 bits; the +1 is the end byte.
  out.reserve(hl + size_t(n) * rl + 1);
  for (uint32_t i = 0; i < n; ++i) out += rec;
  // A 0x1A byte follows the last record, then the count at offset 4 is set to n so the header
  // promises exactly the records copied.
  out += '\x1a';
  put32(out, 4, n);
  return out;
}

// Every record's text of one field, walking the whole table.
std::vector<std::string> column(dbf::Table& t, const char* name, dbf::Step* last = nullptr) {
  std::vector<std::string> v;
  // An unknown name fails the test and gives an empty column rather than dereferencing null.
  const dbf::Field* f = t.field(name);
  if (!f) {
    ADD_FAILURE() << "no field " << name;
    return v;
  }
  dbf::Step s = t.first();
  // The walk stops on any step other than Ok, End and Error alike; last reports which one, so a
  // caller can tell a full walk from a failed one.
  while (s == dbf::Step::Ok) {
    v.emplace_back(t.text(*f));
    s = t.next();
  }
  if (last) *last = s;
  return v;
}

}  // namespace

TEST(DbfTable, ReadsTheRealStudbookTable) {
  std::string error;
  auto t = dbf::Table::open(kwtest::sharedData("loris/exchange.dbf"), &error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->version(), 0x03);
  EXPECT_EQ(t->recordCount(), 361u);
  // 417 = 32-byte fixed header + 12 field descriptors of 32 bytes + 1 terminator byte.
  EXPECT_EQ(t->headerLength(), 417u);
  // 156 = 1 deletion-flag byte + the field widths; COMMENT starts at 56 and is 100 wide, so it
  // ends at 156.
  EXPECT_EQ(t->recordLength(), 156u);

  struct F {
    const char* name;
    char type;
    uint32_t offset, length;
  } want[] = {{"STUD_ID", 'C', 1, 6},  {"SIRE_ID", 'C', 7, 6},  {"DAM_ID", 'C', 13, 6},
              {"SEX", 'C', 19, 1},     {"AGE", 'N', 20, 3},     {"BDATE", 'D', 23, 8},
              {"DATEOUT", 'D', 31, 8}, {"DEAD", 'L', 39, 1},    {"SELECTED", 'L', 40, 1},
              {"LOCATION", 'C', 41, 9}, {"LOCAL_ID", 'C', 50, 6}, {"COMMENT", 'C', 56, 100}};
  ASSERT_EQ(t->fields().size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const dbf::Field& f = t->fields()[i];
    EXPECT_EQ(f.name, want[i].name);
    EXPECT_EQ(f.type, want[i].type) << f.name;
    EXPECT_EQ(f.offset, want[i].offset) << f.name;
    EXPECT_EQ(f.length, want[i].length) << f.name;
  }

  dbf::Step last;
  auto ids = column(*t, "STUD_ID", &last);
  EXPECT_EQ(last, dbf::Step::End);
  ASSERT_EQ(ids.size(), 361u);
  EXPECT_EQ(ids.front(), "  1002");  // right-aligned, never trimmed
  // After a full walk the record number equals the count of records read.
  EXPECT_EQ(t->recordNumber(), 361u);

  // Physical order, not studbook-number order: 11045 is stored before 1045.
  size_t at11045 = 0, at1045 = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == " 11045") at11045 = i;
    if (ids[i] == "  1045") at1045 = i;
  }
  EXPECT_LT(at11045, at1045);

  // first() rewinds after the walk has reached End, so the first record can be read again.
  ASSERT_EQ(t->first(), dbf::Step::Ok);
  EXPECT_EQ(t->text(*t->field("BDATE")), "19660610");
  EXPECT_EQ(t->firstChar(*t->field("DEAD")), 'T');
  EXPECT_EQ(t->text(*t->field("COMMENT")).size(), 100u);
}

TEST(DbfTable, FieldsByNameAndRawTextOfEveryRecord) {
  auto t = dbf::Table::open(kwtest::fixture("dbf/people.dbf"));
  ASSERT_TRUE(t);
  // Names match without regard to case; a missing name gives no field.
  EXPECT_EQ(t->field("name"), t->field("NAME"));
  ASSERT_NE(t->field("NOTE"), nullptr);
  EXPECT_EQ(t->field("NOTE")->name, "Note");
  EXPECT_EQ(t->field("NAM"), nullptr);
  EXPECT_EQ(t->field("NAMES"), nullptr);
  EXPECT_EQ(t->field("WEIGHT")->decimals, 2);

  EXPECT_EQ(column(*t, "NAME"), (std::vector<std::string>{"  Anna    ", "Bert      ", "Cora      "}));
  EXPECT_EQ(column(*t, "BORN"), (std::vector<std::string>{"20010203", "        ", "19991231"}));
  EXPECT_EQ(column(*t, "WEIGHT"), (std::vector<std::string>{"  1.50", "      ", " 12.25"}));
  EXPECT_EQ(column(*t, "note"), (std::vector<std::string>{"a,b  ", "     ", "x;y  "}));

  // Deleted records are walked like the others; the flag is there to see.
  std::vector<bool> deleted;
  std::vector<char> alive;
  for (dbf::Step s = t->first(); s == dbf::Step::Ok; s = t->next()) {
    deleted.push_back(t->deleted());
    alive.push_back(t->firstChar(*t->field("ALIVE")));
  }
  EXPECT_EQ(deleted, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(alive, (std::vector<char>{'T', 'F', '?'}));
  EXPECT_EQ(t->next(), dbf::Step::End);  // stays at the end
}

TEST(DbfTable, AcceptsEveryLayoutThatSharesTheDbaseHeader) {
  const struct {
    const char* file;
    uint8_t version;
    const char* memoType;  // type of the NOTES field, "" when none
  } cases[] = {{"v03.dbf", 0x03, ""},  {"v83.dbf", 0x83, "M"}, {"v8b.dbf", 0x8B, "M"},
               {"vf5.dbf", 0xF5, "M"}, {"v30.dbf", 0x30, "M"}, {"v31.dbf", 0x31, "M"},
               {"v32.dbf", 0x32, "M"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    auto t = dbf::Table::open(kwtest::fixture(std::string("dbf/") + c.file), &error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->version(), c.version);
    const dbf::Field* notes = t->field("NOTES");
    EXPECT_EQ(notes ? std::string(1, notes->type) : std::string(), c.memoType);
    EXPECT_EQ(column(*t, "ID"), (std::vector<std::string>{"  17", "A 18"}));
    EXPECT_EQ(column(*t, "DATE"), (std::vector<std::string>{"20200229", "        "}));
    EXPECT_EQ(column(*t, "NAME"), (std::vector<std::string>{"Zoe   ", "   Max"}));
    if (const dbf::Field* count = t->field("COUNT")) {
      // Binary fields come back as stored, terminator and EOF bytes included.
      auto raw = column(*t, "COUNT");
      ASSERT_EQ(raw.size(), 2u);
      EXPECT_EQ(raw[0], std::string("\x0d\x1a\x00\x00", 4));
      EXPECT_EQ(count->length, 4u);
    }
  }
}

TEST(DbfTable, RefusesHeadersThatDoNotFitTheFile) {
  const std::string good = kwtest::readBytes(kwtest::fixture("dbf/people.dbf"));
  ASSERT_GT(good.size(), 100u);
  // The header length places the terminator patch below on the header's last byte.
  const uint32_t hl = get16(good, 8);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each case edits its own copy of the good bytes, so one patch never leaks into another case.
  auto patched = [&](auto edit) {
    std::string b = good;
    edit(b);
    return b;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"shorter than the fixed header", good.substr(0, 31)},
      {"fixed header only", good.substr(0, 32)},
      {"unknown version 0x04", patched([](std::string& b) { b[0] = 0x04; })},
      {"unknown version 0x02", patched([](std::string& b) { b[0] = 0x02; })},
      {"text file", "STUD_ID;SIRE_ID;DAM_ID\r\n   101;    12;   UNK\r\n"},
      {"header length below one terminator", patched([](std::string& b) { put16(b, 8, 32); })},
      {"header length past the end of the file",
       patched([&](std::string& b) { put16(b, 8, uint32_t(good.size() + 1)); })},
      {"no terminator within the header",
       patched([&](std::string& b) { b[hl - 1] = ' '; })},
      {"record length zero", patched([](std::string& b) { put16(b, 10, 0); })},
      {"fields wider than the record", patched([](std::string& b) { put16(b, 10, 20); })},
      {"one record more than the file holds", patched([](std::string& b) { put32(b, 4, 4); })},
      // 2^24 records of 256 bytes: a 32-bit product wraps to 0 and would pass.
      {"count times length wraps in 32 bits", patched([](std::string& b) {
         put32(b, 4, 1u << 24);
         put16(b, 10, 256);
       })},
      {"largest record count", patched([](std::string& b) { put32(b, 4, 0xFFFFFFFFu); })},
  };
  TempDir dir;
  // Every case reuses the name t.dbf, overwriting the last bytes; each refusal must also fill in
  // the error text.
  for (const auto& c : cases) {
    std::string error;
    auto t = dbf::Table::open(dir.write("t.dbf", c.bytes), &error);
    EXPECT_FALSE(t) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // The unpatched bytes open, so each refusal above is the patch's doing.
  EXPECT_TRUE(dbf::Table::open(dir.write("t.dbf", good)));
}

TEST(DbfTable, RefusesWhatIsNotARegularFileWithoutWaiting) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(dbf::Table::open(dir.file("missing.dbf"), &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  // A directory is refused too; here no error string is passed, so open must cope with a null
  // error pointer.
  EXPECT_FALSE(dbf::Table::open(dir.path()));
  // A FIFO with no writer would block a plain open for ever.
  ASSERT_EQ(::mkfifo(dir.file("pipe.dbf").c_str(), 0644), 0);
  EXPECT_FALSE(dbf::Table::open(dir.file("pipe.dbf")));
}

TEST(DbfTable, OpensReadOnlyAndLeavesThePermissionsAlone) {
  TempDir dir;
  std::string p = dir.write("ro.dbf", kwtest::readBytes(kwtest::fixture("dbf/people.dbf")));
  ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
  {
    auto t = dbf::Table::open(p);
    ASSERT_TRUE(t);
    EXPECT_EQ(column(*t, "NAME").size(), 3u);
  }
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST(DbfTable, AFileCutShortAfterOpeningIsAnErrorNotTheEnd) {
  TempDir dir;
  const std::string good = kwtest::readBytes(kwtest::fixture("dbf/people.dbf"));
  const uint32_t n = 20000;  // several read chunks
  std::string p = dir.write("big.dbf", withRecords(good, n));
  auto t = dbf::Table::open(p);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->recordCount(), n);
  const uint32_t hl = get16(good, 8), rl = get16(good, 10);
  // The table was opened and its header checked before the cut; half the records remain, and
  // uint64_t keeps the length product from wrapping.
  ASSERT_EQ(::truncate(p.c_str(), off_t(hl + uint64_t(rl) * (n / 2))), 0);
  dbf::Step last;
  auto names = column(*t, "NAME", &last);
  EXPECT_EQ(last, dbf::Step::Error);
  // At most the records still in the file can be read, and at least one is, so the error comes
  // part way and not at the start.
  EXPECT_LE(names.size(), n / 2);
  EXPECT_GT(names.size(), 0u);
}

TEST(DbfToday, IsTheLocalDateAsEightDigits) {
  // Builds the expected date with localtime_r and strftime "%Y%m%d", giving eight digits such as
  // 20251231.
  auto local = [] {
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
    return std::string(buf);
  };
  // Taking the local date before and after the call lets the test pass when midnight falls between
  // them.
  std::string before = local();
  std::string d = dbf::today();
  std::string after = local();
  EXPECT_EQ(d.size(), 8u);
  EXPECT_TRUE(d == before || d == after) << d;
}
