/*
 * Wraps a shared library found in the program folder behind a session object. load() loads the
 * library once and routes its messages through a static trampoline. call1 and call2 look up an
 * export by name, convert the text arguments through the text bridge, and turn the returned Text
 * back into a string. openwg2 decides open_, which is true only when the engine answered "Results:
 * ...". Every other session call checks open_ first and, while closed, returns an "Error: ..."
 * text, 0 or -1.0 instead of touching the library.
 */
#include "genetics/QtGenesServices.h"

#include <cstdio>

#include "genetics/TextBridge.h"
#include "textio.h"

namespace genetics {

// ------------------------------------------------------------------ library

QtKinlibSession::QtKinlibSession(std::string programFolder) : programFolder_(std::move(programFolder)) {}

// Ends any open session through closewg2 while library_ is still a member of a live object.
QtKinlibSession::~QtKinlibSession() { close(); }

bool QtKinlibSession::load(std::string* error) {
  // Loading happens only once; later calls return at once because QLibrary reports the library as
  // loaded.
  if (library_.isLoaded()) return true;
  const std::string path = textio::joinPath(programFolder_, "libkinlib.so");
  library_.setFileName(QString::fromStdString(path));
  // error is written without a null check, so callers must pass a string; both call helpers pass a
  // local one.
  if (!library_.load()) {
    *error = "Error: The genetic management library " + path +
             " cannot be loaded: " + library_.errorString().toStdString();
    return false;
  }
  using SetHandler = void (*)(void (*)(const char*, const char*, void*), void*);
  // The handler export is optional: when it is absent, loading still succeeds and the library's
  // messages are simply not routed here.
  if (auto set = reinterpret_cast<SetHandler>(library_.resolve("kinlib_set_message_handler")))
    set(&QtKinlibSession::messageTrampoline, this);
  return true;
}

// Static because the library takes a plain function pointer; context is the session registered by
// load().
void QtKinlibSession::messageTrampoline(const char* text, const char* caption, void* context) {
  auto* self = static_cast<QtKinlibSession*>(context);
  // Every message is counted, whether or not a handler is set; alertCount() reports this total.
  if (self) ++self->alerts_;
  std::string t = text ? text : "";
  std::string c = caption ? caption : "";
  // Null texts become empty strings; without a handler the message goes to stderr as "caption:
  // text".
  if (self && self->onMessage_) self->onMessage_(t, c);
  else std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
}

std::string QtKinlibSession::call1(const char* name, const std::string& a) {
  std::string error;
  // A load failure comes back as the answer text itself, so callers see it as an "Error: ..."
  // reply.
  if (!load(&error)) return error;
  // The export is looked up again on every call, unlike the four value exports, which are cached.
  auto fn = reinterpret_cast<TextFn1>(library_.resolve(name));
  if (!fn) return std::string("Error: The genetic management library has no export ") + name + ".";
  // The converted temporary lives until the end of the full expression, so its c_str() pointer
  // stays valid during the call.
  Text t = fn(CodesToCText(StrToCodes(a)).c_str());
  return CodesToStr(t);
}

std::string QtKinlibSession::call2(const char* name, const std::string& a, const std::string& b) {
  std::string error;
  if (!load(&error)) return error;
  auto fn = reinterpret_cast<TextFn2>(library_.resolve(name));
  if (!fn) return std::string("Error: The genetic management library has no export ") + name + ".";
  Text t = fn(CodesToCText(StrToCodes(a)).c_str(), CodesToCText(StrToCodes(b)).c_str());
  return CodesToStr(t);
}

std::string QtKinlibSession::openwg2(const std::string& name, const std::string& options) {
  // Any earlier session is closed before a new one is opened.
  close();
  std::string answer = call2("openwg2", name, options);
  // rfind(..., 0) == 0 is a starts-with test. An "Error: ..." answer, including a load failure,
  // leaves the session closed, so open_ also implies the library is loaded.
  open_ = answer.rfind("Results: ", 0) == 0;
  return answer;
}

void QtKinlibSession::close() {
  if (!open_) return;
  // open_ is cleared before the export is looked up, so the session counts as closed even when
  // closewg2 is missing; its return value is ignored.
  open_ = false;
  if (auto fn = reinterpret_cast<CloseFn>(library_.resolve("closewg2"))) fn();
}

std::string QtKinlibSession::vbtake1(const std::string& id) {
  if (!open_) return "Error: No analysis session is open.";
  return call1("vbtake1", id);
}

std::string QtKinlibSession::vbaddn(const std::string& sire, const std::string& dam) {
  if (!open_) return "Error: No analysis session is open.";
  return call2("vbaddn", sire, dam);
}

std::string QtKinlibSession::vbadd0(const std::string& sire, const std::string& dam) {
  if (!open_) return "Error: No analysis session is open.";
  return call2("vbadd0", sire, dam);
}

std::string QtKinlibSession::tryn(const std::string& sire, const std::string& dam) {
  if (!open_) return "Error: No analysis session is open.";
  return call2("tryn", sire, dam);
}

std::string QtKinlibSession::vbcull1(const std::string& id) {
  if (!open_) return "Error: No analysis session is open.";
  return call1("vbcull1", id);
}

std::string QtKinlibSession::vboffspring() {
  if (!open_) return "Error: No analysis session is open.";
  // No load() call is needed here, because open_ is only ever true after a successful load.
  auto fn = reinterpret_cast<TextFn0>(library_.resolve("vboffspring"));
  if (!fn) return "Error: The genetic management library has no export vboffspring.";
  return CodesToStr(fn());
}

std::string QtKinlibSession::Varnel() {
  if (!open_) return "Error: No analysis session is open.";
  auto fn = reinterpret_cast<TextFn0>(library_.resolve("Varnel"));
  if (!fn) return "Error: The genetic management library has no export Varnel.";
  return CodesToStr(fn());
}

std::string QtKinlibSession::moveSession(const std::string& name) {
  if (!open_) return "Error: No analysis session is open.";
  return call1("kinlib_move_session", name);
}

int QtKinlibSession::redrop() {
  if (!open_) return 0;
  auto fn = reinterpret_cast<RedropFn>(library_.resolve("redrop"));
  // A missing export reads as 0, the same as a closed session.
  return fn ? fn() : 0;
}

double QtKinlibSession::value(const char* name, ValueFn& cached, const std::string& id) {
  if (!open_) return -1.0;
  // cached is a member passed by reference, so a found export is kept for later calls. A missing
  // one is looked up again each time and gives -1.0.
  if (!cached) cached = reinterpret_cast<ValueFn>(library_.resolve(name));
  if (!cached) return -1.0;
  return cached(CodesToCText(StrToCodes(id)).c_str());
}

double QtKinlibSession::vbgetmeankin(const std::string& id) { return value("vbgetmeankin", meankin_, id); }
double QtKinlibSession::vbgetkinvalue(const std::string& id) { return value("vbgetkinvalue", kinvalue_, id); }
double QtKinlibSession::vbgetuniq1(const std::string& id) { return value("vbgetuniq1", uniq1_, id); }
double QtKinlibSession::vbgetprloss(const std::string& id) { return value("vbgetprloss", prloss_, id); }

}  // namespace genetics
