// A read-only dBASE table reader: the header and field descriptors, then the
// records streamed in record-number order, each field as the raw bytes the
// table stores. No index, memo or code-page handling: callers that need a
// memo field see its stored block reference and nothing more.
//
// The header comes from outside and is not trusted: header length, record
// length, field layout and record count are checked against each other and
// against the file's size before the first record is read, and no buffer is
// sized from the record count.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dbf {

struct Field {
  std::string name;     // as stored, up to the first NUL (at most 11 bytes)
  char type = 'C';      // 'C', 'D', 'L', 'N', 'M', ... as stored
  uint32_t offset = 0;  // from the start of the record (0 is the deletion flag)
  uint32_t length = 0;  // bytes in the record
  uint8_t decimals = 0;
};

// Outcome of moving to a record.
enum class Step { Ok, End, Error };

class Table {
 public:
  // Opens the table read-only. Returns null when the file can't be opened,
  // is not a regular file, or its header does not describe a table that
  // fits the file; *error then says why.
  static std::unique_ptr<Table> open(const std::string& path, std::string* error = nullptr);

  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  uint8_t version() const { return version_; }
  uint32_t recordCount() const { return recordCount_; }
  uint32_t headerLength() const { return headerLength_; }
  uint32_t recordLength() const { return recordLength_; }
  const std::vector<Field>& fields() const { return fields_; }

  // The first field whose name matches without regard to ASCII case; null
  // when the table has none.
  const Field* field(std::string_view name) const;

  // Record walk in physical order, deleted records included. first() answers
  // End for an empty table; next() answers End after the last record and
  // Error when the file no longer holds the record the header promised.
  Step first();
  Step next();

  // 1-based number of the current record (0 before first()).
  uint32_t recordNumber() const { return current_ + (positioned_ ? 1 : 0); }
  bool deleted() const;
  // The field's stored bytes in the current record, exactly as wide as the
  // field, never trimmed. Valid until the next move.
  std::string_view text(const Field& f) const;
  // The field's first stored byte; a blank for a field of no width.
  char firstChar(const Field& f) const;

 private:
  Table() = default;
  Step load(uint32_t index);

  std::FILE* file_ = nullptr;
  uint8_t version_ = 0;
  uint32_t recordCount_ = 0;
  uint32_t headerLength_ = 0;
  uint32_t recordLength_ = 0;
  std::vector<Field> fields_;

  // Records are read in chunks; chunkFirst_ is the index of the first record
  // held in buf_, chunkCount_ how many it holds.
  std::vector<char> buf_;
  uint32_t chunkFirst_ = 0;
  uint32_t chunkCount_ = 0;
  uint32_t current_ = 0;
  bool positioned_ = false;
};

// Today's local date as eight digits CCYYMMDD.
std::string today();

// True for the version bytes of the layouts this reader understands: dBASE III
// and the later dBASE, FoxPro and Visual FoxPro tables that keep its header
// and 32-byte field descriptors.
bool knownVersion(uint8_t version);

}  // namespace dbf
