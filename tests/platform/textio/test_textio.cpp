#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "testsupport.h"
#include "textio.h"

using kwtest::TempDir;

TEST(LineReader, AcceptsCrLfAndLfAndStripsOneCr) {
  struct Case {
    const char* bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},            // final line without an end
      {"a\r\r\nb\n", {"a\r", "b"}},      // only one CR is a line end's
      {"\r\n\r\nx", {"", "", "x"}},      // empty lines survive
      {"", {}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    std::string p = dir.write("in.txt", c.bytes);
    std::FILE* f = std::fopen(p.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    textio::LineReader r(f);
    std::vector<std::string> got;
    std::string line;
    while (r.next(line)) got.push_back(line);
    std::fclose(f);
    EXPECT_EQ(got, c.lines) << "input: " << c.bytes;
    EXPECT_EQ(textio::splitLines(c.bytes), c.lines) << "input: " << c.bytes;
  }
}

// A bounded reader keeps the head of an over-long line, reads past its
// rest, and tells which lines it cut; a CR of a line end never counts.
TEST(LineReader, BoundedKeepsTheHeadOfLongLines) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
    std::vector<bool> cut;
  } cases[] = {
      {"abc\r\nabcd\r\nab", {"abc", "abc", "ab"}, {false, true, false}},
      {"abc\r", {"abc"}, {false}},                     // the line end's CR at the end of the file
      {"ab\rc\n", {"ab\r"}, {true}},                   // a CR inside a line is a character
      {std::string(100000, 'x'), {"xxx"}, {true}},      // no line end at all
      {std::string(10000, 'y') + "\nok\n", {"yyy", "ok"}, {true, false}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    std::string p = dir.write("in.txt", c.bytes);
    std::FILE* f = std::fopen(p.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    textio::LineReader r(f, 3);
    std::vector<std::string> got;
    std::vector<bool> cut;
    std::string line;
    while (r.next(line)) {
      got.push_back(line);
      cut.push_back(r.truncated());
    }
    std::fclose(f);
    EXPECT_EQ(got, c.lines) << "input: " << c.bytes.substr(0, 20);
    EXPECT_EQ(cut, c.cut) << "input: " << c.bytes.substr(0, 20);
  }
}

TEST(LineWriter, BothStylesWriteExactBytes) {
  TempDir dir;
  for (auto style : {textio::LineStyle::EndWithCrLf, textio::LineStyle::BreakBefore}) {
    std::string p = dir.file("out.txt");
    std::FILE* f = std::fopen(p.c_str(), "wb");
    textio::LineWriter w(f, style);
    w.line("first");
    w.linef("%5d;%.4lf", 42, 0.5);
    w.line("");
    EXPECT_TRUE(w.ok());
    std::fclose(f);
    std::string want = style == textio::LineStyle::EndWithCrLf
                           ? "first\r\n   42;0.5000\r\n\r\n"
                           : "\r\nfirst\r\n   42;0.5000\r\n";
    EXPECT_EQ(kwtest::readBytes(p), want);

    textio::LineBuffer b(style);
    b.line("first");
    b.linef("%5d;%.4lf", 42, 0.5);
    b.line("");
    EXPECT_EQ(b.str(), want);
  }
}

// The widget program runs under the user's locale; a comma locale must never
// reach a file or a library text.
TEST(Numbers, SameTextUnderCommaDecimalLocale) {
  auto sample = [] {
    return textio::format("%.4lf|%9.4f|%6.4lf|%8.3f|%hd|%5d|%.7g|%.15g|%e", 0.5, 1234.56789,
                          0.25, -3.14159, static_cast<short>(-7), 12, 0.1234567891,
                          1.0 / 3.0, 12345.678);
  };
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  std::string inC = sample();
  EXPECT_EQ(inC,
            "0.5000|1234.5679|0.2500|  -3.142|-7|   12|0.1234568|0.333333333333333|1.234568e+04");

  const char* comma = std::setlocale(LC_ALL, "de_DE.UTF-8");
  ASSERT_NE(comma, nullptr) << "the set-up must generate the de_DE.UTF-8 locale";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  ASSERT_STREQ(probe, "0,5") << "the comma locale is not in effect";
  EXPECT_EQ(sample(), inC);
  EXPECT_EQ(textio::parseDouble("0.5"), 0.5);
  EXPECT_EQ(textio::leadingDouble(" 2.25;x"), 2.25);
  std::setlocale(LC_ALL, "C");
}

TEST(Numbers, ParsingIsStrictOrLeading) {
  EXPECT_EQ(textio::parseDouble(" 1.5 "), 1.5);
  EXPECT_EQ(textio::parseDouble("+2"), 2.0);
  EXPECT_FALSE(textio::parseDouble("1,5"));
  EXPECT_FALSE(textio::parseDouble(""));
  EXPECT_FALSE(textio::parseDouble("abc"));
  EXPECT_EQ(textio::parseInt("  -12"), -12);
  EXPECT_FALSE(textio::parseInt("12x"));

  size_t used = 99;
  EXPECT_EQ(textio::leadingInt("  37abc", &used), 37);
  EXPECT_EQ(used, 4u);
  EXPECT_EQ(textio::leadingInt("abc", &used), 0);
  EXPECT_EQ(used, 0u);
  EXPECT_DOUBLE_EQ(textio::leadingDouble("-0.25e1 rest", &used), -2.5);
}

TEST(AtomicReplace, ReplacesWholeOrLeavesOldFileIntact) {
  TempDir dir;
  std::string p = dir.write("work.kwf", "old content\r\n");

  ASSERT_TRUE(textio::atomicReplace(p, "new content\r\n"));
  EXPECT_EQ(kwtest::readBytes(p), "new content\r\n");

  // A writer that fails half way: the old file stays, no temporary is left.
  bool ok = textio::atomicReplaceWith(p, [](std::FILE* f) {
    std::fputs("half", f);
    return false;
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(kwtest::readBytes(p), "new content\r\n");
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);

  // A folder that does not exist: a failure with a reason, nothing created.
  std::string err;
  EXPECT_FALSE(textio::atomicReplace(dir.file("nofolder/x.txt"), "x", &err));
  EXPECT_FALSE(err.empty());
}

// What a replacement cut short leaves (the program killed between making
// its temporary file and renaming it) is found by the temporary's name and
// removed; nothing else in the folder, not even a look-alike, is touched:
// a keeper's hidden ".work.kwf.backup" has six letters after the name too.
TEST(AtomicReplace, LeftoversOfACutShortReplacementAreRemoved) {
  TempDir dir;
  const std::string p = dir.write("work.kwf", "old content\r\n");
  textio::detail::TempFile cut;
  ASSERT_TRUE(textio::detail::openTemp(p, cut, nullptr));
  std::fputs("half", cut.f);
  std::fclose(cut.f);
  dir.write(".work.kwf.kinward-tmp-AbC123", "half");
  const std::vector<std::string> kept = {"work.kwf",
                                         ".work.kwf.AbC123",
                                         ".work.kwf.backup",
                                         ".work.kwf.kinward-tmp-AbC12",
                                         ".work.kwf.kinward-tmp-AbC1234",
                                         "work.kwf.kinward-tmp-AbC123",
                                         ".other.kwf.kinward-tmp-AbC123",
                                         ".work.kwf.kinward-tmp-Ab-123",
                                         ".work.kwfx.kinward-tmp-AbC123"};
  for (const auto& name : kept)
    if (name != "work.kwf") dir.write(name, "kept");
  std::filesystem::create_directory(dir.file(".work.kwf.kinward-tmp-Folder"));
  std::filesystem::create_symlink(p, dir.file(".work.kwf.kinward-tmp-Link12"));

  EXPECT_EQ(textio::removeLeftoverTemps(p), 2);
  EXPECT_FALSE(std::filesystem::exists(cut.tempPath));
  EXPECT_FALSE(std::filesystem::exists(dir.file(".work.kwf.kinward-tmp-AbC123")));
  for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
  EXPECT_TRUE(std::filesystem::is_directory(dir.file(".work.kwf.kinward-tmp-Folder")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file(".work.kwf.kinward-tmp-Link12")));
  EXPECT_EQ(kwtest::readBytes(p), "old content\r\n");
  EXPECT_EQ(textio::removeLeftoverTemps(dir.file("missing/work.kwf")), 0);
}

// Of the entries that bear a leftover temporary's name, only a regular file
// is opened, locked and removed. Any other kind is judged without being opened
// (opening a device acts on it, opening a pipe may wait for a writer) and
// left as it is; a link is not followed, and where it leads is untouched.
TEST(AtomicReplace, TheLookForLeftoversOpensNothingButARegularFile) {
  TempDir dir, elsewhere;
  const std::string p = dir.write("work.kwf", "the project");
  const std::string notes = elsewhere.write("notes.txt", "the keeper's notes");
  ASSERT_EQ(::mkfifo(elsewhere.file("pipe").c_str(), 0644), 0);
  const std::string leftover = dir.write(".work.kwf.kinward-tmp-AbC123", "half");
  struct Odd {
    const char* name;
    std::function<bool(const std::string& at)> make;
  };
  int socketFd = -1;
  const Odd odd[] = {
      {".work.kwf.kinward-tmp-Pipe01", [](const std::string& at) { return ::mkfifo(at.c_str(), 0644) == 0; }},
      // A device that does nothing, where this user may make one.
      {".work.kwf.kinward-tmp-Dev001",
       [](const std::string& at) { return ::mknod(at.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0; }},
      {".work.kwf.kinward-tmp-Sock01",
       [&](const std::string& at) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         if (at.size() >= sizeof address.sun_path) return false;
         std::copy(at.begin(), at.end(), address.sun_path);
         socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         return socketFd >= 0 && ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
       }},
      {".work.kwf.kinward-tmp-Link01",
       [&](const std::string& at) { return ::symlink(notes.c_str(), at.c_str()) == 0; }},
      {".work.kwf.kinward-tmp-Link02",
       [&](const std::string& at) { return ::symlink(elsewhere.file("pipe").c_str(), at.c_str()) == 0; }},
      {".work.kwf.kinward-tmp-Dir001", [](const std::string& at) { return ::mkdir(at.c_str(), 0755) == 0; }},
  };
  std::vector<std::pair<std::string, mode_t>> made;
  for (const Odd& o : odd) {
    struct stat st {};
    if (o.make(dir.file(o.name)) && ::lstat(dir.file(o.name).c_str(), &st) == 0)
      made.emplace_back(dir.file(o.name), st.st_mode & S_IFMT);
  }
  ASSERT_GE(made.size(), 5u);

  int removed = -1;
  const std::vector<std::string> opened =
      kwtest::openedIn({dir.path(), elsewhere.path()}, [&] { removed = textio::removeLeftoverTemps(p); });
  EXPECT_EQ(opened, std::vector<std::string>{leftover});
  EXPECT_EQ(removed, 1);
  EXPECT_FALSE(std::filesystem::exists(leftover));
  for (const auto& [path, kind] : made) {
    struct stat st {};
    EXPECT_TRUE(::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind) << path;
  }
  EXPECT_EQ(kwtest::readBytes(notes), "the keeper's notes");
  EXPECT_EQ(kwtest::readBytes(p), "the project");
  if (socketFd >= 0) ::close(socketFd);
}

TEST(Paths, HelpersAndProjectNames) {
  EXPECT_EQ(textio::joinPath("/a/b/", "/c.txt"), "/a/b/c.txt");
  EXPECT_EQ(textio::baseName("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(textio::dirName("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(textio::dirName("c.txt"), "");
  EXPECT_EQ(textio::withExtension("x.y/okapi.ped", ".txt"), "x.y/okapi.txt");
  EXPECT_EQ(textio::withExtension("x.y/okapi", ".txt"), "x.y/okapi.txt");
  EXPECT_FALSE(textio::programFolder().empty());

  struct {
    std::string name;
    bool ok;
  } names[] = {{"okapi", true},          {"my project 2", true}, {"a..b", true},
               {"", false},              {".", false},           {"..", false},
               {"a/b", false},           {"tab\there", false},   {std::string(75, 'x'), true},
               {std::string(76, 'x'), false}};
  for (const auto& n : names) EXPECT_EQ(textio::isValidProjectName(n.name), n.ok) << n.name;
}

TEST(Paths, FindsStudbookProgramFilesWithoutRegardToCase) {
  TempDir dir;
  dir.write("EXCHANGE.DBF", "x");
  auto found = textio::findNoCase(dir.path(), "exchange.dbf");
  ASSERT_TRUE(found);
  EXPECT_EQ(textio::baseName(*found), "EXCHANGE.DBF");
  EXPECT_FALSE(textio::findNoCase(dir.path(), "exch30d.txt"));
}
