// The project file's two writers and the matching readers.
#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include "shell/ProjectFileStream.h"

using kw::ProjectFileError;
using kw::ProjectFileReader;
using kw::ProjectFileWriter;

namespace {
kw::Date date(int y, unsigned m, unsigned d) {
  return kw::Date{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
}
}  // namespace

TEST(ProjectFileWriter, PlainLinesAndNumbers) {
  ProjectFileWriter w;
  w.line("COMMENTS: ");
  w.number(12);
  w.number(-3);
  w.number(0);
  w.number(12.5f);
  w.number(-0.25f);
  w.number(0.1f);                // a single keeps 7 significant digits
  w.number(0.0123456789);        // a double keeps them all
  w.number(-2147483630LL);
  w.line("a\r\nb");              // a line break would shift every later line: escaped
  w.number(std::numeric_limits<float>::quiet_NaN());   // unreadable values keep the file readable
  w.number(-std::numeric_limits<double>::infinity());
  EXPECT_EQ(w.text(),
            "COMMENTS: \r\n 12 \r\n-3 \r\n 0 \r\n 12.5 \r\n-0.25 \r\n 0.1 \r\n 0.0123456789 \r\n"
            "-2147483630 \r\na\x1aM\x1aJb\r\n 0 \r\n 0 \r\n");
}

TEST(ProjectFileWriter, ItemLines) {
  ProjectFileWriter w;
  w.item(true);
  w.item(false);
  w.item(date(2000, 5, 24));
  w.items({"popindex name parent-index", 2, "North, A", 1});
  w.items({"Flags", "XD", ""});
  w.items({"say \"hi\"", 2.5, 0.5f, -7, std::size_t{3}, std::int16_t{-2}});
  EXPECT_EQ(w.text(),
            "#TRUE#\r\n#FALSE#\r\n#2000-05-24#\r\n"
            "\"popindex name parent-index\",2,\"North, A\",1\r\n"
            "\"Flags\",\"XD\",\"\"\r\n"
            "\"say 'hi'\",2.5,0.5,-7,3,-2\r\n");
}

// Numbers are written and read with '.' whatever locale the process runs in.
TEST(ProjectFileWriter, NumbersIgnoreTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no comma locale installed";
  ProjectFileWriter w;
  w.number(12.5f);
  w.items({2.5});
  ProjectFileReader r(w.text());
  float a = r.ReadSingle();
  double b = r.readNumberField();
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(w.text(), " 12.5 \r\n2.5\r\n");
  EXPECT_FLOAT_EQ(a, 12.5f);
  EXPECT_DOUBLE_EQ(b, 2.5);
}

TEST(ProjectFileReader, FieldsAndLinesShareOnePosition) {
  ProjectFileReader r(
      "\"popindex name parent-index\",2,\"North, A\",1\r\n"
      "#TRUE#\r\n"
      " 12 \r\n"
      "DEMOG:\r\n"
      "\"a\",rest of the line\r\n"
      "#2024-03-15#\n"          // LF alone ends a line too
      "last");
  EXPECT_EQ(r.readTextField(), "popindex name parent-index");
  EXPECT_EQ(r.readInt32Field(), 2);
  EXPECT_EQ(r.readTextField(), "North, A");
  EXPECT_EQ(r.readInt32Field(), 1);
  EXPECT_EQ(r.lineNumber(), 2);
  EXPECT_TRUE(r.atLineStart());
  EXPECT_TRUE(r.readBoolField());
  EXPECT_EQ(r.readInt16Field(), 12);
  EXPECT_EQ(r.readTextField(), "DEMOG:");
  EXPECT_EQ(r.readTextField(), "a");
  EXPECT_EQ(r.readLine(), "rest of the line");   // a whole-line read after a field
  EXPECT_EQ(r.readDateField(), date(2024, 3, 15));
  EXPECT_EQ(r.lineNumber(), 7);
  EXPECT_EQ(r.readLine(), "last");                // a final line without an end
  EXPECT_TRUE(r.atEnd());
  EXPECT_THROW(r.readLine(), ProjectFileError);
  EXPECT_THROW(r.readTextField(), ProjectFileError);
}

TEST(ProjectFileReader, FieldEdgeCases) {
  struct Case {
    const char* bytes;
    std::vector<std::string> fields;
  } cases[] = {
      {"  a  ,  b  \r\n", {"a", "b"}},            // blanks around unquoted fields
      {"\"\",x\r\n", {"", "x"}},                    // an empty quoted text
      {",x\r\n", {"", "x"}},                        // an empty field before a comma
      {"\r\nx\r\n", {"", "x"}},                     // an empty line is an empty field
      {"\"q\" junk,y\r\n", {"q", "y"}},             // after the quote, up to the delimiter, is dropped
      {"a\x1a" "b\r\n", {"a"}},                     // Ctrl-Z ends the file
      {"a\x1a", {"a"}},                             // also as the file's last byte
      {"\"a\x1aJb\",x\r\n", {"a\nb", "x"}},        // unless a control key's letter follows
      {"\"a\x1a`b\"\r\n", {"a"}},                  // and only such a letter
  };
  for (const auto& c : cases) {
    ProjectFileReader r(c.bytes);
    std::vector<std::string> got;
    while (!r.atEnd()) got.push_back(r.readTextField());
    EXPECT_EQ(got, c.fields) << c.bytes;
  }
}

TEST(ProjectFileReader, ConversionsAndTheirFailures) {
  struct Case {
    const char* field;
    bool ok;
    int value;
  } int16Cases[] = {
      {" 7 ", true, 7}, {"2.5", true, 2}, {"3.5", true, 4}, {"-2.5", true, -2},   // halves to even
      {"32767", true, 32767}, {"32768", false, 0}, {"-32769", false, 0},
      {"abc", false, 0}, {"", false, 0}, {"1e400", false, 0}, {"nan", false, 0},
  };
  for (const auto& c : int16Cases) {
    ProjectFileReader r(std::string(c.field) + "\r\n");
    if (c.ok) EXPECT_EQ(r.readInt16Field(), c.value) << c.field;
    else EXPECT_THROW(r.readInt16Field(), ProjectFileError) << c.field;
  }
  for (const char* bad : {"#TRUE", "TRUE", "\"#TRUE#\"", "1", ""}) {
    ProjectFileReader r(std::string(bad) + "\r\n");
    EXPECT_THROW(r.readBoolField(), ProjectFileError) << bad;
  }
  for (const char* bad : {"#2024-02-30#", "#2024-3-15#", "2024-03-15", "#2024-13-01#", "#abcd-03-15#"}) {
    ProjectFileReader r(std::string(bad) + "\r\n");
    EXPECT_THROW(r.readDateField(), ProjectFileError) << bad;
  }
  ProjectFileReader counts(" 5 \r\n 101 \r\n");
  EXPECT_EQ(counts.readCountField(0, 100), 5);
  EXPECT_THROW(counts.readCountField(0, 100), ProjectFileError);
}

TEST(ProjectFileReader, ErrorsCarryTheirLine) {
  ProjectFileReader r("a\r\nb\r\nnot a number\r\n");
  r.readLine();
  r.readLine();
  try {
    r.ReadSingle();
    FAIL();
  } catch (const ProjectFileError& e) {
    EXPECT_EQ(e.line(), 3);
  }
}

TEST(ProjectFileReader, ReadSinglesAddsOneTrailingZero) {
  struct Case {
    const char* line;
    int n;
    bool ok;
    std::vector<float> values;
  } cases[] = {
      {"1 0.5 2 ", 3, true, {1, 0.5f, 2, 0}},
      {"  1   0.5 2", 2, true, {1, 0.5f, 0}},      // runs of blanks count once; extra parts ignored
      {"", 0, true, {0}},
      {"1 0.5", 3, false, {}},                      // fewer values than asked for
      {"1 x 2", 3, false, {}},
      {"1", -1, false, {}},
  };
  for (const auto& c : cases) {
    ProjectFileReader r(std::string(c.line) + "\r\nnext\r\n");
    if (c.ok) {
      EXPECT_EQ(r.ReadSingles(c.n), c.values) << c.line;
      EXPECT_EQ(r.readLine(), "next");
    } else {
      EXPECT_THROW(r.ReadSingles(c.n), ProjectFileError) << c.line;
    }
  }
}

TEST(ProjectFileReader, WholeLineNumbers) {
  ProjectFileReader r(" 61.5 \r\n 0.0123456789 \r\n-2147483630 \r\n 2147483648 \r\n");
  EXPECT_FLOAT_EQ(r.ReadSingle(), 61.5f);
  EXPECT_DOUBLE_EQ(r.readDoubleLine(), 0.0123456789);
  EXPECT_EQ(r.readInt32Line(), -2147483630);
  EXPECT_THROW(r.readInt32Line(), ProjectFileError);
}

// Every byte a text can hold is written so that the reader gives it back,
// in plain lines and in item lines alike; the line after it stays in place.
TEST(ProjectFileStream, EveryControlByteInATextReadsBack) {
  for (int b = 0; b < 0x20; ++b) {
    const char c = static_cast<char>(b);
    const std::string text = std::string(1, c) + "a" + c + c + "b" + c;
    SCOPED_TRACE(b);
    ProjectFileWriter w;
    w.line(text);
    w.items({text, 1, text});
    w.line("after");
    ProjectFileReader r(w.text());
    EXPECT_EQ(r.readLine(), text);
    EXPECT_EQ(r.readTextField(), text);
    EXPECT_EQ(r.readInt32Field(), 1);
    EXPECT_EQ(r.readTextField(), text);
    EXPECT_EQ(r.lineNumber(), 3);
    EXPECT_EQ(r.readLine(), "after");
    EXPECT_TRUE(r.atEnd());
  }
}

// The parts the reader could not read are written back as they stood.
TEST(ProjectFileStream, RawBytesFromAPlaceToTheEndGoBackUnchanged) {
  const std::string bytes = "first\r\n#MAYBE#\r\n\"a\x1aZb\"\r\ntail";
  ProjectFileReader r(bytes + "\x1a junk after the end");
  r.readLine();
  const std::size_t from = r.offset();
  EXPECT_THROW(r.readBoolField(), ProjectFileError);
  EXPECT_EQ(r.rawBytes(from), bytes.substr(7));
  ProjectFileWriter w;
  w.line("first");
  w.raw(r.rawBytes(from));
  EXPECT_EQ(w.text(), bytes);
}
