// How the model layer answers: one result, ok or not, with a message for the
// user. The layers keep one convention each:
// - engines and libraries (kincalc, pedprep, kinlib, sizelib) answer as their
//   formats say: the completion marker's status line, "Results: " texts;
// - the model layer of kinward (every area's plain C++ code) returns
//   kw::Result, or a struct derived from it that carries what was made; a
//   reader may throw inside itself, but turns what it throws into a Result
//   before it returns;
// - forms show a failed Result's message through kw::Messages.
#pragma once

#include <string>
#include <utility>

namespace kw {

struct Result {
  bool ok = true;
  // Why it failed, for the user; with ok, an optional note for the user.
  std::string message;

  explicit operator bool() const { return ok; }
  static Result success(std::string note = {}) { return Result{true, std::move(note)}; }
  static Result failure(std::string why) { return Result{false, std::move(why)}; }
};

}  // namespace kw
