// The library's C entry points: texts in, one result text buffer out, and the
// one session of the process.
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "kinlib.h"
#include "session.h"
#include "textio.h"

namespace {

// The one session of the process. openwg2 stores a new session here only when its open answer
// begins with "Results: ", and closewg2 resets it.
std::unique_ptr<kinlib::Session> session;
// Holds the text of the latest answer. The pointer that answer returns points into this string, so
// it stays valid only until the next call that answers a text.
std::string resultText;

// With no handler set, showMessage writes to stderr instead.
KinlibMessageHandler messageHandler = nullptr;
void* messageContext = nullptr;

const char kNoSession[] = "Error: No analysis session is open.";
// Without offspring per pairing there is nothing to add, and nothing to
// preview either: the what-if answers as the addition does.
const char kNoOffspring[] = "Error: No offspring to add (offspring per pairing is 0 or less).";

// Moves the text into resultText and returns its characters and length. The length is narrowed to
// int32_t.
KinlibText answer(std::string text) {
  resultText = std::move(text);
  return KinlibText{resultText.c_str(), static_cast<int32_t>(resultText.size())};
}

// A null C string reads as an empty view, so every entry point accepts null IDs and names.
std::string_view textOf(const char* s) { return s ? std::string_view(s) : std::string_view(); }

// A flag array without elements, or with a negative count, holds no flags.
size_t flagCount(const int16_t* flags, int32_t count) {
  return flags && count > 0 ? static_cast<size_t>(count) : 0;
}

// Passed to Session::take as its message callback. The handler receives the text, the fixed title
// and the context given to kinlib_set_message_handler.
void showMessage(const char* text) {
  if (messageHandler) {
    messageHandler(text, "KINLIB ERROR", messageContext);
  } else {
    std::fprintf(stderr, "KINLIB ERROR: %s\n", text);
    std::fflush(stderr);
  }
}

// No C++ exception may reach the host: its caller is C (or another
// language's foreign call) and could not catch it, so the process would end.
// A failed allocation answers the memory error text; anything else answers
// a plain error. Neither fallback needs memory of its own.
const char kMemoryFallback[] = "\n\n\nError # 1 in memory allocation";
const char kUnexpected[] = "Error: Cannot complete the request.";

KinlibText fixedAnswer(const char* text) {
  return KinlibText{text, static_cast<int32_t>(std::char_traits<char>::length(text))};
}

template <class F>
KinlibText guardedText(F&& op) noexcept {
  // bad_alloc and length_error fall through to the memory-error answer below. Any other exception
  // answers kUnexpected at once.
  try {
    return op();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  } catch (...) {
    return fixedAnswer(kUnexpected);
  }
  // Building the memory-error text can itself allocate and throw. In that case the static fallback
  // text is returned instead.
  try {
    return answer(kinlib::memoryError(1));
  } catch (...) {
    return fixedAnswer(kMemoryFallback);
  }
}

template <class R, class F>
R guardedValue(R fallback, F&& op) noexcept {
  try {
    // Any exception becomes the fallback value, which is the caller's "no result" marker.
    return op();
  } catch (...) {
    return fallback;
  }
}

// Runs one operation of the open session.
template <class F>
KinlibText withSession(F&& op) noexcept {
  return guardedText([&] {
    // Without a session the answer is kNoSession. Otherwise the text from op is stored in
    // resultText before it is returned.
    if (!session) return answer(kNoSession);
    return answer(op(*session));
  });
}

// Returns KINLIB_NO_VALUE when no session is open or the ID is not found. Otherwise it returns the
// animal's field times scale.
double valueOf(const char* id, double kinlib::Animal::*field, double scale) noexcept {
  return guardedValue(KINLIB_NO_VALUE, [&] {
    if (!session) return KINLIB_NO_VALUE;
    int row = session->lookupAnimal(textOf(id));
    if (row < 0) return KINLIB_NO_VALUE;
    return session->animal(row).*field * scale;
  });
}

// Closing on unload keeps the culling file's last lines when the host ends
// without closing the session.
struct CloseAtUnload {
  // Runs when the static objects of the library are destroyed, which closes an open session. With
  // no session, closewg2 does nothing.
  ~CloseAtUnload() { closewg2(); }
} closeAtUnload;

}  // namespace

extern "C" {

KinlibText openwg2(const char* baseName, const char* options) {
  // Any earlier session is closed first. A rejected name or a failed open therefore leaves no
  // session open.
  closewg2();
  return guardedText([&] {
    std::string base(textOf(baseName));
    std::string opts(textOf(options));
    if (base.size() > kinlib::kMaxBaseLength || !textio::isValidProjectName(base))
      return answer("Error: Invalid project name.");
    if (opts.size() > kinlib::kMaxOptionsLength) return answer("Error: Options text is too long.");
    auto s = std::make_unique<kinlib::Session>();
    std::string text = s->open(base, opts);
    // An rfind at position 0 tests whether the text begins with "Results: ".
    if (text.rfind("Results: ", 0) == 0) session = std::move(s);
    return answer(std::move(text));
  });
}

int16_t closewg2(void) {
  return guardedValue<int16_t>(0, [] {
    if (!session) return int16_t{0};
    // The session's close code is returned only after the session is released.
    int rc = session->close();
    session.reset();
    return static_cast<int16_t>(rc);
  });
}

KinlibText tryn(const char* firstId, const char* secondId) {
  return withSession([&](kinlib::Session& s) {
    if (s.settings().offspring <= 0) return std::string(kNoOffspring);
    return s.tryn(textOf(firstId), textOf(secondId));
  });
}

KinlibText vbaddn(const char* sireId, const char* damId) {
  return withSession([&](kinlib::Session& s) {
    int n = s.settings().offspring;
    if (n <= 0) return std::string(kNoOffspring);
    std::string last;
    // The added list is cleared first, so vboffspring then lists only this call's offspring. The
    // loop stops at the first empty answer or one beginning with 'E'. Example: with n = 3, if the
    // second addition fails, its error text is returned and the first offspring stays added.
    s.clearAdded();
    for (int k = 0; k < n; ++k) {
      last = s.addOffspring(textOf(sireId), textOf(damId));
      if (last.empty() || last[0] == 'E') break;
    }
    return last;
  });
}

KinlibText vboffspring(void) {
  return withSession([&](kinlib::Session& s) {
    std::string t = "Results: ";
    // The added IDs are joined with ';'. Two additions give "Results: H-0;H-1"; no additions give
    // just "Results: ".
    for (size_t i = 0; i < s.added().size(); ++i) t += (i ? ";" : "") + s.added()[i];
    return t;
  });
}

KinlibText vbadd0(const char* firstId, const char* secondId) {
  return withSession([&](kinlib::Session& s) { return s.pairF(textOf(firstId), textOf(secondId)); });
}

KinlibText vbtake1(const char* id) {
  return withSession([&](kinlib::Session& s) { return s.take(textOf(id), showMessage); });
}

KinlibText vbcull1(const char* id) {
  return withSession([&](kinlib::Session& s) { return s.cullWhatIf(textOf(id)); });
}

int16_t vblookupid(const char* id) {
  return guardedValue<int16_t>(-1, [&] {
    if (!session) return int16_t{-1};
    // Answers -1 when no session is open. Otherwise the session's lookup result is narrowed to
    // int16_t.
    return static_cast<int16_t>(session->lookup(textOf(id)));
  });
}

double vbgetmeankin(const char* id) { return valueOf(id, &kinlib::Animal::rel, 0.5); }
double vbgetkinvalue(const char* id) { return valueOf(id, &kinlib::Animal::val, 0.5); }
double vbgetprloss(const char* id) { return valueOf(id, &kinlib::Animal::prLoss, 1.0); }
double vbgetuniq(const char* id) { return valueOf(id, &kinlib::Animal::guDesc, 1.0); }
double vbgetuniq1(const char* id) { return valueOf(id, &kinlib::Animal::guAll, 1.0); }

int16_t redrop(void) {
  return guardedValue<int16_t>(0, [] {
    if (!session) return int16_t{0};
    return static_cast<int16_t>(session->redrop());
  });
}

KinlibText addpop(const int16_t* memberFlags, int32_t count) {
  // A null flag array or a count of zero or less passes 0 flags to the session.
  return withSession([&](kinlib::Session& s) { return s.addSubpop(memberFlags, flagCount(memberFlags, count)); });
}

KinlibText modifypop(int16_t index, const int16_t* memberFlags, int32_t count) {
  return withSession(
      [&](kinlib::Session& s) { return s.modifySubpop(index, memberFlags, flagCount(memberFlags, count)); });
}

KinlibText getpopstats(const int16_t* subpopFlags, int32_t count) {
  return withSession([&](kinlib::Session& s) { return s.subpopStats(subpopFlags, flagCount(subpopFlags, count)); });
}

KinlibText Varnel(void) {
  return withSession([&](kinlib::Session& s) { return s.writePairwell(); });
}

KinlibText kinlib_move_session(const char* baseName) {
  return withSession([&](kinlib::Session& s) {
    std::string base(textOf(baseName));
    // The same name checks as in openwg2 apply before the session is moved.
    if (base.size() > kinlib::kMaxBaseLength || !textio::isValidProjectName(base))
      return std::string("Error: Invalid project name.");
    return s.moveTo(base);
  });
}

void kinlib_set_message_handler(KinlibMessageHandler handler, void* context) {
  messageHandler = handler;
  messageContext = context;
}

// Every negative seed is stored as -1, and any other seed is stored as given.
void kinlib_set_random_seed(int32_t seed) { kinlib::fixedRandomSeed = seed < 0 ? -1 : seed; }

}  // extern "C"
