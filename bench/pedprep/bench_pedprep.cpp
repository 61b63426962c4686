// Converts a generated 32000-record studbook table (the layout of a real
// export: twelve fields, a 100-character comment) a number of times and
// prints the fastest and the median time of a whole conversion, including the
// replacement of the pedigree file and its flush to disk.
//
//   bench_pedprep [records] [runs]
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pedprep.h"

namespace {

struct FieldDef {
  const char* name;
  char type;
  uint8_t width;
};
const FieldDef kFields[] = {{"STUD_ID", 'C', 6}, {"SIRE_ID", 'C', 6},   {"DAM_ID", 'C', 6},
                            {"SEX", 'C', 1},     {"AGE", 'N', 3},       {"BDATE", 'D', 8},
                            {"DATEOUT", 'D', 8}, {"DEAD", 'L', 1},      {"SELECTED", 'L', 1},
                            {"LOCATION", 'C', 9}, {"LOCAL_ID", 'C', 6}, {"COMMENT", 'C', 100}};

// Appends the low `bytes` bytes of v, least significant first; for example, 417 with 2 bytes gives
// 0xA1 then 0x01.
void le(std::string& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b += char((v >> (8 * i)) & 0xFF);
}

// Cuts v to width, then pads it with blanks on the side away from the text; for example, "1000" at
// width 6 right-aligned gives "  1000".
std::string field(const std::string& v, size_t width, bool right) {
  std::string s = v.substr(0, width);
  std::string pad(width - s.size(), ' ');
  return right ? pad + s : s + pad;
}

std::string makeTable(uint32_t n) {
  // Starts at 1 for the byte that leads each record; with these widths the total is 1 + 155 = 156.
  uint32_t recLen = 1;
  for (const auto& f : kFields) recLen += f.width;
  const uint32_t nFields = sizeof kFields / sizeof kFields[0];
  std::string b;
  b += char(0x03);
  b += char(125), b += char(12), b += char(31);
  le(b, n, 4);
  // Header length: 32 bytes, then 32 per field descriptor, then one terminator byte; for 12
  // fields, 32 + 384 + 1 = 417.
  le(b, 32 + 32 * nFields + 1, 2);
  le(b, recLen, 2);
  b.append(20, '\0');
  for (const auto& f : kFields) {
    std::string d(32, '\0');
    // Each descriptor holds its name from byte 0, its type at byte 11 and its width at byte 16,
    // and zeros elsewhere.
    std::memcpy(d.data(), f.name, std::strlen(f.name));
    d[11] = f.type;
    d[16] = char(f.width);
    b += d;
  }
  b += '\r';
  // Reserves room for every record and the final byte, so the loop never reallocates.
  b.reserve(b.size() + size_t(n) * recLen + 1);
  const char* locs[] = {"HON", "ZOO A", "LONDONZOO", "MEM", ""};
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t id = 1000 + i;
    const bool founder = i < 50;
    // Puts '*' in the leading byte of records 0, 97, 194, and so on, and a blank elsewhere.
    b += (i % 97 == 0) ? '*' : ' ';
    b += field(std::to_string(id), 6, true);
    // Records from 50 on name a parent with a lower id. The founder branch also keeps record 0
    // away from `% i`. For i = 100, (3100 + 7) % 100 = 7 gives sire 1007.
    b += founder ? std::string("  WILD") : field(std::to_string(1000 + (i * 31 + 7) % i), 6, true);
    b += founder ? std::string("  WILD") : field(std::to_string(1000 + (i * 17 + 3) % i), 6, true);
    b += "105"[i % 3];
    b += field(std::to_string(i % 25), 3, true);
    // Birth dates are 8 characters: years 1970 to 1999, always 15 June.
    b += "19" + std::to_string(70 + i % 30) + "0615";
    // Every third record gets an exit date and DEAD 'T'; the others get blanks and 'F'.
    b += (i % 3) ? std::string(8, ' ') : std::string("20101231");
    b += (i % 3) ? 'F' : 'T';
    b += 'T';
    b += field(locs[i % 5], 9, false);
    // Only every fourth record has a local id, cut to 6 characters; for i = 996 that is "  L996".
    b += field(i % 4 ? "" : "  L" + std::to_string(i % 1000), 6, false);
    b += field("Born at a zoological garden, animal number " + std::to_string(id) +
                   ", hand-reared; transferred twice before its first birthday",
               100, false);
  }
  b += '\x1a';
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t n = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 32000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
  const char* base = std::getenv("TMPDIR");
  // mkdtemp replaces the six X's in place, so the string must stay writable and unshared.
  std::string dir = std::string(base && *base ? base : "/tmp") + "/bench_pedprep.XXXXXX";
  if (!mkdtemp(dir.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string table = dir + "/exchange.dbf";
  const std::string ped = dir + "/bench.ped";
  {
    std::string bytes = makeTable(n);
    std::FILE* f = std::fopen(table.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
      std::fprintf(stderr, "cannot write %s\n", table.c_str());
      return 1;
    }
  }

  std::vector<double> ms;
  for (int r = 0; r < runs; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    // The time spans the whole convert call, including the write and flush of the pedigree file.
    pedprep::Outcome o = pedprep::convert(table, ped, "20251231");
    auto t1 = std::chrono::steady_clock::now();
    if (o.exitCode != 0) {
      std::fprintf(stderr, "conversion failed: %s\n", o.status.c_str());
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  // After the sort, index size/2 is the median; for 20 runs it is the 11th fastest.
  std::sort(ms.begin(), ms.end());
  const auto size = std::filesystem::file_size(ped);
  std::printf("pedprep: %u records, %d runs: fastest %.2f ms, median %.2f ms (pedigree file %llu bytes)\n",
              n, runs, ms.front(), ms[ms.size() / 2], static_cast<unsigned long long>(size));
  std::filesystem::remove_all(dir);
  return 0;
}
