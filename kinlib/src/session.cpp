#include "session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "textio.h"

namespace kinlib {

static_assert(std::endian::native == std::endian::little,
              "the record and matrix files are read straight into memory");

long offspringCounter = 0;
int32_t fixedRandomSeed = -1;

std::string memoryError(int code) {
  return textio::format("\n\n\nError # %hd in memory allocation", static_cast<short>(code));
}

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// A value that follows an option letter starts two characters after it (the
// one in between is the '=' of "L=3"). False, leaving the setting as it was,
// when no number is there or it does not fit the setting's type.
template <class T>
bool readOptionValue(std::string_view s, size_t letter, T& out) {
  size_t start = letter + 2;
  if (start >= s.size()) return false;
  std::string_view rest = s.substr(start);
  size_t i = 0;
  while (i < rest.size() && isSpace(rest[i])) ++i;
  size_t used = 0;
  long long v = textio::leadingInt(rest.substr(i), &used);
  if (used == 0) return false;
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
  out = static_cast<T>(v);
  return true;
}

// A cursor over a text file read the way a formatted scan reads it.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : s_(text) {}
  // Skips white space and reads the number there; false when none is there.
  bool number(double& v) {
    while (p_ < s_.size() && isSpace(s_[p_])) ++p_;
    size_t used = 0;
    v = textio::leadingDouble(s_.substr(p_), &used);
    if (used == 0 || !std::isfinite(v)) return false;
    p_ += used;
    return true;
  }
  bool integer(long long& v) {
    while (p_ < s_.size() && isSpace(s_[p_])) ++p_;
    size_t used = 0;
    v = textio::leadingInt(s_.substr(p_), &used);
    if (used == 0) return false;
    p_ += used;
    return true;
  }
  // Reads up to and including the next line feed, n times (or to the end).
  void skipLines(int n) {
    for (int k = 0; k < n; ++k) {
      size_t e = s_.find('\n', p_);
      p_ = (e == std::string_view::npos) ? s_.size() : e + 1;
    }
  }

 private:
  std::string_view s_;
  size_t p_ = 0;
};

// Closes a stdio file when the reader returns.
struct FileCloser {
  void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool readExact(std::FILE* f, void* buf, size_t n) { return std::fread(buf, 1, n, f) == n; }

constexpr size_t kRecordSize = 216;

int16_t i16At(const unsigned char* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
double f64At(const unsigned char* p) {
  double v;
  std::memcpy(&v, p, 8);
  return v;
}
// A text field: up to its terminator, never past the field's width.
void textAt(const unsigned char* p, size_t width, char* out, size_t outSize) {
  size_t n = strnlen(reinterpret_cast<const char*>(p), width);
  if (n > outSize - 1) n = outSize - 1;
  std::memcpy(out, p, n);
  out[n] = '\0';
}

// The ranges the analysis's own values keep: kinships lie within -1 .. 1
// (below 0 only through a baseline file's negative kinships), so F lies
// within -1 .. 1 and 2MK and 2KV within -2 .. 2; genome uniqueness and loss
// probability are probabilities. Anything else (NaN and infinities
// included) cannot come from the analysis.
bool possibleValues(const Animal& a, double guDescStored) {
  auto within = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
  const double slack = 1e-9;
  return within(a.F, -1 - slack, 1 + slack) && within(a.rel, -2 - slack, 2 + slack) &&
         within(a.val, -2 - slack, 2 + slack) && within(guDescStored, -1 - slack, 1 + slack) &&
         within(a.guAll, -slack, 1 + slack) && within(a.prLoss, -slack, 1 + slack);
}

}  // namespace

Settings parseOptions(std::string_view s, std::string* error) {
  Settings o;
  for (size_t i = 0; i < s.size(); ++i) {
    switch (toUpper(s[i])) {
      case 'F': o.countAll = true; break;
      case 'U': o.weighted = false; break;
      case 'X': o.headroom = 250; break;
      case 'R': o.baseline = 2; break;
      case 'K': o.baseline = 1; break;
      case 'D': o.dFlag = true; break;
      case 'I': readOptionValue(s, i, o.iterations); break;
      case 'L':
        // Every mating adds this many animals: a count the caller did not
        // mean (the default of 1 in place of a mistyped one) would change the
        // session's figures without a word, so an unreadable one is refused.
        if (!readOptionValue(s, i, o.offspring) && error) *error = kBadOffspringOption;
        break;
      default: break;
    }
  }
  return o;
}

std::string idKey(std::string_view id) {
  std::string k;
  k.reserve(id.size());
  for (char c : id)
    if (c != ' ') k.push_back(toUpper(c));
  return k;
}

namespace {

// The matrix block of the last session closed: a session opened after it
// reads its matrix into that block, whose pages are in, instead of having
// new pages faulted in (which costs more than reading the file). Never
// destroyed: the exports' session may be closed after this file's statics
// are gone.
kincalc::KinshipMatrix& spareBlock() {
  static kincalc::KinshipMatrix* block = new kincalc::KinshipMatrix;
  return *block;
}

}  // namespace

Session::~Session() {
  close();
  if (matrixBlock_.allocated() && matrixBlock_.capacity() >= spareBlock().capacity()) {
    spareBlock().swap(matrixBlock_);
    matrixBlock_.release();
  }
}

int Session::close() {
  int rc = 0;
  if (cul_) {
    rc = std::fclose(cul_);
    cul_ = nullptr;
  }
  return rc;
}

std::string Session::open(const std::string& base, const std::string& options) {
  base_ = base;
  std::string optionError;
  opt_ = parseOptions(options, &optionError);
  if (!optionError.empty()) return optionError;

  std::string err = readVx(base);
  if (!err.empty()) return err;
  err = readSummary(base + ".gen");
  if (!err.empty()) return err;

  capacity_ = std::min(tableCount_ + opt_.headroom, kMaxTableCapacity);
  try {
    table_.assign(static_cast<size_t>(capacity_) + 2, Animal{});
  } catch (const std::bad_alloc&) {
    return memoryError(1);
  }
  try {
    livingList_.reserve(static_cast<size_t>(tableCount_));
  } catch (const std::bad_alloc&) {
    return memoryError(2);
  }

  err = readAnimals(base + ".din");
  if (!err.empty()) return err;
  err = readMatrix(base + ".bin");
  if (!err.empty()) return err;

  W_ = 0;
  for (int i = 1; i <= tableCount_; ++i) {
    const Animal& a = table_[static_cast<size_t>(i)];
    if (!a.living) continue;
    if (a.state == 'A' || (opt_.countAll && (a.state == 'F' || a.state == 'U'))) {
      if (!opt_.weighted)
        W_ += vxOf(i);
      else if (a.known > 0.0001)
        W_ += vxOf(i) * a.known;
    }
  }

  err = openCullingFile(base + ".cul");
  if (!err.empty()) return err;
  return textio::format("Results: %hd animals processed.", static_cast<short>(matrixCount_));
}

std::string Session::moveTo(const std::string& base) {
  std::FILE* old = cul_;
  cul_ = nullptr;
  if (std::string err = openCullingFile(base + ".cul"); !err.empty()) {
    cul_ = old;
    return err;
  }
  if (old) std::fclose(old);
  base_ = base;
  return "Results: " + base;
}

std::string Session::readVx(const std::string& base) {
  for (int a = 0; a < kVxAges; ++a) {
    vxFemale_[a] = a < 100 ? 1.0 : 0.0;
    vxMale_[a] = a < 100 ? 1.0 : 0.0;
  }
  vxFlag_ = false;
  // Only ages 0 to 98 are ever read; age 99 ends every table at 0.
  auto readOne = [](const std::string& path, double* table) {
    auto text = textio::readFile(path);
    if (!text) return false;
    Scanner sc(*text);
    int k = 0;
    for (; k < 100; ++k) {
      long long age;
      double v;
      if (!sc.integer(age) || !sc.number(v)) break;
      table[k] = v;
    }
    for (; k < 99; ++k) table[k] = 0.0;
    table[99] = 0.0;
    return true;
  };
  if (readOne(base + ".fvx", vxFemale_)) vxFlag_ = readOne(base + ".mvx", vxMale_);
  return {};
}

std::string Session::readSummary(const std::string& path) {
  const std::string bad = "Error: Cannot read from genetic summary file.";
  auto text = textio::readFile(path);
  if (!text) return bad;
  Scanner sc(*text);
  long long count = 0, knownCount = 0;
  if (!sc.integer(count) || count < 1) return bad;
  if (count > kMaxTableCapacity)
    return textio::format("Error: Cannot read from genetic summary file: it counts %lld animals, more than %d.", count,
                          kMaxTableCapacity);
  tableCount_ = static_cast<int>(count);
  sc.skipLines(1);
  if (!sc.number(meanKnown_)) return bad;
  sc.skipLines(5);
  if (!sc.number(N_)) return bad;
  sc.skipLines(1);
  if (!sc.number(GD_)) return bad;
  sc.skipLines(1);
  if (!sc.number(FGE_)) return bad;
  sc.skipLines(2);
  if (!sc.number(GV_)) return bad;
  sc.skipLines(1);
  if (!sc.number(meanF_)) return bad;
  sc.skipLines(7);
  if (!sc.integer(knownCount) || knownCount < 0 || knownCount > 65535) return bad;
  knownCount_ = static_cast<uint16_t>(knownCount);
  return {};
}

std::string Session::readAnimals(const std::string& path) {
  const std::string bad = "Error: Cannot read from datafile.";
  const std::string damaged = "Error: Datafile is damaged.";
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return bad;
  unsigned char head[2];
  if (!readExact(f.get(), head, 2)) return bad;
  int16_t count = i16At(head);
  if (count != tableCount_) return "Error: Counts of animals do not match.";

  unsigned char rec[kRecordSize];
  for (int i = 1; i <= tableCount_; ++i) {
    if (!readExact(f.get(), rec, kRecordSize)) return bad;
    Animal& a = table_[static_cast<size_t>(i)];
    textAt(rec + 0, 8, a.id, sizeof a.id);
    textAt(rec + 24, 10, a.location, sizeof a.location);
    a.sex = static_cast<char>(rec[122]);
    a.state = static_cast<char>(rec[123]);
    a.living = rec[124];
    a.age = i16At(rec + 126);
    a.dam = i16At(rec + 128);
    a.sire = i16At(rec + 130);
    // Parents are record positions in this file; 0 stands for WILD and UNK.
    if (a.dam < 0 || a.dam > tableCount_ || a.sire < 0 || a.sire > tableCount_ || a.dam == i ||
        a.sire == i)
      return damaged;
    a.mrow = 0;
    a.known = f64At(rec + 144);
    // A proportion: the pairings divide and scale by it, and a value far
    // outside 0..1 would carry a matrix cell beyond its 32 bits.
    if (!(a.known >= 0.0 && a.known <= 1.0)) return damaged;
    a.F = f64At(rec + 168);
    a.rel = f64At(rec + 176);
    a.val = f64At(rec + 184);
    a.guDesc = a.state == 'A' ? f64At(rec + 192) : 0.0;
    a.guAll = f64At(rec + 200);
    a.prLoss = f64At(rec + 208);
    if (!possibleValues(a, f64At(rec + 192))) return damaged;
    if (a.living) livingList_.push_back(static_cast<int16_t>(i));
  }

  // A pedigree in which an animal is its own ancestor cannot come from the
  // analysis; refuse it here so that no later walk up the ancestry can loop.
  {
    std::vector<uint8_t> colour(static_cast<size_t>(tableCount_) + 1, 0);  // 0 new, 1 open, 2 done
    std::vector<std::pair<int, int>> stack;
    for (int start = 1; start <= tableCount_; ++start) {
      if (colour[static_cast<size_t>(start)]) continue;
      stack.push_back({start, 0});
      colour[static_cast<size_t>(start)] = 1;
      while (!stack.empty()) {
        auto& [row, next] = stack.back();
        if (next < 2) {
          const Animal& a = table_[static_cast<size_t>(row)];
          int parent = next == 0 ? a.sire : a.dam;
          ++next;
          if (parent == 0) continue;
          uint8_t c = colour[static_cast<size_t>(parent)];
          if (c == 1) return damaged;
          if (c == 0) {
            colour[static_cast<size_t>(parent)] = 1;
            stack.push_back({parent, 0});
          }
        } else {
          colour[static_cast<size_t>(row)] = 2;
          stack.pop_back();
        }
      }
    }
  }

  Animal& wild = table_[0];
  std::strcpy(wild.id, "  WILD");
  wild.known = 1.0;
  wild.state = 'f';
  wild.mrow = 0;
  Animal& unk = table_[static_cast<size_t>(unkRow())];
  std::strcpy(unk.id, "   UNK");
  unk.known = 0.0;
  unk.state = 'u';
  unk.mrow = 0;

  index_.reserve(static_cast<size_t>(capacity_));
  for (int i = 1; i <= tableCount_; ++i) indexId(i);
  return {};
}

void Session::indexId(int row) {
  index_.try_emplace(idKey(table_[static_cast<size_t>(row)].id), static_cast<int16_t>(row));
}

namespace {

// Reads into the buffers of iov until they are full or the file ends;
// answers the bytes read. A read error ends the reading as the file's end
// does.
size_t readInto(int fd, iovec* iov, int count) {
  size_t total = 0;
  while (count > 0) {
    const ssize_t n = ::readv(fd, iov, std::min(count, IOV_MAX));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<size_t>(n);
    for (size_t left = static_cast<size_t>(n); left > 0 && count > 0;) {
      if (left < iov->iov_len) {
        iov->iov_base = static_cast<char*>(iov->iov_base) + left;
        iov->iov_len -= left;
        left = 0;
      } else {
        left -= iov->iov_len;
        ++iov;
        --count;
      }
    }
    while (count > 0 && iov->iov_len == 0) {
      ++iov;
      --count;
    }
  }
  return total;
}

}  // namespace

std::string Session::readMatrix(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "Error: Cannot open kinfile.";
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  unsigned char head[2];
  iovec headIov{head, 2};
  if (readInto(fd, &headIov, 1) != 2) return "Error: Kinship matrix file is damaged.";
  int m = i16At(head);
  // Every matrix row belongs to one table animal.
  if (m < 0 || m > tableCount_ || m > kMaxMatrixCapacity) return "Error: Kinship matrix file is damaged.";
  matrixCount_ = m;
  matrixCapacity_ = std::min(m + opt_.headroom, kMaxMatrixCapacity);

  try {
    scratchT_.assign(static_cast<size_t>(capacity_) + 2, 0.0);
    if (vxFlag_) scratchU_.assign(static_cast<size_t>(capacity_) + 2, 0.0);
  } catch (const std::bad_alloc&) {
    return memoryError(18);
  }
  try {
    marks_.assign(static_cast<size_t>(capacity_) + 2, 0);
  } catch (const std::bad_alloc&) {
    return memoryError(50);
  }

  const bool reused = spareBlock().allocated() && spareBlock().capacity() >= matrixCapacity_;
  if (reused) {
    matrixBlock_.swap(spareBlock());
  } else {
    // When memory is short the matrix gives up rows of headroom, 50 at a
    // time, and fails only when the file's own rows no longer fit.
    while (!matrixBlock_.allocate(matrixCapacity_)) {
      matrixCapacity_ -= 50;
      if (matrixCapacity_ < m) return "Error: Not enough memory to read in matrix.";
    }
    // The block's pages are faulted in on a thread of their own, ahead of
    // the rows read into them: one page at a time, on first touch, they
    // would cost more than the reading.
    matrixBlock_.populateAhead();
  }
  matrix_ = matrixBlock_.row(0);
  // A reused block holds an earlier session's cells: column 0 is cleared
  // here, the rest of each file row is read over and the rows after them
  // are cleared below.
  if (reused)
    for (int r = 0; r <= m; ++r) matrixBlock_.row(r)[0] = 0;

  // The file's rows are read straight into their places, a batch of rows a
  // read: each row's animal number into heads, its cells into the row after
  // its column 0.
  constexpr int kBatch = 512;
  int16_t heads[kBatch];
  iovec iov[2 * kBatch];
  int i = 1;
  bool more = true;
  while (more && i <= m) {
    const int n = std::min(kBatch, m - i + 1);
    for (int j = 0; j < n; ++j) {
      iov[2 * j] = {&heads[j], 2};
      iov[2 * j + 1] = {matrixBlock_.row(i + j) + 1, static_cast<size_t>(i + j) * 4};
    }
    size_t got = readInto(fd, iov, 2 * n);
    for (int j = 0; j < n; ++j, ++i) {
      if (got < 2) {
        more = false;
        break;
      }
      got -= 2;
      int t = heads[j];
      if (t < 1 || t > tableCount_) return "Error: Kinship matrix file is damaged.";
      // A row cut short is no row: its animal stays outside the matrix.
      const size_t bytes = static_cast<size_t>(i) * 4;
      if (got < bytes) {
        more = false;
        break;
      }
      got -= bytes;
      table_[static_cast<size_t>(t)].mrow = static_cast<int16_t>(i);
    }
  }
  // The rest (a row cut short included) reads 0.
  if (i <= matrixCapacity_) matrixBlock_.clearRows(i, matrixCapacity_);
  return {};
}

std::string Session::openCullingFile(const std::string& path) {
  const std::string refused = "Error: Cannot open culling file.";
  // A culling file left read-only gets its write permission back, but only
  // when it is a plain file of its own, never through a link.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      (st.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR))
    chmod(path.c_str(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR);
  // The file is appended to for the whole session: a link at its name (a
  // project folder unpacked from someone else's archive may hold one) would
  // have every removal written into the file it points to, and a pipe would
  // hold the session up.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return refused;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    ::close(fd);
    return refused;
  }
  ::fcntl(fd, F_SETFL, O_APPEND);
  cul_ = ::fdopen(fd, "ab");
  if (!cul_) {
    ::close(fd);
    return refused;
  }
  return {};
}

int Session::lookup(std::string_view id) const {
  if (id.size() > kMaxIdLength) return -1;
  std::string k = idKey(id);
  if (k == "WILD") return 0;
  if (k == "UNK") return unkRow();
  auto it = index_.find(k);
  return it == index_.end() ? -1 : it->second;
}

int Session::lookupAnimal(std::string_view id) const {
  int r = lookup(id);
  return isTableAnimal(r) ? r : -1;
}

double Session::vxOf(int row) const {
  if (!vxFlag_) return 1.0;
  const Animal& a = table_[static_cast<size_t>(row)];
  if (a.age < 0) return vxFemale_[0];
  if (a.age >= kVxAges) return 0.0;
  char s = toUpper(a.sex);
  if (s == 'M') return vxMale_[a.age];
  if (s == 'F' || s == 'U') return vxFemale_[a.age];
  return 0.0;
}

}  // namespace kinlib
