// The library's subpopulation calls in the program: libkinlib.so in the
// program folder, loaded by name on the first call. The process holds one
// copy of the library, so these calls reach the session the genetics
// workspace opened. A library or export that cannot be found is an
// "Error: ..." answer naming it.
#pragma once

#include <QLibrary>

#include "meta/MetaModel.h"

namespace meta {

class QtSubpopLibrary : public SubpopLibrary {
 public:
  explicit QtSubpopLibrary(std::string programFolder) : programFolder_(std::move(programFolder)) {}
  std::string addpop(const std::vector<std::int16_t>& flags) override;
  std::string modifypop(std::int16_t handle, const std::vector<std::int16_t>& flags) override;
  std::string getpopstats(const std::vector<std::int16_t>& flags) override;

 private:
  struct Text {
    const char* text;
    std::int32_t length;
  };
  QFunctionPointer resolve(const char* name, std::string* error);
  static std::string str(Text t);

  std::string programFolder_;
  QLibrary library_;
};

}  // namespace meta
