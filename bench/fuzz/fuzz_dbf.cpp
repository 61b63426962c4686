// A dBASE table from the fuzzer's bytes: open, walk every record and read
// every field of each.
#include "dbf.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kwfuzz::writeFile("table.dbf", data, size);
  std::string error;
  auto t = dbf::Table::open(path, &error);
  if (!t) return 0;
  size_t sum = 0;
  for (dbf::Step s = t->first(); s == dbf::Step::Ok; s = t->next()) {
    sum += t->deleted();
    for (const dbf::Field& f : t->fields()) {
      for (char c : t->text(f)) sum += static_cast<unsigned char>(c);
      sum += static_cast<unsigned char>(t->firstChar(f));
    }
    if (t->recordNumber() > 100000) break;
  }
  for (const dbf::Field& f : t->fields()) sum += t->field(f.name) != nullptr;
  volatile size_t sink = sum;
  (void)sink;
  return 0;
}
