#include "shell/ProjectPaths.h"

#include <filesystem>

namespace kw {

namespace {

namespace fs = std::filesystem;

// The path without "." and ".." steps and without a closing "/".
fs::path normal(const std::string& text) {
  fs::path p = fs::path(text).lexically_normal();
  if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  return p;
}

}  // namespace

std::string recordedPath(const std::string& path, const std::string& base) {
  if (path.empty() || base.empty() || path.front() != '/' || base.front() != '/') return path;
  const fs::path p = normal(path), b = normal(base);
  if (p == b) return ".";
  const fs::path rel = p.lexically_relative(b);
  if (rel.empty() || *rel.begin() == "..") return path;
  return "./" + rel.generic_string();
}

std::string resolvedPath(const std::string& line, const std::string& base) {
  // Only the forms recordedPath writes are taken from base: any other text
  // on a path line reads as it always did.
  if (base.empty() || !(line == "." || line.rfind("./", 0) == 0)) return line;
  return normal((fs::path(base) / line).string()).generic_string();
}

bool sameFolder(const std::string& a, const std::string& b) { return normal(a) == normal(b); }

}  // namespace kw
