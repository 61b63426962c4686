/*
 * Calls the library's three subpopulation exports through QLibrary. Each call resolves its export
 * by name, loading the library from the program folder when it is not yet loaded. The returned
 * pointer-and-length text becomes a std::string. A failed load or a missing export gives the error
 * text in place of an answer, so callers always get a string back.
 */
#include "meta/QtSubpopLibrary.h"

#include "textio.h"

namespace meta {

QFunctionPointer QtSubpopLibrary::resolve(const char* name, std::string* error) {
  if (!library_.isLoaded()) {
    const std::string path = textio::joinPath(programFolder_, "libkinlib.so");
    library_.setFileName(QString::fromStdString(path));
    // isLoaded stays false after a failed load, so every later call tries loading again and
    // reports its own error.
    if (!library_.load()) {
      *error = "Error: The genetic management library " + path + " cannot be loaded: " +
               library_.errorString().toStdString();
      return nullptr;
    }
  }
  QFunctionPointer fn = library_.resolve(name);
  if (!fn) *error = std::string("Error: The genetic management library has no export ") + name + ".";
  return fn;
}

std::string QtSubpopLibrary::str(Text t) {
  // A null text or a negative length gives an empty string; otherwise exactly length bytes are
  // copied, so the library's text need not end in a zero byte.
  if (!t.text || t.length < 0) return {};
  return std::string(t.text, static_cast<std::size_t>(t.length));
}

std::string QtSubpopLibrary::addpop(const std::vector<std::int16_t>& flags) {
  std::string error;
  auto fn = reinterpret_cast<Text (*)(const std::int16_t*, std::int32_t)>(resolve("addpop", &error));
  return fn ? str(fn(flags.data(), static_cast<std::int32_t>(flags.size()))) : error;
}

std::string QtSubpopLibrary::modifypop(std::int16_t handle, const std::vector<std::int16_t>& flags) {
  std::string error;
  auto fn = reinterpret_cast<Text (*)(std::int16_t, const std::int16_t*, std::int32_t)>(resolve("modifypop", &error));
  return fn ? str(fn(handle, flags.data(), static_cast<std::int32_t>(flags.size()))) : error;
}

std::string QtSubpopLibrary::getpopstats(const std::vector<std::int16_t>& flags) {
  std::string error;
  auto fn = reinterpret_cast<Text (*)(const std::int16_t*, std::int32_t)>(resolve("getpopstats", &error));
  return fn ? str(fn(flags.data(), static_cast<std::int32_t>(flags.size()))) : error;
}

}  // namespace meta
