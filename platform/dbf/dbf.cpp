#include "dbf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace dbf {

namespace {

constexpr uint32_t kPrefixLength = 32;     // fixed part of the header
constexpr uint32_t kDescriptorLength = 32;
constexpr unsigned char kTerminator = 0x0D;
// Records are read this many bytes at a time (at least one record), so that
// memory stays small whatever the record count says.
constexpr uint32_t kChunkBytes = 64 * 1024;

uint32_t le16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

}  // namespace

bool knownVersion(uint8_t v) {
  switch (v) {
    case 0x03:  // dBASE III and later without memo
    case 0x83:  // dBASE III with memo
    case 0x8B:  // dBASE IV with memo
    case 0xF5:  // FoxPro with memo
    case 0x30:  // Visual FoxPro
    case 0x31:  // Visual FoxPro with autoincrement
    case 0x32:  // Visual FoxPro with varchar/varbinary
      return true;
    default:
      return false;
  }
}

std::unique_ptr<Table> Table::open(const std::string& path, std::string* error) {
  // Non-blocking so that a FIFO named as the table can't hang the open; the
  // flag is dropped again once the file is known to be a regular file.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    fail(error, "cannot open " + path + ": " + std::strerror(errno));
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fail(error, path + " is not a regular file");
    return nullptr;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    ::close(fd);
    fail(error, "cannot open " + path);
    return nullptr;
  }
  // We read in our own chunks; a stdio buffer would only copy twice.
  std::setvbuf(f, nullptr, _IONBF, 0);

  std::unique_ptr<Table> t(new Table());
  t->file_ = f;
  const uint64_t fileSize = uint64_t(st.st_size);

  unsigned char prefix[kPrefixLength];
  if (fileSize < kPrefixLength + 1 || std::fread(prefix, 1, kPrefixLength, f) != kPrefixLength) {
    fail(error, path + " is too short for a dBASE table");
    return nullptr;
  }
  t->version_ = prefix[0];
  if (!knownVersion(t->version_)) {
    fail(error, path + " is not a dBASE table of a known version");
    return nullptr;
  }
  t->recordCount_ = le32(prefix + 4);
  t->headerLength_ = le16(prefix + 8);
  t->recordLength_ = le16(prefix + 10);

  if (t->headerLength_ < kPrefixLength + 1 || t->headerLength_ > fileSize) {
    fail(error, path + ": header length does not fit the file");
    return nullptr;
  }
  if (t->recordLength_ < 1) {
    fail(error, path + ": record length is zero");
    return nullptr;
  }

  // The descriptors lie between the fixed prefix and the header's end; the
  // header length (at most 65535, and within the file) bounds what we read.
  std::vector<unsigned char> desc(t->headerLength_ - kPrefixLength);
  if (std::fread(desc.data(), 1, desc.size(), f) != desc.size()) {
    fail(error, path + ": header cannot be read");
    return nullptr;
  }
  uint32_t offset = 1;  // byte 0 of a record is the deletion flag
  bool terminated = false;
  for (size_t pos = 0; pos < desc.size(); pos += kDescriptorLength) {
    if (desc[pos] == kTerminator) {
      terminated = true;
      break;
    }
    if (desc.size() - pos < kDescriptorLength) break;
    const unsigned char* d = desc.data() + pos;
    Field fld;
    size_t n = 0;
    while (n < 11 && d[n] != 0) ++n;
    fld.name.assign(reinterpret_cast<const char*>(d), n);
    fld.type = char(d[11]);
    // Bytes 12-15 are reserved in dBASE III and hold a displacement in some
    // later writers; the offset follows from the widths alone.
    fld.length = d[16];
    fld.decimals = d[17];
    fld.offset = offset;
    offset += fld.length;
    if (offset > t->recordLength_) {
      fail(error, path + ": field " + fld.name + " does not fit the record length");
      return nullptr;
    }
    t->fields_.push_back(std::move(fld));
  }
  if (!terminated) {
    fail(error, path + ": field descriptors are not terminated within the header");
    return nullptr;
  }
  // 64-bit: a 32-bit count times a 16-bit length cannot wrap here.
  const uint64_t needed = uint64_t(t->headerLength_) + uint64_t(t->recordCount_) * t->recordLength_;
  if (needed > fileSize) {
    fail(error, path + " ends before its last record");
    return nullptr;
  }
  return t;
}

Table::~Table() {
  if (file_) std::fclose(file_);
}

const Field* Table::field(std::string_view name) const {
  for (const Field& f : fields_) {
    if (f.name.size() != name.size()) continue;
    if (std::equal(f.name.begin(), f.name.end(), name.begin(),
                   [](char a, char b) { return upper(a) == upper(b); }))
      return &f;
  }
  return nullptr;
}

Step Table::load(uint32_t index) {
  const uint32_t perChunk = std::max<uint32_t>(1, kChunkBytes / recordLength_);
  const uint32_t n = std::min(perChunk, recordCount_ - index);
  const size_t bytes = size_t(n) * recordLength_;
  if (buf_.size() < bytes) buf_.resize(bytes);
  const off_t at = off_t(uint64_t(headerLength_) + uint64_t(index) * recordLength_);
  if (::fseeko(file_, at, SEEK_SET) != 0 || std::fread(buf_.data(), 1, bytes, file_) != bytes) {
    chunkCount_ = 0;
    return Step::Error;
  }
  chunkFirst_ = index;
  chunkCount_ = n;
  return Step::Ok;
}

Step Table::first() {
  positioned_ = false;
  current_ = 0;
  if (recordCount_ == 0) return Step::End;
  if (load(0) != Step::Ok) return Step::Error;
  positioned_ = true;
  return Step::Ok;
}

Step Table::next() {
  if (!positioned_) return Step::Error;
  if (current_ + 1 >= recordCount_) return Step::End;
  const uint32_t idx = current_ + 1;
  if (idx >= chunkFirst_ + chunkCount_ && load(idx) != Step::Ok) {
    positioned_ = false;
    return Step::Error;
  }
  current_ = idx;
  return Step::Ok;
}

bool Table::deleted() const {
  if (!positioned_) return false;
  return buf_[size_t(current_ - chunkFirst_) * recordLength_] == '*';
}

std::string_view Table::text(const Field& f) const {
  if (!positioned_ || uint64_t(f.offset) + f.length > recordLength_) return {};
  return std::string_view(buf_.data() + size_t(current_ - chunkFirst_) * recordLength_ + f.offset,
                          f.length);
}

char Table::firstChar(const Field& f) const {
  std::string_view s = text(f);
  return s.empty() ? ' ' : s.front();
}

std::string today() {
  std::time_t now = std::time(nullptr);
  std::tm tm {};
  localtime_r(&now, &tm);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", (tm.tm_year + 1900) % 10000, tm.tm_mon + 1,
                tm.tm_mday);
  return buf;
}

}  // namespace dbf
