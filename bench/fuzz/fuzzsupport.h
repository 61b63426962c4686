// Shared by the fuzzers: a private scratch folder per process and writing the
// fuzzer's bytes to a file in it, for readers that take a path.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kwfuzz {

inline const std::string& scratch() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/kwfuzz.XXXXXX";
    const char* d = ::mkdtemp(pattern);
    if (!d) std::abort();
    return std::string(d);
  }();
  return dir;
}

inline std::string writeFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = scratch() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}

}  // namespace kwfuzz
